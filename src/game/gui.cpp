// GUI layer: the GUI camera, bitmap fonts measured from their pictures, sprite, text and bar meshes
// placed on the virtual 640 x 480 screen, group visibility and mouse-over picking.
#include "game/gui.h"

#include <algorithm>
#include <cmath>

#include "zk/zk.h"

namespace game {

namespace {

// World units per virtual pixel in front of the GUI camera.
constexpr float unitsperpixel = 2.0f;
// Horizontal advance of a space, in glyph heights.
constexpr float spaceadvance = 0.3f;

// Maps an object to the mesh entity of its kind's record: kind 1 looks in the sprite pool, 2 in
// the text pool, 3 in the data bar pool. An unknown kind or a record handle that no longer
// resolves gives 0, which every caller here treats as "nothing to do".
int entityof(const gui_object& object) {
    switch (object.kind) {
        case 1:
            if (const gui_sprite* sprite = gui_sprites.get(object.record)) {
                return sprite->entity;
            }
            break;
        case 2:
            if (const gui_text* text = gui_texts.get(object.record)) {
                return text->entity;
            }
            break;
        case 3:
            if (const gui_databar* bar = gui_databars.get(object.record)) {
                return bar->entity;
            }
            break;
        default:
            break;
    }
    return 0;
}

// One quad from (x0, y0) to (x1, y1) in mesh units (y up) with the given texture rectangle.
void addquad(int surface, float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1) {
    // When y0 lies above y1, the vertices run top-left, top-right, bottom-right, bottom-left, and
    // the two triangles share the diagonal from a to c.
    const int a = zk::AddVertex(surface, x0, y0, 0, u0, v0);
    const int b = zk::AddVertex(surface, x1, y0, 0, u1, v0);
    const int c = zk::AddVertex(surface, x1, y1, 0, u1, v1);
    const int d = zk::AddVertex(surface, x0, y1, 0, u0, v1);
    zk::AddTriangle(surface, a, b, c);
    zk::AddTriangle(surface, a, c, d);
}

// Builds the glyph quads of a text into its mesh (one surface per font page), then centres it.
void buildtextmesh(gui_text& text) {
    const gui_font* font = gui_fonts.get(text.font);
    // Every surface is emptied first, so a rebuild never keeps old glyphs, even when the font no
    // longer resolves and nothing new is drawn.
    const int surfaces = zk::CountSurfaces(text.entity);
    for (int s = 1; s <= surfaces; ++s) {
        zk::ClearSurface(zk::GetSurface(text.entity, s), 1, 1);
    }
    if (font == nullptr || font->pages <= 0) {
        return;
    }
    // Mesh units are glyph heights, so the pixel wrap width is divided by the height: wrap 200 at
    // height 16 gives 12.5 units. A height of 0 gives 0, which turns wrapping off instead of
    // dividing by zero.
    const float wrapunits = text.height > 0 ? text.wrap / text.height : 0;
    // The appended '\r' acts as a final line break, so the loop below flushes the last word
    // without a separate step.
    const std::string source = text.text + '\r';

    float x = 0;          // pen position on the current line
    float linewidth = 0;  // width of the current line so far
    int line = 0;
    float lastx = 0;  // bottom-right corner of the last glyph emitted
    float lasty = 0;
    bool emitted = false;
    std::vector<unsigned char> word;
    float wordwidth = 0;

    auto emitword = [&]() {
        if (word.empty()) {
            return;
        }
        // A word that would overrun the wrap width starts a new line (never off an empty line, and
        // a wrap width of 0 means no wrapping).
        if (wrapunits > 0 && linewidth > 0 && linewidth + wordwidth > wrapunits) {
            x = 0;
            linewidth = 0;
            ++line;
        }
        for (const unsigned char c : word) {
            // Surfaces 1 to n hold pages 0 to n - 1, in the order gui_createtext made them. The
            // clamp keeps the page index inside the surfaces that exist.
            const int page = std::clamp(font->page[c], 0, surfaces > 0 ? surfaces - 1 : 0);
            const float w = font->width[c];
            if (surfaces > 0) {
                addquad(zk::GetSurface(text.entity, page + 1), x, static_cast<float>(-line), x + w,
                        static_cast<float>(-(line + 1)), font->uleft[c], font->vtop[c], font->uright[c],
                        font->vbottom[c]);
            }
            lastx = x + w;
            lasty = static_cast<float>(-(line + 1));
            emitted = true;
            // The pen advances by width plus kerning, the same sum that built wordwidth, so the
            // wrap test and the drawn layout agree.
            x += w + text.kerning;
        }
        // Adding wordwidth also counts the kerning after the word's last glyph.
        linewidth += wordwidth;
        word.clear();
        wordwidth = 0;
    };

    // Characters whose page is -1, meaning they are outside the font's set, are dropped. A space
    // adds 0.3 glyph heights, and '\r' starts a new line.
    for (const char ch : source) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c == ' ' || c == '\r') {
            emitword();
            if (c == ' ') {
                x += spaceadvance;
                linewidth += spaceadvance;
            } else {
                x = 0;
                linewidth = 0;
                ++line;
            }
        } else if (font->page[c] >= 0) {
            word.push_back(c);
            wordwidth += font->width[c] + text.kerning;
        }
    }
    // Centring uses the bottom-right corner of the last glyph drawn. A single line ending at x 4.2
    // moves the mesh by -2.1 across and +0.5 up. With several lines, the x offset comes from the
    // last line only, while the y offset spans all lines.
    if (emitted) {
        zk::PositionMesh(text.entity, text.centrex ? -lastx / 2 : 0, text.centrey ? -lasty / 2 : 0, 0);
    }
}

}  // namespace

void gui_initialize() {
    gui_camera = zk::CreateCamera();
    zk::CameraViewport(gui_camera, 0, 0, zk::GraphicsWidth(), zk::GraphicsHeight());
    zk::CameraZoom(gui_camera, gui_camerazoom);
    // Clear mode 0, 1 keeps the picture beneath and clears only depth. The far range of 1024 times
    // the zoom covers the plane at 640 times the zoom where objects are placed.
    zk::CameraClsMode(gui_camera, 0, 1);
    zk::CameraRange(gui_camera, 1, 1024 * gui_camerazoom);
    zk::CameraFogMode(gui_camera, 0);
    zk::PositionEntity(gui_camera, gui_camera_position_x, gui_camera_position_y, gui_camera_position_z);
    gui_correctcamerafov(gui_camera);
}

void gui_correctcamerafov(int camera) {
    const float width = static_cast<float>(zk::GraphicsWidth());
    const float height = static_cast<float>(zk::GraphicsHeight());
    if (width <= 0 || height <= 0) {
        return;
    }
    // The y scale keeps 640 x 480 proportions. At 640 x 480 the ratio is 0.75, so the scale is 1.
    // At 1280 x 720 the ratio is 0.5625, so the scale is 0.75 / 0.5625 ≈ 1.33.
    zk::ScaleEntity(camera, 1, 0.75f / (height / width), 1);
}

int gui_loadfont(std::string_view base, std::string_view extension, std::string_view characters, int grid,
                 int textureflags) {
    gui_font font;
    font.characters = std::string(characters);
    // The set ends with the space, which is an advance rather than a glyph.
    if (font.characters.find(' ') != std::string::npos && !font.characters.empty()) {
        font.characters.pop_back();
    }
    // A grid below 1 becomes 1, so the per-page count and the cell width never divide by zero.
    font.grid = std::max(grid, 1);
    // Page -1 marks a code outside the set, and buildtextmesh skips such characters.
    std::fill(std::begin(font.page), std::end(font.page), -1);
    const int perpage = font.grid * font.grid;
    const int length = static_cast<int>(font.characters.size());
    // The page count rounds up and is capped at 256. With grid 8 there are 64 cells per page, so
    // 100 characters need 2 pages.
    font.pages = std::min((length + perpage - 1) / perpage, 256);

    for (int p = 0; p < font.pages; ++p) {
        const int number = p + 1;
        // Page numbers start at 1 and use two digits: base "font" with extension ".png" gives
        // font01.png, then font02.png.
        std::string file =
            std::string(base) + (number < 10 ? "0" : "") + std::to_string(number) + std::string(extension);
        const int texture = zk::LoadTexture(file, textureflags);
        if (texture == 0) {
            zk::RuntimeError("Error: File '" + file + "' not found.");
        }
        font.pagetexture[p] = texture;
        font.pagebrush[p] = zk::CreateBrush();
        zk::BrushTexture(font.pagebrush[p], texture);
    }

    // Cells count left to right, then top to bottom, within a page. With grid 8 on a 256-pixel
    // texture each cell is 32 pixels, so character index 70 lands on page 1, cell 6, at left 192
    // and top 0.
    for (int i = 0; i < length && i / perpage < font.pages; ++i) {
        const unsigned char code = static_cast<unsigned char>(font.characters[static_cast<std::size_t>(i)]);
        const int p = i / perpage;
        const int texture = font.pagetexture[p];
        const int w = zk::TextureWidth(texture);
        const int h = zk::TextureHeight(texture);
        if (w <= 0 || h <= 0) {
            continue;
        }
        // Cells are square, with their size taken from the texture width alone.
        const int cell = w / font.grid;
        const int left0 = ((i % perpage) % font.grid) * cell;
        const int top = ((i % perpage) / font.grid) * cell;
        const int buffer = zk::TextureBuffer(texture);
        // The buffer stays locked across both column scans, which read it with ReadPixelFast.
        zk::LockBuffer(buffer);
        auto columnused = [&](int column) {
            for (int row = top; row < top + cell && row < h; ++row) {
                // The top byte of the pixel is alpha. Any non-zero alpha in a column marks that
                // column as part of the glyph.
                if (((static_cast<unsigned>(zk::ReadPixelFast(column, row, buffer)) >> 24) & 0xff) != 0) {
                    return true;
                }
            }
            return false;
        };
        // A cell with no visible pixel keeps its full span, from left0 to left0 + cell - 1.
        int left = left0;
        int right = left0 + cell - 1;
        for (int column = left0; column < left0 + cell && column < w; ++column) {
            if (columnused(column)) {
                left = column;
                break;
            }
        }
        for (int column = std::min(left0 + cell, w) - 1; column >= left0; --column) {
            if (columnused(column)) {
                right = column;
                break;
            }
        }
        zk::UnlockBuffer(buffer);
        const float fw = static_cast<float>(w);
        const float fh = static_cast<float>(h);
        font.page[code] = p;
        // Half a texel is added on each side so the outermost glyph columns are sampled fully.
        font.uleft[code] = left / fw - 0.5f / fw;
        font.uright[code] = right / fw + 0.5f / fw;
        font.vtop[code] = top / fh + 2 / fw;
        font.vbottom[code] = (top + cell) / fh - 2 / fw;
        // One cell is 1/grid of the texture, so multiplying the UV span by grid gives the width in
        // cell heights. A glyph that fills its cell comes out at about 1.
        font.width[code] = (font.uright[code] - font.uleft[code]) * static_cast<float>(font.grid);
    }
    return gui_fonts.add(font);
}

void gui_setfont(int font) { gui_current_font = font; }
// The stored height is 1.5 times the value given, so 16 becomes 24 virtual pixels. Only texts
// created afterwards use it.
void gui_setfontheight(float height) { gui_font_height = height * 1.5f; }
void gui_setfontkerning(float kerning) { gui_font_kerning = kerning; }
void gui_setgroup(int group) { gui_current_group = group; }

int gui_createsprite(float x, float y, float width, float height, float uleft, float vtop, float uright, float vbottom,
                     int centred) {
    const int mesh = zk::CreateMesh();
    const int surface = zk::CreateSurface(mesh);
    // The quad is one unit square. gui_scaleobject below stretches it to width by height virtual
    // pixels, at two world units per pixel.
    if (centred) {
        addquad(surface, -0.5f, 0.5f, 0.5f, -0.5f, uleft, vtop, uright, vbottom);
    } else {
        addquad(surface, 0, 0, 1, -1, uleft, vtop, uright, vbottom);
    }
    gui_sprite sprite;
    sprite.entity = mesh;
    gui_object object;
    object.kind = 1;
    // The object keeps only the sprite's pool handle. The returned handle is the object's, which
    // every other gui_ call takes.
    object.record = gui_sprites.add(sprite);
    object.group = gui_current_group;
    const int handle = gui_objects.add(object);
    gui_positionobject(handle, x, y);
    gui_scaleobject(handle, width, height);
    return handle;
}

int gui_createtext(float x, float y, std::string_view text, int centrex, int centrey, float wrap) {
    gui_text record;
    record.entity = zk::CreateMesh();
    record.brush = gui_current_brush;
    record.font = gui_current_font;
    record.x = x;
    record.y = y;
    record.centrex = centrex;
    record.centrey = centrey;
    record.wrap = wrap;
    record.height = gui_font_height;
    record.kerning = gui_font_kerning;
    // Each page gets one surface, in page order, painted with that page's brush. buildtextmesh
    // relies on surface p + 1 holding page p. If the font handle does not resolve, the text has no
    // surfaces and stays empty.
    if (const gui_font* font = gui_fonts.get(record.font)) {
        for (int p = 0; p < font->pages; ++p) {
            zk::CreateSurface(record.entity, font->pagebrush[p]);
        }
    }
    gui_object object;
    object.kind = 2;
    object.record = gui_texts.add(record);
    object.group = gui_current_group;
    const int handle = gui_objects.add(object);
    // Force 1 builds the mesh even for an empty string. Without it, an empty string equals the
    // record's empty text and would be skipped.
    gui_setstring(handle, text, 1);
    return handle;
}

void gui_setstring(int object, std::string_view text, int force) {
    gui_object* o = gui_objects.get(object);
    if (o == nullptr || o->kind != 2) {
        return;
    }
    gui_text* t = gui_texts.get(o->record);
    // Without force, an unchanged string returns early, so calling this every frame costs only a
    // comparison.
    if (t == nullptr || (!force && t->text == text)) {
        return;
    }
    t->text = std::string(text);
    // The rebuild comes before positioning and scaling. Scaling by the height makes one glyph unit
    // equal to height virtual pixels. A non-zero brush then repaints the whole entity over the
    // page brushes.
    buildtextmesh(*t);
    gui_positionobject(object, t->x, t->y);
    zk::ScaleEntity(t->entity, t->height * unitsperpixel, t->height * unitsperpixel, 1, 1);
    if (t->brush != 0) {
        zk::PaintEntity(t->entity, t->brush);
    }
}

void gui_positionobject(int object, float x, float y) { gui_positionobject3(object, x, y, 0); }

// The z given here is negated, so it is subtracted from the placement depth instead of being
// added.
void gui_positionobject2(int object, float x, float y, float z) { gui_positionobject3(object, x, y, -z); }

void gui_positionobject3(int object, float x, float y, float z) {
    gui_object* o = gui_objects.get(object);
    if (o == nullptr) {
        return;
    }
    const int entity = entityof(*o);
    if (entity == 0) {
        return;
    }
    // Virtual (320, 240) lands on the camera axis. Each pixel is two units and y is flipped, so
    // virtual (0, 0) sits 640 units left of and 480 units above the camera, at a depth of 640
    // times the zoom plus z.
    zk::PositionEntity(entity, gui_camera_position_x + (x - 320) * unitsperpixel,
                       gui_camera_position_y - (y - 240) * unitsperpixel,
                       gui_camera_position_z + gui_camerazoom * 640 + z, 1);
    o->x = x;
    o->y = y;
    // Texts keep their own copy of the position because gui_setstring re-positions from it after
    // each rebuild.
    if (o->kind == 2) {
        if (gui_text* t = gui_texts.get(o->record)) {
            t->x = x;
            t->y = y;
        }
    }
}

void gui_scaleobject(int object, float width, float height) {
    if (const int entity = gui_getobjectentity(object)) {
        zk::ScaleEntity(entity, width * unitsperpixel, height * unitsperpixel, 1, 1);
    }
}

void gui_objectorder(int object, int order) {
    if (const int entity = gui_getobjectentity(object)) {
        zk::EntityOrder(entity, order);
    }
}

int gui_getobjectentity(int object) {
    const gui_object* o = gui_objects.get(object);
    return o == nullptr ? 0 : entityof(*o);
}

int gui_mouseover(int object) {
    const int entity = gui_getobjectentity(object);
    if (entity == 0 || gui_camera == 0) {
        return 0;
    }
    // Only this entity is switched to pickable for the pick, and the comparison below rejects a
    // hit on anything else.
    zk::EntityPickMode(entity, 2);
    const int picked = zk::CameraPick(gui_camera, static_cast<float>(zk::MouseX()), static_cast<float>(zk::MouseY()));
    zk::EntityPickMode(entity, 0);
    return picked != 0 && picked == entity ? 1 : 0;
}

int gui_mouseentered(int object) {
    gui_object* o = gui_objects.get(object);
    if (o == nullptr) {
        return 0;
    }
    const int over = gui_mouseover(object);
    // gui_mouseentered and gui_mouseexited share and overwrite this flag. A change is therefore
    // reported only to whichever of the two sees it first; if only one is called, the other misses
    // the change.
    const int entered = over && !o->mouseover ? 1 : 0;
    o->mouseover = over;
    return entered;
}

int gui_mouseexited(int object) {
    gui_object* o = gui_objects.get(object);
    if (o == nullptr) {
        return 0;
    }
    const int over = gui_mouseover(object);
    const int exited = !over && o->mouseover ? 1 : 0;
    o->mouseover = over;
    return exited;
}

void gui_hidegroup(int group) {
    // Slot 0 is never used, so the walk starts at 1. A free slot gives handle 0, which get
    // rejects.
    for (int slot = 1; slot < gui_objects.slots(); ++slot) {
        const int handle = gui_objects.handleat(slot);
        const gui_object* o = gui_objects.get(handle);
        if (o != nullptr && (group == -1 || o->group == group)) {
            if (const int entity = entityof(*o)) {
                zk::HideEntity(entity);
            }
        }
    }
}

void gui_showgroup(int group) {
    for (int slot = 1; slot < gui_objects.slots(); ++slot) {
        const int handle = gui_objects.handleat(slot);
        const gui_object* o = gui_objects.get(handle);
        if (o != nullptr && (group == -1 || o->group == group)) {
            if (const int entity = entityof(*o)) {
                zk::ShowEntity(entity);
            }
        }
    }
}

// These convert display pixels to virtual pixels: at 1280 wide, display x 640 gives virtual 320.
// The max with 1 avoids dividing by zero. The reprojected pair does the inverse.
float gui_projectedx(float x) { return x * 640.0f / static_cast<float>(std::max(zk::GraphicsWidth(), 1)); }
float gui_projectedy(float y) { return y * 480.0f / static_cast<float>(std::max(zk::GraphicsHeight(), 1)); }
float gui_reprojectedx(float x) { return x * static_cast<float>(zk::GraphicsWidth()) / 640.0f; }
float gui_reprojectedy(float y) { return y * static_cast<float>(zk::GraphicsHeight()) / 480.0f; }

void gui_freeobject(int object) {
    const gui_object* o = gui_objects.get(object);
    if (o == nullptr) {
        return;
    }
    // The entity is freed before the records are removed, because entityof needs the record to
    // find it. Afterwards neither the object handle nor the record handle resolves.
    if (const int entity = entityof(*o)) {
        zk::FreeEntity(entity);
    }
    switch (o->kind) {
        case 1:
            gui_sprites.remove(o->record);
            break;
        case 2:
            gui_texts.remove(o->record);
            break;
        case 3:
            gui_databars.remove(o->record);
            break;
        default:
            break;
    }
    gui_objects.remove(object);
}

void gui_destroy() {
    // Each object goes through gui_freeobject so its entity is released. The clears then empty
    // every pool while keeping generations, so older handles stay invalid.
    for (int slot = 1; slot < gui_objects.slots(); ++slot) {
        gui_freeobject(gui_objects.handleat(slot));
    }
    gui_objects.clear();
    gui_sprites.clear();
    gui_texts.clear();
    gui_databars.clear();
    if (gui_camera != 0) {
        zk::FreeEntity(gui_camera);
        gui_camera = 0;
    }
}

// Returns a copy of the stored text, not the characters drawn, so characters missing from the font
// still appear here.
std::string gui_getstring(int object) {
    const gui_object* o = gui_objects.get(object);
    if (o == nullptr || o->kind != 2) {
        return {};
    }
    const gui_text* t = gui_texts.get(o->record);
    return t == nullptr ? std::string() : t->text;
}

}  // namespace game
