// Maze-like level maps on a two-dimensional number grid (first index x,
// second index y). A cell holding 1 is a wall; every other value is free and
// is never changed except into a wall.
#pragma once

#include "platform/plat.h"

// Walls the border, lays short runs in from the sides and stubs above the
// bottom, then walks an inward spiral on a lattice of spacing gap + 1 and
// grows a random wall from every wall cell it meets. gap is the corridor
// width; a gap below 0 (or not a number) leaves the grid as it is. Answers 0.
float generate_grid_map(PlatArr<float>& grid, float gap);
// Sets every border cell to 0; the inner cells keep their values. Answers 0.
float clear_grid_border(PlatArr<float>& grid);
