// The game data generator: writes the terrain file, pictures and sounds into a folder.
#include <QGuiApplication>
#include <cstdio>
#include <string>

#include "pictures.h"
#include "sounds.h"
#include "terrain.h"

// Run by the build with the game folder as its one argument.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: brontal_gendata <folder>\n");
        return 2;
    }
    const std::string folder = argv[1];
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    const gendata::Landscape land;
    const auto faults = gendata::terrain_faults(land.terrain());
    for (const std::string& f : faults) std::fprintf(stderr, "terrain: %s\n", f.c_str());
    if (!faults.empty()) {
        gendata::write_terrain_file(folder + "/felder.rejected", land.terrain());
        return 1;
    }

    bool ok = gendata::write_terrain_file(folder + "/felder.dat", land.terrain());
    ok &= gendata::write_map_pictures(folder, land);
    ok &= gendata::write_pictures(folder);
    ok &= gendata::write_sounds(folder);
    if (!ok) std::fprintf(stderr, "brontal_gendata: cannot write into %s\n", folder.c_str());
    return ok ? 0 : 1;
}
