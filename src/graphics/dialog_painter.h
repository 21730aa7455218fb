// Draws modal dialogs (the network-game dialog of StartNetGame) with canvases and text, centred in
// the window over the program's picture (which comes back when the dialog closes). Without an open
// display the window shows at the dialog's size for as long as the dialog runs.
#pragma once

#include "host/dialog_view.h"

// The painter to hand to a dialog; it draws on the current host's display.
gxDialogPainter dialogPainter();
