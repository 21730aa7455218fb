// Ogg Vorbis output of the pack through libsndfile. The encoder picks a random stream serial number for
// every file, so the stream is encoded into memory first, then every page gets a serial derived from the
// file name and its checksum recomputed: the same samples always give the same bytes.
#include <sndfile.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "pack.h"

namespace ag {

namespace {

struct MemoryFile {
    std::vector<unsigned char> bytes;
    sf_count_t pos = 0;
};

sf_count_t memLength(void* user) { return static_cast<sf_count_t>(static_cast<MemoryFile*>(user)->bytes.size()); }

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
    const sf_count_t n = std::max<sf_count_t>(0, std::min(count, size - f->pos));
    if (n > 0) {
        std::memcpy(ptr, f->bytes.data() + f->pos, static_cast<size_t>(n));
    }
    f->pos += n;
    return n;
}

sf_count_t memWrite(const void* ptr, sf_count_t count, void* user) {
    auto* f = static_cast<MemoryFile*>(user);
    const auto end = static_cast<size_t>(f->pos + count);
    if (f->bytes.size() < end) {
        f->bytes.resize(end);
    }
    std::memcpy(f->bytes.data() + f->pos, ptr, static_cast<size_t>(count));
    f->pos += count;
    return count;
}

sf_count_t memTell(void* user) { return static_cast<MemoryFile*>(user)->pos; }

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
    while (pos + 27 <= b.size()) {
        if (std::memcmp(b.data() + pos, "OggS", 4) != 0) {
            throw std::runtime_error("unexpected Ogg page layout");
        }
        const size_t segments = b[pos + 26];
        size_t body = 0;
        for (size_t s = 0; s < segments; ++s) {
            body += b[pos + 27 + s];
        }
        const size_t len = 27 + segments + body;
        if (pos + len > b.size()) {
            throw std::runtime_error("truncated Ogg page");
        }
        putLe32(b.data() + pos + 14, serial);
        putLe32(b.data() + pos + 22, 0);
        putLe32(b.data() + pos + 22, oggCrc(b.data() + pos, len));
        pos += len;
    }
}

}  // namespace

void saveOgg(const std::string& root, const std::string& rel, const std::vector<float>& samples, int channels,
             float quality) {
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
    const sf_count_t frames = static_cast<sf_count_t>(samples.size() / static_cast<size_t>(channels));
    const sf_count_t written = sf_writef_float(sf, samples.data(), frames);
    sf_close(sf);
    if (written != frames) {
        throw std::runtime_error("Ogg Vorbis encoding failed for " + rel);
    }
    fixSerials(mem.bytes, static_cast<uint32_t>(seedOf(rel.c_str())));
    const std::filesystem::path file = std::filesystem::path(root) / rel;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(mem.bytes.data()), static_cast<std::streamsize>(mem.bytes.size()));
    if (!out) {
        throw std::runtime_error("cannot write " + file.string());
    }
}

}  // namespace ag
