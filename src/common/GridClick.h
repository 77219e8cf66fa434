#pragma once

struct AppState;

// The second-click rule shared by every list of the main window that opens a
// row (attachment lists, queue and archive grids). Feed it each release of any
// mouse button but the right one, on the current cell (row and column from 1).
// Returns true when this release opens the row: the second counted release on
// the same cell, not on a group heading. The count and the cell are one state
// for all lists, so a pair may start in one list and end in another; there is
// no time limit between the two releases.
bool IsGridDoubleClick(AppState &state, int row, int column, bool isHeading);
