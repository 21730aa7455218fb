// GUI layer: sprites, bitmap-font texts and bar gauges built as flat meshes in front of a second
// camera (the GUI camera), addressed on a virtual 640 x 480 screen (origin top left, y down) that the
// camera maps onto any display mode. Widgets are picked under the mouse with the engine's camera pick.
// Every widget is a `gui_object` handle (slot plus generation); a stale or forged handle is ignored.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace game {

// A small slot pool whose handles are 32-bit ints: slot in the low 20 bits, generation above. A freed
// slot is reused only with a new generation, so an old handle no longer finds it.
template <typename T>
struct guipool {
    std::deque<T> items;  // slot 0 is never used
    std::vector<std::uint32_t> generation;
    std::vector<bool> used;
    std::vector<int> freeslots;

    static constexpr int slotbits = 20;
    static constexpr int slotmask = (1 << slotbits) - 1;

    int add(const T& item) {
        if (items.empty()) {
            items.emplace_back();
            generation.push_back(0);
            used.push_back(false);
        }
        int slot;
        if (!freeslots.empty()) {
            slot = freeslots.back();
            freeslots.pop_back();
            items[slot] = item;
        } else {
            slot = static_cast<int>(items.size());
            if (slot > slotmask) {
                return 0;
            }
            items.push_back(item);
            generation.push_back(0);
            used.push_back(false);
        }
        used[slot] = true;
        return slot | static_cast<int>((generation[slot] & 0x7ff) << slotbits);
    }
    T* get(int handle) {
        const int slot = handle & slotmask;
        if (handle <= 0 || slot <= 0 || slot >= static_cast<int>(items.size()) || !used[slot] ||
            static_cast<std::uint32_t>(handle >> slotbits) != (generation[slot] & 0x7ff)) {
            return nullptr;
        }
        return &items[slot];
    }
    bool remove(int handle) {
        if (get(handle) == nullptr) {
            return false;
        }
        const int slot = handle & slotmask;
        used[slot] = false;
        ++generation[slot];
        items[slot] = T{};
        freeslots.push_back(slot);
        return true;
    }
    // Frees every slot; generations survive, so handles from before stay invalid.
    void clear() {
        for (int slot = 1; slot < static_cast<int>(items.size()); ++slot) {
            remove(handleat(slot));
        }
    }
    // Handle of a used slot (for walks in slot order); 0 when the slot is free.
    int handleat(int slot) const {
        if (slot <= 0 || slot >= static_cast<int>(items.size()) || !used[slot]) {
            return 0;
        }
        return slot | static_cast<int>((generation[slot] & 0x7ff) << slotbits);
    }
    int slots() const { return static_cast<int>(items.size()); }
};

struct gui_object {
    int kind = 0;       // 0: 1 sprite, 2 text, 3 data bar
    int record = 0;     // 1: handle of the kind's own record
    float x = 0;        // 2: last virtual x
    float y = 0;        // 3: last virtual y
    int mouseover = 0;  // 4: pointer was over it at the last entered/exited test
    int unused = 0;     // 5
    int group = 0;      // 6
};

struct gui_sprite {
    int entity = 0;  // 0
};

struct gui_font {
    std::string characters;     // 0: character set in page order
    int pages = 0;              // 1
    int pagetexture[257] = {};  // 2
    int pagebrush[257] = {};    // 3
    int grid = 0;               // 4
    int page[257] = {};         // 5: by character code
    float uleft[257] = {};      // 6
    float uright[257] = {};     // 7
    float vtop[257] = {};       // 8
    float vbottom[257] = {};    // 9
    float width[257] = {};      // 10: glyph width in glyph heights
};

struct gui_text {
    int entity = 0;     // 0: mesh entity
    int brush = 0;      // 1: brush painted on the mesh (0 = none)
    int font = 0;       // 2: `gui_font` handle
    std::string text;   // 3
    float x = 0;        // 4
    float y = 0;        // 5
    int centrex = 0;    // 6
    int centrey = 0;    // 7
    float wrap = 0;     // 8: wrap width in virtual pixels
    float height = 0;   // 9: glyph height in virtual pixels
    float kerning = 0;  // 10: in glyph heights
};

struct gui_databar {
    int entity = 0;        // 0: mesh entity (a top-left quad)
    float x = 0;           // 1
    float y = 0;           // 2
    int anchor = 0;        // 3: 0 starts at x (or y), 1 centred on it, 2 ends at it
    int vertical = 0;      // 4
    float thickness = 0;   // 5
    float length = 0;      // 6
    float fullred = 0;     // 7
    float fullgreen = 0;   // 8
    float fullblue = 0;    // 9
    float emptyred = 0;    // 10
    float emptygreen = 0;  // 11
    float emptyblue = 0;   // 12
    float value = 0;       // 13
};

inline int gui_camera = 0;
inline float gui_camera_position_x = 65535.0f;
inline float gui_camera_position_y = 65535.0f;
inline float gui_camera_position_z = 65535.0f;
inline float gui_camerazoom = 1.0f;
inline int gui_current_group = 0;
inline int gui_current_brush = 0;
inline int gui_current_font = 0;
inline float gui_font_height = 16.0f;
inline float gui_font_kerning = 0.05f;

inline guipool<gui_object> gui_objects;
inline guipool<gui_sprite> gui_sprites;
inline guipool<gui_text> gui_texts;
inline guipool<gui_databar> gui_databars;
inline guipool<gui_font> gui_fonts;

// Creates the GUI camera (no colour clear) at the GUI camera position and corrects its field of view.
void gui_initialize();
// Scales the camera so that 640 x 480 virtual pixels fill a display of any aspect ratio.
void gui_correctcamerafov(int camera);
// Loads a bitmap font of 8 x 8 glyph cells per page ("base" + "01" + extension ...); measures the
// glyph widths from the pictures' alpha. A missing page stops the program with a runtime error.
int gui_loadfont(std::string_view base, std::string_view extension, std::string_view characters, int grid,
                 int textureflags);
void gui_setfont(int font);
void gui_setfontheight(float height);
void gui_setfontkerning(float kerning);
void gui_setgroup(int group);
// A one-quad sprite; centred 1 spans -0.5 ... 0.5 about its position, 0 hangs right and down from it.
int gui_createsprite(float x, float y, float width, float height, float uleft = 0, float vtop = 0, float uright = 1,
                     float vbottom = 1, int centred = 0);
// A text with the current brush, font, height and kerning; its mesh is built at once.
int gui_createtext(float x, float y, std::string_view text, int centrex = 0, int centrey = 0, float wrap = 0);
// Rebuilds the glyph mesh when the text differs (or force is 1).
void gui_setstring(int object, std::string_view text, int force = 0);
void gui_positionobject(int object, float x, float y);
void gui_positionobject2(int object, float x, float y, float z);
void gui_positionobject3(int object, float x, float y, float z);
void gui_scaleobject(int object, float width, float height);
void gui_objectorder(int object, int order);
// The mesh entity of any kind of object; 0 for an invalid handle.
int gui_getobjectentity(int object);
// 1 while the pointer lies over one of the object's triangles; leaves the object unpickable.
int gui_mouseover(int object);
int gui_mouseentered(int object);
int gui_mouseexited(int object);
// Hides or shows every object of a group; -1 means all objects.
void gui_hidegroup(int group);
void gui_showgroup(int group);
float gui_projectedx(float x);
float gui_projectedy(float y);
float gui_reprojectedx(float x);
float gui_reprojectedy(float y);
void gui_freeobject(int object);
void gui_destroy();

// Bar gauges (kind 3) used by the HUD.
int gui_createdatabar(float x, float y, float thickness, float length, float emptyred, float emptygreen,
                      float emptyblue, float fullred, float fullgreen, float fullblue, float value, int anchor,
                      int vertical);
void gui_setvalue(int object, float value, int force = 0);
void gui_setdatacolors(int object, float emptyred, float emptygreen, float emptyblue, float fullred, float fullgreen,
                       float fullblue);

// The text currently shown by a text object ("" for other kinds or invalid handles).
std::string gui_getstring(int object);

}  // namespace game
