// The language runtime's process-wide state, reset and released by the basic group.
#pragma once

// Basic group create: empties the string pool lists and the object handle maps, zeroes the
// active-string and object counters.
void langrtReset();

// Basic group destroy: releases every string and object still in use.
void langrtRelease();
