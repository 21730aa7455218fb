// Writing canvases to files.
#pragma once

#include <string>

class gxCanvas;

// Writes the whole canvas (viewport and origin ignored) as a 24-bit uncompressed BMP, bottom row
// first; false when the file cannot be opened or written.
bool saveCanvasBmp(gxCanvas* canvas, const std::string& file);
