// Ogg Vorbis output of the pack through libsndfile. The encoder picks a random stream serial number for
// every file, so the stream is encoded into memory first, then every page gets a serial derived from the
// file name and its checksum recomputed: the same samples always give the same bytes.
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "generator.h"
#include "pack.h"

namespace ag {

namespace {

// An in-memory file behind libsndfile's virtual I/O: bytes grows on write, and pos is the one
// cursor every callback moves.
struct MemoryFile {
    std::vector<unsigned char> bytes;
    sf_count_t pos = 0;
};

sf_count_t memLength(void* user) { return static_cast<sf_count_t>(static_cast<MemoryFile*>(user)->bytes.size()); }

// SEEK_SET measures from 0; the result is clamped at 0 but may lie past the end, and a later write
// fills the gap with zero bytes.
sf_count_t memSeek(sf_count_t offset, int whence, void* user) {
    auto* f = static_cast<MemoryFile*>(user);
    sf_count_t base = 0;
    if (whence == SEEK_CUR) {
        base = f->pos;
    } else if (whence == SEEK_END) {
        base = static_cast<sf_count_t>(f->bytes.size());
    }
    f->pos = std::max<sf_count_t>(0, base + offset);
    return f->pos;
}

sf_count_t memRead(void* ptr, sf_count_t count, void* user) {
    auto* f = static_cast<MemoryFile*>(user);
    const auto size = static_cast<sf_count_t>(f->bytes.size());
    // At or past the end this is 0, so reads there return nothing rather than a negative count.
    const sf_count_t n = std::max<sf_count_t>(0, std::min(count, size - f->pos));
    if (n > 0) {
        std::memcpy(ptr, f->bytes.data() + f->pos, static_cast<size_t>(n));
    }
    f->pos += n;
    return n;
}

sf_count_t memWrite(const void* ptr, sf_count_t count, void* user) {
    auto* f = static_cast<MemoryFile*>(user);
    // resize value-initialises, so bytes between the old end and pos become 0.
    const auto end = static_cast<size_t>(f->pos + count);
    if (f->bytes.size() < end) {
        f->bytes.resize(end);
    }
    std::memcpy(f->bytes.data() + f->pos, ptr, static_cast<size_t>(count));
    f->pos += count;
    return count;
}

sf_count_t memTell(void* user) { return static_cast<MemoryFile*>(user)->pos; }

// The Ogg page checksum: CRC-32 with polynomial 0x04C11DB7, shifted most significant bit first,
// starting from 0 with no final inversion. The table is built once, on the first call, by the
// static initialiser.
uint32_t oggCrc(const unsigned char* data, size_t n) {
    static uint32_t table[256];
    static const bool ready = [] {
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t r = i << 24;
            for (int k = 0; k < 8; ++k) {
                r = (r & 0x80000000U) ? (r << 1) ^ 0x04C11DB7U : (r << 1);
            }
            table[i] = r;
        }
        return true;
    }();
    (void)ready;
    uint32_t crc = 0;
    for (size_t i = 0; i < n; ++i) {
        crc = (crc << 8) ^ table[((crc >> 24) & 0xFF) ^ data[i]];
    }
    return crc;
}

void putLe32(unsigned char* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        p[i] = static_cast<unsigned char>(v >> (8 * i));
    }
}

// Rewrites the serial number of every Ogg page and fixes the page checksums.
void fixSerials(std::vector<unsigned char>& b, uint32_t serial) {
    size_t pos = 0;
    // Fewer than 27 bytes after the last whole page are left as they are.
    while (pos + 27 <= b.size()) {
        if (std::memcmp(b.data() + pos, "OggS", 4) != 0) {
            throw std::runtime_error("unexpected Ogg page layout");
        }
        // Byte 26 of the 27-byte header counts the lacing values that follow, and their sum is the
        // body size: lacing values 255, 255 and 10 give a page of 27 + 3 + 520 = 550 bytes.
        const size_t segments = b[pos + 26];
        size_t body = 0;
        for (size_t s = 0; s < segments; ++s) {
            body += b[pos + 27 + s];
        }
        const size_t len = 27 + segments + body;
        if (pos + len > b.size()) {
            throw std::runtime_error("truncated Ogg page");
        }
        // The serial lives at offset 14; the checksum at offset 22 must be zero while the page is
        // summed, and then receives the result.
        putLe32(b.data() + pos + 14, serial);
        putLe32(b.data() + pos + 22, 0);
        putLe32(b.data() + pos + 22, oggCrc(b.data() + pos, len));
        pos += len;
    }
}

}  // namespace

// Checks the samples, encodes them as 44.1 kHz interleaved Ogg Vorbis into memory, stamps a
// sample-derived serial on every page and writes root/rel, creating its folders. Throws on a bad
// sample, an encoder failure or a failed write.
void saveOgg(const std::string& root, const std::string& rel, const std::vector<float>& samples, int channels,
             float quality) {
    for (float v : samples) {
        // NaN, infinities and anything beyond ±1 are refused before the encoder opens.
        if (!std::isfinite(v) || std::fabs(v) > 1.0f) {
            throw std::runtime_error("sample out of range in " + rel);
        }
    }
    MemoryFile mem;
    SF_VIRTUAL_IO io = {memLength, memSeek, memRead, memWrite, memTell};
    SF_INFO info = {};
    info.samplerate = 44100;
    info.channels = channels;
    info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    SNDFILE* sf = sf_open_virtual(&io, SFM_WRITE, &info, &mem);
    if (sf == nullptr) {
        throw std::runtime_error("cannot open an Ogg Vorbis encoder for " + rel + ": " + sf_strerror(nullptr));
    }
    double q = quality;
    sf_command(sf, SFC_SET_VBR_ENCODING_QUALITY, &q, sizeof(q));
    // A trailing partial frame is dropped: 7 samples in stereo give 3 frames.
    const sf_count_t frames = static_cast<sf_count_t>(samples.size() / static_cast<size_t>(channels));
    // Fed in blocks: the Vorbis encoder copes badly with one huge analysis buffer.
    sf_count_t written = 0;
    while (written < frames) {
        // 10000 frames, for example, go in as 4096, 4096 and 1808.
        const sf_count_t block = std::min<sf_count_t>(4096, frames - written);
        const sf_count_t n = sf_writef_float(sf, samples.data() + written * channels, block);
        if (n != block) {
            break;
        }
        written += n;
    }
    // Closed before the check so the encoder is released on failure too, and on success its last
    // pages land in mem.
    sf_close(sf);
    if (written != frames) {
        throw std::runtime_error("Ogg Vorbis encoding failed for " + rel);
    }
    // The serial comes from the samples, so identical sounds are identical files whatever their names.
    uint64_t h = 1469598103934665603ULL;
    // FNV-1a over the raw float bits, so 0.0 and -0.0 hash differently; the 64-bit result is
    // folded to 32 bits by xoring its halves.
    for (float v : samples) {
        uint32_t bits;
        std::memcpy(&bits, &v, sizeof(bits));
        h = (h ^ bits) * 1099511628211ULL;
    }
    fixSerials(mem.bytes, static_cast<uint32_t>(h ^ (h >> 32)));
    const std::filesystem::path file = std::filesystem::path(root) / rel;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(mem.bytes.data()), static_cast<std::streamsize>(mem.bytes.size()));
    if (!out) {
        throw std::runtime_error("cannot write " + file.string());
    }
}

// [SECTION] Review aid

bool analyseSound(const std::string& file) {
    // Returns false only when libsndfile cannot open the file; otherwise reads it all as float and
    // prints its figures to standard output.
    SF_INFO info = {};
    SNDFILE* sf = sf_open(file.c_str(), SFM_READ, &info);
    if (sf == nullptr) {
        return false;
    }
    std::vector<float> data(static_cast<size_t>(info.frames * info.channels));
    sf_readf_float(sf, data.data(), info.frames);
    sf_close(sf);
    const int ch = info.channels;
    std::vector<float> mono(static_cast<size_t>(info.frames));
    double sum2 = 0.0;
    float peak = 0.0f;
    double step = 0.0;
    for (sf_count_t i = 0; i < info.frames; ++i) {
        float m = 0.0f;
        for (int c = 0; c < ch; ++c) {
            m += data[static_cast<size_t>(i * ch + c)];
            peak = std::max(peak, std::fabs(data[static_cast<size_t>(i * ch + c)]));
        }
        // Channels are averaged to mono, while the peak is taken over every channel's samples
        // before averaging.
        mono[static_cast<size_t>(i)] = m / static_cast<float>(ch);
        sum2 += static_cast<double>(mono[static_cast<size_t>(i)]) * mono[static_cast<size_t>(i)];
        if (i > 0) {
            step += std::fabs(mono[static_cast<size_t>(i)] - mono[static_cast<size_t>(i - 1)]);
        }
    }
    // The 1e-12 floors keep log10 finite for silence, and the frame count is taken as at least 1
    // so an empty file does not divide by zero.
    const double rms = std::sqrt(sum2 / std::max<sf_count_t>(1, info.frames));
    std::printf("%s: %d Hz, %d ch, %lld frames (%.3f s), peak %.3f, rms %.1f dBFS\n", file.c_str(), info.samplerate, ch,
                static_cast<long long>(info.frames), static_cast<double>(info.frames) / info.samplerate, peak,
                20.0 * std::log10(rms + 1e-12));
    std::printf("  loop seam |last-first| %.4f, mean step %.4f\n", std::fabs(mono.back() - mono.front()),
                step / std::max<sf_count_t>(1, info.frames - 1));
    // Energy per octave band from a plain DFT on a few windows (enough for a review).
    const int W = 2048;
    const double bandsHz[] = {31, 62, 125, 250, 500, 1000, 2000, 4000, 8000, 16000};
    std::vector<double> bands(10, 0.0);
    // Up to 24 windows of 2048 frames spread evenly from the start to the last full window; a file
    // shorter than 2048 frames gets none, and every band prints -120 dB.
    const int windows = std::min<int>(24, static_cast<int>(info.frames / W));
    for (int wi = 0; wi < windows; ++wi) {
        // With one window the divisor is 1 rather than 0, so that window starts at frame 0.
        const size_t off =
            static_cast<size_t>(info.frames - W) * static_cast<size_t>(wi) / std::max(1, windows - 1 + (windows == 1));
        // Odd bins only. Bin k sits at k × rate / 2048 Hz, about 21.5 Hz per bin at 44100 Hz.
        for (int k = 1; k < W / 2; k += 2) {
            double re = 0.0, im = 0.0;
            for (int n = 0; n < W; ++n) {
                // Hann window, weight 0 at the window's start and 1 at its middle.
                const double w = 0.5 - 0.5 * std::cos(2.0 * 3.14159265 * n / W);
                const double a = 2.0 * 3.14159265 * k * n / W;
                re += mono[off + n] * w * std::cos(a);
                im -= mono[off + n] * w * std::sin(a);
            }
            const double hz = static_cast<double>(k) * info.samplerate / W;
            // A bin goes to the highest band whose lower edge, centre / 1.414, it reaches: 1500 Hz
            // passes 1000/1.414 = 707 but not 2000/1.414 = 1414, so it counts for 1000 Hz. Bins
            // under about 21.9 Hz count nowhere.
            for (int b = 9; b >= 0; --b) {
                if (hz >= bandsHz[b] / 1.414) {
                    bands[static_cast<size_t>(b)] += re * re + im * im;
                    break;
                }
            }
        }
    }
    std::printf("  bands dB:");
    for (int b = 0; b < 10; ++b) {
        std::printf(" %gHz:%.0f", bandsHz[b], 10.0 * std::log10(bands[static_cast<size_t>(b)] + 1e-12));
    }
    std::printf("\n  rms per second:");
    // Whole seconds only, and at most the first 90.
    for (sf_count_t s0 = 0; s0 + info.samplerate <= info.frames && s0 < 90LL * info.samplerate; s0 += info.samplerate) {
        double e = 0.0;
        for (sf_count_t i = s0; i < s0 + info.samplerate; ++i) {
            e += static_cast<double>(mono[static_cast<size_t>(i)]) * mono[static_cast<size_t>(i)];
        }
        std::printf(" %.0f", 20.0 * std::log10(std::sqrt(e / info.samplerate) + 1e-12));
    }
    std::printf("\n");
    return true;
}

}  // namespace ag
