// journal_file.h: the journal of a game as a file: its header, the picture of the game where it
// begins, and the answers from outside the game turn by turn.
//
// A journal is plain text, one record a line ending in LF. The header names the game, its seed
// and the random state, the map it was played on and the whole state where the journal begins;
// "records" starts the answers. Every answer is a line of its kind's letter, an optional "*n"
// when the same answer came n times in a row, and its values. The answers of one kind keep their
// order; the kinds are written side by side and only "T turn check" orders them: a turn ends,
// with the check value of the game at that moment. "X" ends a game that closed as it should.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <type_traits>
#include <vector>

namespace journal {

// How big a journal or a turn file may be before it is refused unread.
constexpr size_t kMaxJournalBytes = size_t(256) << 20;
constexpr size_t kMaxLineBytes = 4096;
// Answers one turn may hold: a foreign file of tiny lines cannot fill the memory with one turn.
constexpr size_t kMaxTurnAnswers = 4000000;

// The kinds of answer, one letter each.
enum class Kind : char {
    NoEvent = 'e',        // next_event: nothing pending
    Event = 'E',          // next_event: the event record's twelve values
    Mouse = 'm',          // mouse_state: x y buttons
    ControlText = 't',    // control_text: the text
    Check = 'k',          // check: the state
    ScrollPos = 's',      // scroll_pos
    MainScrollPos = 'p',  // main_scroll_pos
    MessageBox = 'b',     // message_box: the button
    Clock = 'c',          // clock_ms: milliseconds since the previous reading
    ClientSize = 'z',     // client_size: w h
    ScreenSize = 'Z',     // screen_size: w h
    ClientOrigin = 'o',   // client_origin: x y
    WindowAt = 'w',       // window_at: window control
    WindowExists = 'x',   // window_exists: 0 or 1
    WindowEnabled = 'n',  // window_enabled: 0 or 1
    Media = 'a',          // media_command: the reply text
    Depth = 'd',          // screen_depth
    FreeMemory = 'f',     // free_memory
    FileWritten = 'W',    // whether a file of the game could be written: 0 or 1
    FileChosen = 'F',     // the file dialog: the name chosen, or nothing
};
constexpr int kKindCount = 20;
// The position of a kind in the table of kinds, or -1 for a letter that names none.
int kind_index(char letter);
char kind_letter(int index);
// Whether a kind's value is a text (the rest of the line) rather than numbers.
bool kind_is_text(Kind k);
// How many numbers a kind's value holds.
int kind_numbers(Kind k);

// One answer, and how many times in a row it came.
struct Answer {
    std::array<int64_t, 12> v{};
    std::string text;
    int64_t count = 1;
    bool operator==(const Answer& o) const { return v == o.v && text == o.text; }
};
// An answer of the numbers given (the rest 0), and one of a text.
inline Answer answer_of(std::initializer_list<int64_t> values) {
    Answer a;
    size_t i = 0;
    for (int64_t v : values) a.v[i++] = v;
    return a;
}
inline Answer answer_of_text(std::string text) {
    Answer a;
    a.text = std::move(text);
    return a;
}
// A line of the journal holds a text of any length the game could use: one longer is cut there.
constexpr size_t kMaxTextLength = 1000;
inline std::string cut_text(std::string t) {
    if (t.size() > kMaxTextLength) t.resize(kMaxTextLength);
    return t;
}

// The answers of one turn, kind by kind, in the order they came. A replay holds one turn at a
// time and reads the next into the same one, which keeps the room its answers took.
struct Turn {
    std::array<std::vector<Answer>, kKindCount> answers;
    bool ended = false;  // a "T" line closed it
    uint64_t check = 0;  // the check value at its end
    void clear() {
        for (auto& kind : answers) kind.clear();
        ended = false;
        check = 0;
    }
};
static_assert(std::is_nothrow_move_constructible_v<Turn> &&
              std::is_nothrow_move_assignable_v<Turn>);

// The whole state where the journal begins, as the journal keeps it.
struct StartState {
    std::string saved_game;          // the saved game's text
    std::vector<std::string> extra;  // the lines of the state the saved game does not hold
};

struct Header {
    uint64_t game_id = 0;
    uint64_t seed = 0;
    std::array<uint64_t, 4> random{};
    uint64_t terrain = 0;  // check value of the map
    // The battlefield, -1 for Brontal (a journal without one), and for a new one the check
    // value of its grid and pictures: "terrain" holds both after the map's check value.
    int64_t battlefield = -1;
    uint64_t battlefield_check = 0;
    int64_t first_turn = 1;  // the game's number of the journal's first turn
    StartState start;
};

// A journal as read: its head, and its text, from which the turns are read one at a time
// (TurnReader). Its turns are the ended ones and after them one open turn, empty or the answers
// of the game in progress when it stopped.
struct Journal {
    Header header;
    std::string text;             // the bytes read
    size_t records = 0;           // where the records begin in `text`
    long ended_turns = 0;         // turns a "T" line closed
    bool open_turn_empty = true;  // no answer follows the last "T"
    bool closed = false;          // "X": the game ended as it should
    // Where the readable part ends: a journal cut in the middle of a line stops before it.
    size_t whole_bytes = 0;
    size_t whole_lines = 0;
    bool cut = false;  // bytes after the last whole line were left unread
};

// Reads a journal and keeps its bytes. False, with a German reason, for a damaged or foreign
// one; a journal cut at any byte after its header reads up to its last whole line.
bool read_journal(std::string bytes, Journal& out, std::string& reason);

// The turns of a journal that read_journal took, one after the other: its ended turns, then the
// open one. The journal must outlive the reader.
class TurnReader {
  public:
    explicit TurnReader(const Journal& j) : j_(&j), pos_(j.records) {}
    // The next turn into `t` (its answers replaced); false once every turn was read.
    bool next(Turn& t);

  private:
    const Journal* j_;
    size_t pos_;
    long read_ = 0;
};

// --- Writing ---------------------------------------------------------------------------------
// The text of a value inside a line: "%", control characters and DEL as %XX.
std::string escape(const std::string& text);
// The header lines up to and including "records".
std::string header_text(const Header& h);
// One answer line (without the LF).
std::string answer_line(Kind k, const Answer& a);
std::string turn_line(long turn, uint64_t check);
std::string hex64(uint64_t v);

}  // namespace journal
