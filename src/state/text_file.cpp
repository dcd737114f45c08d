#include "state/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "state/numbers.h"

namespace state {

bool file_exists(const std::string& name) {
    struct stat st;
    return ::stat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool delete_file(const std::string& name) { return std::remove(name.c_str()) == 0; }

TextReader::TextReader(const std::string& name, size_t max_bytes) {
    if (!file_exists(name)) return;
    std::ifstream in(name, std::ios::binary);
    if (!in) return;
    opened_ = true;
    // Sized by the file, so a small file needs no more memory than it holds.
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    in.seekg(0, std::ios::beg);
    data_.resize(size > 0 ? std::min(static_cast<size_t>(size), max_bytes) : 0);
    in.read(data_.data(), static_cast<std::streamsize>(data_.size()));
    data_.resize(static_cast<size_t>(in.gcount()));
}

std::string TextReader::read_line() {
    std::string line;
    while (pos_ < data_.size() && data_[pos_] != '\n') line += data_[pos_++];
    if (pos_ < data_.size()) ++pos_;
    if (!line.empty() && line.back() == '\r') line.pop_back();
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
        if (c == '\n') break;
        if (c == ',' && !quoted) break;
        if (c == '"') quoted = !quoted;
        if (c != '\r') field += c;
        ++pos_;
    }
    if (pos_ < data_.size()) ++pos_;  // the comma or the line end
    if (field.empty() || field[0] != '"') return field;
    const size_t partner = field.find('"', 1);
    if (partner == std::string::npos) return field.substr(1);
    return field.substr(1, partner - 1) + field.substr(partner + 1);
}

double TextReader::read_number() { return text_to_number(read_field()); }

size_t TextReader::line_count() const {
    size_t n = 0;
    for (char c : data_) n += c == '\n';
    if (!data_.empty() && data_.back() != '\n') ++n;
    return n;
}

void TextWriter::write_line(const std::string& s) { text_ += s + "\r\n"; }

void TextWriter::write_number(double v) { write_line(number_to_text(v)); }

bool TextWriter::commit(const std::string& name) const {
    const std::string temp = name + ".tmp";
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return false;
    size_t done = 0;
    while (done < text_.size()) {
        ssize_t n = ::write(fd, text_.data() + done, text_.size() - done);
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    bool ok = done == text_.size() && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (ok) ok = std::rename(temp.c_str(), name.c_str()) == 0;
    if (!ok) std::remove(temp.c_str());
    return ok;
}

}  // namespace state
