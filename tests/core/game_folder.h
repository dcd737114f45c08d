// game_folder.h: a folder of the test's own as the current directory, with the pictures of the
// notices and the two sounds, so notices are shown and sounds are played.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

class GameFolder {
  public:
    GameFolder() {
        std::string path = ::testing::TempDir() + "brontal-shot-XXXXXX";
        if (!mkdtemp(path.data())) return;
        dir_ = path;
        old_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_);
        for (const char* name : {"alert2.bmp", "alert5.bmp"}) write_picture(name);
        for (const char* name : {"abschuss.wav", "treffer.wav"}) std::ofstream(name) << "RIFF";
    }
    ~GameFolder() {
        if (dir_.empty()) return;
        std::filesystem::current_path(old_);
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

  private:
    // A 4 x 2 picture: just the header the notices read.
    static void write_picture(const char* name) {
        unsigned char head[54] = {'B', 'M'};
        head[14] = 40;
        head[18] = 4;
        head[22] = 2;
        head[26] = 1;
        head[28] = 24;
        std::ofstream(name, std::ios::binary).write(reinterpret_cast<char*>(head), sizeof head);
    }
    std::filesystem::path dir_, old_;
};
