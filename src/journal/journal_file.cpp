/*
 * Turns a journal's text into header, record positions and turns, and writes the same lines back
 * from the structures. read_journal passes a line cursor through the header, then checks the
 * records and keeps only their count and extent, not the answers. TurnReader later parses the kept
 * text again, one turn per call, and relies on that first check having passed. Header lines are
 * read in the exact order header_text writes them, so a change to one side needs the same change
 * on the other. Refusals return false with a German reason and a line number.
 */
#include "journal/journal_file.h"

#include <cstring>

namespace journal {

namespace {

constexpr const char* kMagic = "BRONTAL-JOURNAL 1";
// The position in this table is the index used for Turn::answers and for the recorder's runs; the
// file itself holds letters only. Changing the order moves no letter, but the order in which the
// recorder's open runs are written follows it.
constexpr Kind kKinds[kKindCount] = {
    Kind::NoEvent,  Kind::Event,        Kind::Mouse,         Kind::ControlText,
    Kind::Check,    Kind::ScrollPos,    Kind::MainScrollPos, Kind::MessageBox,
    Kind::Clock,    Kind::ClientSize,   Kind::ScreenSize,    Kind::ClientOrigin,
    Kind::WindowAt, Kind::WindowExists, Kind::WindowEnabled, Kind::Media,
    Kind::Depth,    Kind::FreeMemory,   Kind::FileWritten,   Kind::FileChosen,
};
// The most lines of saved game a start state may unfold to: 20 players and the tables.
constexpr size_t kMaxSavedLines = 50 * 20 + 4416;
constexpr size_t kMaxExtraLines = 1000;
constexpr int64_t kMaxCount = int64_t(1) << 40;

const char kHex[] = "0123456789abcdef";

// Takes lower-case digits only, the form hex64 and escape write, so "%0A" is refused where "%0a"
// is read as a line feed.
int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Undoes escape: "%25" gives 2 * 16 + 5 = 37, the "%" itself. A raw control character or DEL is
// refused because escape writes them as %XX. On false, out may hold the part decoded so far.
bool unescape(const std::string& s, std::string& out) {
    out.clear();
    for (size_t i = 0; i < s.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x20 || c == 0x7f) return false;
        if (c != '%') {
            out += static_cast<char>(c);
            continue;
        }
        // Both digits must be inside the string: in "%4" the size is 2 and i + 2 is 2, so it is
        // refused before s[i + 2] is read.
        if (i + 2 >= s.size()) return false;
        const int a = hex_digit(s[i + 1]), b = hex_digit(s[i + 2]);
        if (a < 0 || b < 0) return false;
        out += static_cast<char>(a * 16 + b);
        i += 2;
    }
    return true;
}

// Whole numbers as the journal writes them: an optional "-", 1 to 18 digits.
bool parse_int(const std::string& s, int64_t& v) {
    size_t i = 0;
    bool negative = false;
    if (i < s.size() && s[i] == '-') negative = true, ++i;
    // Eighteen digits reach at most 999999999999999999, well inside int64_t, so the loop below
    // needs no overflow check. An empty string and a lone "-" are refused here too.
    if (i == s.size() || s.size() - i > 18) return false;
    int64_t r = 0;
    for (; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        r = r * 10 + (s[i] - '0');
    }
    v = negative ? -r : r;
    return true;
}

// Demands the full width of 16 digits that hex64 pads to, so a shortened number does not pass for
// a smaller one.
bool parse_hex64(const std::string& s, uint64_t& v) {
    if (s.size() != 16) return false;
    v = 0;
    for (char c : s) {
        const int d = hex_digit(c);
        if (d < 0) return false;
        v = v << 4 | uint64_t(d);
    }
    return true;
}

// Splits at every single space and keeps empty pieces: "5  7" gives three words, "5 " gives two
// and an empty line gives one empty word. Callers compare the number of words, which is how
// doubled or trailing spaces get refused.
std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> w;
    size_t i = 0;
    while (i <= line.size()) {
        const size_t end = line.find(' ', i);
        w.push_back(line.substr(i, end == std::string::npos ? std::string::npos : end - i));
        if (end == std::string::npos) break;
        i = end + 1;
    }
    return w;
}

// The lines of a journal from `from` up to `end`, each with where it ends; a last piece without
// its LF is left out.
class Lines {
  public:
    // Keeps a reference, so the string must outlive the cursor and stay unchanged while it is
    // read. An end beyond the string is brought back to its size.
    explicit Lines(const std::string& bytes, size_t from = 0, size_t end = std::string::npos)
        : b_(bytes), end_(end < bytes.size() ? end : bytes.size()), pos_(from) {}
    // False at the end of the whole lines, or for a line too long to be a journal's.
    bool next(std::string& line) {
        if (pos_ >= end_) return false;
        const size_t end = b_.find('\n', pos_);
        if (end == std::string::npos || end >= end_) {
            cut_ = true;
            return false;
        }
        // A refused line is not counted and the position stays at its start, so number() is still
        // that of the last line handed out.
        if (end - pos_ > kMaxLineBytes) {
            too_long_ = true;
            return false;
        }
        line.assign(b_, pos_, end - pos_);
        pos_ = end + 1;
        ++number_;
        return true;
    }
    size_t pos() const { return pos_; }
    size_t number() const { return number_; }
    bool cut() const { return cut_; }
    bool too_long() const { return too_long_; }

  private:
    const std::string& b_;
    size_t end_, pos_, number_ = 0;
    bool cut_ = false, too_long_ = false;
};

// Returns false, so that a caller can set the reason and leave in one statement.
bool refuse(std::string& reason, const std::string& why, size_t line) {
    reason = why + " (Zeile " + std::to_string(line) + ")";
    return false;
}

// "L text" lines and "R period times" lines back into the saved game's text.
bool unfold_saved_game(const std::vector<std::string>& encoded, std::string& text) {
    // Works strictly in order, since an "R" line copies from lines already unfolded. After "L A"
    // and "L B", "R 2 2" appends A B A B, six lines in all. An "L " with nothing after it stands
    // for an empty line.
    std::vector<std::string> lines;
    for (const std::string& e : encoded) {
        if (e.size() >= 2 && e[0] == 'L' && e[1] == ' ') {
            std::string line;
            if (!unescape(e.substr(2), line)) return false;
            lines.push_back(std::move(line));
        } else if (e.size() >= 2 && e[0] == 'R' && e[1] == ' ') {
            const std::vector<std::string> w = words(e.substr(2));
            int64_t period = 0, times = 0;
            if (w.size() != 2 || !parse_int(w[0], period) || !parse_int(w[1], times)) return false;
            // The period must lie within the lines already there, or the index below would run
            // before the first one. Bounding times as well keeps one "R" line to at most 8 * 5416
            // copies before the total is checked.
            if (period < 1 || period > 8 || size_t(period) > lines.size() || times < 1 ||
                size_t(times) > kMaxSavedLines)
                return false;
            // The list grows with each copy, so size() - period steps along the repeated block by
            // itself and starts over after period lines.
            for (int64_t t = 0; t < times; ++t)
                for (int64_t k = 0; k < period; ++k) lines.push_back(lines[lines.size() - period]);
        } else {
            return false;
        }
        if (lines.size() > kMaxSavedLines) return false;
    }
    text.clear();
    for (const std::string& l : lines) text += l + "\r\n";
    return true;
}

// An answer line: its kind, its count and its values.
bool parse_answer(const std::string& line, int& index, Answer& a) {
    // Starting from a fresh answer clears what the previous line left and gives a count of 1 when
    // there is no "*n". It also lets a caller move the answer away and pass the same object in
    // again.
    a = {};
    if (line.empty()) return false;
    index = kind_index(line[0]);
    if (index < 0) return false;
    const Kind k = static_cast<Kind>(line[0]);
    // "e" shares its index with "E", so the -1 in the first value is what tells the two apart
    // after reading. answer_line turns it back into "e".
    if (k == Kind::NoEvent) a.v[0] = -1;
    size_t i = 1;
    // For "m*3 10 20 1" the digits are "3" and i moves on to the space before 10. Without a space,
    // as in "e*5", i goes to the end of the line, which suits only a kind that has no value.
    if (i < line.size() && line[i] == '*') {
        const size_t end = line.find(' ', i);
        const std::string digits =
            line.substr(i + 1, end == std::string::npos ? std::string::npos : end - i - 1);
        if (!parse_int(digits, a.count) || a.count < 1 || a.count > kMaxCount) return false;
        i = end == std::string::npos ? line.size() : end;
    }
    const int numbers = kind_numbers(k);
    if (!kind_is_text(k) && numbers == 0) return i == line.size();
    if (i >= line.size() || line[i] != ' ') return false;
    const std::string rest = line.substr(i + 1);
    // A text takes the whole rest of the line, spaces included, so it is not split into words. An
    // empty text still needs the space after the letter or the count.
    if (kind_is_text(k)) return unescape(rest, a.text);
    const std::vector<std::string> w = words(rest);
    if (static_cast<int>(w.size()) != numbers) return false;
    for (int n = 0; n < numbers; ++n) {
        if (!parse_int(w[n], a.v[n])) return false;
        // Every value but the clock's and the memory's fits the game's whole numbers.
        const bool wide = k == Kind::Clock || k == Kind::FreeMemory;
        if (!wide && (a.v[n] < -2147483647 || a.v[n] > 2147483647)) return false;
        // Clock values are the milliseconds since the previous reading, which the recorder keeps
        // from going below 0.
        if (k == Kind::Clock && a.v[n] < 0) return false;
        // A negative first value is kept for "no event", so a real event may not carry one.
        if (k == Kind::Event && n == 0 && a.v[n] < 0) return false;
    }
    return true;
}

// What a line of the records is.
enum class Record { Answer, TurnEnd, Close, BadAnswer, BadTurnEnd };

// A line of the records: an answer (its kind's index and the answer), a turn end (its number and
// check value) or the end of the game.
Record read_record(const std::string& line, int& index, Answer& a, int64_t& turn, uint64_t& check) {
    // "X" and "T" are not letters of any kind, so testing them first takes no answer away. The
    // index and answer mean something only for Record::Answer, the turn and check only for
    // Record::TurnEnd.
    if (line == "X") return Record::Close;
    if (line.size() > 2 && line[0] == 'T' && line[1] == ' ') {
        const std::vector<std::string> w = words(line.substr(2));
        return w.size() == 2 && parse_int(w[0], turn) && parse_hex64(w[1], check)
                   ? Record::TurnEnd
                   : Record::BadTurnEnd;
    }
    return parse_answer(line, index, a) ? Record::Answer : Record::BadAnswer;
}

constexpr const char* kDamagedHeader = "Der Kopf des Protokolls ist beschädigt";
constexpr const char* kShortHeader = "Der Kopf des Protokolls ist unvollständig";

// The next line of the header, in words, when it begins with its key.
bool header_line(Lines& in, const char* key, std::vector<std::string>& w) {
    // Sets no reason itself: false covers a missing line, one too long and one with another key,
    // and the caller words the refusal.
    std::string line;
    if (!in.next(line)) return false;
    w = words(line);
    return !w.empty() && w[0] == key;
}

// The seed is a whole number of up to 20 digits.
bool parse_seed(const std::string& s, uint64_t& seed) {
    // A seed may use all 64 bits, up to 20 digits, which parse_int with its 18 would refuse.
    uint64_t v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + uint64_t(c - '0');
    }
    seed = v;
    return true;
}

// "game", "seed", "random", "terrain" and "turn": which game this is and where it begins.
bool read_origin(Lines& in, Header& h, std::string& reason) {
    // Reads the line number when it is called, so a refusal names the line the cursor has reached
    // by then.
    const auto damaged = [&] { return refuse(reason, kDamagedHeader, in.number()); };
    std::vector<std::string> w;
    if (!header_line(in, "game", w) || w.size() != 2 || !parse_hex64(w[1], h.game_id))
        return damaged();
    if (!header_line(in, "seed", w) || w.size() != 2 || w[1].empty() || w[1][0] == '-')
        return damaged();
    if (w[1].size() > 20) return refuse(reason, kDamagedHeader, 0);
    if (!parse_seed(w[1], h.seed)) return damaged();
    if (!header_line(in, "random", w) || w.size() != 5) return damaged();
    for (int i = 0; i < 4; ++i)
        if (!parse_hex64(w[i + 1], h.random[i])) return damaged();
    // Two words leave the battlefield at the -1 of a fresh Header, and four words set it together
    // with its check value. The header passed in must therefore not be a used one.
    if (!header_line(in, "terrain", w) || (w.size() != 2 && w.size() != 4) ||
        !parse_hex64(w[1], h.terrain))
        return damaged();
    // A new battlefield: its number (0 to 4294967295) and check value; Brontal writes neither.
    if (w.size() == 4 &&
        (w[2].empty() || w[2].size() > 10 || w[2][0] == '-' || !parse_int(w[2], h.battlefield) ||
         h.battlefield > 4294967295 || !parse_hex64(w[3], h.battlefield_check)))
        return damaged();
    if (!header_line(in, "turn", w) || w.size() != 2 || !parse_int(w[1], h.first_turn) ||
        h.first_turn < 1 || h.first_turn > 1000000000)
        return damaged();
    return true;
}

// A count line of the header ("save N", "extra N"), then its N lines, each handed to take,
// which is false for a damaged one.
template <class Take>
bool read_counted(Lines& in, const char* key, size_t most, std::string& reason, Take take) {
    std::vector<std::string> w;
    int64_t n = 0;
    // The limit is checked before any of the N lines is read, so a huge count in a damaged file
    // starts no long loop.
    if (!header_line(in, key, w) || w.size() != 2 || !parse_int(w[1], n) || n < 0 ||
        size_t(n) > most)
        return refuse(reason, kDamagedHeader, in.number());
    std::string line;
    for (int64_t i = 0; i < n; ++i) {
        if (!in.next(line)) return refuse(reason, kShortHeader, in.number());
        if (!take(line)) return refuse(reason, kDamagedHeader, in.number());
    }
    return true;
}

// "save" and "extra": the saved game's text and the lines it leaves out.
bool read_start(Lines& in, StartState& start, std::string& reason) {
    std::vector<std::string> encoded;
    // Accepts each line as it stands, because an "R" line can only be judged together with the
    // lines before it. unfold_saved_game checks them once all are there.
    const auto keep = [&](const std::string& line) {
        encoded.push_back(line);
        return true;
    };
    if (!read_counted(in, "save", kMaxSavedLines, reason, keep)) return false;
    if (!unfold_saved_game(encoded, start.saved_game))
        return refuse(reason, "Der Spielstand im Protokoll ist beschädigt", in.number());
    return read_counted(in, "extra", kMaxExtraLines, reason, [&](const std::string& line) {
        std::string text;
        if (!unescape(line, text)) return false;
        start.extra.push_back(std::move(text));
        return true;
    });
}

// The header, from its first line to "records".
bool read_header(Lines& in, Header& h, std::string& reason) {
    std::string line;
    if (!in.next(line) || line != kMagic)
        return refuse(reason, "Das ist kein Spielprotokoll von Brontal", in.number());
    if (!read_origin(in, h, reason) || !read_start(in, h.start, reason)) return false;
    if (!in.next(line) || line != "records")
        return refuse(reason, in.too_long() ? kDamagedHeader : kShortHeader, in.number());
    return true;
}

// The records after the header, to the end of the last whole line: every turn end follows the
// one before it, no turn holds too many answers, and nothing follows the end of the game.
bool read_records(Lines& in, Journal& out, std::string& reason) {
    // Set before the first record, so a journal that stops right after "records" is valid, with no
    // ended turn and an empty open one.
    out.whole_bytes = in.pos();
    out.whole_lines = in.number();
    size_t answers = 0;  // in the turn being read
    int index = 0;
    Answer a;
    int64_t turn = 0;
    uint64_t check = 0;
    std::string line;
    while (in.next(line)) {
        // Checked at the next whole line, so the "X" itself passes and a second "X" or a late
        // answer is refused.
        if (out.closed)
            return refuse(reason, "Nach dem Ende des Spiels folgt noch etwas", in.number());
        switch (read_record(line, index, a, turn, check)) {
            case Record::Close:
                out.closed = true;
                break;
            case Record::TurnEnd:
                // Turn ends count from 1 within the journal, whatever first_turn says: after "T 2"
                // only "T 3" is taken, so a lost or doubled turn shows here.
                if (turn != out.ended_turns + 1)
                    return refuse(reason, "Ein Zugende im Protokoll ist beschädigt", in.number());
                out.ended_turns += 1;
                answers = 0;
                break;
            case Record::BadTurnEnd:
                return refuse(reason, "Ein Zugende im Protokoll ist beschädigt", in.number());
            case Record::BadAnswer:
                return refuse(reason, "Ein Eintrag im Protokoll ist beschädigt", in.number());
            case Record::Answer:
                // Counts lines, not repeats: "s*1000 5" is one answer here, as it takes up one
                // place in the turn.
                if (++answers > kMaxTurnAnswers)
                    return refuse(reason, "Ein Zug im Protokoll hat zu viele Einträge",
                                  in.number());
                break;
        }
        // Moved on only after a record was accepted, so whole_bytes ends just past an LF and
        // TurnReader can stop there without meeting a half line.
        out.whole_bytes = in.pos();
        out.whole_lines = in.number();
    }
    // The cursor does not count the line it refused, hence the + 1.
    if (in.too_long())
        return refuse(reason, "Ein Eintrag im Protokoll ist zu lang", in.number() + 1);
    out.cut = in.cut();
    // The count starts again at each turn end, so what is left belongs to the open turn. An "X"
    // does not reset it.
    out.open_turn_empty = answers == 0;
    return true;
}

void append_hex(std::string& s, uint64_t v) {
    s += hex64(v);
}

}  // namespace

// Gives 1 for both "e" and "E", so position 0 of the table is not returned for any letter.
int kind_index(char letter) {
    // "No event" and an event are answers to one question and share their place.
    if (letter == static_cast<char>(Kind::NoEvent)) letter = static_cast<char>(Kind::Event);
    for (int i = 0; i < kKindCount; ++i)
        if (static_cast<char>(kKinds[i]) == letter) return i;
    return -1;
}

// The index is not checked and must lie between 0 and kKindCount - 1. For the place the two event
// kinds share it gives "E".
char kind_letter(int index) {
    return static_cast<char>(kKinds[index]);
}

bool kind_is_text(Kind k) {
    return k == Kind::ControlText || k == Kind::Media || k == Kind::FileChosen;
}

// A 0 stands for no value as well as for a text, so callers ask kind_is_text to tell them apart. A
// new kind with other than one number needs its own case, or it falls to the default of 1.
int kind_numbers(Kind k) {
    switch (k) {
        case Kind::NoEvent:
        case Kind::ControlText:
        case Kind::Media:
        case Kind::FileChosen:
            return 0;
        case Kind::Event:
            return 12;
        case Kind::Mouse:
            return 3;
        case Kind::ClientSize:
        case Kind::ScreenSize:
        case Kind::ClientOrigin:
        case Kind::WindowAt:
            return 2;
        default:
            return 1;
    }
}

// Fills from the right, four bits a digit, and leaves the leading zeros: 255 becomes
// "00000000000000ff", the width parse_hex64 insists on.
std::string hex64(uint64_t v) {
    std::string s(16, '0');
    for (int i = 15; i >= 0; --i, v >>= 4) s[i] = kHex[v & 15];
    return s;
}

// Escaping the LF keeps a value on one line, and escaping "%" keeps the text reversible: "5%"
// becomes "5%25". Spaces and bytes from 0x80 up stay as they are, so a text grows to at most three
// times its length.
std::string escape(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7f || c == '%') {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += ch;
        }
    }
    return out;
}

std::string header_text(const Header& h) {
    std::string s = std::string(kMagic) + "\n";
    s += "game " + hex64(h.game_id) + "\n";
    s += "seed " + std::to_string(h.seed) + "\n";
    s += "random";
    for (uint64_t w : h.random) s += " " + hex64(w);
    s += "\nterrain " + hex64(h.terrain);
    if (h.battlefield >= 0)
        s += " " + std::to_string(h.battlefield) + " " + hex64(h.battlefield_check);
    s += "\n";
    s += "turn " + std::to_string(h.first_turn) + "\n";
    // The saved game's lines, a run that repeats the lines before it (the empty tables) as one.
    std::vector<std::string> lines;
    {
        // Splits at LF and drops one CR before it, while unfold_saved_game ends each line with CR
        // LF. A text with bare LFs, or without a last line end, therefore comes back with CR LF
        // throughout.
        size_t i = 0;
        const std::string& t = h.start.saved_game;
        while (i < t.size()) {
            size_t end = t.find('\n', i);
            if (end == std::string::npos) end = t.size();
            std::string line = t.substr(i, end - i);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lines.push_back(std::move(line));
            i = end + 1;
        }
    }
    std::vector<std::string> encoded;
    for (size_t i = 0; i < lines.size();) {
        size_t best_period = 0, best_times = 0;
        // Tries blocks of 1 to 8 lines, the range the reader accepts, and counts how often the
        // block just before i comes again from i on. For A B A B A B the first two lines are
        // written as they are, then period 2 fits twice and gives "R 2 2".
        for (size_t period = 1; period <= 8 && period <= i; ++period) {
            size_t times = 0;
            while (i + (times + 1) * period <= lines.size()) {
                bool same = true;
                for (size_t k = 0; k < period && same; ++k)
                    same = lines[i + times * period + k] == lines[i - period + k];
                if (!same) break;
                ++times;
            }
            // The period that covers the most lines wins, and on a tie the shorter one, since it
            // was tried first.
            if (times * period > best_times * best_period) best_period = period, best_times = times;
        }
        // A single repeated line is written out, as an "R" line pays only from two lines on.
        // Otherwise i moves past everything the run covers.
        if (best_times * best_period >= 2) {
            encoded.push_back("R " + std::to_string(best_period) + " " +
                              std::to_string(best_times));
            i += best_times * best_period;
        } else {
            encoded.push_back("L " + escape(lines[i]));
            ++i;
        }
    }
    s += "save " + std::to_string(encoded.size()) + "\n";
    for (const std::string& e : encoded) s += e + "\n";
    s += "extra " + std::to_string(h.start.extra.size()) + "\n";
    for (const std::string& e : h.start.extra) s += escape(e) + "\n";
    s += "records\n";
    return s;
}

std::string answer_line(Kind k, const Answer& a) {
    // The recorder keeps both event kinds in one place under "E", so the letter is settled here by
    // the first value.
    if (k == Kind::Event && a.v[0] == -1) k = Kind::NoEvent;
    std::string s(1, static_cast<char>(k));
    if (a.count != 1) s += "*" + std::to_string(a.count);
    // A text cut to kMaxTextLength grows to at most 3000 bytes when escaped, so with its letter
    // and count it stays below the reader's kMaxLineBytes.
    if (kind_is_text(k)) return s + " " + escape(a.text);
    const int numbers = kind_numbers(k);
    for (int n = 0; n < numbers; ++n) s += " " + std::to_string(a.v[n]);
    return s;
}

std::string turn_line(long turn, uint64_t check) {
    std::string s = "T " + std::to_string(turn) + " ";
    append_hex(s, check);
    return s;
}

bool read_journal(std::string bytes, Journal& out, std::string& reason) {
    out = {};
    if (bytes.size() > kMaxJournalBytes) return refuse(reason, "Die Datei ist zu groß", 0);
    // The cursor refers to the parameter, so the bytes are moved into the journal only after the
    // last read. The offsets found stay right, because the contents do not change. On a refusal,
    // out may hold part of the header but no text.
    Lines in(bytes);
    if (!read_header(in, out.header, reason)) return false;
    out.records = in.pos();
    if (!read_records(in, out, reason)) return false;
    out.text = std::move(bytes);
    return true;
}

bool TurnReader::next(Turn& t) {
    // Lets through one call more than there are ended turns: with 2 ended turns the third call
    // gives the open one, perhaps empty, and the fourth returns false.
    if (read_ > j_->ended_turns) return false;
    read_ += 1;
    t.clear();
    // Each call sets up a new cursor at the saved position and ends it at whole_bytes, so a cut
    // last line is not seen. The position is saved after each line, which lets the next call start
    // right behind the "T" line.
    Lines in(j_->text, pos_, j_->whole_bytes);
    std::string line;
    int index = 0;
    Answer a;
    int64_t turn = 0;
    uint64_t check = 0;
    while (in.next(line)) {
        pos_ = in.pos();
        switch (read_record(line, index, a, turn, check)) {
            case Record::Answer:
                t.answers[index].push_back(std::move(a));
                break;
            case Record::TurnEnd:
                t.ended = true;
                t.check = check;
                return true;
            default:  // "X" ends the records; read_journal let nothing damaged through
                break;
        }
    }
    return true;
}

}  // namespace journal
