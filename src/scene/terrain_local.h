// Private to the terrain files: the process-wide mesh-building state they share.
#pragma once

// Grows the shared vertex array to hold at least count vertices (it never shrinks).
void terrainReserveVertices(int count);
