// The module image carried by the runtime executable. A bundled executable is the runtime's file
// with a trailer appended: the image bytes, their length as a 32-bit little-endian number, and the
// eight bytes "ZKMODULE". The loader ignores the trailer, so the file stays a valid executable.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

inline constexpr char MODULE_TRAILER_MAGIC[8] = {'Z', 'K', 'M', 'O', 'D', 'U', 'L', 'E'};

// The image embedded in the file at path, or nothing when the file carries none or cannot be read.
std::optional<std::vector<uint8_t>> readEmbeddedImage(const std::string& path);

// The size of the file's bytes without an embedded image (the whole size when there is none).
size_t sizeWithoutImage(const std::vector<uint8_t>& fileBytes);

// Writes outPath: the executable at runtimePath (any image it carries removed) followed by image.
// Writes through a temporary file and renames it, so a failure leaves no partial file. On failure,
// *error says why.
bool writeBundle(const std::string& runtimePath, const std::vector<uint8_t>& image, const std::string& outPath,
                 std::string* error);
