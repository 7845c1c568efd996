// make-heif-grid TILE.heic OUT.heic COLUMNS ROWS WIDTH HEIGHT: a HEIF grid whose cells
// all refer to the one tile of TILE.heic, for measuring what such files cost.
#include "support/HostileHEIF.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

int main(int argc, char** argv) {
    if (argc != 7) {
        std::fprintf(stderr, "usage: make-heif-grid TILE.heic OUT.heic COLUMNS ROWS WIDTH HEIGHT\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::stringstream tile;
    tile << in.rdbuf();
    const std::string grid = hostile::heifGridOfOneTile(tile.str(), std::atoi(argv[3]), std::atoi(argv[4]),
                                                        std::uint32_t(std::atol(argv[5])),
                                                        std::uint32_t(std::atol(argv[6])));
    if (grid.empty()) {
        std::fprintf(stderr, "%s is not a HEIC of one image\n", argv[1]);
        return 1;
    }
    std::ofstream(argv[2], std::ios::binary) << grid;
    return 0;
}
