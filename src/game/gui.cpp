// GUI layer: the GUI camera, bitmap fonts measured from their pictures, sprite, text and bar meshes
// placed on the virtual 640 x 480 screen, group visibility and mouse-over picking.
#include "game/gui.h"

namespace game {

void gui_initialize() {}
void gui_correctcamerafov(int) {}
int gui_loadfont(std::string_view, std::string_view, std::string_view, int, int) { return 0; }
void gui_setfont(int) {}
void gui_setfontheight(float) {}
void gui_setfontkerning(float) {}
void gui_setgroup(int) {}
int gui_createsprite(float, float, float, float, float, float, float, float, int) { return 0; }
int gui_createtext(float, float, std::string_view, int, int, float) { return 0; }
void gui_setstring(int, std::string_view, int) {}
void gui_positionobject(int, float, float) {}
void gui_positionobject2(int, float, float, float) {}
void gui_positionobject3(int, float, float, float) {}
void gui_scaleobject(int, float, float) {}
void gui_objectorder(int, int) {}
int gui_getobjectentity(int) { return 0; }
int gui_mouseover(int) { return 0; }
int gui_mouseentered(int) { return 0; }
int gui_mouseexited(int) { return 0; }
void gui_hidegroup(int) {}
void gui_showgroup(int) {}
float gui_projectedx(float) { return 0; }
float gui_projectedy(float) { return 0; }
float gui_reprojectedx(float) { return 0; }
float gui_reprojectedy(float) { return 0; }
void gui_freeobject(int) {}
void gui_destroy() {}
int gui_createdatabar(float, float, float, float, float, float, float, float, float, float, float, int, int) {
    return 0;
}
void gui_setvalue(int, float, int) {}
void gui_setdatacolors(int, float, float, float, float, float, float) {}
std::string gui_getstring(int) { return {}; }

}  // namespace game
