#pragma once
#include "engine/common/mdl_process_grid.h"

class Grid;
class QWidget;

// The production window's grid of movements.

// Fills the grid (heading row, one row per movement of the current firm, a totals row of
// the sent weights and values as displayed) and shows the panel when there is at least
// one movement; with none the grid keeps its heading row alone and the panel is left as
// it was.
void fill_process_grid(QWidget* panel, Grid* grid);
