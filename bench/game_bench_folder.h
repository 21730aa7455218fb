// The working folder of a game benchmark: the asset pack generated (or found up to date) in the build
// tree, a temporary folder linking its gfx, sound and music, and res.dat choosing an 800 x 600 window.
// The folder is removed again when the object goes out of scope.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

class GameBenchFolder {
public:
    // Generates the pack and enters the folder; ready() is false (and a line says why) without a pack.
    explicit GameBenchFolder(const char* bench) {
        namespace fs = std::filesystem;
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        setenv("ALSOFT_DRIVERS", "null", 0);
        const fs::path pack = fs::path(ZK_BINARY_DIR) / "gamepack";
        const std::string generate =
            std::string(ZK_BINARY_DIR) + "/tools/assetgen/assetgen '" + pack.string() + "' >/dev/null";
        if (std::system(generate.c_str()) != 0) {
            std::printf("%s: no asset pack\n", bench);
            return;
        }
        folder_ = fs::temp_directory_path() / (std::string(bench) + "_" + std::to_string(getpid()));
        fs::create_directories(folder_);
        for (const char* data : {"gfx", "sound", "music"}) {
            fs::create_directory_symlink(pack / data, folder_ / data);
        }
        fs::current_path(folder_);
        std::ofstream res("res.dat", std::ios::binary);
        res.write("\x04\x00\x00\x00", 4);
    }

    ~GameBenchFolder() {
        if (!folder_.empty()) {
            std::filesystem::current_path(std::filesystem::temp_directory_path());
            std::error_code ec;
            std::filesystem::remove_all(folder_, ec);
        }
    }

    GameBenchFolder(const GameBenchFolder&) = delete;
    GameBenchFolder& operator=(const GameBenchFolder&) = delete;

    bool ready() const { return !folder_.empty(); }

private:
    std::filesystem::path folder_;
};
