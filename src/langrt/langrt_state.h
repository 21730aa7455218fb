// The language runtime's process-wide state, reset and released by the basic group, and the
// RuntimeStats report.
#pragma once

// Basic group create: empties the string pool lists and the object handle map, zeroes the
// active-string and object counters and the handle counter, forgets the data read position.
void langrtReset();

// Basic group destroy: deletes every live object of the types used in the run, then releases every
// string still in use (strings held by variables at program end), and empties the handle map.
void langrtRelease();

// Three debugger log lines: "Active strings :", "Active objects :", "Unreleased objs:", each
// followed directly by its count. Nothing without a host or debugger.
void langrtLogStats();
