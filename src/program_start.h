// program_start.h: the first steps of the game and of brontal-host, before the game begins.
#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdint>
#include <cstdlib>
#include <random>

// The game reads its data from the current folder. An installed game keeps that data in its
// own folder (BRONTAL_DATA_DIR, relative to the program's folder) and goes there, wherever it
// was started; a game in the build's game folder stays where it was started.
inline void enter_data_folder() {
#ifdef BRONTAL_DATA_DIR
    const QString folder =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral(BRONTAL_DATA_DIR));
    if (QFileInfo::exists(folder + QStringLiteral("/felder.dat"))) QDir::setCurrent(folder);
#endif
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
