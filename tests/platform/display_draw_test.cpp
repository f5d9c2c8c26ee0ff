// Drawing on the real renderer, headless: every result is read back from the
// back buffer (or the current render target) pixel by pixel.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "support/display_fixture.h"

namespace {

// Draws shapes, sprites, lines, animation frames and polygon batches through the plat_ calls, then
// reads pixels back and compares them with colours worked out on the processor. A typical test
// wipes the target with plat_set_clear_colour, sets the blend value, draws, and probes points just
// inside and just outside the expected shape. The blend value, the clear colour, the transparent
// colour and the chosen render target are state that stays until changed, so they must be set
// before the call they are meant to affect. Colours are integers with red in the lowest byte, and
// sprite pixels add alpha in the highest.
class Drawing : public DisplayTest {};

// A sprite of one colour (0xAABBGGRR pixels) in the given slot.
void solid_sprite(int sprite, int w, int h, unsigned pixel) {
    // The ASSERT below returns from this helper only, so a calling test records the failure but
    // carries on with its next line.
    PlatArr<int> pixels;
    pixels.dim(w * h);
    for (int i = 0; i < w * h; ++i) pixels.at(i) = static_cast<int>(pixel);
    ASSERT_EQ(plat_sprite_from_pixels(pixels, sprite, w, h), 1);
}

// A sprite whose left half is red and right half blue, all opaque.
void two_colour_sprite(int sprite, int w, int h) {
    // Pixels go in row by row, the one at (x, y) at index y * w + x. With an odd width the middle
    // column is blue, because w / 2 rounds down.
    PlatArr<int> pixels;
    pixels.dim(w * h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) pixels.at(y * w + x) = static_cast<int>(x < w / 2 ? 0xFF0000FFu : 0xFFFF0000u);
    }
    ASSERT_EQ(plat_sprite_from_pixels(pixels, sprite, w, h), 1);
}

// Turns a blend value into a strength of 1 to 255: the sign is dropped, sizes above 1 count as 1,
// and the fraction is cut off. So -0.9 gives 229, 0.5 gives 127 and -3 gives 255. A value such as
// 0.001 would cut to 0 but is raised to 1, so a nonzero value still draws faintly.
int strength_of(float a) {
    float m = std::fabs(a) > 1 ? 1 : std::fabs(a);
    int s = static_cast<int>(m * 255.0f);
    return s < 1 ? 1 : s;
}

// The model the tests hold the renderer to, worked out channel by channel. With 100 under 200, a
// value of -0.5 (strength 127) gives (200 * 127 + 100 * 128) / 255 = 149, while +0.5 gives 100 +
// 200 * 127 / 255 = 199.
int expected_blend(int dst, int src, float a) {
    // Negative zero compares equal to zero, so it too means a plain opaque copy rather than a very
    // weak normal blend.
    if (a == 0) return src;
    const int s = strength_of(a);
    auto mix = [&](int d, int c) {
        if (a < 0) return (c * s + d * (255 - s)) / 255;
        // Adding can pass 255, as in 100 + 200 at full strength, so the sum is held at 255 instead
        // of spilling into the next channel.
        const int v = d + c * s / 255;
        return v > 255 ? 255 : v;
    };
    return rgb(mix(red_of(dst), red_of(src)), mix(green_of(dst), green_of(src)), mix(blue_of(dst), blue_of(src)));
}

// Covers both signs of zero, sizes past 1 that must act like 1, and sizes so small that the
// strength rests on its minimum of 1.
const float kBlendValues[] = {0.0f, -0.0f, -0.9f, -0.5f, -0.2f, -1.0f, -3.0f, -0.001f, 0.5f, 0.25f, 1.0f, 2.5f, 0.001f};

TEST_F(Drawing, FillsBlendNormallyBelowZeroAndAdditivelyAboveWithTheStrengthOfTheValue) {
    const int background = rgb(100, 100, 100);
    const int colour = rgb(200, 0, 50);
    for (float a : kBlendValues) {
        // The background has to go down opaque on each round. Under the last round's blend value
        // it would mix with the old result, and the expected colour would start from the wrong
        // base.
        plat_set_alpha(0);
        plat_fill_rect(0, 0, 20, 20, background);
        plat_set_alpha(a);
        plat_fill_rect(0, 0, 20, 20, colour);
        // The tolerance of 2 leaves room for the renderer to round differently from the
        // whole-number division in expected_blend.
        EXPECT_TRUE(pixel_near(10, 10, expected_blend(background, colour, a), 2)) << "blend value " << a;
    }
}

TEST_F(Drawing, TheBoardsBlackCellAndOverlayComeOutAsTheirBlendValuesSay) {
    // The board: a black cell at -0.9 over the cleared screen, a white face
    // at -0.9, then the kind's colour at -0.5.
    plat_set_clear_colour(rgb(40, 80, 120));
    // Strength 229 leaves 26/255 of what lies beneath, so the clear colour (40, 80, 120) under
    // black becomes (4, 8, 12). Each later layer is worked out from the expected result of the one
    // below, not from the clear colour.
    plat_set_alpha(-0.9f);
    plat_fill_rect(0, 30, 80, 72, 0);
    const int cell = expected_blend(rgb(40, 80, 120), 0, -0.9f);
    // The cell covers x 0..79 and y 30..101, the face x 6..73 and y 36..95. So (2, 32) lies in the
    // cell's margin, while (40, 60) lies under all the layers.
    EXPECT_TRUE(pixel_near(2, 32, cell, 2));
    solid_sprite(1, 68, 60, 0xFFFFFFFFu);
    plat_draw_sprite_stretched(1, 6, 36, 68, 60);
    const int face = expected_blend(cell, rgb(255, 255, 255), -0.9f);
    EXPECT_TRUE(pixel_near(40, 60, face, 2));
    plat_set_alpha(-0.5f);
    // 0x0000FF is red here, since red is the lowest byte; the expected value spells the same
    // colour as rgb(255, 0, 0).
    plat_fill_rect(6, 36, 68, 60, 0x0000FF);
    EXPECT_TRUE(pixel_near(40, 60, expected_blend(face, rgb(255, 0, 0), -0.5f), 2));
    EXPECT_TRUE(pixel_near(2, 32, cell, 2)) << "the margin keeps the cell's black";
}

TEST_F(Drawing, SpritesAndLinesTakeTheSameBlendValues) {
    const int background = rgb(10, 120, 240);
    solid_sprite(3, 8, 8, 0xFF2080E0u);  // r 0xE0, g 0x80, b 0x20
    const int colour = rgb(0xE0, 0x80, 0x20);
    for (float a : kBlendValues) {
        plat_set_alpha(0);
        plat_fill_rect(0, 0, 40, 40, background);
        plat_set_alpha(a);
        plat_draw_sprite(3, 0, 0);
        // The line runs clear of the 8 x 8 sprite, so neither blends over the other, and it is
        // probed at x 25, away from its ends.
        plat_draw_line(20, 5, 30, 5, colour);
        const int want = expected_blend(background, colour, a);
        EXPECT_TRUE(pixel_near(4, 4, want, 2)) << "sprite, blend value " << a;
        EXPECT_TRUE(pixel_near(25, 5, want, 2)) << "line, blend value " << a;
    }
}

// Blend value 0 switches off the blend value's own mixing but not the alpha stored in the sprite.
// The pixel with alpha 0x80 (128 of 255) over green 200 gives red 128 and green 200 * 127 / 255,
// about 100.
TEST_F(Drawing, AnOpaqueSpriteKeepsItsOwnTransparency) {
    plat_set_clear_colour(rgb(0, 200, 0));
    PlatArr<int> pixels;
    pixels.dim(4 * 1);
    pixels.at(0) = static_cast<int>(0xFF0000FFu);  // opaque red
    pixels.at(1) = 0x000000FF;                     // fully transparent
    pixels.at(2) = static_cast<int>(0x800000FFu);  // half transparent red
    pixels.at(3) = static_cast<int>(0xFFFF0000u);  // opaque blue
    ASSERT_EQ(plat_sprite_from_pixels(pixels, 0, 4, 1), 1);
    plat_set_alpha(0);
    plat_draw_sprite(0, 10, 10);
    EXPECT_TRUE(pixel_near(10, 10, rgb(255, 0, 0)));
    EXPECT_TRUE(pixel_near(11, 10, rgb(0, 200, 0)));
    EXPECT_TRUE(pixel_near(12, 10, rgb(128, 100, 0), 2));
    EXPECT_TRUE(pixel_near(13, 10, rgb(0, 0, 255)));
}

// With a negative size the given corner is the far edge and is not itself covered: x 50 with width
// -10 fills columns 40 to 49, while width 10 fills 50 to 59.
TEST_F(Drawing, ANegativeWidthOrHeightExtendsTheRectangleLeftOrUp) {
    struct Case {
        int x, y, w, h;
        int left, top, right, bottom;  // covered pixels, inclusive
    };
    const Case cases[] = {
        {50, 50, 10, 5, 50, 50, 59, 54},
        {50, 50, -10, 5, 40, 50, 49, 54},
        {50, 50, 10, -5, 50, 45, 59, 49},
        {50, 50, -10, -5, 40, 45, 49, 49},
    };
    for (const Case& c : cases) {
        plat_set_alpha(0);
        // Wipes the rectangle left by the case before, which would otherwise show as white outside
        // the present one.
        plat_set_clear_colour(0);
        plat_fill_rect(c.x, c.y, c.w, c.h, 0xFFFFFF);
        const int white = rgb(255, 255, 255);
        // The window reaches past the covered area of all four cases, so a rectangle one pixel too
        // large or shifted is caught as well as one with holes. ASSERT ends the test at the first
        // wrong pixel instead of reporting hundreds.
        for (int y = 40; y < 62; ++y) {
            for (int x = 36; x < 64; ++x) {
                const bool inside = x >= c.left && x <= c.right && y >= c.top && y <= c.bottom;
                ASSERT_TRUE(pixel_near(x, y, inside ? white : 0))
                    << "rectangle " << c.x << ", " << c.y << ", " << c.w << ", " << c.h;
            }
        }
    }
    plat_set_clear_colour(0);
    plat_fill_rect(10, 10, 0, 5, 0xFFFFFF);
    plat_fill_rect(10, 10, 5, 0, 0xFFFFFF);
    EXPECT_TRUE(pixel_near(10, 10, 0)) << "an empty rectangle draws nothing";
}

TEST_F(Drawing, ARotatedSpriteTurnsCounterClockwiseAboutTheCentreOfTheUnturnedSprite) {
    plat_set_clear_colour(0);
    two_colour_sprite(2, 20, 10);  // red left, blue right; centre at (110, 105) when drawn at (100, 100)
    // The position is still the unturned sprite's top left corner, and the angle is in degrees.
    // After the turn the sprite covers x 105..114 and y 95..114, with blue in rows 95..104 and red
    // in 105..114.
    plat_draw_sprite_rotated(2, 100, 100, 90);
    // A quarter turn counter-clockwise stands it up 10 wide and 20 high about
    // the same centre, its right (blue) half now on top.
    EXPECT_TRUE(pixel_near(110, 98, rgb(0, 0, 255)));
    EXPECT_TRUE(pixel_near(110, 112, rgb(255, 0, 0)));
    EXPECT_TRUE(pixel_near(106, 96, rgb(0, 0, 255)));
    EXPECT_TRUE(pixel_near(113, 114, rgb(255, 0, 0)));
    EXPECT_TRUE(pixel_near(101, 105, 0)) << "the unturned sprite's left end is empty now";
    EXPECT_TRUE(pixel_near(118, 105, 0));
    EXPECT_TRUE(pixel_near(110, 92, 0));
    EXPECT_TRUE(pixel_near(110, 118, 0));

    plat_set_clear_colour(0);
    // A half turn covers the same 20 x 10 area as the unturned sprite, so only the swapped colours
    // can show that it happened.
    plat_draw_sprite_rotated(2, 100, 100, 180);
    EXPECT_TRUE(pixel_near(103, 105, rgb(0, 0, 255))) << "a half turn puts blue on the left";
    EXPECT_TRUE(pixel_near(117, 105, rgb(255, 0, 0)));
}

TEST_F(Drawing, RotozoomScalesAboutTheSameCentre) {
    struct Case {
        float zoom;
        int inside_x, inside_y, outside_x, outside_y;
    };
    // The 20 x 10 sprite at (100, 100) has its centre at (110, 105).
    const Case cases[] = {
        {2.0f, 91, 96, 89, 105},    // 40 x 20: x 90..129, y 95..114
        {2.0f, 128, 113, 131, 105},
        {0.5f, 106, 104, 103, 105},  // 10 x 5: x 105..114, y 102.5..107.5
        {0.5f, 113, 106, 110, 109},
    };
    two_colour_sprite(2, 20, 10);
    for (const Case& c : cases) {
        plat_set_clear_colour(0);
        plat_draw_sprite_rotozoom(2, 100, 100, 0, c.zoom);
        // Checks coverage alone: the probe may land on the red or the blue half, and both differ
        // from the black background. The half-size probes keep away from rows 102 and 107, which
        // the sprite only partly covers.
        EXPECT_NE(plat_test_read_pixel(c.inside_x, c.inside_y), 0) << "zoom " << c.zoom;
        EXPECT_TRUE(pixel_near(c.outside_x, c.outside_y, 0)) << "zoom " << c.zoom;
    }
    // Turned and zoomed: a quarter turn at zoom 2 is 20 wide and 40 high about (110, 105).
    plat_set_clear_colour(0);
    // Covers x 100..119 and y 85..124, so the last two probes lie two pixels past the left and the
    // top edge.
    plat_draw_sprite_rotozoom(2, 100, 100, 90, 2.0f);
    EXPECT_TRUE(pixel_near(110, 88, rgb(0, 0, 255)));
    EXPECT_TRUE(pixel_near(110, 122, rgb(255, 0, 0)));
    EXPECT_TRUE(pixel_near(98, 105, 0));
    EXPECT_TRUE(pixel_near(110, 83, 0));
    // Zoom 0 draws nothing; a negative zoom adds a half turn.
    plat_set_clear_colour(0);
    plat_draw_sprite_rotozoom(2, 100, 100, 0, 0.0f);
    EXPECT_TRUE(pixel_near(110, 105, 0));
    // No wipe is needed before this, as the zoom 0 draw has just been shown to leave the centre
    // black.
    plat_draw_sprite_rotozoom(2, 100, 100, 0, -1.0f);
    EXPECT_TRUE(pixel_near(103, 105, rgb(0, 0, 255)));
}

TEST_F(Drawing, StretchedSpritesFillTheirRectangleAndMirrorForNegativeSizes) {
    plat_set_clear_colour(0);
    two_colour_sprite(4, 4, 2);
    // The 4 x 2 sprite grows tenfold, so the seam between red and blue falls exactly between
    // columns 29 and 30, and the rectangle ends at column 49 and row 29.
    plat_draw_sprite_stretched(4, 10, 10, 40, 20);
    EXPECT_TRUE(pixel_near(10, 10, rgb(255, 0, 0)));
    EXPECT_TRUE(pixel_near(29, 29, rgb(255, 0, 0)));
    EXPECT_TRUE(pixel_near(30, 10, rgb(0, 0, 255)));
    EXPECT_TRUE(pixel_near(49, 29, rgb(0, 0, 255)));
    EXPECT_TRUE(pixel_near(50, 10, 0));
    EXPECT_TRUE(pixel_near(10, 30, 0));
    plat_set_clear_colour(0);
    // The rectangle extends left from x 100 as it does for plat_fill_rect, with column 100 left
    // out, and the picture is mirrored as well.
    plat_draw_sprite_stretched(4, 100, 10, -40, 20);  // x 60..99, blue on the left
    EXPECT_TRUE(pixel_near(61, 15, rgb(0, 0, 255)));
    EXPECT_TRUE(pixel_near(98, 15, rgb(255, 0, 0)));
    EXPECT_TRUE(pixel_near(100, 15, 0));
}

TEST_F(Drawing, AnimationFramesAreCutRowByRow) {
    // A 16 x 16 image of four 8 x 8 frames: red, green / blue, white.
    TestImage image{16, 16, {}};
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            // Frames are numbered along the row first: pixel (9, 3) belongs to frame 1 and pixel
            // (3, 9) to frame 2. Numbering by column would swap green and blue.
            const int frame = (y / 8) * 2 + x / 8;
            const int colours[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
            image.set(x, y, colours[frame][0], colours[frame][1], colours[frame][2]);
        }
    }
    // The program names the file by its own backslash path; host_path gives the matching place on
    // the host, where the test must write it before loading.
    write_host_file(host_path("\\Media\\frames.bmp"), bmp_bytes(image));
    ASSERT_EQ(plat_load_anim(PlatStr("\\Media\\frames.bmp"), 7, 8, 8), 1);
    const int want[4] = {rgb(255, 0, 0), rgb(0, 255, 0), rgb(0, 0, 255), rgb(255, 255, 255)};
    for (int frame = 0; frame < 4; ++frame) {
        plat_set_clear_colour(rgb(9, 9, 9));
        plat_draw_anim_frame(7, frame, 20, 20);
        EXPECT_TRUE(pixel_near(20, 20, want[frame])) << "frame " << frame;
        EXPECT_TRUE(pixel_near(27, 27, want[frame])) << "frame " << frame;
        // Column 28 and row 28 are the first ones past an 8 x 8 frame drawn at (20, 20), so a draw
        // of the whole image would colour them.
        EXPECT_TRUE(pixel_near(28, 20, rgb(9, 9, 9))) << "only one frame is drawn";
        EXPECT_TRUE(pixel_near(20, 28, rgb(9, 9, 9)));
    }
    plat_set_clear_colour(rgb(9, 9, 9));
    // Four frames are numbered 0 to 3, so 4 is the first number past the end and -1 the first
    // before the start.
    plat_draw_anim_frame(7, 4, 20, 20);
    plat_draw_anim_frame(7, -1, 20, 20);
    EXPECT_TRUE(pixel_near(20, 20, rgb(9, 9, 9))) << "frames past the strip draw nothing";
}

// --- polygons -------------------------------------------------------------

struct Vertex {
    // x and y are screen positions, while u and v count in sprite pixels rather than from 0 to 1.
    // For an untextured batch the tests leave u and v at 0 or expect them to have no effect.
    float x, y, u, v;
    int colour;
};

// Sends one whole batch; sprite -1 means no texture. Mode 0 is a fan, 1 separate triangles and 2 a
// strip, so the order of the vertices must suit the mode.
void batch(int sprite, int mode, const std::vector<Vertex>& vertices) {
    plat_poly_begin(sprite, mode);
    for (const Vertex& v : vertices) plat_poly_vertex(v.x, v.y, v.u, v.v, v.colour);
    plat_poly_end();
}

TEST_F(Drawing, PolygonBatchesDrawFansTrianglesAndStripsAndNothingForOtherModes) {
    const int c = 0x00FF00;
    // The fan goes round the square's edge, since its triangles all share the first corner. The
    // strip below zigzags instead, because each new vertex joins the two before it.
    const std::vector<Vertex> square_fan = {{10, 10, 0, 0, c}, {10, 50, 0, 0, c}, {50, 50, 0, 0, c}, {50, 10, 0, 0, c}};
    const std::vector<Vertex> square_strip = {{10, 10, 0, 0, c}, {10, 50, 0, 0, c}, {50, 10, 0, 0, c}, {50, 50, 0, 0, c}};
    // Two separate triangles: the upper left half of one square, and a second
    // triangle far to the right; a seventh vertex alone makes nothing.
    const std::vector<Vertex> triangles = {{10, 10, 0, 0, c}, {10, 50, 0, 0, c},  {50, 10, 0, 0, c},
                                           {100, 10, 0, 0, c}, {100, 50, 0, 0, c}, {140, 10, 0, 0, c},
                                           {200, 200, 0, 0, c}};
    struct Probe {
        int x, y;
        bool filled;
    };
    struct Case {
        const char* name;
        int mode;
        const std::vector<Vertex>* vertices;
        std::vector<Probe> probes;
    };
    // In the triangles case the first one's slanted edge is the line x + y = 60, so (12, 12) is
    // inside and (47, 47) outside. Joining the vertices up as a fan or strip would spill colour
    // past that edge.
    const Case cases[] = {
        {"fan", 0, &square_fan, {{12, 12, true}, {47, 47, true}, {12, 47, true}, {47, 12, true}, {55, 30, false}}},
        {"strip", 2, &square_strip, {{12, 12, true}, {47, 47, true}, {12, 47, true}, {47, 12, true}, {55, 30, false}}},
        {"triangles", 1, &triangles, {{12, 12, true}, {102, 12, true}, {47, 47, false}, {137, 47, false}, {200, 200, false}}},
        {"mode 3", 3, &square_fan, {{30, 30, false}, {12, 12, false}}},
        {"mode -1", -1, &square_fan, {{30, 30, false}}},
    };
    for (const Case& k : cases) {
        plat_set_clear_colour(0);
        plat_set_alpha(0);
        batch(-1, k.mode, *k.vertices);
        for (const Probe& p : k.probes) {
            EXPECT_TRUE(pixel_near(p.x, p.y, p.filled ? c : 0)) << k.name;
        }
    }
}

TEST_F(Drawing, TexturedPolygonsTakeTheSpritesPixelsTintedByTheVertexColour) {
    // The quads below stretch these 8 pixels over 40 on the screen, five for each, so the seam at
    // u 4 falls on x 40. The probes at x 25 and x 55 sit well inside the two halves.
    two_colour_sprite(5, 8, 8);  // red left half, blue right half
    const std::vector<Vertex> quad = {
        {20, 20, 0, 0, 0xFFFFFF}, {20, 60, 0, 8, 0xFFFFFF}, {60, 60, 8, 8, 0xFFFFFF}, {60, 20, 8, 0, 0xFFFFFF}};
    plat_set_clear_colour(0);
    batch(5, 0, quad);
    EXPECT_TRUE(pixel_near(25, 40, rgb(255, 0, 0), 2)) << "untinted: the sprite as it is";
    EXPECT_TRUE(pixel_near(55, 40, rgb(0, 0, 255), 2));
    // Texture coordinates are sprite pixels: the left half alone, stretched.
    std::vector<Vertex> left_half = quad;
    // Vertices 2 and 3 are the quad's right-hand corners. With u ending at 4, x 55 reads a u of
    // about 3.5, still in the red half.
    left_half[2].u = left_half[3].u = 4;
    plat_set_clear_colour(0);
    batch(5, 0, left_half);
    EXPECT_TRUE(pixel_near(55, 40, rgb(255, 0, 0), 2));
    // A tint multiplies the texture.
    std::vector<Vertex> tinted = quad;
    // Each channel is multiplied by the tint over 255: blue 255 * 128 / 255 becomes 128, while the
    // red half has no green or blue to lose and keeps its full red.
    for (Vertex& v : tinted) v.colour = rgb(255, 128, 128);
    plat_set_clear_colour(0);
    batch(5, 0, tinted);
    EXPECT_TRUE(pixel_near(25, 40, rgb(255, 0, 0), 2));
    EXPECT_TRUE(pixel_near(55, 40, rgb(0, 0, 128), 2));
    // Untextured, the same vertices are plain colour.
    std::vector<Vertex> plain = quad;
    for (Vertex& v : plain) v.colour = rgb(10, 200, 30);
    plat_set_clear_colour(0);
    batch(-1, 0, plain);
    EXPECT_TRUE(pixel_near(25, 40, rgb(10, 200, 30), 2));
    EXPECT_TRUE(pixel_near(55, 40, rgb(10, 200, 30), 2));
}

TEST_F(Drawing, AnUprightQuadWhoseTextureIsTurnedShowsItTurnedNotMirrored) {
    two_colour_sprite(5, 8, 8);  // red left half, blue right half
    // The texture's u runs down the quad: its left half lands at the top.
    const std::vector<Vertex> turned = {
        {20, 20, 0, 8, 0xFFFFFF}, {20, 60, 8, 8, 0xFFFFFF}, {60, 60, 8, 0, 0xFFFFFF}, {60, 20, 0, 0, 0xFFFFFF}};
    plat_set_clear_colour(0);
    batch(5, 0, turned);
    // At y 25 u is about 1, in the red half, and at y 55 about 7, in the blue. The probes at (25,
    // 25) and (55, 25) show that the colour no longer changes from left to right.
    EXPECT_TRUE(pixel_near(40, 25, rgb(255, 0, 0), 2)) << "the red half is on top";
    EXPECT_TRUE(pixel_near(40, 55, rgb(0, 0, 255), 2)) << "the blue half at the bottom";
    EXPECT_TRUE(pixel_near(25, 25, rgb(255, 0, 0), 2));
    EXPECT_TRUE(pixel_near(55, 25, rgb(255, 0, 0), 2));
}

TEST_F(Drawing, EachVertexCarriesItsOwnColourAcrossTheShape) {
    plat_set_clear_colour(0);
    // A wide triangle, red at the left, green at the right, blue at the bottom.
    batch(-1, 1, {{0, 0, 0, 0, rgb(255, 0, 0)}, {200, 0, 0, 0, rgb(0, 255, 0)}, {100, 200, 0, 0, rgb(0, 0, 255)}});
    // The probes keep a little inside the corners, where one vertex still rules: at (8, 2) red has
    // a share of about 0.95, near 243, well above the limit of 200.
    const int near_red = plat_test_read_pixel(8, 2);
    const int near_green = plat_test_read_pixel(192, 2);
    const int near_blue = plat_test_read_pixel(100, 190);
    const int middle = plat_test_read_pixel(100, 66);
    EXPECT_GT(red_of(near_red), 200);
    EXPECT_GT(green_of(near_green), 200);
    EXPECT_GT(blue_of(near_blue), 200);
    // At the centroid each vertex has a share of one third, and 255 / 3 is 85. The wide tolerance
    // allows for the probe and the renderer's mixing not being exact.
    EXPECT_TRUE(colour_near(middle, rgb(85, 85, 85), 12)) << "the centroid mixes all three";
}

TEST_F(Drawing, PolygonsBlendWithTheBlendValue) {
    const int background = rgb(100, 100, 100);
    const int colour = rgb(200, 0, 50);
    // Read from the low byte up, this pixel is red 0xC8 = 200, green 0 and blue 0x32 = 50. Drawn
    // with a white tint it must therefore match the untextured batch that carries the colour in
    // its vertices.
    solid_sprite(6, 4, 4, 0xFF3200C8u);  // the same colour as a texture
    for (float a : {-0.5f, -0.2f, 0.5f, 0.0f, 1.0f}) {
        for (int textured = 0; textured < 2; ++textured) {
            plat_set_alpha(0);
            plat_fill_rect(0, 0, 60, 60, background);
            plat_set_alpha(a);
            const int tint = textured ? 0xFFFFFF : colour;
            batch(textured ? 6 : -1, 0, {{0, 0, 0, 0, tint}, {0, 60, 0, 4, tint}, {60, 60, 4, 4, tint}, {60, 0, 4, 0, tint}});
            EXPECT_TRUE(pixel_near(30, 30, expected_blend(background, colour, a), 3))
                << "blend value " << a << (textured ? " textured" : " untextured");
        }
    }
}

TEST_F(Drawing, ABatchLeftOpenIsDrawnWhenTheNextBegins) {
    plat_set_clear_colour(0);
    plat_poly_begin(-1, 0);
    for (const Vertex& v : std::vector<Vertex>{{0, 0, 0, 0, 0xFF}, {0, 20, 0, 0, 0xFF}, {20, 20, 0, 0, 0xFF}}) {
        plat_poly_vertex(v.x, v.y, v.u, v.v, v.colour);
    }
    // No plat_poly_end came before this, so this call has to finish the open batch. The batch it
    // starts is ended empty, which means the red triangle can only come from the first one.
    plat_poly_begin(-1, 0);
    plat_poly_end();
    EXPECT_TRUE(pixel_near(3, 15, rgb(255, 0, 0)));
    // Nothing is read back after this; it is enough that a vertex and an end without a begin
    // return normally.
    plat_poly_vertex(0, 0, 0, 0, 0xFF);  // outside a batch: ignored
    plat_poly_end();
}

// --- render targets -------------------------------------------------------

TEST_F(Drawing, DrawingIntoARenderTargetMakesItsSpriteThatPicture) {
    plat_set_clear_colour(rgb(0, 0, 90));
    plat_create_render_target(0, 9, 32, 16);
    float w = 0, h = 0;
    plat_sprite_size(9, w, h);
    EXPECT_EQ(w, 32);
    EXPECT_EQ(h, 16);
    // From here on drawing, clearing and the pixel reads all refer to the target, until -1 brings
    // the screen back.
    plat_use_render_target(0);
    EXPECT_EQ(plat_test_read_alpha(5, 5), 0) << "a new target is transparent";
    plat_set_clear_colour(rgb(200, 10, 10));  // fills the target, not the screen
    plat_fill_rect(16, 0, 16, 16, rgb(10, 220, 10));
    EXPECT_TRUE(pixel_near(5, 5, rgb(200, 10, 10)));
    EXPECT_TRUE(pixel_near(20, 5, rgb(10, 220, 10)));
    plat_use_render_target(-1);
    // Both surfaces are probed at (5, 5), so a clear that had gone to the screen would show here
    // as the target's red.
    EXPECT_TRUE(pixel_near(5, 5, rgb(0, 0, 90))) << "the screen was not drawn on";
    plat_draw_sprite(9, 100, 100);
    EXPECT_TRUE(pixel_near(105, 105, rgb(200, 10, 10)));
    EXPECT_TRUE(pixel_near(120, 105, rgb(10, 220, 10)));
    EXPECT_TRUE(pixel_near(135, 105, rgb(0, 0, 90))) << "the sprite is the target's 32 x 16";
}

TEST_F(Drawing, AFreshRenderTargetIsTransparentWhenDrawn) {
    plat_set_clear_colour(rgb(50, 60, 70));
    plat_create_render_target(1, 10, 20, 20);
    plat_use_render_target(1);
    plat_fill_rect(0, 0, 5, 5, rgb(255, 255, 0));
    plat_use_render_target(-1);
    plat_draw_sprite(10, 30, 30);
    EXPECT_TRUE(pixel_near(31, 31, rgb(255, 255, 0)));
    // (45, 45) is inside the 20 x 20 sprite drawn at (30, 30) but outside the 5 x 5 corner that
    // was filled, so its alpha is still 0.
    EXPECT_TRUE(pixel_near(45, 45, rgb(50, 60, 70))) << "the untouched part lets the screen show";
}

TEST_F(Drawing, OutOfRangeTargetsAndSpritesAreHarmless) {
    // The calls below try a target number too high and too low, a sprite number past 4095, a zero
    // width and a huge height. Each must be refused without taking up the sprite slot it names.
    plat_set_clear_colour(rgb(1, 2, 3));
    plat_create_render_target(32, 1, 10, 10);
    plat_create_render_target(-2, 1, 10, 10);
    plat_create_render_target(0, 4096, 10, 10);
    plat_create_render_target(0, 1, 0, 10);
    plat_create_render_target(0, 1, 10, 100000);
    // Starting at 1 shows that plat_sprite_size writes 0 for an empty slot rather than leaving the
    // variables alone.
    float w = 1, h = 1;
    plat_sprite_size(1, w, h);
    EXPECT_EQ(w, 0) << "no target was made";
    // Choosing a target that does not exist must not lose the drawing: the rectangle below still
    // has to land on the screen.
    plat_use_render_target(5);  // never made: drawing stays on the screen
    plat_use_render_target(99);
    plat_fill_rect(0, 0, 4, 4, rgb(9, 8, 7));
    plat_use_render_target(-1);
    EXPECT_TRUE(pixel_near(1, 1, rgb(9, 8, 7)));
    for (int n : {-1, 4096, 100000}) {
        plat_draw_sprite(n, 0, 0);
        plat_draw_sprite_stretched(n, 0, 0, 5, 5);
        plat_draw_sprite_rotozoom(n, 0, 0, 10, 2);
        plat_draw_anim_frame(n, 0, 0, 0);
        plat_sprite_size(n, w, h);
        EXPECT_EQ(w, 0);
        EXPECT_EQ(h, 0);
    }
    plat_draw_sprite(17, 0, 0);  // empty slot
    EXPECT_TRUE(pixel_near(1, 1, rgb(9, 8, 7)));
}

// --- sprites from pixels and the transparent colour ------------------------

TEST_F(Drawing, PixelsOfTheTransparentColourBecomeTransparent) {
    struct Case {
        int transparent;
        unsigned pixel;
        bool shows;
    };
    const Case cases[] = {
        {0x00FFFF, 0xFF00FFFFu, false},  // yellow, as the title is made
        {0x00FFFF, 0x0000FFFFu, false},  // the alpha byte plays no part in the match
        {0x00FFFF, 0xFF00FFFEu, true},   // one step off
        {-1, 0xFFFFFFFFu, true},         // -1: no transparent colour (white stays)
        {0xFFFFFF, 0xFFFFFFFFu, false},
        {0x8000FF, 0xFF8000FFu, false},
    };
    for (const Case& c : cases) {
        plat_set_alpha(0);
        plat_set_clear_colour(rgb(0, 0, 99));
        // Must come before the sprite is made, because the colour is applied while the pixels are
        // turned into a sprite. The -1 case uses a white pixel, since -1 cut down to its low 24
        // bits would be white and would wrongly hide it.
        plat_set_transparent_colour(c.transparent);
        solid_sprite(11, 4, 4, c.pixel);
        plat_draw_sprite(11, 0, 0);
        const int colour = static_cast<int>(c.pixel & 0xFFFFFF);
        EXPECT_TRUE(pixel_near(1, 1, c.shows ? colour : rgb(0, 0, 99)))
            << std::hex << "transparent " << c.transparent << " pixel " << c.pixel;
    }
    plat_set_transparent_colour(-1);
}

// A sprite of more pixels than go into the texture at once arrives strip by
// strip: every row lands where it belongs, and the transparent colour is
// applied in every strip while the program's own pixels stay as they were.
TEST_F(Drawing, ALargeSpriteFromPixelsKeepsEveryRowAndItsTransparency) {
    constexpr int w = 300, h = 300;  // 90,000 pixels: more than one strip of 65,536
    // Neighbouring rows differ by 1 in red and 7 in green, so a shifted strip shows. The colours
    // repeat after 256 rows, but row 250 has no twin among the 300, so keying its colour clears
    // that row alone.
    auto row_colour = [](int y) { return rgb(y % 256, (y * 7) % 256, 200); };
    PlatArr<int> pixels;
    pixels.dim(w * h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) pixels.at(y * w + x) = static_cast<int>(0xFF000000u | static_cast<unsigned>(row_colour(y)));
    }
    const int keyed_row = 250;
    plat_set_transparent_colour(row_colour(keyed_row));
    ASSERT_EQ(plat_sprite_from_pixels(pixels, 12, w, h), 1);
    // Switching the transparent colour off before drawing shows that row 250 keeps the
    // transparency it was given when the sprite was made.
    plat_set_transparent_colour(-1);
    EXPECT_EQ(static_cast<unsigned>(pixels.at(keyed_row * w + 5)), 0xFF000000u | static_cast<unsigned>(row_colour(keyed_row)))
        << "the program's pixels were changed";
    plat_set_alpha(0);
    plat_set_clear_colour(rgb(0, 0, 9));
    // Drawn 100 rows up, rows 100..299 of the sprite cover the screen's 0..199.
    plat_draw_sprite(12, -10, -100);
    // 65,536 pixels hold 218 whole rows of 300, so rows 217, 218 and 219 straddle the place where
    // a second strip of whole rows would begin. Screen column 0 shows sprite column 10 and column
    // 239 shows 249.
    for (int y : {100, 217, 218, 219, 236, 237, 299}) {
        EXPECT_TRUE(pixel_near(0, y - 100, row_colour(y))) << "row " << y;
        EXPECT_TRUE(pixel_near(239, y - 100, row_colour(y))) << "row " << y << ", column 249";
    }
    EXPECT_TRUE(pixel_near(3, keyed_row - 100, rgb(0, 0, 9))) << "the transparent colour in a later strip";
}

// Slots run from 0 to 4095, both sizes must be positive, and w * h may not exceed the number of
// elements. Having more than needed is fine: 2 x 2 takes 4 of the 12.
TEST_F(Drawing, SpriteFromPixelsAnswersZeroWhenItMakesNothing) {
    PlatArr<int> pixels;
    pixels.dim(12);
    struct Case {
        int sprite, w, h, answer;
    };
    const Case cases[] = {
        {0, 4, 3, 1}, {0, 3, 4, 1}, {4095, 2, 2, 1}, {-1, 2, 2, 0}, {4096, 2, 2, 0},
        {0, 0, 3, 0}, {0, 3, 0, 0}, {0, -4, 3, 0},   {0, 4, 4, 0} /* 16 > 12 elements */,
    };
    for (const Case& c : cases) {
        EXPECT_EQ(plat_sprite_from_pixels(pixels, c.sprite, c.w, c.h), c.answer) << c.sprite << " " << c.w << "x" << c.h;
    }
    // An array that was never given a size has no pixels, so even a 1 x 1 sprite is refused.
    PlatArr<int> empty;
    EXPECT_EQ(plat_sprite_from_pixels(empty, 1, 1, 1), 0);
    // A two-dimensional array counts all its elements.
    PlatArr<int> grid;
    grid.dim(4, 3);
    EXPECT_EQ(plat_sprite_from_pixels(grid, 2, 4, 3), 1);
}

TEST_F(Drawing, TheFirstFreeSpriteSlotMovesOnAsSlotsFill) {
    EXPECT_EQ(plat_free_sprite_slot(), 0);
    solid_sprite(0, 1, 1, 0xFFFFFFFFu);
    EXPECT_EQ(plat_free_sprite_slot(), 1);
    // Filling slot 2 leaves the answer at 1, as the lowest free slot counts, not the one after the
    // last filled. Once slot 1 is filled the answer jumps past 2 to 3.
    solid_sprite(2, 1, 1, 0xFFFFFFFFu);
    EXPECT_EQ(plat_free_sprite_slot(), 1);
    // Width and height differ so that the size check below would notice them swapped.
    solid_sprite(1, 3, 5, 0xFFFFFFFFu);
    EXPECT_EQ(plat_free_sprite_slot(), 3);
    float w = 0, h = 0;
    plat_sprite_size(1, w, h);
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 5);
}

TEST_F(Drawing, TheClearColourFillsAtOnceAndAfterEveryFrame) {
    plat_set_clear_colour(rgb(12, 34, 56));
    // Read before any frame is shown: setting the colour has already filled the screen, out to its
    // last pixel at (239, 319).
    EXPECT_TRUE(pixel_near(0, 0, rgb(12, 34, 56)));
    EXPECT_TRUE(pixel_near(239, 319, rgb(12, 34, 56)));
    plat_fill_rect(0, 0, 240, 320, rgb(255, 255, 255));
    plat_test_manual_clock(1);  // no waiting for the frame
    plat_show_frame();
    // The white rectangle is gone because showing a frame wipes the back buffer to the clear
    // colour, so a program has to draw its picture anew for the next one.
    EXPECT_TRUE(pixel_near(120, 160, rgb(12, 34, 56)));
    float w = 0, h = 0;
    plat_screen_size(w, h);
    EXPECT_EQ(w, 240);
    EXPECT_EQ(h, 320);
}

}  // namespace
