// scratch_folder.h: a test that reads or writes the game's files works in a folder of its own,
// so tests running side by side never see each other's files.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

class ScratchFolder {
  public:
    ScratchFolder() : old_(std::filesystem::current_path()) {
        std::string name = (std::filesystem::temp_directory_path() / "brontal_XXXXXX").string();
        path_ = mkdtemp(name.data());
        std::filesystem::current_path(path_);
    }
    ~ScratchFolder() {
        std::filesystem::current_path(old_);
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    // A small grey 24-bit picture under the name given, enough for a notice to be shown.
    static void write_picture(const std::string& name, int w = 8, int h = 8) {
        const int row = (w * 3 + 3) / 4 * 4;
        std::vector<unsigned char> b(54 + row * h, 200);
        auto le32 = [&](int at, uint32_t v) {
            for (int k = 0; k < 4; ++k) b[at + k] = (v >> (8 * k)) & 0xFF;
        };
        std::fill(b.begin(), b.begin() + 54, 0);
        b[0] = 'B';
        b[1] = 'M';
        le32(2, uint32_t(b.size()));
        le32(10, 54);
        le32(14, 40);
        le32(18, w);
        le32(22, h);
        b[26] = 1;
        b[28] = 24;
        std::ofstream(name, std::ios::binary)
            .write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
    }
    static void write_file(const std::string& name, const std::string& text) {
        std::ofstream(name, std::ios::binary) << text;
    }
    static std::string read_file(const std::string& name) {
        std::ifstream in(name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

  private:
    std::filesystem::path old_, path_;
};
