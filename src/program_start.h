// program_start.h: the first steps of the game and of brontal-host, before the game begins.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <random>

// The game reads its data from the current folder. An installed game keeps that data in its
// own folder (BRONTAL_DATA_DIR, relative to the program's folder) and goes there, wherever it
// was started; a build's program goes to its game folder, where it lies beside its data, when
// the current folder has none of the game's data. Needs no display: the place of the program
// comes from the system.
inline void enter_data_folder() {
    std::error_code ec;
    const std::filesystem::path program =
        std::filesystem::read_symlink("/proc/self/exe", ec).parent_path();
    if (ec) return;
#ifdef BRONTAL_DATA_DIR
    if (std::filesystem::exists(program / BRONTAL_DATA_DIR / "felder.dat", ec)) {
        std::filesystem::current_path(program / BRONTAL_DATA_DIR, ec);
        return;
    }
#endif
    if (!std::filesystem::exists("felder.dat", ec) &&
        std::filesystem::exists(program / "felder.dat", ec))
        std::filesystem::current_path(program, ec);
}

// 64 bits from the system's source of chance.
inline uint64_t system_random_word() {
    return (uint64_t(std::random_device{}()) << 32) ^ std::random_device{}();
}

// A fixed seed (BRONTAL_SEED) plays the same game again for the same clicks (the program tests
// use it); otherwise the system gives one. Either way the journal of the game keeps it.
inline uint64_t game_seed() {
    if (const char* given = std::getenv("BRONTAL_SEED"); given && *given)
        return std::strtoull(given, nullptr, 10);
    return system_random_word();
}
