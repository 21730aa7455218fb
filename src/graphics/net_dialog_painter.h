// Draws the network-game dialog of StartNetGame with canvases and text, centred in the window over
// the program's picture (which comes back when the dialog closes). Without an open display the
// window shows at the dialog's size for as long as the dialog runs.
#pragma once

void installNetDialogPainter();
void removeNetDialogPainter();
