#pragma once

class QTableView;

// Column widths of the result windows' grids that follow the grid's rows and
// size: each rule holds from the call on, after every change of the rows and
// every resize of the grid.

// The data grids were designed with a scroll bar that shows only when the
// rows do not fit: while they all fit, the first column takes its room and is
// as wide as the second plus 17 pixels; otherwise it has its designed width.
void WidenFirstColumnWhileAllRowsFit(QTableView& grid, int designedWidth);

// Gives such a grid the least width that shows every column beside a
// vertical scroll bar, the first column at its widest; from the columns'
// present widths.
void MakeRoomForEveryColumn(QTableView& grid);

// A column of a designed width that also takes the scroll bar's room, 17
// pixels, while all rows fit; its longer texts are cut.
void WidenColumnWhileAllRowsFit(QTableView& grid, int column, int designedWidth);

// Keeps the grid at least as wide as its columns, beside its vertical scroll
// bar while that shows, whatever widths the columns take: no column hides
// behind a sideways scroll bar.
void KeepEveryColumnInView(QTableView& grid);

// Every column gets the width of its widest header word and its widest cell,
// and the room left over is shared out evenly; a grid too narrow for them
// scrolls sideways. The header's words must be on lines of their own.
void FitColumnsToWholeHeaderWords(QTableView& grid);
