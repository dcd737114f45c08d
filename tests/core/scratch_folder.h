// scratch_folder.h: a test that reads or writes the game's files works in a folder of its own,
// so tests running side by side never see each other's files.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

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

    // A picture file as far as a notice reads it: the signature, then its width and height at
    // bytes 18 and 22.
    static void write_picture(const std::string& name, int w = 8, int h = 8) {
        std::string head(54, '\0');
        head[0] = 'B';
        head[1] = 'M';
        head[18] = char(w);
        head[22] = char(h);
        write_file(name, head);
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
