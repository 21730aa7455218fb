// Drives a whole pack: decides whether the pack folder is current (stamp file holding the generator's
// identity), runs every area's jobs on a small pool of worker threads, checks that every file of the pack
// was written and then writes the stamp. Output bytes never depend on the number of threads. Also writes
// the review contact sheet: every picture of a pack scaled into a labelled grid cell on one PNG, alpha and
// black-keyed pictures over a dark checkerboard so transparency reads at a glance.
#include "generator.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "assetgen_version.h"
#include "pack.h"

namespace ag {

// Name of the stamp file inside the pack folder. generatePack deletes it before any job runs and
// writes it only after every job and check has passed, so an interrupted or failed run leaves a
// folder that packIsCurrent reports as stale.
const char* const STAMP_FILE = ".assetgen-stamp";

namespace {

// CPU time of the calling thread: a fair per-job figure on shared cores.
double threadCpuSeconds() {
    // ts starts zeroed, so if clock_gettime fails the result is 0 instead of garbage; the return
    // value of the call is not checked.
    timespec ts = {};
    // The clock is per thread, so the difference of two readings taken around a job on the same
    // worker counts only that job's CPU time, not the time of the other workers.
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

}  // namespace

// The full list of files a pack must contain. packIsCurrent and generatePack require each entry to
// exist as a regular file, and writeContactSheet walks the gfx/ entries in this order, so the
// order here sets the order of the sheet's cells.
const std::vector<std::string>& packPaths() {
    // A function-local static is built once, on first call, and C++ makes that first
    // initialisation thread-safe, so workers and callers may all reach it.
    static const std::vector<std::string> paths = {
        "gfx/korvellogo.jpg",
        "gfx/mainpic.jpg",
        "gfx/mappic.jpg",
        "gfx/instructions.jpg",
        "gfx/blank.bmp",
        "gfx/pbar.bmp",
        "gfx/mapbutton.png",
        "gfx/mapbutton2.png",
        "gfx/mapbuttongrey.png",
        "gfx/mapbutton2grey.png",
        "gfx/box.png",
        "gfx/boxchecked.png",
        "gfx/logo1.png",
        "gfx/mappointer.png",
        "gfx/menu/menutex.bmp",
        "gfx/menu/mouse.png",
        "gfx/menu/menuborder.png",
        "gfx/menu/menucorner.png",
        "gfx/menu/menuborderspecial.png",
        "gfx/fonts/font01.png",
        "gfx/fonts/font02.png",
        "gfx/radar.png",
        "gfx/damageindicator.png",
        "gfx/loadbar.bmp",
        "gfx/doublefire.png",
        "gfx/fastfire.png",
        "gfx/invulnerability.png",
        "gfx/hudtopleft.png",
        "gfx/hudrighttop.png",
        "gfx/messagebox.png",
        "gfx/radar/radarenemy.bmp",
        "gfx/radar/radarPlayer.bmp",
        "gfx/radar/radarfriend.bmp",
        "gfx/radar/radarasteroid.bmp",
        "gfx/radar/radarcamera.bmp",
        "gfx/radar/radarPing.bmp",
        "gfx/radar/radarrescue.bmp",
        "gfx/radar/radarwormhole.bmp",
        "gfx/crosshair.bmp",
        "gfx/redbar.bmp",
        "gfx/laserbeam.jpg",
        "gfx/shields.bmp",
        "gfx/ships/thrust1.bmp",
        "gfx/ships/thruster1.jpg",
        "gfx/ships/thruster2.jpg",
        "gfx/ships/thruster3.jpg",
        "gfx/ships/thruster4.jpg",
        "gfx/ships/thruster5.jpg",
        "gfx/ships/thruster6.jpg",
        "gfx/ships/thruster7.jpg",
        "gfx/ships/thruster8.jpg",
        "gfx/ships/thruster9.jpg",
        "gfx/ships/thruster10.jpg",
        "gfx/ships/UFCarrierHatch.bmp",
        "gfx/ships/player.bmp",
        "gfx/ships/VoziroFighter.bmp",
        "gfx/ships/UFFighter.bmp",
        "gfx/ships/UFCorvette.bmp",
        "gfx/ships/UFDestroyer.bmp",
        "gfx/ships/VoziroMine.bmp",
        "gfx/ships/Earth.bmp",
        "gfx/ships/VoziroBomber.bmp",
        "gfx/ships/UFCrusier.bmp",
        "gfx/ships/VoziroCorvette.bmp",
        "gfx/ships/UFBomber.bmp",
        "gfx/ships/VoziroTransporter.bmp",
        "gfx/ships/UFRepairShip.bmp",
        "gfx/ships/UF_Transporter.bmp",
        "gfx/ships/VoziroCruiser.bmp",
        "gfx/ships/UFShuttle.bmp",
        "gfx/ships/VoziroAdvancedFighter.bmp",
        "gfx/ships/VoziroSuicideBomber.bmp",
        "gfx/ships/VoziroDestroyer.bmp",
        "gfx/ships/UFFrigate.bmp",
        "gfx/ships/UFBattleCrusier.bmp",
        "gfx/ships/UFDreadnaught.bmp",
        "gfx/ships/UFFlagShip.bmp",
        "gfx/ships/UFHeavyBomber.bmp",
        "gfx/ships/UFCarrier.bmp",
        "gfx/ships/UFAdvancedFighter.bmp",
        "gfx/ships/UFMissileBoat.bmp",
        "gfx/ships/UFSpaceStation.bmp",
        "gfx/ships/VoziroSpaceStation.bmp",
        "gfx/ships/VoziroMiniCarrier.bmp",
        "gfx/ships/VoziroFrigate.bmp",
        "gfx/ships/VoziroHeavyBomber.bmp",
        "gfx/ships/VoziroBattleCrusier.bmp",
        "gfx/ships/VoziroBattleship.bmp",
        "gfx/ships/VoziroCarrier.bmp",
        "gfx/ships/VoziroBeamShip.bmp",
        "gfx/ships/VoziroVengeance.bmp",
        "gfx/ships/VoziroFlagship.bmp",
        "gfx/ships/UFTurret.bmp",
        "gfx/ships/VoziroTurret.bmp",
        "gfx/ships/UFBeamTurret.bmp",
        "gfx/ships/VoziroBeamTurret.bmp",
        "gfx/effects.bmp",
        "gfx/weapons.bmp",
        "gfx/particlesolids.png",
        "gfx/explosions.bmp",
        "gfx/explosion2.bmp",
        "gfx/explosion3.bmp",
        "gfx/hyperspace.jpg",
        "gfx/beamcharge.jpg",
        "gfx/beamcharge2.jpg",
        "gfx/shieldhit.jpg",
        "gfx/blueflash.jpg",
        "gfx/redflash.jpg",
        "gfx/greenflash.jpg",
        "gfx/yellowflash.jpg",
        "gfx/purpleflash.jpg",
        "gfx/powerups/bonus1/bonus1.png",
        "gfx/powerups/bonus1/bonus2.png",
        "gfx/powerups/bonus1/bonus3.png",
        "gfx/powerups/bonus1/bonus4.png",
        "gfx/powerups/bonus1/bonus5.png",
        "gfx/powerups/bonus1/bonus6.png",
        "gfx/powerups/bonus1/bonus7.png",
        "gfx/powerups/bonus1/bonus8.png",
        "gfx/powerups/bonus1/bonus9.png",
        "gfx/powerups/bonus1/bonus10.png",
        "gfx/powerups/bonus1/bonus11.png",
        "gfx/powerups/bonus2/bonus1.png",
        "gfx/powerups/bonus2/bonus2.png",
        "gfx/powerups/bonus2/bonus3.png",
        "gfx/powerups/bonus2/bonus4.png",
        "gfx/powerups/bonus2/bonus5.png",
        "gfx/powerups/bonus2/bonus6.png",
        "gfx/powerups/bonus2/bonus7.png",
        "gfx/powerups/bonus2/bonus8.png",
        "gfx/powerups/bonus2/bonus9.png",
        "gfx/powerups/bonus2/bonus10.png",
        "gfx/powerups/bonus2/bonus11.png",
        "gfx/powerups/bonus3/bonus1.png",
        "gfx/powerups/bonus3/bonus2.png",
        "gfx/powerups/bonus3/bonus3.png",
        "gfx/powerups/bonus3/bonus4.png",
        "gfx/powerups/bonus3/bonus5.png",
        "gfx/powerups/bonus3/bonus6.png",
        "gfx/powerups/bonus3/bonus7.png",
        "gfx/powerups/bonus3/bonus8.png",
        "gfx/powerups/bonus3/bonus9.png",
        "gfx/powerups/bonus3/bonus10.png",
        "gfx/powerups/bonus3/bonus11.png",
        "gfx/powerups/bonus4/bonus1.png",
        "gfx/powerups/bonus4/bonus2.png",
        "gfx/powerups/bonus4/bonus3.png",
        "gfx/powerups/bonus4/bonus4.png",
        "gfx/powerups/bonus4/bonus5.png",
        "gfx/powerups/bonus4/bonus6.png",
        "gfx/powerups/bonus4/bonus7.png",
        "gfx/powerups/bonus4/bonus8.png",
        "gfx/powerups/bonus4/bonus9.png",
        "gfx/powerups/bonus4/bonus10.png",
        "gfx/powerups/bonus4/bonus11.png",
        "gfx/powerups/bonus5/bonus1.png",
        "gfx/powerups/bonus5/bonus2.png",
        "gfx/powerups/bonus5/bonus3.png",
        "gfx/powerups/bonus5/bonus4.png",
        "gfx/powerups/bonus5/bonus5.png",
        "gfx/powerups/bonus5/bonus6.png",
        "gfx/powerups/bonus5/bonus7.png",
        "gfx/powerups/bonus5/bonus8.png",
        "gfx/powerups/bonus5/bonus9.png",
        "gfx/powerups/bonus5/bonus10.png",
        "gfx/powerups/bonus5/bonus11.png",
        "gfx/powerups/bonus6/bonus1.png",
        "gfx/powerups/bonus6/bonus2.png",
        "gfx/powerups/bonus6/bonus3.png",
        "gfx/powerups/bonus6/bonus4.png",
        "gfx/powerups/bonus6/bonus5.png",
        "gfx/powerups/bonus6/bonus6.png",
        "gfx/powerups/bonus6/bonus7.png",
        "gfx/powerups/bonus6/bonus8.png",
        "gfx/powerups/bonus6/bonus9.png",
        "gfx/powerups/bonus6/bonus10.png",
        "gfx/powerups/bonus6/bonus11.png",
        "gfx/bkg/bkg1.jpg",
        "gfx/bkg/bkg2.jpg",
        "gfx/bkg/bkg3.jpg",
        "gfx/bkg/bkg4.jpg",
        "gfx/bkg/bkg5.jpg",
        "gfx/bkg/mist.jpg",
        "gfx/bkg/mist2.jpg",
        "gfx/bkg/planet1.bmp",
        "gfx/bkg/planet2.bmp",
        "gfx/bkg/planet3.bmp",
        "gfx/bkg/planet4.bmp",
        "gfx/bkg/planet5.bmp",
        "gfx/bkg/planet6.bmp",
        "gfx/bkg/planet7.bmp",
        "gfx/bkg/BkgDebris1.bmp",
        "gfx/bkg/BkgDebris2.bmp",
        "gfx/bkg/BkgDebris3.bmp",
        "gfx/bkg/BkgDebris4.bmp",
        "gfx/bkg/BkgDebris5.bmp",
        "gfx/bkg/BkgDebris6.bmp",
        "sound/cashbonus.ogg",
        "sound/victoryending.ogg",
        "sound/defeatending.ogg",
        "sound/speed.ogg",
        "sound/Thruster.ogg",
        "sound/cantafford.ogg",
        "sound/newsounds/messagebeep.ogg",
        "sound/plaser1.ogg",
        "sound/missile.ogg",
        "sound/beam2.ogg",
        "sound/beam3.ogg",
        "sound/plaser4.ogg",
        "sound/plaser2.ogg",
        "sound/newsounds/chargeup.ogg",
        "sound/newsounds/explosion1.ogg",
        "sound/newsounds/explosion2.ogg",
        "sound/explosion.ogg",
        "sound/shields.ogg",
        "sound/newsounds/bigshipdieexplo.ogg",
        "sound/bonus.ogg",
        "sound/newsounds/impact2.ogg",
        "sound/rumblehit.ogg",
        "sound/CashBonus.ogg",
        "sound/newsounds/repair.ogg",
        "sound/newsounds/doublefire.ogg",
        "sound/SpeedBonus.ogg",
        "sound/newsounds/invulnerabilitybonus.ogg",
        "sound/hyperspace.ogg",
        "sound/newsounds/beam.ogg",
        "music/Music1.ogg",
        "music/Music2.ogg",
        "music/Music3.ogg",
    };
    // Callers get a reference to the single static vector; it is never modified after
    // construction.
    return paths;
}

namespace {

// Hash of the running program: different builds (compiler flags, stale objects) may round floats
// differently, so a pack belongs to the exact binary that made it.
std::string binaryHash() {
    // Computed once per process by the immediately invoked lambda; later calls reuse the cached
    // string.
    static const std::string hash = [] {
        // Reads the running executable through the Linux /proc link; if it cannot be opened the
        // hash is the literal "unknown".
        std::ifstream in("/proc/self/exe", std::ios::binary);
        if (!in) {
            return std::string("unknown");
        }
        // Per byte the hash xors in the byte and then multiplies, wrapping modulo 2^64, so any
        // changed byte of the binary changes the result.
        uint64_t h = 1469598103934665603ULL;
        char buf[65536];
        // read() returns false on the last, short block but still sets gcount, so the second
        // condition hashes that tail. For a 100000-byte file: 65536 bytes, then 34464 with the
        // stream failed, then gcount 0 ends the loop.
        while (in.read(buf, sizeof(buf)) || in.gcount() > 0) {
            for (std::streamsize i = 0; i < in.gcount(); ++i) {
                h = (h ^ static_cast<unsigned char>(buf[i])) * 1099511628211ULL;
            }
        }
        // Sixteen hex digits for the 64-bit value plus the terminating NUL.
        char text[17];
        std::snprintf(text, sizeof(text), "%016llx", static_cast<unsigned long long>(h));
        return std::string(text);
    }();
    return hash;
}

}  // namespace

// Builds the exact text stored in the stamp file: one line with the source hash, one with the
// binary hash and one per font file path. Any change in sources, binary or the chosen font files
// gives a different string and makes existing packs stale.
std::string generatorIdentity() {
    // fontFile reads the paths that initFonts resolves, so fonts must be looked up before the
    // identity is built; initFonts runs its lookup only once.
    initFonts();
    std::ostringstream s;
    s << "assetgen " << ASSETGEN_SOURCE_HASH << "\n";
    s << "binary " << binaryHash() << "\n";
    // The fonts are listed in a fixed order because the stamp is compared as a whole string;
    // reordering them would mark every existing pack stale.
    for (FontId f : {FontId::Sans, FontId::SansBold, FontId::Condensed, FontId::CondensedBold, FontId::Mono}) {
        s << "font " << fontFile(f) << "\n";
    }
    return s.str();
}

// A pack counts as current only if the stamp matches this binary's identity byte for byte and
// every listed file still exists; a missing stamp, a different build or one deleted file each give
// false.
bool packIsCurrent(const std::string& dir) {
    namespace fs = std::filesystem;
    std::ifstream in(fs::path(dir) / STAMP_FILE, std::ios::binary);
    if (!in) {
        return false;
    }
    std::stringstream stamp;
    stamp << in.rdbuf();
    if (stamp.str() != generatorIdentity()) {
        return false;
    }
    for (const auto& p : packPaths()) {
        std::error_code ec;
        // The error_code overload does not throw, so an unreadable path is treated the same as a
        // missing one and simply forces regeneration.
        if (!fs::is_regular_file(fs::path(dir) / p, ec)) {
            return false;
        }
    }
    return true;
}

// Jobs run in parallel, but the stamp is written only after all of them succeed and, unless
// options.partial is set, after every listed file is found on disk. With options.force the
// currency check is skipped and the pack is always rebuilt.
GenerateResult generatePack(const std::string& dir, const GenerateOptions& options) {
    namespace fs = std::filesystem;
    const auto start = std::chrono::steady_clock::now();
    GenerateResult result;
    initFonts();
    initPictureIo();
    if (!options.force && packIsCurrent(dir)) {
        result.skipped = true;
        return result;
    }
    fs::create_directories(dir);
    // Removing the old stamp before any file is overwritten means a crash or thrown error mid-run
    // cannot leave a half-rewritten folder that still looks current.
    fs::remove(fs::path(dir) / STAMP_FILE);

    std::vector<Job> jobs;
    // Slowest areas first so that the worker threads finish together.
    addMusicJobs(jobs);
    addBackdropJobs(jobs);
    addEffectJobs(jobs);
    addShipJobs(jobs);
    addInterfaceJobs(jobs);
    addFontJobs(jobs);
    addSoundJobs(jobs);

    // Workers claim jobs by atomically incrementing this index, so each job runs exactly once
    // whatever the thread count and jobs are started in list order.
    std::atomic<size_t> nextJob{0};
    std::mutex lock;
    std::string firstError;
    auto worker = [&] {
        for (;;) {
            // fetch_add hands out each index to one thread; indexes past the end simply make the
            // worker return.
            const size_t i = nextJob.fetch_add(1);
            if (i >= jobs.size()) {
                return;
            }
            {
                std::lock_guard<std::mutex> g(lock);
                // After the first failure no new job is started, though jobs already running on
                // other threads finish. firstError is a plain string, so it is read only under the
                // lock.
                if (!firstError.empty()) {
                    return;
                }
            }
            try {
                const auto t0 = std::chrono::steady_clock::now();
                const double cpu0 = threadCpuSeconds();
                jobs[i].run(dir);
                if (options.verbose) {
                    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
                    // The lock keeps lines from different workers from interleaving on stdout.
                    std::lock_guard<std::mutex> g(lock);
                    std::printf("  %6.2f s cpu  %6.2f s wall  %s\n", threadCpuSeconds() - cpu0, s,
                                jobs[i].name.c_str());
                }
            } catch (const std::exception& e) {
                std::lock_guard<std::mutex> g(lock);
                // Only the first failure is kept, prefixed with the job's name; later errors from
                // jobs already in flight are dropped.
                if (firstError.empty()) {
                    firstError = jobs[i].name + ": " + e.what();
                }
            }
        }
    };
    // Thread counts below 1 are raised to 1. The calling thread is itself a worker, so threads = 4
    // starts three extra threads and threads = 1 starts none.
    const int threads = std::max(1, options.threads);
    std::vector<std::thread> pool;
    for (int t = 1; t < threads; ++t) {
        pool.emplace_back(worker);
    }
    worker();
    for (auto& t : pool) {
        t.join();
    }
    // The error is rethrown only after every thread has joined, so no worker still touches jobs or
    // dir when the caller sees the exception.
    if (!firstError.empty()) {
        throw std::runtime_error(firstError);
    }
    if (!options.partial) {
        for (const auto& p : packPaths()) {
            // Catches a job that returned without writing its file, which the job loop alone
            // cannot detect.
            if (!fs::is_regular_file(fs::path(dir) / p)) {
                throw std::runtime_error("the generator wrote no " + p);
            }
        }
    }
    std::ofstream stamp(fs::path(dir) / STAMP_FILE, std::ios::binary | std::ios::trunc);
    stamp << generatorIdentity();
    // The stream state covers both a failed open and a failed write of the identity text.
    if (!stamp) {
        throw std::runtime_error("cannot write the stamp file in " + dir);
    }
    result.files = static_cast<int>(packPaths().size());
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return result;
}

// [SECTION] Contact sheet

namespace {

// Each cell is 176 × 196: a 160-pixel thumbnail with 8 pixels of margin on each side, a 6-pixel
// top margin, and room below the thumbnail for the label.
constexpr int CELL_W = 176;
constexpr int CELL_H = 196;
constexpr int THUMB = 160;
constexpr int COLUMNS = 14;

// A suffix longer than the string returns false before compare is reached, so short names never
// index out of range.
bool endsWith(const std::string& s, const char* suffix) {
    const std::string suf = suffix;
    return s.size() >= suf.size() && s.compare(s.size() - suf.size(), suf.size(), suf) == 0;
}

// Files whose black pixels are transparent in the game (loaded with the black key).
bool blackKeyed(const std::string& rel) {
    // Every .bmp is keyed except the named files and anything under the effects, weapons or
    // explosion prefixes; rfind(prefix, 0) == 0 is a starts-with test, so the explosion prefix
    // covers explosions.bmp, explosion2.bmp and explosion3.bmp.
    return endsWith(rel, ".bmp") && rel != "gfx/menu/menutex.bmp" && rel != "gfx/loadbar.bmp" &&
           rel != "gfx/crosshair.bmp" && rel != "gfx/redbar.bmp" && rel != "gfx/shields.bmp" &&
           rel != "gfx/ships/thrust1.bmp" && rel.rfind("gfx/effects", 0) != 0 && rel.rfind("gfx/weapons", 0) != 0 &&
           rel.rfind("gfx/explosion", 0) != 0;
}

}  // namespace

void writeContactSheet(const std::string& dir, const std::string& outPng, const std::string& only) {
    initFonts();
    initPictureIo();
    std::vector<std::string> pictures;
    for (const auto& p : packPaths()) {
        // Only pictures under gfx/ whose path contains the `only` text as a substring are placed
        // on the sheet; sounds and music are left out.
        if (p.rfind("gfx/", 0) == 0 && p.find(only) != std::string::npos) {
            pictures.push_back(p);
        }
    }
    // Up to 14 columns, fewer for a short list. With 30 pictures: 14 columns and (30 + 13) / 14 =
    // 3 rows, giving a 2464 × 628 sheet once the 40-pixel title band is added. With no pictures
    // there is one column and zero rows.
    const int columns = std::min(COLUMNS, std::max(1, static_cast<int>(pictures.size())));
    const int rows = (static_cast<int>(pictures.size()) + columns - 1) / columns;
    Image sheet(columns * CELL_W, rows * CELL_H + 40, hex(0x14161C));
    paintText(sheet, FontId::SansBold, 16.0f, "Asset pack contact sheet: " + dir, 12, 28, Align::Left, hex(0xE0E8F0));
    for (size_t i = 0; i < pictures.size(); ++i) {
        const std::string& rel = pictures[i];
        const int cx = static_cast<int>(i % columns) * CELL_W + (CELL_W - THUMB) / 2;
        // The first 40 rows hold the title and each cell starts 6 pixels down, so row r's
        // thumbnail top is at r × 196 + 46.
        const int cy = static_cast<int>(i / columns) * CELL_H + 40 + 6;
        Image pic;
        // A file that cannot be loaded still gets its cell and label, with a centred marker where
        // the thumbnail would be.
        if (!loadPicture(dir + "/" + rel, pic)) {
            paintText(sheet, FontId::SansBold, 14.0f, "MISSING", cx + THUMB / 2.0f, cy + THUMB / 2.0f, Align::Centre,
                      hex(0xFF4040));
        } else {
            if (blackKeyed(rel)) {
                for (auto& c : pic.px) {
                    // Only exactly black pixels are cleared, matching a colour-key load, and this
                    // happens before resizing so that blending at the edges sees the transparency.
                    if (c.r == 0.0f && c.g == 0.0f && c.b == 0.0f) {
                        c.a = 0.0f;
                    }
                }
            }
            // The scale fits the longer side into 160 pixels and keeps the aspect ratio. A 640 ×
            // 480 picture gets min(0.25, 0.333) = 0.25, becomes 160 × 120 and is offset 20 pixels
            // down inside the thumbnail box.
            const float scale = std::min(static_cast<float>(THUMB) / pic.w, static_cast<float>(THUMB) / pic.h);
            const int tw = std::max(1, static_cast<int>(pic.w * scale));
            const int th = std::max(1, static_cast<int>(pic.h * scale));
            const int ox = cx + (THUMB - tw) / 2;
            const int oy = cy + (THUMB - th) / 2;
            for (int y = 0; y < th; ++y) {
                for (int x = 0; x < tw; ++x) {
                    // A checkerboard of 8-pixel squares covers exactly the thumbnail's rectangle,
                    // so transparent parts show it and opaque parts hide it.
                    const bool dark = ((x / 8) + (y / 8)) % 2 == 0;
                    sheet.at(ox + x, oy + y) = dark ? hex(0x202430) : hex(0x2C3140);
                }
            }
            drawImage(sheet, resized(pic, tw, th), static_cast<float>(ox), static_cast<float>(oy));
        }
        // Every picture path here starts with "gfx/", which the four characters cut off.
        std::string label = rel.substr(4);
        if (label.size() > 30) {
            // Long labels keep their end, where the file name is: "..." plus the last 27
            // characters gives exactly 30.
            label = "..." + label.substr(label.size() - 27);
        }
        // The label's baseline sits 18 pixels below the thumbnail, which is 184 pixels into the
        // 196-pixel cell.
        paintText(sheet, FontId::Condensed, 8.0f, label, cx + THUMB / 2.0f, cy + THUMB + 18.0f, Align::Centre,
                  hex(0xC8D0DC));
    }
    const auto slash = outPng.find_last_of('/');
    // Without a slash the sheet goes into "." under the full name; "out/sheet.png" gives folder
    // "out" and name "sheet.png".
    const std::string folder = slash == std::string::npos ? "." : outPng.substr(0, slash);
    const std::string name = slash == std::string::npos ? outPng : outPng.substr(slash + 1);
    savePicture(folder, name, sheet, PicKind::Alpha);
}

// Returns false only when the input cannot be loaded; otherwise the picture is passed to
// savePicture with folder "." and outPng as the name.
bool convertToPng(const std::string& in, const std::string& outPng) {
    initPictureIo();
    Image img;
    if (!loadPicture(in, img)) {
        return false;
    }
    savePicture(".", outPng, img, PicKind::Alpha);
    return true;
}

}  // namespace ag
