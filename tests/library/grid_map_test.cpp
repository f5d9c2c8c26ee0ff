// The grid map generator with scripted random draws traced by hand, the
// invariants over many sizes and gaps with the real generator, and the sizes
// at which a map cannot be made.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "library/grid_map.h"
#include "support/device_fixture.h"

namespace {

constexpr int kSentinel = 7777;

class GridMap : public DeviceTest {
  protected:
    static PlatArr<float> grid_of(int width, int height, float fill) {
        PlatArr<float> grid;
        grid.dim(width, height);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) grid.at(x, y) = fill;
        }
        return grid;
    }
    // Rows top down, '#' a wall, '.' a cell that kept the fill, '?' anything else.
    static std::string picture(PlatArr<float>& grid, float fill) {
        std::string out;
        for (int y = 0; y < grid.size1; ++y) {
            for (int x = 0; x < grid.size0; ++x) {
                const float v = grid.at(x, y);
                out += v == 1 ? '#' : v == fill ? '.' : '?';
            }
            out += '\n';
        }
        return out;
    }
    // Scripts the draws followed by a sentinel; draws_used() then tells
    // whether the routine took exactly the scripted ones.
    static void script(std::vector<int> draws) {
        draws.push_back(kSentinel);
        plat_test_script_random(draws.data(), static_cast<int>(draws.size()));
    }
    static bool sentinel_is_next() { return plat_random_int(10) == kSentinel; }
    // The bounds report and the end of the program with error 9.
    void expect_ended_out_of_bounds() const {
        const std::string log = error_log();
        EXPECT_NE(log.find("bounds: "), std::string::npos) << log;
        EXPECT_NE(log.find("end of program: 0009 out of bounds"), std::string::npos) << log;
    }
};

TEST_F(GridMap, AThreeByThreeGridWithGapZeroGetsItsBorderAndDrawsOneNumber) {
    PlatArr<float> grid = grid_of(3, 3, 7);
    script({2});
    EXPECT_EQ(generate_grid_map(grid, 0), 0);
    EXPECT_EQ(picture(grid, 7), "###\n#.#\n###\n");
    EXPECT_EQ(grid.at(1, 1), 7);
    EXPECT_TRUE(sentinel_is_next()) << "one draw: the start direction at the wall cell (1, 0)";
}

TEST_F(GridMap, WallsGrowFromTheSpiralAsTheDrawsTurnThem) {
    // A 5 x 5 grid with gap 0: the spiral meets the top wall at (1, 0), (2, 0)
    // and (3, 0); only from (2, 0) is a direction open (down), and the wall
    // grows (2, 1) and (2, 2) before (2, 3) would come next to the bottom
    // border. The spiral later stands on (2, 1) and (2, 2), from which
    // nothing is open.
    struct Case {
        const char* what;
        std::vector<int> draws;
    };
    const Case cases[] = {
        {"straight down at once", {0, 1, 1, 1, 0, 0, 0}},
        {"a first turn to the right that is closed, then down", {0, 3, 0, 0, 1, 0, 0, 0}},
        {"a turn left that is closed at (2, 1), then down again", {0, 1, 1, 2, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        PlatArr<float> grid = grid_of(5, 5, 0);
        script(c.draws);
        generate_grid_map(grid, 0);
        EXPECT_EQ(picture(grid, 0),
                  "#####\n"
                  "#.#.#\n"
                  "#.#.#\n"
                  "#...#\n"
                  "#####\n")
            << c.what;
        EXPECT_TRUE(sentinel_is_next()) << c.what;
    }
}

TEST_F(GridMap, AWallWithTwoWaysOpenTurnsRightOrLeftAsDrawn) {
    // 9 x 9 with gap 1, walls laid by the caller ('#') around a free band
    // whose middle column (4, 3..5) is a wall. The runs and the stub fall on
    // the border (five draws of 0). The spiral stands on the border at (2, 0),
    // (4, 0) and (6, 0), where nothing is open (a start draw each), passes the
    // free cells of the band and stands on (4, 4): started downwards (draw 1),
    // where up and down are walls and both sides are open. Turning right,
    // heading down on a screen whose y grows downwards, is going towards -x;
    // turning left is going towards +x. Two cells on, nothing is open.
    const char* const band[] = {"#########", "#########", "#.......#", "#...#...#", "#...#...#",
                                "#...#...#", "#.......#", "#########", "#########"};
    struct Case {
        const char* what;
        int turn;  // the draw: 0 turns right, 2 turns left
        const char* middle_row;
    };
    const Case cases[] = {{"a turn to the right", 0, "#.###...#"}, {"a turn to the left", 2, "#...###.#"}};
    for (const Case& c : cases) {
        PlatArr<float> grid = grid_of(9, 9, 5);
        for (int y = 0; y < 9; ++y) {
            for (int x = 0; x < 9; ++x) grid.at(x, y) = band[y][x] == '#' ? 1 : 5;
        }
        script({0, 0, 0, 0, 0, 1, 1, 1, 1, c.turn});
        generate_grid_map(grid, 1);
        std::string want;
        for (int y = 0; y < 9; ++y) want += std::string(y == 4 ? c.middle_row : band[y]) + "\n";
        EXPECT_EQ(picture(grid, 5), want) << c.what;
        EXPECT_TRUE(sentinel_is_next()) << c.what;
    }
}

TEST_F(GridMap, SideRunsAndBottomStubsFollowTheirDraws) {
    // A gap of 100 puts the spiral's first step beyond the grid, so only the
    // border, the runs and the stubs are laid. 12 x 13: two rounds of side
    // runs (h / 6 = 2, rows 2 * 0..3), one stub (w / 6 = 1.83, columns 2 * 0..3).
    PlatArr<float> grid = grid_of(12, 13, 0);
    script({1, 2, 2, 1,    // row 2, four cells from the left; row 4, the border and two cells
            3, 0, 0, 0,    // row 6, no cells; row 0, the border cell alone
            2});           // the stub in column 4
    generate_grid_map(grid, 100);
    EXPECT_EQ(picture(grid, 0),
              "############\n"
              "#..........#\n"
              "#####......#\n"
              "#..........#\n"
              "#........###\n"
              "#..........#\n"
              "#..........#\n"
              "#..........#\n"
              "#..........#\n"
              "#..........#\n"
              "#...#......#\n"
              "#...#......#\n"
              "############\n");
    EXPECT_TRUE(sentinel_is_next());
}

TEST_F(GridMap, SmallGridsGetNoRunsOrStubsAndSevenRowsOnlyTopRowRuns) {
    struct Case {
        int width, height;
        std::vector<int> draws;  // what the runs and stubs take
    };
    const Case cases[] = {
        {6, 6, {}},              // fewer than 7 rows and columns: nothing drawn
        {6, 7, {0, 2, 0, 2}},    // one round of runs, both on row 0 (rand(0))
        {6, 8, {0, 2, 0, 2}},
        {7, 6, {0}},             // one stub, in column 0 (rand(1) answered 0)
    };
    for (const Case& c : cases) {
        PlatArr<float> grid = grid_of(c.width, c.height, 3);
        script(c.draws);
        generate_grid_map(grid, 100);
        PlatArr<float> border = grid_of(c.width, c.height, 3);
        for (int x = 0; x < c.width; ++x) border.at(x, 0) = border.at(x, c.height - 1) = 1;
        for (int y = 0; y < c.height; ++y) border.at(0, y) = border.at(c.width - 1, y) = 1;
        EXPECT_EQ(picture(grid, 3), picture(border, 3)) << c.width << " x " << c.height;
        EXPECT_TRUE(sentinel_is_next()) << c.width << " x " << c.height;
    }
}

TEST_F(GridMap, AFractionalGapAdvancesByOneAndAHalfAndTruncates) {
    // 5 x 5 with gap 0.5: the spiral stands on (1.5, 0) and (3, 0), border
    // cells from which nothing is open (one draw each), and then only on free
    // cells until its limits run out.
    PlatArr<float> grid = grid_of(5, 5, 4);
    script({0, 0});
    EXPECT_EQ(generate_grid_map(grid, 0.5f), 0);
    EXPECT_EQ(picture(grid, 4), "#####\n#...#\n#...#\n#...#\n#####\n");
    EXPECT_TRUE(sentinel_is_next());
}

TEST_F(GridMap, EverySizeFromOneByOneKeepsItsBorderAndFreeValues) {
    const float gaps[] = {0, 1, 2, 3, 0.5f, 1.5f};
    for (float gap : gaps) {
        for (int width = 1; width <= 22; ++width) {
            for (int height = 1; height <= 22; ++height) {
                if (width >= 7 && height < 3) continue;   // stubs below the grid
                if (height >= 7 && width < 5) continue;   // runs beside the grid
                plat_seed_random(width * 1000 + height * 10 + static_cast<int>(gap * 2));
                PlatArr<float> grid = grid_of(width, height, 5);
                ASSERT_NO_THROW(generate_grid_map(grid, gap)) << width << " x " << height << " gap " << gap;
                ASSERT_EQ(grid.size0, width);
                ASSERT_EQ(grid.size1, height);
                for (int y = 0; y < height; ++y) {
                    for (int x = 0; x < width; ++x) {
                        const float v = grid.at(x, y);
                        const bool border = x == 0 || y == 0 || x == width - 1 || y == height - 1;
                        if (border) {
                            ASSERT_EQ(v, 1) << x << ", " << y << " of " << width << " x " << height << " gap " << gap;
                        } else {
                            ASSERT_TRUE(v == 1 || v == 5) << x << ", " << y << " of " << width << " x " << height;
                        }
                    }
                }
            }
        }
    }
}

// The free cells reachable from (1, 1) by steps to the four neighbours.
int reachable_free_cells(PlatArr<float>& grid) {
    std::vector<char> seen(static_cast<size_t>(grid.size0 * grid.size1), 0);
    std::vector<std::pair<int, int>> todo{{1, 1}};
    int count = 0;
    while (!todo.empty()) {
        const auto [x, y] = todo.back();
        todo.pop_back();
        if (x < 0 || y < 0 || x >= grid.size0 || y >= grid.size1) continue;
        char& s = seen[static_cast<size_t>(y * grid.size0 + x)];
        if (s != 0 || grid.at(x, y) == 1) continue;
        s = 1;
        ++count;
        todo.push_back({x + 1, y});
        todo.push_back({x - 1, y});
        todo.push_back({x, y + 1});
        todo.push_back({x, y - 1});
    }
    return count;
}

TEST_F(GridMap, GapOneMakesAMazeOfCorridorsOneCellWide) {
    for (int seed = 1; seed <= 30; ++seed) {
        const int width = 21 + 2 * (seed % 5), height = 21 + 2 * (seed % 7);
        plat_seed_random(seed);
        PlatArr<float> grid = grid_of(width, height, 0);
        generate_grid_map(grid, 1);
        int walls_inside = 0, free_cells = 0;
        for (int y = 1; y < height - 1; ++y) {
            for (int x = 1; x < width - 1; ++x) {
                const bool wall = grid.at(x, y) == 1;
                // Walls lie on the even lattice lines; cells between them stay free.
                if (x % 2 == 1 && y % 2 == 1) {
                    ASSERT_FALSE(wall) << x << ", " << y << " seed " << seed;
                }
                walls_inside += wall ? 1 : 0;
                free_cells += wall ? 0 : 1;
            }
        }
        EXPECT_GT(walls_inside, (width - 2) * (height - 2) / 4) << "seed " << seed;
        EXPECT_EQ(reachable_free_cells(grid), free_cells) << "every corridor joins the others, seed " << seed;
    }
}

TEST_F(GridMap, EmptyAndSingleCellGridsStayInsideTheirCells) {
    PlatArr<float> none;
    EXPECT_EQ(generate_grid_map(none, 1), 0);
    EXPECT_EQ(clear_grid_border(none), 0);
    EXPECT_EQ(plat_error_code, 0);

    PlatArr<float> one = grid_of(1, 1, 5);
    EXPECT_EQ(generate_grid_map(one, 0), 0);
    EXPECT_EQ(one.at(0, 0), 1);
    EXPECT_EQ(clear_grid_border(one), 0);
    EXPECT_EQ(one.at(0, 0), 0);

    PlatArr<float> two = grid_of(2, 2, 5);
    generate_grid_map(two, 0);
    EXPECT_EQ(picture(two, 5), "##\n##\n");
}

TEST_F(GridMap, AGridOfNoColumnsEndsTheProgramAtItsFirstCell) {
    PlatArr<float> grid;
    grid.dim(0, 5);
    EXPECT_THROW(generate_grid_map(grid, 1), ProgramEnded);
    expect_ended_out_of_bounds();
}

TEST_F(GridMap, StubsBelowAFlatWideGridEndTheProgram) {
    PlatArr<float> grid = grid_of(7, 2, 0);
    script({0});
    EXPECT_THROW(generate_grid_map(grid, 100), ProgramEnded);
    expect_ended_out_of_bounds();
}

TEST_F(GridMap, ARunPastTheLeftOfANarrowGridEndsTheProgramInsteadOfWrappingRound) {
    // 3 x 9: the run from the right of row 2 reaches x = -2. Counted from the
    // end of the row, x = -1 would be the border and -2 the free cell (1, 2).
    PlatArr<float> grid = grid_of(3, 9, 0);
    script({0, 0, 1, 2});
    EXPECT_THROW(generate_grid_map(grid, 100), ProgramEnded);
    expect_ended_out_of_bounds();
    EXPECT_EQ(grid.at(1, 2), 1) << "the run's cells inside the grid are laid before it";
}

TEST_F(GridMap, ANegativeOrMissingGapLeavesTheGridAsItIs) {
    const float gaps[] = {-1, -0.5f, std::nanf("")};
    for (float gap : gaps) {
        PlatArr<float> grid = grid_of(9, 9, 5);
        EXPECT_EQ(generate_grid_map(grid, gap), 0);
        for (int y = 0; y < 9; ++y) {
            for (int x = 0; x < 9; ++x) ASSERT_EQ(grid.at(x, y), 5) << "gap " << gap;
        }
    }
}

TEST_F(GridMap, ClearingTheBorderZeroesItsCellsAndKeepsTheInside) {
    PlatArr<float> grid = grid_of(6, 4, 0);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 6; ++x) grid.at(x, y) = static_cast<float>(10 + x + 6 * y);
    }
    EXPECT_EQ(clear_grid_border(grid), 0);
    int zeros = 0;
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 6; ++x) {
            const bool border = x == 0 || y == 0 || x == 5 || y == 3;
            if (border) {
                EXPECT_EQ(grid.at(x, y), 0) << x << ", " << y;
                ++zeros;
            } else {
                EXPECT_EQ(grid.at(x, y), static_cast<float>(10 + x + 6 * y)) << x << ", " << y;
            }
        }
    }
    EXPECT_EQ(zeros, 16);
    EXPECT_EQ(plat_error_code, 0) << "the border is cleared without any other array";
}

}  // namespace
