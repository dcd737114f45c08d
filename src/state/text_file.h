// text_file.h: the game's plain text files, read by line or by field, written atomically.
#pragma once

#include <string>
#include <vector>

namespace state {

// The files the game writes: the saved game, the high scores, the settings and the journals.
inline constexpr const char* kSaveFile = "sp_stand.dat";
// Beside the saved game: which battlefield it was played on.
inline constexpr const char* kBattlefieldNoteFile = "sp_feld.dat";
inline constexpr const char* kHighScoreFile = "high.dat";
inline constexpr const char* kSettingsFile = "panzer.log";
// The journal of the game in progress, and the prefix of a journal kept as a bug report.
inline constexpr const char* kJournalFile = "spiel.jnl";
inline constexpr const char* kBugReportPrefix = "fehlerbericht-";
// The secrets that show the host of a network game that this computer holds its seats.
inline constexpr const char* kSeatSecretFile = "netz_geheimnis.dat";

// The most characters a player's name holds: the names dialog takes no more.
inline constexpr size_t kLongestName = 32767;
// The longest line the game writes, in characters: a mine's greeting, "Ein Gruß von " and the
// layer's name. Every line the game reads is bounded by it; a line beyond it (or beyond four
// bytes for each of its characters) marks the file as damaged.
inline constexpr size_t kLongestLine = 13 + kLongestName;

// The characters of a UTF-8 text: every byte that does not continue a character.
size_t characters(const std::string& text);
// The text cut after its first n characters, never inside a character.
std::string first_characters(const std::string& text, size_t n);

// The player's own folder for the files the game writes: $XDG_DATA_HOME/brontal, or
// ~/.local/share/brontal when that is not set; empty when no home folder is known.
std::string user_data_folder();
// Where a file of the game really lies. The saved game, the high scores, the settings and the
// journals move to the player's own folder when the current folder (the game's data) cannot be
// written, as in an installed game; every other name stays in the current folder. Every
// reader and writer below goes through it, so callers use the fixed names alone.
std::string file_path(const std::string& name);

bool file_exists(const std::string& name);
bool delete_file(const std::string& name);

// Reads a whole file; lines end with CR LF or LF alone. Reading stops at `max_bytes`
// (a foreign huge file reads as its beginning). A line or field read is never longer than
// kLongestLine: the rest of an overlong line is skipped, and `overlong` tells of it.
class TextReader {
  public:
    explicit TextReader(const std::string& name, size_t max_bytes = 64u << 20);
    // A reader of text already in memory (a saved game inside a journal).
    static TextReader of_text(std::string text);
    bool opened() const { return opened_; }
    // Everything read, as it stands in the file.
    const std::string& text() const { return data_; }
    bool eof() const { return pos_ >= data_.size(); }
    // The rest of the current line; moves to the next line.
    std::string read_line();
    // Up to the line end or a comma outside double quotes; the quotes that enclose the field
    // are dropped, quotes within it stay.
    std::string read_field();
    double read_number();
    // How many lines the file holds (a last line without line end counts).
    size_t line_count() const;
    // Whether a line of the file is longer than any line the game writes.
    bool overlong() const { return overlong_; }

  private:
    TextReader() = default;
    void find_overlong_line();
    std::string data_;
    size_t pos_ = 0;
    bool opened_ = false;
    bool overlong_ = false;
};

// The text with each CR and LF replaced by a blank: one line of a file, which a line break
// inside would shift every later line.
std::string one_line(std::string text);

// Writes `text` to a temporary file beside `path`, flushes it and renames it over `path`. A
// private file can be read and written by its owner alone.
bool replace_file(const std::string& path, const std::string& text, bool private_file = false);
// The same for a file of the game's own name (see file_path), past any write gate: a file that
// is no part of the game and never goes into its journal.
bool write_own_file(const std::string& name, const std::string& text, bool private_file = false);

// Whether a file of the game could be written is an answer from outside the game. A gate, when
// one is installed, decides it: the journal's records the answer of the real write, a replay's
// gives the recorded answer back and writes nothing.
using WriteGate = bool (*)(const std::string& name, const std::string& text);
void set_write_gate(WriteGate gate);
// The gate installed now, or none; a gate may hand on to the one it replaces.
WriteGate current_write_gate();
// The write the gate stands before: the file of that name, as commit writes it. The saved game
// takes the note of its battlefield with it.
bool write_game_file(const std::string& name, const std::string& text);

// Collects lines and replaces the file in one step: a temporary file in the same folder is
// written, flushed and renamed over the old one, so a failed write leaves the old file intact.
class TextWriter {
  public:
    // Written as one line (see one_line).
    void write_line(const std::string& s);
    void write_number(double v);
    const std::string& text() const { return text_; }
    // False when the file could not be written; the previous file then stays as it was.
    bool commit(const std::string& name) const;

  private:
    std::string text_;
};

}  // namespace state
