#pragma once

// The face table and the box builders. face_uv_table (app/globals.h) holds one
// texture rectangle per box face: row 0 the texture's size, rows 1..6 the
// faces 1 front (+z), 2 back (-z), 3 top (+y), 4 bottom (-y), 5 right (+x),
// 6 left (-x). Each face becomes one triangle strip of four vertices textured
// with its row. The builders take the box's centre, its extents along x, y and
// z, a packed colour (-1 for white) and the build flag: above 0 the builder
// begins and ends the object itself, otherwise it appends its strips to the
// object being built. All answer 0.

// Rows 1..6 from the data pool's texture-size table for row 0's texture width.
float fill_face_uv_from_data();
// Rows 0..6 to cell (col, row) of a cols x rows grid over the texture.
float fill_face_uv_cell(float col, float row, float cols, float rows);

// All six faces, 1 to 6.
float make_box_mesh(float object, float x, float y, float z, float width, float height, float depth, float colour,
                    float build);
// The top and the bottom only.
float make_box_ends_mesh(float object, float x, float y, float z, float width, float height, float depth,
                         float colour, float build);
// Front, back, right and left.
float make_box_sides_mesh(float object, float x, float y, float z, float width, float height, float depth,
                          float colour, float build);
// The one face whose number equals face (1..6); any other value emits nothing.
float make_box_face_mesh(float object, float x, float y, float z, float width, float height, float depth,
                         float colour, float build, float face);
