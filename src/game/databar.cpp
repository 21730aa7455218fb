// Data bars: gauges made of one top-left quad that is sized along its axis by the value (from, centred
// on or up to its anchor point) and coloured between its empty and full colours. The life bar of the
// HUD and the menus' bars are data bars.
#include <algorithm>
#include <cmath>

#include "game/gui.h"
#include "zk/zk.h"

namespace game {

namespace {

// A quad hanging right and down from the origin, one unit square, textured corner to corner.
void addunitquad(int surface) {
    const int a = zk::AddVertex(surface, 0, 0, 0, 0, 0);
    const int b = zk::AddVertex(surface, 1, 0, 0, 1, 0);
    const int c = zk::AddVertex(surface, 1, -1, 0, 1, 1);
    const int d = zk::AddVertex(surface, 0, -1, 0, 0, 1);
    zk::AddTriangle(surface, a, b, c);
    zk::AddTriangle(surface, a, c, d);
}

}  // namespace

int gui_createdatabar(float x, float y, float thickness, float length, float emptyred, float emptygreen,
                      float emptyblue, float fullred, float fullgreen, float fullblue, float value, int anchor,
                      int vertical) {
    gui_databar bar;
    bar.entity = zk::CreateMesh();
    addunitquad(zk::CreateSurface(bar.entity));
    bar.x = x;
    bar.y = y;
    bar.anchor = anchor;
    bar.vertical = vertical;
    bar.thickness = thickness;
    bar.length = length;
    bar.emptyred = emptyred;
    bar.emptygreen = emptygreen;
    bar.emptyblue = emptyblue;
    bar.fullred = fullred;
    bar.fullgreen = fullgreen;
    bar.fullblue = fullblue;
    bar.value = value;
    gui_object object;
    object.kind = 3;
    object.record = gui_databars.add(bar);
    object.group = gui_current_group;
    const int handle = gui_objects.add(object);
    gui_setvalue(handle, value, 1);
    return handle;
}

void gui_setvalue(int object, float value, int force) {
    const gui_object* o = gui_objects.get(object);
    if (o == nullptr || o->kind != 3) {
        return;
    }
    gui_databar* bar = gui_databars.get(o->record);
    if (bar == nullptr || (!force && bar->value == value)) {
        return;
    }
    bar->value = value;
    float width = bar->thickness;
    float height = bar->thickness;
    float x = bar->x;
    float y = bar->y;
    const float along = value * bar->length;
    const float shift = bar->anchor == 1 ? 0.5f : (bar->anchor == 2 ? 1.0f : 0.0f);
    if (bar->vertical) {
        height = along;
        y -= height * shift;
    } else {
        width = along;
        x -= width * shift;
    }
    gui_positionobject(object, x, y);
    gui_scaleobject(object, width, height);
    auto channel = [value](float empty, float full) {
        return std::clamp(std::round(empty + value * (full - empty)), 0.0f, 255.0f);
    };
    zk::EntityColor(bar->entity, channel(bar->emptyred, bar->fullred), channel(bar->emptygreen, bar->fullgreen),
                    channel(bar->emptyblue, bar->fullblue));
}

void gui_setdatacolors(int object, float emptyred, float emptygreen, float emptyblue, float fullred, float fullgreen,
                       float fullblue) {
    const gui_object* o = gui_objects.get(object);
    if (o == nullptr || o->kind != 3) {
        return;
    }
    gui_databar* bar = gui_databars.get(o->record);
    if (bar == nullptr) {
        return;
    }
    bar->emptyred = emptyred;
    bar->emptygreen = emptygreen;
    bar->emptyblue = emptyblue;
    bar->fullred = fullred;
    bar->fullgreen = fullgreen;
    bar->fullblue = fullblue;
    gui_setvalue(object, std::clamp(bar->value, 0.0f, 1.0f), 1);
}

}  // namespace game
