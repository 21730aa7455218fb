// Reading and writing the module image trailer of an executable.
#include "startup/module_image_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

namespace {

// Four length bytes plus the eight magic bytes: 12 bytes in all.
constexpr size_t TRAILER_SIZE = 4 + sizeof MODULE_TRAILER_MAGIC;

bool readFile(const std::string& path, std::vector<uint8_t>* bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // Reaching end of file sets eof and fail while reading to the end, so only bad counts as a
    // read error.
    return !in.bad();
}

// The embedded image's length, or -1 when the bytes carry no trailer.
long long trailerImageLength(const std::vector<uint8_t>& bytes) {
    if (bytes.size() < TRAILER_SIZE) {
        return -1;
    }
    const uint8_t* t = bytes.data() + bytes.size() - TRAILER_SIZE;
    if (std::memcmp(t + 4, MODULE_TRAILER_MAGIC, sizeof MODULE_TRAILER_MAGIC) != 0) {
        return -1;
    }
    const uint32_t length = static_cast<uint32_t>(t[0]) | static_cast<uint32_t>(t[1]) << 8 |
                            static_cast<uint32_t>(t[2]) << 16 | static_cast<uint32_t>(t[3]) << 24;
    // The length must fit in the bytes before the trailer: a 100-byte file can hold an image of at
    // most 88 bytes.
    if (length > bytes.size() - TRAILER_SIZE) {
        return -1;
    }
    return length;
}

}  // namespace

std::optional<std::vector<uint8_t>> readEmbeddedImage(const std::string& path) {
    // Opening at the end gives the size from tellg, so only the trailer and the image are read,
    // not the whole executable.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        return std::nullopt;
    }
    const auto fileSize = static_cast<long long>(in.tellg());
    if (fileSize < static_cast<long long>(TRAILER_SIZE)) {
        return std::nullopt;
    }
    std::vector<uint8_t> trailer(TRAILER_SIZE);
    in.seekg(fileSize - static_cast<long long>(TRAILER_SIZE));
    in.read(reinterpret_cast<char*>(trailer.data()), static_cast<std::streamsize>(TRAILER_SIZE));
    if (!in) {
        return std::nullopt;
    }
    if (std::memcmp(trailer.data() + 4, MODULE_TRAILER_MAGIC, sizeof MODULE_TRAILER_MAGIC) != 0) {
        return std::nullopt;
    }
    const uint32_t length = static_cast<uint32_t>(trailer[0]) | static_cast<uint32_t>(trailer[1]) << 8 |
                            static_cast<uint32_t>(trailer[2]) << 16 | static_cast<uint32_t>(trailer[3]) << 24;
    if (static_cast<long long>(length) > fileSize - static_cast<long long>(TRAILER_SIZE)) {
        return std::nullopt;
    }
    std::vector<uint8_t> image(length);
    // The image ends where the trailer starts: with fileSize 1000 and length 88, it is read from
    // offset 900.
    in.seekg(fileSize - static_cast<long long>(TRAILER_SIZE) - length);
    in.read(reinterpret_cast<char*>(image.data()), static_cast<std::streamsize>(length));
    if (!in) {
        return std::nullopt;
    }
    return image;
}

size_t sizeWithoutImage(const std::vector<uint8_t>& bytes) {
    const long long length = trailerImageLength(bytes);
    // Drops the image and the trailer; bytes without a valid trailer keep their full size.
    return length < 0 ? bytes.size() : bytes.size() - TRAILER_SIZE - static_cast<size_t>(length);
}

bool writeBundle(const std::string& runtimePath, const std::vector<uint8_t>& image, const std::string& outPath,
                 std::string* error) {
    std::vector<uint8_t> bytes;
    if (!readFile(runtimePath, &bytes)) {
        *error = "cannot read the runtime executable " + runtimePath;
        return false;
    }
    // The trailer stores the length in 32 bits, so larger images cannot be described.
    if (image.size() > 0xFFFFFFFFu) {
        *error = "image too large";
        return false;
    }
    // Any image already in the runtime's file is cut off first, so bundling a bundled file
    // replaces its image instead of stacking a second one.
    bytes.resize(sizeWithoutImage(bytes));
    bytes.insert(bytes.end(), image.begin(), image.end());
    const auto length = static_cast<uint32_t>(image.size());
    const uint8_t lengthBytes[4] = {static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8),
                                    static_cast<uint8_t>(length >> 16), static_cast<uint8_t>(length >> 24)};
    bytes.insert(bytes.end(), lengthBytes, lengthBytes + 4);
    bytes.insert(bytes.end(), MODULE_TRAILER_MAGIC, MODULE_TRAILER_MAGIC + sizeof MODULE_TRAILER_MAGIC);

    // The temporary file sits beside outPath, so the rename below replaces outPath in one step.
    const std::string temp = outPath + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        out.close();
        // The stream is checked after close, so errors raised while flushing the data also count
        // as failures.
        if (!out) {
            std::remove(temp.c_str());
            *error = "cannot write " + temp;
            return false;
        }
    }
    // The bundle is made executable before it takes outPath's name; errno describes whichever of
    // the two calls failed.
    if (chmod(temp.c_str(), 0755) != 0 || std::rename(temp.c_str(), outPath.c_str()) != 0) {
        *error = "cannot create " + outPath + ": " + std::strerror(errno);
        std::remove(temp.c_str());
        return false;
    }
    return true;
}
