// Runs one scripted-play test: makes a fresh folder that links the asset pack's gfx, sound and music,
// seeds res.dat with mode 4 (an 800 x 600 window) and the files the script asks for, starts the game
// there with ZK_PLAYSCRIPT, the virtual clock and the US keyboard layout, and checks its exit code and
// output.
// Usage: game_playrunner VANTORRA3 PACK SCRIPT FIXTURES
// Script header lines (comments the game ignores):
//   # clock: N               virtual clock step in ms (default 16; 50 makes every frame three ticks, so fades take a
//   third of the frames) # exit: N                expected exit code (default 0) # seed: FIXTURE AS NAME  copy
//   fixtures/FIXTURE into the folder as NAME before the start # stderr: TEXT           text that standard error must
//   contain # stdout: TEXT           text that standard output must contain
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/process.h"

namespace fs = std::filesystem;

namespace {

struct header {
    int clock = 16;
    int exitcode = 0;
    std::vector<std::pair<std::string, std::string>> seeds;
    std::vector<std::string> stderrtexts;
    std::vector<std::string> stdouttexts;
    std::vector<std::string> files;
};

bool startswith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

header readheader(const std::string& script) {
    header h;
    std::ifstream in(script);
    std::string line;
    while (std::getline(in, line)) {
        if (startswith(line, "# clock: ")) {
            h.clock = std::stoi(line.substr(9));
        } else if (startswith(line, "# exit: ")) {
            h.exitcode = std::stoi(line.substr(8));
        } else if (startswith(line, "# seed: ")) {
            std::istringstream words(line.substr(8));
            std::string from, as, to;
            words >> from >> as >> to;
            h.seeds.emplace_back(from, to);
        } else if (startswith(line, "# stderr: ")) {
            h.stderrtexts.push_back(line.substr(10));
        } else if (startswith(line, "# stdout: ")) {
            h.stdouttexts.push_back(line.substr(10));
        } else if (startswith(line, "# file: ")) {
            h.files.push_back(line.substr(8));
        }
    }
    return h;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: game_playrunner VANTORRA3 PACK SCRIPT FIXTURES\n");
        return 2;
    }
    const std::string game = argv[1];
    const fs::path pack = argv[2];
    const std::string script = argv[3];
    const fs::path fixtures = argv[4];
    const header h = readheader(script);

    const fs::path folder = makeTempDir();
    for (const char* data : {"gfx", "sound", "music"}) {
        fs::create_directory_symlink(pack / data, folder / data);
    }
    {
        std::ofstream res(folder / "res.dat", std::ios::binary);
        res.write("\x04\x00\x00\x00", 4);
    }
    for (const auto& [from, to] : h.seeds) {
        fs::copy_file(fixtures / from, folder / to, fs::copy_options::overwrite_existing);
    }

    const std::string shell = "cd '" + folder.string() + "' && exec '" + game + "'";
    const ProcessResult r = runProcess({"/bin/sh", "-c", shell},
                                       {"ZK_PLAYSCRIPT=" + script, "ZK_CLOCK_STEP_MS=" + std::to_string(h.clock),
                                        "SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy", "ALSOFT_DRIVERS=null",
                                        "XKB_DEFAULT_LAYOUT=us", "XKB_DEFAULT_VARIANT=", "XKB_DEFAULT_OPTIONS="});
    std::fputs(r.out.c_str(), stdout);
    std::fputs(r.err.c_str(), stderr);

    bool ok = true;
    if (r.exitCode != h.exitcode) {
        std::fprintf(stderr, "game_playrunner: exit code %d, expected %d (folder %s)\n", r.exitCode, h.exitcode,
                     folder.c_str());
        ok = false;
    }
    for (const std::string& text : h.stderrtexts) {
        if (r.err.find(text) == std::string::npos) {
            std::fprintf(stderr, "game_playrunner: standard error lacks \"%s\"\n", text.c_str());
            ok = false;
        }
    }
    for (const std::string& text : h.stdouttexts) {
        if (r.out.find(text) == std::string::npos) {
            std::fprintf(stderr, "game_playrunner: standard output lacks \"%s\"\n", text.c_str());
            ok = false;
        }
    }
    for (const std::string& name : h.files) {
        if (!fs::exists(folder / name)) {
            std::fprintf(stderr, "game_playrunner: the run left no %s\n", name.c_str());
            ok = false;
        }
    }
    if (ok) {
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
    return ok ? 0 : 1;
}
