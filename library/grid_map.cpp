#include "library/grid_map.h"

namespace {

// The grid's cell at the truncated coordinates. The array's own access counts
// a negative first index from the end of the row; for a map a column left of
// the grid is as much outside it as one right of it, so it ends the program
// through the bounds report as well.
float& grid_cell(PlatArr<float>& grid, float x, float y) {
    const int ix = plat_trunc(x);
    const int iy = plat_trunc(y);
    if (ix < 0) {
        grid.report_bounds_error(ix, iy, 0, 0);
        plat_set_error(9);
        plat_end_program();
        static float spare;
        spare = 0;
        return spare;
    }
    return grid.at(ix, iy);
}

// Folds a direction number into 0..3.
float wrap_direction(float e) {
    if (e > 3) e = e - 4;
    if (e < 0) e = e + 4;
    return e;
}

struct map_walk {
    PlatArr<float>& grid;
    PlatArr<float> dx, dy;  // direction 0 +x, 1 +y, 2 -x, 3 -y
    float w, h;             // last indices
    float s;                // lattice spacing
};

float step_x(map_walk& m, float d) { return m.dx.at(plat_trunc(d)); }
float step_y(map_walk& m, float d) { return m.dy.at(plat_trunc(d)); }

// A wall may go s + 1 cells in direction k from (px, py) when each of those
// cells lies inside the border, is free and has free cells on both sides.
// Each cell is looked at only once it is known to lie inside the grid.
bool direction_open(map_walk& m, float px, float py, float k) {
    const float kx = step_x(m, k), ky = step_y(m, k);
    const float right = wrap_direction(k + 1), left = wrap_direction(k - 1);
    const float last = m.s + 1;
    for (float j = 1; j <= last; j = j + 1) {
        const float qx = px + kx * j;
        const float qy = py + ky * j;
        if (!(0 < qx && qx <= m.w && 0 < qy && qy <= m.h)) return false;
        if (grid_cell(m.grid, qx, qy) == 1) return false;
        if (grid_cell(m.grid, qx + step_x(m, right), qy + step_y(m, right)) == 1) return false;
        if (grid_cell(m.grid, qx + step_x(m, left), qy + step_y(m, left)) == 1) return false;
    }
    return true;
}

bool any_direction_open(map_walk& m, float px, float py) {
    for (float k = 0; k <= 3; k = k + 1) {
        if (direction_open(m, px, py, k)) return true;
    }
    return false;
}

// Grows a wall from the wall cell (px, py) in steps of s cells, turning
// right, going straight or turning left at random, until no direction is
// open at its end.
void grow_wall(map_walk& m, float px, float py) {
    float r = static_cast<float>(plat_random_int(3));
    while (any_direction_open(m, px, py)) {
        r = wrap_direction(r + 1 - static_cast<float>(plat_random_int(2)));
        if (!direction_open(m, px, py, r)) continue;
        const float rx = step_x(m, r), ry = step_y(m, r);
        for (float t = 1; t <= m.s; t = t + 1) {
            px = px + rx;
            py = py + ry;
            grid_cell(m.grid, px, py) = 1;
        }
    }
}

void wall_border(map_walk& m) {
    for (float x = 0; x <= m.w; x = x + 1) {
        grid_cell(m.grid, x, 0) = 1;
        grid_cell(m.grid, x, m.h) = 1;
    }
    for (float y = 0; y <= m.h; y = y + 1) {
        grid_cell(m.grid, 0, y) = 1;
        grid_cell(m.grid, m.w, y) = 1;
    }
}

// Runs of 0, 2 or 4 cells in from the left border and of the border cell and
// 0, 2 or 4 cells in from the right, on even rows.
void lay_side_runs(map_walk& m) {
    const float runs = m.h / 6;
    for (float i = 1; i <= runs; i = i + 1) {
        float row = 2 * static_cast<float>(plat_random_int(plat_trunc((m.h - 6) * 0.5f)));
        const float n = 2 * static_cast<float>(plat_random_int(2));
        for (float x = 1; x <= n; x = x + 1) grid_cell(m.grid, x, row) = 1;
        row = 2 * static_cast<float>(plat_random_int(plat_trunc((m.h - 6) * 0.5f)));
        const float first = m.w - 2 * static_cast<float>(plat_random_int(2));
        for (float x = m.w; x >= first; x = x - 1) grid_cell(m.grid, x, row) = 1;
    }
}

// Two-cell stubs standing on the bottom border, in even columns.
void lay_bottom_stubs(map_walk& m) {
    const float stubs = m.w / 6;
    for (float i = 1; i <= stubs; i = i + 1) {
        const float col = 2 * static_cast<float>(plat_random_int(plat_trunc((m.w - 4) * 0.5f)));
        grid_cell(m.grid, col, m.h - 1) = 1;
        grid_cell(m.grid, col, m.h - 2) = 1;
    }
}

// Walks clockwise inwards from the top left corner, one lattice step at a
// time, and grows a wall from every wall cell it stands on.
void walk_spiral(map_walk& m) {
    float x = 0, y = 0, d = 0, c = 0;
    float lx = m.w, ly = m.h;
    for (;;) {
        x = x + step_x(m, d) * m.s;
        y = y + step_y(m, d) * m.s;
        c = c + m.s;
        if (c >= lx - m.s && (d == 0 || d == 2)) {
            lx = lx - m.s;
            c = 0;
            d = wrap_direction(d + 1);
        }
        if (c >= ly - m.s && (d == 1 || d == 3)) {
            ly = ly - m.s;
            c = 0;
            d = wrap_direction(d + 1);
        }
        if (lx <= 0 || ly <= 0) return;
        if (grid_cell(m.grid, x, y) != 1) continue;
        if (x >= m.w - 1 && y >= m.h - 1) continue;
        if (x >= m.w || y >= m.h) return;
        grow_wall(m, x, y);
    }
}

}  // namespace

float generate_grid_map(PlatArr<float>& grid, float gap) {
    // With a spacing below one cell the spiral and the walls could never
    // leave the spot they stand on.
    if (!(gap >= 0)) return 0;
    map_walk m{grid, {}, {}, static_cast<float>(grid.size0 - 1), static_cast<float>(grid.size1 - 1), gap + 1};
    m.dx.dim(4);
    m.dy.dim(4);
    m.dx.at(0) = 1;  m.dx.at(1) = 0; m.dx.at(2) = -1; m.dx.at(3) = 0;
    m.dy.at(0) = 0;  m.dy.at(1) = 1; m.dy.at(2) = 0;  m.dy.at(3) = -1;
    wall_border(m);
    lay_side_runs(m);
    lay_bottom_stubs(m);
    walk_spiral(m);
    return 0;
}

float clear_grid_border(PlatArr<float>& grid) {
    const float w = static_cast<float>(grid.size0 - 1);
    const float h = static_cast<float>(grid.size1 - 1);
    for (float y = h; y >= 0; y = y - 1) {
        for (float x = w; x >= 0; x = x - 1) {
            if (x < 1 || y < 1 || x > w - 1 || y > h - 1) grid_cell(grid, x, y) = 0;
        }
    }
    return 0;
}
