/*
 * Places, reads and writes the game's text files. Names go through file_path, which picks the
 * current folder or the player's own. A TextReader takes the file into memory at once and checks
 * it for overlong lines, and the reads then move one shared position through that text. A
 * TextWriter gathers its lines in memory until commit passes them to the installed gate or,
 * without one, down through write_game_file and write_own_file to replace_file, which swaps the
 * file by a rename.
 */
#include "state/text_file.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "state/battlefield.h"
#include "state/numbers.h"

namespace state {

namespace {

bool written_by_the_game(const std::string& name) {
    const std::string prefix = kBugReportPrefix;
    const bool report = name.compare(0, prefix.size(), prefix) == 0 && name.size() > 4 &&
                        name.compare(name.size() - 4, 4, ".jnl") == 0;
    // More than eight characters, so something stands between "zug-" and ".brz"; a name with a
    // slash is refused because it would lead out of the folder.
    const bool turn_file = name.compare(0, 4, "zug-") == 0 && name.size() > 8 &&
                           name.compare(name.size() - 4, 4, ".brz") == 0 &&
                           name.find('/') == std::string::npos;
    return name == kSaveFile || name == kBattlefieldNoteFile || name == kHighScoreFile ||
           name == kSettingsFile || name == kJournalFile || name == kSeatSecretFile ||
           name == "mailbox.dat" || report || turn_file;
}

// A folder from the environment; the desktop's rules ignore relative ones.
std::string absolute_folder(const char* variable) {
    const char* value = std::getenv(variable);
    std::string folder = value && value[0] == '/' ? value : "";
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

// Creates the missing folders of `folder` for the player alone, as the desktop's rules ask.
bool make_folders(const std::string& folder) {
    // mkdir makes one level at a time, so parents come first: "/a/b" gives "/a", then "/a/b". The
    // search starts at 1 to pass over the leading slash, which would otherwise give an empty first
    // part.
    for (size_t end = folder.find('/', 1);; end = folder.find('/', end + 1)) {
        const std::string part = folder.substr(0, end);
        struct stat st;
        if (::stat(part.c_str(), &st) != 0 && ::mkdir(part.c_str(), 0700) != 0) return false;
        if (end == std::string::npos) return true;
    }
}

// Null means that commit writes straight to the disk.
WriteGate write_gate = nullptr;

bool is_file(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// In UTF-8 every byte after a character's first has the form 10xxxxxx.
bool continues_character(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Where a line or field that begins at `from` and ends before `end` is cut: after kLongestLine
// characters, and after four bytes for each of them at the most.
size_t bounded_end(const std::string& data, size_t from, size_t end) {
    // The byte limit, 4 * 32780 = 131120, also stops a run of continuation bytes, which the
    // character count alone would never end.
    const size_t bytes = std::min(end, from + 4 * kLongestLine);
    size_t chars = 0, at = from;
    for (; at < bytes; ++at) {
        // Passed over before the count is tested, so the last character allowed keeps all its
        // bytes.
        if (continues_character(data[at])) continue;
        if (chars == kLongestLine) break;
        ++chars;
    }
    // Never inside a character.
    if (at < end)
        while (at > from && continues_character(data[at])) --at;
    return at;
}

}  // namespace

size_t characters(const std::string& text) {
    size_t n = 0;
    for (char c : text) n += !continues_character(c);
    return n;
}

std::string first_characters(const std::string& text, size_t n) {
    size_t chars = 0, at = 0;
    for (; at < text.size(); ++at) {
        if (continues_character(text[at])) continue;
        if (chars == n) break;
        ++chars;
    }
    return text.substr(0, at);
}

std::string user_data_folder() {
    std::string base = absolute_folder("XDG_DATA_HOME");
    if (base.empty()) {
        std::string home = absolute_folder("HOME");
        if (home.empty()) {
            const passwd* user = ::getpwuid(::getuid());
            if (user && user->pw_dir && user->pw_dir[0] == '/') home = user->pw_dir;
        }
        if (home.empty()) return "";
        base = home + "/.local/share";
    }
    return base + "/brontal";
}

std::string file_path(const std::string& name) {
    // The folder's rights are asked at each call, so nothing here remembers an earlier answer.
    if (!written_by_the_game(name) || ::access(".", W_OK) == 0) return name;
    const std::string folder = user_data_folder();
    return folder.empty() ? name : folder + "/" + name;
}

bool file_exists(const std::string& name) {
    return is_file(file_path(name));
}

bool delete_file(const std::string& name) {
    return std::remove(file_path(name).c_str()) == 0;
}

TextReader TextReader::of_text(std::string text) {
    TextReader r;
    r.data_ = std::move(text);
    r.opened_ = true;
    r.find_overlong_line();
    return r;
}

TextReader::TextReader(const std::string& name, size_t max_bytes) {
    const std::string path = file_path(name);
    // Leaves opened_ false for a missing file, and also for a folder or a pipe, which must not be
    // opened as a stream.
    if (!is_file(path)) return;
    std::ifstream in(path, std::ios::binary);
    if (!in) return;
    opened_ = true;
    // Sized by the file, so a small file needs no more memory than it holds.
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    in.seekg(0, std::ios::beg);
    data_.resize(size > 0 ? std::min(static_cast<size_t>(size), max_bytes) : 0);
    in.read(data_.data(), static_cast<std::streamsize>(data_.size()));
    // Cut to the bytes that really arrived, or a short read would leave zero bytes at the end.
    data_.resize(static_cast<size_t>(in.gcount()));
    find_overlong_line();
}

void TextReader::find_overlong_line() {
    for (size_t from = 0; from < data_.size() && !overlong_;) {
        size_t end = std::min(data_.find('\n', from), data_.size());
        const size_t line_end = end > from && data_[end - 1] == '\r' ? end - 1 : end;
        overlong_ = bounded_end(data_, from, line_end) < line_end;
        from = end + 1;
    }
}

std::string TextReader::read_line() {
    const size_t end = std::min(data_.find('\n', pos_), data_.size());
    size_t line_end = end > pos_ && data_[end - 1] == '\r' ? end - 1 : end;
    // Without an overlong line the cut could change nothing, so the scan is saved. Only the
    // returned text is shortened: pos_ still moves past the whole line.
    if (overlong_) line_end = bounded_end(data_, pos_, line_end);
    std::string line = data_.substr(pos_, line_end - pos_);
    pos_ = end < data_.size() ? end + 1 : end;
    return line;
}

// A comma inside double quotes never ends a field. Only a field that begins with a quote loses
// it and its partner: "Anna, die Erste" reads as Anna, die Erste, while Bernd "B" keeps its
// quotes. A quote left open runs to the line end.
std::string TextReader::read_field() {
    std::string field;
    bool quoted = false;
    while (pos_ < data_.size()) {
        const char c = data_[pos_];
        // Tested before the quotes, so a line end closes even an open quote.
        if (c == '\n') break;
        if (c == ',' && !quoted) break;
        if (c == '"') quoted = !quoted;
        if (c != '\r') field += c;
        ++pos_;
    }
    // Just one separator is consumed: "a," before a line end reads as "a" and then as an empty
    // field.
    if (pos_ < data_.size()) ++pos_;  // the comma or the line end
    if (overlong_) field.resize(bounded_end(field, 0, field.size()));
    if (field.empty() || field[0] != '"') return field;
    const size_t partner = field.find('"', 1);
    if (partner == std::string::npos) return field.substr(1);
    // Text behind the partner quote is kept: "a"b reads as ab.
    return field.substr(1, partner - 1) + field.substr(partner + 1);
}

double TextReader::read_number() {
    return text_to_number(read_field());
}

size_t TextReader::line_count() const {
    size_t n = 0;
    for (char c : data_) n += c == '\n';
    // "a\nb" counts 2, "a\n" counts 1 and an empty text 0.
    if (!data_.empty() && data_.back() != '\n') ++n;
    return n;
}

std::string one_line(std::string text) {
    for (char& c : text)
        if (c == '\r' || c == '\n') c = ' ';
    return text;
}

void TextWriter::write_line(const std::string& s) {
    text_ += one_line(s) + "\r\n";
}

void TextWriter::write_number(double v) {
    write_line(number_to_text(v));
}

bool replace_file(const std::string& path, const std::string& text, bool private_file) {
    // In the same folder, because a rename replaces a file in one step only within one file
    // system.
    const std::string temp = path + ".tmp";
    // A temporary file left by an earlier write may have other rights: it goes first.
    if (private_file) std::remove(temp.c_str());
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, private_file ? 0600 : 0644);
    if (fd < 0) return false;
    // The mode given to open is narrowed by the process's umask; this sets it exactly, before any
    // text is written.
    if (private_file && ::fchmod(fd, 0600) != 0) {
        ::close(fd);
        std::remove(temp.c_str());
        return false;
    }
    size_t done = 0;
    // write may take only part of the text, so the loop goes on from where it stopped.
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    // Flushed before the rename, so that a crash cannot leave the final name on unwritten content.
    bool ok = done == text.size() && ::fsync(fd) == 0;
    // close stands first so that the descriptor is released even when ok is already false.
    ok = ::close(fd) == 0 && ok;
    if (ok) ok = std::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) std::remove(temp.c_str());
    return ok;
}

// The gate before is not kept: a caller that wants to restore it or hand on to it asks
// current_write_gate first.
void set_write_gate(WriteGate gate) {
    write_gate = gate;
}

WriteGate current_write_gate() {
    return write_gate;
}

bool write_game_file(const std::string& name, const std::string& text) {
    // The note is made from the same text and follows only a successful write, so a failed one
    // leaves the old note beside the old game.
    if (!write_own_file(name, text)) return false;
    return name != kSaveFile || write_own_file(kBattlefieldNoteFile, battlefield_note(text));
}

bool write_own_file(const std::string& name, const std::string& text, bool private_file) {
    const std::string path = file_path(name);
    // A path that differs from the name lies in the player's own folder, which may not exist yet.
    if (path != name && !make_folders(path.substr(0, path.rfind('/')))) return false;
    return replace_file(path, text, private_file);
}

bool TextWriter::commit(const std::string& name) const {
    // A gate that wants the real write calls write_game_file; commit would lead back to the gate.
    return write_gate ? write_gate(name, text_) : write_game_file(name, text_);
}

}  // namespace state
