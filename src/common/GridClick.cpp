/*
 * Pairs mouse releases through the count and the cell kept in AppState.
 */
#include "common/GridClick.h"

#include "common/AppState.h"

bool IsGridDoubleClick(AppState &state, int row, int column, bool isHeading)
{
    bool open = false;
    state.GridClickCount += 1;
    if (state.GridClickCount == 2) {
        open = row == state.LastClickRow && column == state.LastClickCol && !isHeading;
        // Restarts after a mismatch too: from a zero count, releases on A, B, B open nothing; a
        // fourth on B does.
        state.GridClickCount = 0;
    }
    if (row != state.LastClickRow || column != state.LastClickCol) {
        state.LastClickRow = row;
        state.LastClickCol = column;
    }
    return open;
}
