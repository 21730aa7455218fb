// zkImage: the program-level sprite, an ordered list of frame canvases of one size, and the
// graphics group's set of live images. Images are made, drawn, tiled, grabbed, transformed and
// freed here; the collision tests are canvas operations (canvas_collide.cpp).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class gxCanvas;

struct zkImage {
    std::vector<gxCanvas*> frames;  // owned (freed through the display); frame numbers start at 0
    int handle = 0;
};

// [SECTION] Look-ups, made in every build
// The live image of a handle; raises "Image does not exist".
zkImage* lookupImage(int handle);
// Frame `frame` of the image; raises "Image frame out of range" (negative frames included).
gxCanvas* imageFrame(zkImage* image, int frame);
// Frame 0, for the commands that read one size or handle; raises "Image frame out of range" when
// the image has no frames.
inline gxCanvas* imageFirstFrame(zkImage* image) {
    return imageFrame(image, 0);
}
int liveImageCount();

// [SECTION] Making and freeing (each returns a new image handle, or 0)
int loadImage(const std::string& file);
int copyImage(zkImage* image);
int createImage(int width, int height, int frames);
// Raises "Illegal frame count", "Illegal first frame", "Illegal cell size" (before reading the file)
// and "Not enough frames in bitmap".
int loadAnimImage(const std::string& file, int cellWidth, int cellHeight, int first, int count);
void freeImage(int handle);  // handles of no live image are ignored
void freeAllImages();        // every image (the current buffer moves to the front buffer first)

// [SECTION] Drawing on the current buffer
void grabImage(gxCanvas* frame, int x, int y);
void tileImage(gxCanvas* frame, int x, int y, bool solid);

// [SECTION] Every frame at once
void maskImage(zkImage* image, uint32_t argb);
void handleImage(zkImage* image, int x, int y);
void midHandleImage(zkImage* image);
// Replaces every frame by its transform about its handle (TFormFilter selects bilinear sampling).
// A frame whose transform is empty (a scale of 0) or cannot be made stays as it was.
void transformImage(zkImage* image, float a, float b, float c, float d);
