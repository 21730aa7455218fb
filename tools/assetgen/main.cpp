// assetgen: writes the game's asset pack (pictures, font pages, sound effects, music) into a folder, or a
// contact sheet of its pictures for review. Usage:
//   assetgen [--force] [--threads N] [--quiet] DIR        generate DIR/gfx, DIR/sound, DIR/music (skips a current pack)
//   assetgen --contact-sheet OUT.png [--only TEXT] DIR    generate if needed, then write the review sheet
//                                                         (of every picture, or those whose path contains TEXT)
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <thread>

#include "generator.h"

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: assetgen [--force] [--threads N] [--quiet] DIR\n"
                 "       assetgen [--threads N] --contact-sheet OUT.png [--only TEXT] DIR\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    ag::GenerateOptions options;
    options.threads = static_cast<int>(std::max(1u, std::min(2u, std::thread::hardware_concurrency())));
    std::string dir;
    std::string sheet;
    std::string only;
    if (argc == 4 && std::strcmp(argv[1], "--png") == 0) {
        // Review aid: converts any picture of a pack to PNG.
        return ag::convertToPng(argv[2], argv[3]) ? 0 : 1;
    }
    if (argc == 3 && std::strcmp(argv[1], "--analyse") == 0) {
        // Review aid: numbers to judge a sound by.
        return ag::analyseSound(argv[2]) ? 0 : 1;
    }
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--force") {
            options.force = true;
        } else if (a == "--quiet") {
            options.quiet = true;
        } else if (a == "--threads" && i + 1 < argc) {
            options.threads = std::atoi(argv[++i]);
        } else if (a == "--verbose") {
            options.verbose = true;
        } else if (a == "--partial") {
            options.partial = true;
        } else if (a == "--only" && i + 1 < argc) {
            only = argv[++i];
        } else if (a == "--contact-sheet" && i + 1 < argc) {
            sheet = argv[++i];
        } else if (!a.empty() && a[0] != '-' && dir.empty()) {
            dir = a;
        } else {
            return usage();
        }
    }
    if (dir.empty() || options.threads < 1) {
        return usage();
    }
    try {
        const ag::GenerateResult r = ag::generatePack(dir, options);
        if (!options.quiet) {
            if (r.skipped) {
                std::printf("assetgen: %s is current\n", dir.c_str());
            } else {
                std::printf("assetgen: wrote %d files into %s in %.1f s\n", r.files, dir.c_str(), r.seconds);
            }
        }
        if (!sheet.empty()) {
            ag::writeContactSheet(dir, sheet, only);
            if (!options.quiet) {
                std::printf("assetgen: contact sheet %s\n", sheet.c_str());
            }
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "assetgen: %s\n", e.what());
        return 1;
    }
    return 0;
}
