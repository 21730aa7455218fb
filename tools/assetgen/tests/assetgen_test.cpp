// Tests of the generated asset pack: every file the game loads exists in the format, size and channel layout
// it needs; black-keyed pictures keep an exact key; sheets, flames, bonuses and font pages have content
// where the game reads it; sounds decode with sensible lengths and levels; music loops without a seam; and
// a second run writes the very same bytes. The pack is generated once into the build folder and reused.
#include <FreeImage.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sndfile.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "generator.h"
#include "pack.h"

namespace fs = std::filesystem;

namespace {

// [SECTION] Fixture: one generated pack per program

// The pack lives in the build folder and is reused while current (the stamp), so the separate test
// processes ctest starts generate it once between them; a lock keeps parallel processes from racing.
class Pack : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        FreeImage_Initialise(FALSE);
        dir_ = ASSETGEN_TEST_PACK_DIR;
        fs::create_directories(fs::path(dir_).parent_path());
        const int lock = ::open((dir_ + ".lock").c_str(), O_CREAT | O_RDWR, 0644);
        ASSERT_GE(lock, 0);
        ::flock(lock, LOCK_EX);
        ag::GenerateOptions o;
        o.quiet = true;
        o.threads = 2;
        ag::generatePack(dir_, o);
        ::flock(lock, LOCK_UN);
        ::close(lock);
    }

    static std::string path(const std::string& rel) { return dir_ + "/" + rel; }

    // A private folder for a test that changes or writes a pack.
    static std::string scratch(const char* name) {
        return (fs::temp_directory_path() / ("assetgen_" + std::string(name) + "_" + std::to_string(::getpid())))
            .string();
    }

    static std::string dir_;
};

std::string Pack::dir_;

struct Picture {
    FREE_IMAGE_FORMAT format = FIF_UNKNOWN;
    unsigned bpp = 0;
    FREE_IMAGE_COLOR_TYPE colour = FIC_MINISBLACK;
    int w = 0;
    int h = 0;
    std::vector<uint8_t> rgba;  // row 0 at the top
    uint8_t at(int x, int y, int c) const { return rgba[(static_cast<size_t>(y) * w + x) * 4 + c]; }
    int lum(int x, int y) const { return at(x, y, 0) + at(x, y, 1) + at(x, y, 2); }
};

Picture loadRaw(const std::string& file) {
    Picture p;
    p.format = FreeImage_GetFileType(file.c_str(), 0);
    FIBITMAP* dib = FreeImage_Load(p.format, file.c_str(), 0);
    if (dib == nullptr) {
        return p;
    }
    p.bpp = FreeImage_GetBPP(dib);
    p.colour = FreeImage_GetColorType(dib);
    p.w = static_cast<int>(FreeImage_GetWidth(dib));
    p.h = static_cast<int>(FreeImage_GetHeight(dib));
    FIBITMAP* d32 = FreeImage_ConvertTo32Bits(dib);
    p.rgba.resize(static_cast<size_t>(p.w) * p.h * 4);
    for (int y = 0; y < p.h; ++y) {
        const BYTE* line = FreeImage_GetScanLine(d32, p.h - 1 - y);
        for (int x = 0; x < p.w; ++x) {
            uint8_t* d = &p.rgba[(static_cast<size_t>(y) * p.w + x) * 4];
            d[0] = line[x * 4 + FI_RGBA_RED];
            d[1] = line[x * 4 + FI_RGBA_GREEN];
            d[2] = line[x * 4 + FI_RGBA_BLUE];
            d[3] = line[x * 4 + FI_RGBA_ALPHA];
        }
    }
    FreeImage_Unload(d32);
    FreeImage_Unload(dib);
    return p;
}

bool isPow2(int v) { return v > 0 && (v & (v - 1)) == 0; }

bool endsWith(const std::string& s, const std::string& suf) {
    return s.size() >= suf.size() && s.compare(s.size() - suf.size(), suf.size(), suf) == 0;
}

// Files the game loads with the black key (flags 4).
bool isMasked(const std::string& rel) {
    return rel == "gfx/blank.bmp" || rel == "gfx/pbar.bmp" || rel.rfind("gfx/radar/", 0) == 0 ||
           (rel.rfind("gfx/ships/", 0) == 0 && endsWith(rel, ".bmp") && rel != "gfx/ships/thrust1.bmp") ||
           (rel.rfind("gfx/bkg/", 0) == 0 && endsWith(rel, ".bmp"));
}

// [SECTION] Every path, format, size and channel layout

TEST_F(Pack, EveryManifestPathHasTheFormatOfItsExtension) {
    const auto& paths = ag::packPaths();
    ASSERT_EQ(paths.size(), 229u);
    int bmp = 0, png = 0, jpg = 0, ogg = 0;
    for (const auto& rel : paths) {
        SCOPED_TRACE(rel);
        ASSERT_TRUE(fs::is_regular_file(path(rel)));
        if (endsWith(rel, ".ogg")) {
            ++ogg;
            SF_INFO info = {};
            SNDFILE* sf = sf_open(path(rel).c_str(), SFM_READ, &info);
            ASSERT_NE(sf, nullptr);
            sf_close(sf);
            EXPECT_EQ(info.format & SF_FORMAT_TYPEMASK, SF_FORMAT_OGG);
            EXPECT_EQ(info.format & SF_FORMAT_SUBMASK, SF_FORMAT_VORBIS);
            EXPECT_EQ(info.samplerate, 44100);
            continue;
        }
        const Picture p = loadRaw(path(rel));
        if (endsWith(rel, ".bmp")) {
            ++bmp;
            EXPECT_EQ(p.format, FIF_BMP);
            EXPECT_EQ(p.bpp, 24u);  // 32-bit BMPs would carry an alpha channel
        } else if (endsWith(rel, ".png")) {
            ++png;
            EXPECT_EQ(p.format, FIF_PNG);
            EXPECT_EQ(p.bpp, 32u);
            EXPECT_EQ(p.colour, FIC_RGBALPHA);
        } else {
            ++jpg;
            EXPECT_EQ(p.format, FIF_JPEG);
            EXPECT_EQ(p.bpp, 24u);
        }
        // Textures are authored at power-of-two sizes (the engine would stretch them otherwise).
        EXPECT_TRUE(isPow2(p.w) && isPow2(p.h)) << p.w << "x" << p.h;
    }
    EXPECT_EQ(bmp, 77);
    EXPECT_EQ(png, 89);
    EXPECT_EQ(jpg, 31);
    EXPECT_EQ(ogg, 32);
}

TEST_F(Pack, RequiredSizesAndLayouts) {
    struct Size {
        const char* rel;
        int w, h;
    };
    const Size fixed[] = {
        {"gfx/korvellogo.jpg", 1024, 1024},     {"gfx/mainpic.jpg", 1024, 1024},
        {"gfx/mappic.jpg", 1024, 1024},         {"gfx/instructions.jpg", 1024, 1024},
        {"gfx/ships/UFTurret.bmp", 32, 32},     {"gfx/ships/VoziroTurret.bmp", 32, 32},
        {"gfx/ships/UFBeamTurret.bmp", 32, 32}, {"gfx/ships/VoziroBeamTurret.bmp", 32, 32},
    };
    for (const Size& s : fixed) {
        const Picture p = loadRaw(path(s.rel));
        EXPECT_EQ(p.w, s.w) << s.rel;
        EXPECT_EQ(p.h, s.h) << s.rel;
    }
    // The hatch holds at least 4 frames of 64×64.
    const Picture hatch = loadRaw(path("gfx/ships/UFCarrierHatch.bmp"));
    EXPECT_EQ(hatch.w % 64, 0);
    EXPECT_EQ(hatch.h % 64, 0);
    EXPECT_GE((hatch.w / 64) * (hatch.h / 64), 4);
    // Font pages: square, same size, 8 × 8 whole cells.
    const Picture f1 = loadRaw(path("gfx/fonts/font01.png"));
    const Picture f2 = loadRaw(path("gfx/fonts/font02.png"));
    EXPECT_EQ(f1.w, f1.h);
    EXPECT_EQ(f1.w % 8, 0);
    EXPECT_EQ(f2.w, f1.w);
    EXPECT_EQ(f2.h, f1.h);
    // Frame sets of one size each.
    auto sameSize = [&](const std::vector<std::string>& files) {
        const Picture first = loadRaw(path(files[0]));
        for (const auto& f : files) {
            const Picture p = loadRaw(path(f));
            EXPECT_EQ(p.w, first.w) << f;
            EXPECT_EQ(p.h, first.h) << f;
        }
    };
    std::vector<std::string> flames;
    for (int n = 1; n <= 10; ++n) {
        flames.push_back("gfx/ships/thruster" + std::to_string(n) + ".jpg");
    }
    sameSize(flames);
    for (int k = 1; k <= 6; ++k) {
        std::vector<std::string> frames;
        for (int f = 1; f <= 11; ++f) {
            frames.push_back("gfx/powerups/bonus" + std::to_string(k) + "/bonus" + std::to_string(f) + ".png");
        }
        sameSize(frames);
    }
}

// [SECTION] Black key and transparency rules

// Black pixels not reachable from the picture's border through other black pixels (holes in the shape).
int enclosedBlack(const Picture& p) {
    std::vector<uint8_t> seen(static_cast<size_t>(p.w) * p.h, 0);
    std::vector<std::pair<int, int>> stack;
    auto push = [&](int x, int y) {
        if (x >= 0 && y >= 0 && x < p.w && y < p.h && !seen[static_cast<size_t>(y) * p.w + x] && p.lum(x, y) == 0) {
            seen[static_cast<size_t>(y) * p.w + x] = 1;
            stack.push_back({x, y});
        }
    };
    for (int x = 0; x < p.w; ++x) {
        push(x, 0);
        push(x, p.h - 1);
    }
    for (int y = 0; y < p.h; ++y) {
        push(0, y);
        push(p.w - 1, y);
    }
    while (!stack.empty()) {
        const auto [x, y] = stack.back();
        stack.pop_back();
        push(x + 1, y);
        push(x - 1, y);
        push(x, y + 1);
        push(x, y - 1);
    }
    int holes = 0;
    for (int y = 0; y < p.h; ++y) {
        for (int x = 0; x < p.w; ++x) {
            holes += p.lum(x, y) == 0 && !seen[static_cast<size_t>(y) * p.w + x];
        }
    }
    return holes;
}

TEST_F(Pack, MaskedPicturesHaveAnExactKeyAndHardEdges) {
    int masked = 0;
    for (const auto& rel : ag::packPaths()) {
        if (!isMasked(rel)) {
            continue;
        }
        ++masked;
        SCOPED_TRACE(rel);
        const Picture p = loadRaw(path(rel));
        int shown = 0;
        int nearBlack = 0;
        for (int y = 0; y < p.h; ++y) {
            for (int x = 0; x < p.w; ++x) {
                if (p.lum(x, y) == 0) {
                    continue;
                }
                ++shown;
                // Opaque pixels keep every channel clear of the key (no anti-aliasing into black).
                nearBlack += std::min({p.at(x, y, 0), p.at(x, y, 1), p.at(x, y, 2)}) < 8;
            }
        }
        EXPECT_EQ(nearBlack, 0);
        if (rel == "gfx/blank.bmp") {
            EXPECT_EQ(shown, 0);  // the invisible box and the opaque black bar frame
            continue;
        }
        EXPECT_GT(shown, p.w * p.h / 50);
        if (rel == "gfx/radar/radarcamera.bmp" || rel == "gfx/radar/radarPing.bmp") {
            EXPECT_EQ(p.lum(p.w / 2, p.h / 2), 0);  // hollow outlines
        } else if (rel != "gfx/pbar.bmp") {
            // Units, turrets, blips and background objects sit on the key colour.
            EXPECT_EQ(p.lum(0, 0) + p.lum(p.w - 1, 0) + p.lum(0, p.h - 1) + p.lum(p.w - 1, p.h - 1), 0);
        }
    }
    EXPECT_EQ(masked, 1 + 1 + 8 + 1 + 38 + 4 + 13);
}

TEST_F(Pack, SolidShapesHaveNoBlackInside) {
    std::vector<std::string> solid = {"gfx/pbar.bmp",
                                      "gfx/ships/Earth.bmp",
                                      "gfx/ships/UFTurret.bmp",
                                      "gfx/ships/VoziroTurret.bmp",
                                      "gfx/ships/UFBeamTurret.bmp",
                                      "gfx/ships/VoziroBeamTurret.bmp",
                                      "gfx/ships/player.bmp",
                                      "gfx/ships/UFCarrierHatch.bmp"};
    for (int i = 1; i <= 7; ++i) {
        solid.push_back("gfx/bkg/planet" + std::to_string(i) + ".bmp");
    }
    for (int i = 1; i <= 6; ++i) {
        solid.push_back("gfx/bkg/BkgDebris" + std::to_string(i) + ".bmp");
    }
    for (const auto& rel : solid) {
        EXPECT_EQ(enclosedBlack(loadRaw(path(rel))), 0) << rel;
    }
    // The progress fill shows everywhere.
    const Picture bar = loadRaw(path("gfx/pbar.bmp"));
    EXPECT_EQ(enclosedBlack(bar), 0);
    EXPECT_GT(bar.lum(0, 0), 0);
}

TEST_F(Pack, AdditiveArtIsDrawnOnBlack) {
    // Sprites drawn additively: the surroundings of the art are black.
    for (const char* rel : {"gfx/crosshair.bmp", "gfx/shields.bmp", "gfx/blueflash.jpg", "gfx/redflash.jpg",
                            "gfx/greenflash.jpg", "gfx/yellowflash.jpg", "gfx/purpleflash.jpg"}) {
        const Picture p = loadRaw(path(rel));
        EXPECT_LE(p.lum(0, 0) + p.lum(p.w - 1, p.h - 1), 12) << rel;
        int brightest = 0;
        for (int x = 0; x < p.w; ++x) {
            brightest = std::max(brightest, p.lum(x, p.h / 2));
        }
        EXPECT_GT(brightest, 300) << rel;
    }
    // Bonus frames: transparent pixels are black, every frame shows something.
    for (int k = 1; k <= 6; ++k) {
        for (int f = 1; f <= 11; ++f) {
            const std::string rel = "gfx/powerups/bonus" + std::to_string(k) + "/bonus" + std::to_string(f) + ".png";
            const Picture p = loadRaw(path(rel));
            int lit = 0;
            for (int y = 0; y < p.h; ++y) {
                for (int x = 0; x < p.w; ++x) {
                    if (p.at(x, y, 3) == 0) {
                        ASSERT_EQ(p.lum(x, y), 0) << rel;
                    } else if (p.at(x, y, 3) > 128) {
                        ++lit;
                    }
                }
            }
            EXPECT_GT(lit, 40) << rel;
        }
    }
    // The aim line is uniform solid red.
    const Picture red = loadRaw(path("gfx/redbar.bmp"));
    EXPECT_GT(red.at(0, 0, 0), 200);
    EXPECT_EQ(red.at(0, 0, 0), red.at(red.w - 1, red.h - 1, 0));
}

// [SECTION] Sheets and frames

struct Grid {
    const char* rel;
    int cols, rows, frames;
    bool alpha;
};

TEST_F(Pack, SheetsHaveContentInEveryFrameAndClearGutters) {
    const Grid grids[] = {{"gfx/effects.bmp", 4, 4, 16, false},       {"gfx/weapons.bmp", 4, 4, 16, false},
                          {"gfx/particlesolids.png", 4, 4, 16, true}, {"gfx/explosions.bmp", 4, 4, 16, false},
                          {"gfx/explosion2.bmp", 4, 4, 16, false},    {"gfx/explosion3.bmp", 4, 4, 16, false},
                          {"gfx/shieldhit.jpg", 4, 4, 16, false},     {"gfx/hyperspace.jpg", 4, 11, 44, false},
                          {"gfx/beamcharge.jpg", 4, 7, 28, false},    {"gfx/beamcharge2.jpg", 4, 7, 28, false}};
    for (const Grid& g : grids) {
        SCOPED_TRACE(g.rel);
        const Picture p = loadRaw(path(g.rel));
        const double cw = static_cast<double>(p.w) / g.cols;
        const double ch = static_cast<double>(p.h) / g.rows;
        for (int f = 0; f < g.frames; ++f) {
            const int x0 = static_cast<int>(std::ceil(cw * (f % g.cols)));
            const int y0 = static_cast<int>(std::ceil(ch * (f / g.cols)));
            const int x1 = static_cast<int>(std::ceil(cw * (f % g.cols + 1)));
            const int y1 = static_cast<int>(std::ceil(ch * (f / g.cols + 1)));
            const int insetX = static_cast<int>(std::ceil(p.w * 0.01));
            const int insetY = static_cast<int>(std::ceil(p.h * 0.01));
            int content = 0;
            int gutter = 0;
            for (int y = y0; y < y1; ++y) {
                for (int x = x0; x < x1; ++x) {
                    const int v = g.alpha ? p.at(x, y, 3) : p.lum(x, y) / 3;
                    const bool edge = x < x0 + insetX || x >= x1 - insetX || y < y0 + insetY || y >= y1 - insetY;
                    if (edge) {
                        gutter = std::max(gutter, v);
                    } else if (v > 24) {
                        ++content;
                    }
                }
            }
            EXPECT_GT(content, 4) << "frame " << f;
            EXPECT_LE(gutter, 6) << "frame " << f;  // JPEG ringing stays tiny
        }
    }
}

TEST_F(Pack, ShotCellsAreLeftRightSymmetric) {
    const Picture p = loadRaw(path("gfx/weapons.bmp"));
    const int cw = p.w / 4;
    int worst = 0;
    for (int y = 0; y < p.h; ++y) {
        for (int x = 0; x < p.w; ++x) {
            const int cell = x / cw;
            const int mirror = cell * cw + (cw - 1 - x % cw);
            for (int c = 0; c < 3; ++c) {
                worst = std::max(worst, std::abs(p.at(x, y, c) - p.at(mirror, y, c)));
            }
        }
    }
    EXPECT_LE(worst, 2);
}

// Wrapped backdrops: the step across the picture's edge is no larger than a typical step inside it.
TEST_F(Pack, TiledBackdropsAreSeamless) {
    for (const char* rel : {"gfx/bkg/bkg1.jpg", "gfx/bkg/bkg2.jpg", "gfx/bkg/bkg3.jpg", "gfx/bkg/bkg4.jpg",
                            "gfx/bkg/bkg5.jpg", "gfx/bkg/mist.jpg", "gfx/bkg/mist2.jpg", "gfx/menu/menutex.bmp"}) {
        const Picture p = loadRaw(path(rel));
        auto columnStep = [&](int a, int b) {
            double sum = 0.0;
            for (int y = 0; y < p.h; ++y) {
                sum += std::abs(p.lum(a, y) - p.lum(b, y));
            }
            return sum / p.h;
        };
        auto rowStep = [&](int a, int b) {
            double sum = 0.0;
            for (int x = 0; x < p.w; ++x) {
                sum += std::abs(p.lum(x, a) - p.lum(x, b));
            }
            return sum / p.w;
        };
        double inside = 0.0;
        for (int i = 1; i < p.w; ++i) {
            inside += columnStep(i - 1, i) + rowStep(i - 1, i);
        }
        inside /= 2.0 * (p.w - 1);
        EXPECT_LE(columnStep(p.w - 1, 0), inside * 2.0 + 1.0) << rel;
        EXPECT_LE(rowStep(p.h - 1, 0), inside * 2.0 + 1.0) << rel;
    }
}

// The menus centre the frame strip on the panel's edge, and texts sit up to about a third of the strip
// inside it (the shop's cash line, the map's buttons): that inner part stays clear (alpha 0), and the
// strip's inner glow line comes right after it.
TEST_F(Pack, MenuFrameKeepsItsInnerBandClear) {
    const Picture p = loadRaw(path("gfx/menu/menuborder.png"));  // left side = inner edge
    ASSERT_EQ(p.w, 32);
    const int clear = p.w * 18 / 100;
    for (int y = 0; y < p.h; ++y) {
        for (int x = 0; x < clear; ++x) {
            EXPECT_EQ(p.at(x, y, 3), 0) << x << ", " << y;
        }
        EXPECT_GT(p.at(clear + 2, y, 3), 200) << "the inner line at row " << y;
    }
}

// The skies are sampled without mip levels at 1.1 to 1.8 texels a screen pixel, so no star may be a
// lone bright texel (it would sparkle as the camera drifts): every bright texel has neighbours of at
// least a quarter of its brightness on average.
TEST_F(Pack, SkiesHaveNoLoneBrightTexels) {
    for (int n = 1; n <= 5; ++n) {
        const std::string rel = "gfx/bkg/bkg" + std::to_string(n) + ".jpg";
        const Picture p = loadRaw(path(rel));
        ASSERT_EQ(p.w, 1024) << rel;
        int lone = 0;
        for (int y = 0; y < p.h; ++y) {
            for (int x = 0; x < p.w; ++x) {
                const int l = p.lum(x, y);
                if (l < 150) {
                    continue;
                }
                const int around = p.lum((x + 1) % p.w, y) + p.lum((x + p.w - 1) % p.w, y) + p.lum(x, (y + 1) % p.h) +
                                   p.lum(x, (y + p.h - 1) % p.h);
                lone += around < l ? 1 : 0;
            }
        }
        EXPECT_EQ(lone, 0) << rel;
    }
}

// Titles sit just above a menu's panel, whose frame is centred on the panel's edge: the frame pieces
// keep their outer quarter clear so that they end short of the titles' letters. The ornaments are
// placed a sixth of their width further out, so theirs ends that much sooner.
TEST_F(Pack, MenuFrameKeepsItsOuterQuarterClear) {
    const struct {
        const char* file;
        int firstclear;  // columns from here to the right (the outer side) are clear
    } pieces[] = {
        {"gfx/menu/menuborder.png", 25}, {"gfx/menu/menucorner.png", 25}, {"gfx/menu/menuborderspecial.png", 20}};
    for (const auto& piece : pieces) {
        const Picture p = loadRaw(path(piece.file));
        ASSERT_EQ(p.w, 32) << piece.file;
        for (int y = 0; y < p.h; ++y) {
            for (int x = piece.firstclear; x < p.w; ++x) {
                EXPECT_EQ(p.at(x, y, 3), 0) << piece.file << " at " << x << ", " << y;
            }
        }
        EXPECT_GT(p.at(piece.firstclear - 6, p.h / 2, 3), 200) << piece.file << ": the band itself";
    }
}

TEST_F(Pack, FlamesHaveTheNozzleAtTheBottom) {
    for (int n = 0; n <= 10; ++n) {
        const std::string rel = n == 0 ? "gfx/ships/thrust1.bmp" : "gfx/ships/thruster" + std::to_string(n) + ".jpg";
        const Picture p = loadRaw(path(rel));
        int bottom = 0;
        int top = 0;
        for (int x = 0; x < p.w; ++x) {
            bottom = std::max(bottom, p.lum(x, p.h - 2));
            top = std::max(top, p.lum(x, 1));
        }
        EXPECT_GT(bottom, 300) << rel;
        EXPECT_LT(top, 30) << rel;
    }
}

TEST_F(Pack, FontPagesHaveAGlyphInEveryCellOfTheGlyphOrder) {
    const std::string order =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz1234567890~`!@#$%^&*()-+_=[]{}\\|;:'\",.<>/?";
    ASSERT_EQ(order.size(), 94u);
    const Picture pages[2] = {loadRaw(path("gfx/fonts/font01.png")), loadRaw(path("gfx/fonts/font02.png"))};
    const int c = pages[0].w / 8;
    for (int i = 0; i < 128; ++i) {
        const Picture& p = pages[i / 64];
        const int cx = (i % 64) % 8 * c;
        const int cy = (i % 64) / 8 * c;
        int inked = 0;
        int outsideRows = 0;
        int notWhite = 0;
        int left = c, right = -1;
        for (int y = cy; y < cy + c; ++y) {
            for (int x = cx; x < cx + c; ++x) {
                if (p.at(x, y, 3) == 0) {
                    continue;
                }
                ++inked;
                left = std::min(left, x - cx);
                right = std::max(right, x - cx);
                outsideRows += (y - cy) < 4 || (y - cy) > c - 5;
                notWhite += p.at(x, y, 0) != 255 || p.at(x, y, 1) != 255 || p.at(x, y, 2) != 255;
            }
        }
        if (i < 94) {
            EXPECT_GT(inked, 6) << "glyph '" << order[static_cast<size_t>(i)] << "'";
            EXPECT_EQ(outsideRows, 0) << "glyph '" << order[static_cast<size_t>(i)] << "'";
            EXPECT_EQ(notWhite, 0);
            // The measured width is the glyph's own, never the whole cell.
            EXPECT_LT(right - left, c - 1) << "glyph '" << order[static_cast<size_t>(i)] << "'";
        } else {
            EXPECT_EQ(inked, 0) << "cell " << i << " must stay empty";
        }
    }
}

// [SECTION] Sound

struct Decoded {
    int channels = 0;
    std::vector<float> samples;
    size_t frames() const { return channels ? samples.size() / static_cast<size_t>(channels) : 0; }
    float seconds() const { return static_cast<float>(frames()) / 44100.0f; }
};

Decoded decode(const std::string& file) {
    Decoded d;
    SF_INFO info = {};
    SNDFILE* sf = sf_open(file.c_str(), SFM_READ, &info);
    if (sf == nullptr) {
        return d;
    }
    d.channels = info.channels;
    d.samples.resize(static_cast<size_t>(info.frames * info.channels));
    d.samples.resize(static_cast<size_t>(sf_readf_float(sf, d.samples.data(), info.frames) * info.channels));
    sf_close(sf);
    return d;
}

float rmsDb(const std::vector<float>& s, size_t from, size_t to) {
    double e = 0.0;
    for (size_t i = from; i < to; ++i) {
        e += static_cast<double>(s[i]) * s[i];
    }
    return static_cast<float>(10.0 * std::log10(e / std::max<size_t>(1, to - from) + 1e-20));
}

TEST_F(Pack, SoundsDecodeWithTheirLengthsAndAreNotSilent) {
    struct Range {
        const char* rel;
        float lo, hi;
    };
    const Range ranges[] = {
        {"sound/cashbonus.ogg", 0.2f, 0.8f},
        {"sound/victoryending.ogg", 4.0f, 6.0f},
        {"sound/defeatending.ogg", 4.0f, 6.0f},
        {"sound/speed.ogg", 0.3f, 0.8f},
        {"sound/Thruster.ogg", 1.0f, 2.0f},
        {"sound/cantafford.ogg", 0.2f, 0.5f},
        {"sound/newsounds/messagebeep.ogg", 0.2f, 0.5f},
        {"sound/plaser1.ogg", 0.15f, 0.4f},
        {"sound/missile.ogg", 0.5f, 0.7f},
        {"sound/beam2.ogg", 1.5f, 2.0f},
        {"sound/beam3.ogg", 1.5f, 2.0f},
        {"sound/plaser4.ogg", 0.12f, 0.15f},
        {"sound/plaser2.ogg", 0.15f, 0.3f},
        {"sound/newsounds/chargeup.ogg", 1.3f, 1.7f},
        {"sound/newsounds/explosion1.ogg", 1.2f, 1.8f},
        {"sound/newsounds/explosion2.ogg", 1.2f, 1.8f},
        {"sound/explosion.ogg", 0.3f, 0.6f},
        {"sound/shields.ogg", 0.3f, 0.5f},
        {"sound/newsounds/bigshipdieexplo.ogg", 3.0f, 4.0f},
        {"sound/bonus.ogg", 0.4f, 0.8f},
        {"sound/newsounds/impact2.ogg", 0.2f, 0.45f},
        {"sound/rumblehit.ogg", 0.6f, 1.0f},
        {"sound/CashBonus.ogg", 0.2f, 0.8f},
        {"sound/newsounds/repair.ogg", 0.6f, 1.0f},
        {"sound/newsounds/doublefire.ogg", 0.4f, 0.8f},
        {"sound/SpeedBonus.ogg", 0.4f, 0.8f},
        {"sound/newsounds/invulnerabilitybonus.ogg", 0.8f, 1.2f},
        {"sound/hyperspace.ogg", 1.5f, 2.0f},
        {"sound/newsounds/beam.ogg", 0.8f, 1.5f},
    };
    std::set<std::string> covered;
    for (const Range& r : ranges) {
        SCOPED_TRACE(r.rel);
        covered.insert(r.rel);
        const Decoded d = decode(path(r.rel));
        ASSERT_EQ(d.channels, 1);  // effects are mono: only volume carries distance
        EXPECT_GE(d.seconds(), r.lo);
        EXPECT_LE(d.seconds(), r.hi);
        float peak = 0.0f;
        for (float v : d.samples) {
            peak = std::max(peak, std::fabs(v));
        }
        EXPECT_GT(peak, 0.7f);  // normalised close to full scale ...
        EXPECT_LE(peak, 1.0f);  // ... without clipping
        EXPECT_GT(rmsDb(d.samples, 0, d.samples.size()), -30.0f);
    }
    for (const auto& rel : ag::packPaths()) {
        if (rel.rfind("sound/", 0) == 0) {
            EXPECT_TRUE(covered.count(rel)) << rel;
        }
    }
    // The two spellings of the purchase chime are one sound on any file system.
    std::ifstream a(path("sound/cashbonus.ogg"), std::ios::binary);
    std::ifstream b(path("sound/CashBonus.ogg"), std::ios::binary);
    std::stringstream sa, sb;
    sa << a.rdbuf();
    sb << b.rdbuf();
    EXPECT_TRUE(sa.str() == sb.str()) << "cashbonus.ogg and CashBonus.ogg differ";
}

// The jump from the last sample back to the first is no larger than the signal's own fast steps, and the
// ends carry sound (no codec padding): the whole file loops sample-exactly.
void expectSeamlessLoop(const Decoded& d, const std::string& rel) {
    SCOPED_TRACE(rel);
    const size_t n = d.frames();
    ASSERT_GT(n, 1000u);
    std::vector<float> steps;
    for (size_t i = 1; i < n; ++i) {
        for (int c = 0; c < d.channels; ++c) {
            steps.push_back(std::fabs(d.samples[i * d.channels + c] - d.samples[(i - 1) * d.channels + c]));
        }
    }
    std::nth_element(steps.begin(), steps.begin() + static_cast<long>(steps.size() * 999 / 1000), steps.end());
    const float p999 = steps[steps.size() * 999 / 1000];
    for (int c = 0; c < d.channels; ++c) {
        const float seam = std::fabs(d.samples[c] - d.samples[(n - 1) * d.channels + c]);
        EXPECT_LE(seam, p999 * 1.5f + 1e-3f) << "channel " << c;
    }
    const size_t edge = 441 * static_cast<size_t>(d.channels);
    EXPECT_GT(rmsDb(d.samples, 0, edge), -60.0f);
    EXPECT_GT(rmsDb(d.samples, d.samples.size() - edge, d.samples.size()), -60.0f);
}

TEST_F(Pack, MusicLoopsSampleExactlyForAtLeastAMinute) {
    for (const char* rel : {"music/Music1.ogg", "music/Music2.ogg", "music/Music3.ogg"}) {
        const Decoded d = decode(path(rel));
        ASSERT_GT(d.channels, 0) << rel;
        EXPECT_GE(d.seconds(), 60.0f) << rel;
        EXPECT_LE(d.seconds(), 90.0f) << rel;
        EXPECT_GT(rmsDb(d.samples, 0, d.samples.size()), -24.0f) << rel;
        expectSeamlessLoop(d, rel);
    }
    expectSeamlessLoop(decode(path("sound/Thruster.ogg")), "sound/Thruster.ogg");
    expectSeamlessLoop(decode(path("sound/newsounds/beam.ogg")), "sound/newsounds/beam.ogg");
}

// [SECTION] Determinism and the stamp

TEST_F(Pack, ASecondRunWritesIdenticalBytes) {
    const std::string other = scratch("again");
    fs::remove_all(other);
    ag::GenerateOptions o;
    o.quiet = true;
    o.threads = 1;  // a different thread count must not change a byte either
    ag::generatePack(other, o);
    for (const auto& rel : ag::packPaths()) {
        std::ifstream a(path(rel), std::ios::binary);
        std::ifstream b(other + "/" + rel, std::ios::binary);
        std::stringstream sa, sb;
        sa << a.rdbuf();
        sb << b.rdbuf();
        EXPECT_TRUE(sa.str() == sb.str()) << rel << " differs between runs";
    }
    fs::remove_all(other);
}

TEST_F(Pack, ACurrentPackIsSkippedAndAnIncompleteOrOlderOneIsNot) {
    const std::string copy = scratch("stamp");
    fs::remove_all(copy);
    fs::copy(dir_, copy, fs::copy_options::recursive);
    ag::GenerateOptions o;
    o.quiet = true;
    EXPECT_TRUE(ag::packIsCurrent(copy));
    EXPECT_TRUE(ag::generatePack(copy, o).skipped);
    // A missing file makes the pack stale (the byte-identical regeneration is covered above).
    fs::remove(copy + "/gfx/ships/player.bmp");
    EXPECT_FALSE(ag::packIsCurrent(copy));
    fs::copy_file(path("gfx/ships/player.bmp"), copy + "/gfx/ships/player.bmp");
    EXPECT_TRUE(ag::packIsCurrent(copy));
    // A stamp of another generator version is not current either.
    std::ofstream(copy + "/" + ag::STAMP_FILE, std::ios::trunc) << "assetgen 0000\n";
    EXPECT_FALSE(ag::packIsCurrent(copy));
    fs::remove_all(copy);
}

}  // namespace
