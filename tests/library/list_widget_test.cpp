// The scrolling list: rows rendered into page sprites (titles, value bars,
// paging, rows left out), the page grid and its clip box, the selection bar,
// the fading scroll bar and end indicators, icon slots and toggle rows, all
// read back from the headless renderer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/globals.h"
#include "library/font_text.h"
#include "library/font_text_support.h"
#include "library/list_widget.h"

namespace {

// Differs from the black, grey and white of a page, so a probe tells the bare screen from every
// layer drawn over it.
constexpr int kBackground = 0x5A0000;  // rgb(0, 0, 90): the screen behind a page
constexpr int kGrey = 0x7D7D7D;
constexpr int kWhite = 0xFFFFFF;

// Sizes the global arrays and sets the counters itself, since it derives from DisplayTest
// directly. A test fills the list with rows(), calls list_widget_render() and then looks at a page
// through show_page(); tests of the drawing routines skip that and write the widget's fields and
// icon slots by hand.
class ListWidget : public DisplayTest {
  protected:
    void SetUp() override {
        DisplayTest::SetUp();
        if (HasFatalFailure()) return;
        list_widget.dim(1);
        icon_list.dim(12);
        icon_count = 0;
        list_item_count = 0;
        // New sprite numbers are taken by counting up from here, so the first page gets 301, away
        // from the low numbers that the tests give their own sprites.
        sprite_number_counter = 300;
        list_render_target = 4;
        list_show_values = 0;
        // Rows in style 1: font slot 1 of 8 x 10 cells, characters 4 apart.
        ASSERT_TRUE(load_coded_strip(root, 1, 101));
        ASSERT_TRUE(load_cells_8x10_font(root, 1));
        font_style_1 = 1;
        font_sprite_1 = 101;
        font_highlight_sprite_1 = 101;
        // Pages of 100 x 100 with a grey background of 80 x 80, rows 70 wide
        // and 20 high (a line factor of 2): five rows a page.
        list_widget_setup(10, 20, 80, 40, 70, 300, 0, 0, 1, 3, 100, 100, 0, 0, 0, 0, 0, 150, 0, 0, 0x0000FF, 0, 0, 2);
    }
    // These are globals that outlive the fixture object, so sizes, sprite numbers and font
    // settings go back to nothing here, before the display itself is taken down.
    void TearDown() override {
        list_widget.dim(0);
        list_item.dim(0);
        icon_list.dim(0);
        icon_count = list_item_count = 0;
        sprite_number_counter = 0;
        list_render_target = list_show_values = list_top_indicator_sprite = 0;
        toggle_knob_sprite = toggle_cap_sprite = toggle_on_sprite = 0;
        pressed_button_sprite = 0;
        font_style_1 = font_sprite_1 = font_highlight_sprite_1 = 0;
        DisplayTest::TearDown();
    }
    static void rows(const std::vector<std::pair<const char*, const char*>>& titles_and_values) {
        // Rows are numbered from 1 and element 0 stays unused, hence one element more than there
        // are rows. An empty list still gets that one element, with a count of 0.
        list_item.dim(static_cast<int>(titles_and_values.size()) + 1);
        int i = 1;
        for (const auto& [title, value] : titles_and_values) {
            list_item.at(i).title = PlatStr(title);
            list_item.at(i).second_line = PlatStr(value);
            ++i;
        }
        list_item_count = static_cast<float>(titles_and_values.size());
    }
    // Shows page n of the last rendering at the screen's top left.
    static void show_page(int n) {
        // The page is smaller than the screen, so what an earlier page or drawing left beside it
        // has to be painted over first.
        plat_set_clear_colour(kBackground);
        plat_draw_sprite(static_cast<int>(icon_list.at(n).sprite), 0, 0);
    }
    // A sprite of one colour (0xAABBGGRR pixels, alpha 255 added).
    static void solid_sprite(int sprite, int width, int height, int colour) {
        PlatArr<int> pixels;
        pixels.dim(width * height);
        for (int i = 0; i < width * height; ++i) pixels.at(i) = static_cast<int>(0xFF000000u | colour);
        ASSERT_EQ(plat_sprite_from_pixels(pixels, sprite, width, height), 1);
    }
};

TEST_F(ListWidget, SetupStoresItsTwentyFourSettingsInTheirFields) {
    // Each argument equals its own position, so two settings stored in each other's fields would
    // show up as the wrong numbers.
    list_widget_setup(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24);
    // The word struct is needed: the global array has the same name as its element type and hides
    // it.
    const struct list_widget& w = list_widget.at(0);
    const float fields[] = {w.x, w.y, w.width, w.height, w.clip_right, w.clip_bottom, w.char_width, w.row_height,
                            w.page_columns, w.page_rows, w.page_width, w.page_height, w.setup_13, w.setup_14,
                            w.setup_15, w.setup_16, w.setup_17, w.thumb_y, w.setup_19, w.setup_20, w.thumb_colour,
                            w.setup_22, w.setup_23, w.line_factor};
    for (int k = 0; k < 24; ++k) EXPECT_EQ(fields[k], static_cast<float>(k + 1)) << "setting " << k + 1;
    EXPECT_EQ(w.selected_row, 0);
    EXPECT_EQ(w.thumb_fade, 0);
    EXPECT_EQ(list_widget_update(), 0.0f);
}

TEST_F(ListWidget, AnEmptyListRendersOneGreyPage) {
    rows({});
    EXPECT_EQ(list_widget_render(0, 1), 0.0f);
    EXPECT_EQ(icon_count, 1);
    EXPECT_EQ(icon_list.at(1).sprite, 301) << "the library's next sprite number";
    // The fixture's setup passes 0 for both cell sizes, so these values can only come from the
    // rendering, which takes them from the font: 8 wide, and 10 high times 2.
    EXPECT_EQ(list_widget.at(0).char_width, 8) << "the font's cells";
    EXPECT_EQ(list_widget.at(0).row_height, 20) << "10 times the line factor";
    show_page(1);
    EXPECT_TRUE(pixel_near(0, 0, kGrey));
    EXPECT_TRUE(pixel_near(79, 79, kGrey));
    EXPECT_TRUE(pixel_near(80, 10, 0)) << "the page is black beyond the background";
    EXPECT_TRUE(pixel_near(10, 80, 0));
    EXPECT_TRUE(pixel_near(99, 99, 0));
    EXPECT_TRUE(pixel_near(100, 10, kBackground)) << "pages are 100 x 100";
    EXPECT_TRUE(pixel_near(10, 100, kBackground));
    // This point lies outside a 100 x 100 page, so the fill can be seen here only if rendering
    // gave up its render target.
    plat_fill_rect(200, 200, 2, 2, rgb(1, 2, 3));
    EXPECT_TRUE(pixel_near(200, 200, rgb(1, 2, 3))) << "drawing went back to the screen";
}

TEST_F(ListWidget, RowsAreWhiteBandsWithTheirTitlesAndEmptyTitlesLeaveNoGap) {
    // The untitled row in the middle takes no space: "CDE" gets its band at 20, where the second
    // row goes, and not at 40.
    rows({{"AB", ""}, {"", ""}, {"CDE", ""}});
    list_widget_render(0, 1);
    EXPECT_EQ(icon_count, 1);
    show_page(1);
    struct Row {
        int top;
        const char* title;
    };
    const Row drawn[] = {{0, "AB"}, {20, "CDE"}};
    for (const Row& r : drawn) {
        // A row has 20 lines, of which the band fills 1 to 18; the first and the last stay grey
        // and separate it from its neighbours.
        EXPECT_TRUE(pixel_near(0, r.top, kGrey)) << "a row's band starts a pixel down";
        EXPECT_TRUE(pixel_near(0, r.top + 1, kWhite));
        EXPECT_TRUE(pixel_near(69, r.top + 18, kWhite));
        EXPECT_TRUE(pixel_near(70, r.top + 10, kGrey)) << "bands are as wide as the text field";
        EXPECT_TRUE(pixel_near(0, r.top + 19, kGrey));
        // The title from one cell in, at the middle of the line factor's share.
        EXPECT_EQ(drawn_text(r.top + 5), r.title);
        EXPECT_EQ(drawn_chars(r.top + 5).front().x, 8);
        // Nothing is found one line higher, which pins the title to exactly 5 below the row's top:
        // (20 - 10) / 2.
        EXPECT_EQ(drawn_text(r.top + 4), "");
    }
    EXPECT_TRUE(pixel_near(0, 41, kGrey)) << "no third band";
    EXPECT_TRUE(pixel_near(30, 50, kGrey));
}

TEST_F(ListWidget, AFullPageStartsTheNext) {
    struct Case {
        int rows;
        float pages;
        int rows_on_last;  // bands on the last page
    };
    // The page count is rows / 5 + 1 in whole numbers. Five rows fill the first page, and the next
    // is opened at once though it stays without bands; 11 rows give two full pages and one band on
    // the third.
    const Case cases[] = {{4, 1, 4}, {5, 2, 0}, {6, 2, 1}, {11, 3, 1}};
    const char* titles[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K"};
    for (const Case& c : cases) {
        std::vector<std::pair<const char*, const char*>> list;
        for (int i = 0; i < c.rows; ++i) list.push_back({titles[i], ""});
        rows(list);
        list_widget_render(0, 1);
        // The cases run on the same globals without a reset between them, so this also shows that
        // a rendering counts its pages from the start and does not add to the previous total.
        EXPECT_EQ(icon_count, c.pages) << c.rows << " rows";
        for (int page = 1; page <= static_cast<int>(c.pages); ++page) {
            show_page(page);
            const int bands = page < static_cast<int>(c.pages) ? 5 : c.rows_on_last;
            for (int k = 0; k < 5; ++k) {
                const bool band = k < bands;
                // Without a band the fifth row's probe, at 4 * 20 + 10 = 90, is below the
                // background and sees the page's black; the fourth, at 70, still sees grey.
                const int under = k * 20 + 10 < 80 ? kGrey : 0;  // the grey background is 80 high
                EXPECT_TRUE(pixel_near(30, k * 20 + 10, band ? kWhite : under, 0))
                    << c.rows << " rows, page " << page << " row " << k;
                if (band) {
                    // Titles run on across pages: page 3, row 0 is element (3 - 1) * 5 + 0 = 10,
                    // the "K".
                    EXPECT_EQ(drawn_text(k * 20 + 5), titles[(page - 1) * 5 + k]);
                }
            }
        }
    }
}

TEST_F(ListWidget, RenderingAgainReusesThePageSprites) {
    rows({{"A", ""}, {"B", ""}, {"C", ""}, {"D", ""}, {"E", ""}, {"F", ""}});
    list_widget_render(0, 1);
    EXPECT_EQ(icon_list.at(1).sprite, 301);
    EXPECT_EQ(icon_list.at(2).sprite, 302);
    // Row 6 is the sole row of page 2, so its new title proves that the kept sprite is drawn
    // afresh and not just left as it was.
    list_item.at(6).title = PlatStr("Z");
    list_widget_render(0, 1);
    EXPECT_EQ(icon_count, 2);
    EXPECT_EQ(icon_list.at(2).sprite, 302);
    EXPECT_EQ(sprite_number_counter, 302) << "no new numbers";
    show_page(2);
    EXPECT_EQ(drawn_text(5), "Z");
}

TEST_F(ListWidget, ValueRowsShowTheirSecondLineAndATenthsBar) {
    list_show_values = 1;
    // The bar lies 15 below the row's top, from x 8, 70 - 16 = 54 long.
    struct Case {
        const char* value;
        int green_end;  // first pixel after the green part, 0 for a red bar
    };
    // The value is read as a number of tenths of 54, cut to whole pixels: 7 gives 37.8, so 37, and
    // "3x" counts as 3 and gives 16. Text without a leading number counts as 0, like an empty
    // value, and 0 turns the whole bar red.
    const Case cases[] = {{"7", 8 + 37}, {"0", 0}, {"", 0}, {"10", 8 + 54}, {"3x", 8 + 16}, {"x", 0}};
    for (const Case& c : cases) {
        rows({{"AB", c.value}});
        list_widget_render(0, 1);
        show_page(1);
        const std::string line = drawn_text(5);
        EXPECT_EQ(line, std::string("AB") + c.value) << c.value;
        // The second line from three cells left of the text field's end.
        if (c.value[0] != '\0') {
            // Characters 0 and 1 are the title, so index 2 is the value's first. An empty value
            // has no such character, hence the condition.
            EXPECT_EQ(drawn_chars(5)[2].x, 70 - 24) << c.value;
        }
        if (c.green_end == 0) {
            EXPECT_TRUE(pixel_near(8, 15, rgb(255, 0, 0))) << c.value;
            EXPECT_TRUE(pixel_near(61, 20, rgb(255, 0, 0))) << c.value;
        } else {
            EXPECT_TRUE(pixel_near(8, 15, rgb(0, 255, 0))) << c.value;
            EXPECT_TRUE(pixel_near(c.green_end - 1, 20, rgb(0, 255, 0))) << c.value;
            // With the value 10 the green part ends at 62, which is already outside the bar, so
            // there is no grey rest to look at.
            if (c.green_end < 62) {
                EXPECT_TRUE(pixel_near(c.green_end, 20, kGrey)) << c.value;
            }
            EXPECT_TRUE(pixel_near(61, 15, c.green_end < 62 ? kGrey : rgb(0, 255, 0))) << c.value;
        }
        // The bar covers columns 8 to 61 and starts at row 15; these three points lie just left of
        // it, just right of it and just above it.
        EXPECT_TRUE(pixel_near(7, 15, kWhite)) << c.value;
        EXPECT_TRUE(pixel_near(62, 15, kWhite)) << c.value;
        EXPECT_TRUE(pixel_near(30, 14, kWhite)) << c.value;
        EXPECT_TRUE(pixel_near(8, 20, c.green_end == 0 ? rgb(255, 0, 0) : rgb(0, 255, 0))) << c.value;
        EXPECT_TRUE(pixel_near(8, 21, kGrey)) << c.value << " 6 high, past the band";
    }
    list_show_values = 0;
    rows({{"AB", "7"}});
    list_widget_render(0, 1);
    show_page(1);
    EXPECT_EQ(drawn_text(5), "AB") << "titles only";
    EXPECT_TRUE(pixel_near(8, 15, kWhite));
}

TEST_F(ListWidget, AfterRenderingImagesKeepTheirOwnColours) {
    // Makes the sprite's later colour the transparent one on purpose: if rendering left this
    // setting alone, the sprite drawn below would not appear.
    plat_set_transparent_colour(rgb(1, 2, 3));
    rows({});
    list_widget_render(0, 1);
    solid_sprite(60, 4, 4, rgb(1, 2, 3));
    plat_set_clear_colour(kBackground);
    plat_draw_sprite(60, 150, 150);
    EXPECT_TRUE(pixel_near(151, 151, rgb(1, 2, 3))) << "the transparent colour was set to one no pixel has";
}

TEST_F(ListWidget, ThePageGridDrawsOnlyThePagesInsideTheClipBox) {
    // Element 0 only fills the place, so that page n has colours[n]; the probes use page 0 to mean
    // the bare background.
    const int colours[] = {0, rgb(255, 0, 0), rgb(0, 255, 0), rgb(0, 0, 255), rgb(255, 255, 0)};
    for (int n = 1; n <= 4; ++n) {
        solid_sprite(40 + n, 100, 100, colours[n]);
        // The page sprites are put straight into the icon slots, so the grid is tested without a
        // rendering.
        icon_list.at(n).sprite = static_cast<float>(40 + n);
    }
    struct Case {
        float x, y, columns, rows, clip_right, clip_bottom;
        std::vector<std::pair<int, int>> probes;  // screen points
        std::vector<int> pages;                   // page seen at each, 0 for none
    };
    // Pages are 100 apart. With y = 20 the third has its top at 220: a clip bottom of 220 leaves
    // it out and 221 lets it in. With y = -99 the first covers rows -99 to 0 and still shows one
    // line; with -100 it ends at -1. The second column starts at 10 + 100 = 110 and is dropped by
    // a clip right of 110. At x = -90 page 1 keeps columns 0 to 9. No columns means no pages.
    const Case cases[] = {
        // One column of three: pages 1, 2, 3 one below the other.
        {10, 20, 1, 3, 240, 320, {{15, 25}, {15, 125}, {15, 225}, {5, 25}}, {1, 2, 3, 0}},
        // A page whose top lies at the clip bottom is not drawn.
        {10, 20, 1, 3, 240, 220, {{15, 125}, {15, 225}}, {2, 0}},
        {10, 20, 1, 3, 240, 221, {{15, 225}}, {3}},
        // Scrolled up: a page wholly above the screen is skipped, one a pixel in is drawn.
        {10, -99, 1, 3, 240, 320, {{15, 0}, {15, 1}, {15, 101}}, {1, 2, 3}},
        {10, -100, 1, 3, 240, 320, {{15, 0}, {15, 101}}, {2, 3}},
        // Two columns inside rows: 1 2 / 3 4; the second column only left of the clip.
        {10, 20, 2, 2, 240, 320, {{15, 25}, {115, 25}, {15, 125}, {115, 125}}, {1, 2, 3, 4}},
        {10, 20, 2, 2, 110, 320, {{15, 25}, {115, 25}, {115, 125}}, {1, 0, 0}},
        {-90, 20, 2, 1, 240, 320, {{5, 25}, {15, 25}}, {1, 2}},
        {0, 0, 0, 3, 240, 320, {{5, 5}}, {0}},
    };
    for (const Case& c : cases) {
        struct list_widget& w = list_widget.at(0);
        w.x = c.x;
        w.y = c.y;
        w.page_columns = c.columns;
        w.page_rows = c.rows;
        w.clip_right = c.clip_right;
        w.clip_bottom = c.clip_bottom;
        // Pages from the case before would otherwise still be seen where this one expects none.
        plat_set_clear_colour(kBackground);
        EXPECT_EQ(draw_list_pages(), 0.0f);
        for (size_t k = 0; k < c.probes.size(); ++k) {
            const int page = c.pages[k];
            EXPECT_TRUE(pixel_near(c.probes[k].first, c.probes[k].second, page == 0 ? kBackground : colours[page]))
                << "grid at " << c.x << ", " << c.y << " of " << c.columns << " x " << c.rows << ", probe " << k;
        }
    }
}

TEST_F(ListWidget, TheSelectionBarShadesTheSelectedRow) {
    struct list_widget& w = list_widget.at(0);
    // Nothing is rendered in this test and setup left the height at 0, so it has to be given here
    // for the bar to have a place and a size.
    w.row_height = 20;
    struct Case {
        float selected, highlight;
        int shade;  // of the bar's colour, -1 for no bar
    };
    // A selection of 0 or below means no row and no bar. The highlight states 1, 2 and 3 have
    // their own greys; other values, here 7 and 0, still give a bar, but a black one.
    const Case cases[] = {{0, 1, -1}, {2, 1, 0x3D}, {2, 2, 0x5D}, {2, 3, 0x1D}, {2, 7, 0}, {2, 0, 0}, {-1, 1, -1}};
    for (const Case& c : cases) {
        w.selected_row = c.selected;
        w.highlight_state = c.highlight;
        plat_set_clear_colour(kWhite);
        EXPECT_EQ(draw_list_selection(), 0.0f);
        // At 0.35 over white: 89 parts of the bar to 166 of the white.
        const int mixed = c.shade < 0 ? 255 : (c.shade * 89 + 255 * 166) / 255;
        // For shade 0x3D, which is 61, this is (61 * 89 + 255 * 166) / 255 = 187. The probes allow
        // 2 either way for the renderer's rounding.
        const int want = rgb(mixed, mixed, mixed);
        // Row 2 of a list at 10, 20: from y 20 + 20 + 1, 18 high, 80 wide.
        EXPECT_TRUE(pixel_near(10, 41, want, 2)) << c.selected << " " << c.highlight;
        EXPECT_TRUE(pixel_near(89, 58, want, 2)) << c.selected << " " << c.highlight;
        // The bar covers columns 10 to 89 and rows 41 to 58, and these four points are the nearest
        // ones outside it on each side.
        EXPECT_TRUE(pixel_near(10, 40, kWhite));
        EXPECT_TRUE(pixel_near(10, 59, kWhite));
        EXPECT_TRUE(pixel_near(9, 50, kWhite));
        EXPECT_TRUE(pixel_near(90, 50, kWhite));
    }
    // Were the blend of 0.35 still in force, this blue would come out mixed with the white below
    // it.
    plat_fill_rect(200, 200, 2, 2, rgb(0, 0, 255));
    EXPECT_TRUE(pixel_near(200, 200, rgb(0, 0, 255))) << "opaque again afterwards";
}

// The scroll bar sits at fixed pixels of a 480-wide screen; it is drawn into
// a render target of that size here.
class ScrollBar : public ListWidget {
  protected:
    void SetUp() override {
        ListWidget::SetUp();
        if (HasFatalFailure()) return;
        plat_create_render_target(7, 70, 480, 320);
        plat_use_render_target(7);
        // Three rows are the fewest that get a scroll bar.
        list_item_count = 3;
    }
    void TearDown() override {
        // Drawing goes back to the screen before the base classes take down what they set up.
        plat_use_render_target(-1);
        ListWidget::TearDown();
    }
    // The thumb's red over black at the fade level's blend value.
    static int thumb_red(float fade) { return static_cast<int>((0.2f + fade / 200.0f) * 255.0f); }
};

TEST_F(ScrollBar, TheThumbFadesInWhileScrollingAndOutAfter) {
    struct list_widget& w = list_widget.at(0);
    w.scroll_state = 2;
    // A call moves the fade first and draws with the new value: up by 20 in state 2, held at 100.
    // The first call therefore draws at 20, which is 0.2 + 20 / 200 = 0.3 of the red, about 76.
    const float fading_in[] = {20, 40, 60, 80, 100, 100};
    for (float want : fading_in) {
        plat_set_clear_colour(0);
        EXPECT_EQ(draw_list_scroll_bar(), 0.0f);
        EXPECT_EQ(w.thumb_fade, want);
        EXPECT_TRUE(pixel_near(460, 150, rgb(thumb_red(want), 0, 0), 2)) << want;
        EXPECT_TRUE(pixel_near(470, 169, rgb(thumb_red(want), 0, 0), 2)) << want;
        EXPECT_TRUE(pixel_near(471, 160, 0)) << "11 wide";
        EXPECT_TRUE(pixel_near(462, 170, 0)) << "20 high";
        // Half of the track's 0x7D over black is 62. The track is one column, 465, from row 100 to
        // 219, and is probed above and below the thumb, which hides its middle.
        EXPECT_TRUE(pixel_near(465, 100, rgb(62, 62, 62), 2)) << "the track at half strength";
        EXPECT_TRUE(pixel_near(465, 219, rgb(62, 62, 62), 2));
        EXPECT_TRUE(pixel_near(465, 220, 0));
        EXPECT_TRUE(pixel_near(464, 120, 0));
    }
    w.scroll_state = 1;
    // Fading out goes by 10, half as fast as fading in, and the repeated 0 shows that it does not
    // fall below that.
    const float fading_out[] = {90, 80, 70, 60, 50, 40, 30, 20, 10, 0, 0};
    for (float want : fading_out) {
        draw_list_scroll_bar();
        EXPECT_EQ(w.thumb_fade, want);
    }
    w.scroll_state = 0;
    w.thumb_fade = 30;
    draw_list_scroll_bar();
    EXPECT_EQ(w.thumb_fade, 20) << "any state but 2 fades out";
    plat_set_clear_colour(0);
    plat_fill_rect(10, 10, 2, 2, rgb(0, 0, 255));
    EXPECT_TRUE(pixel_near(10, 10, rgb(0, 0, 255))) << "opaque again afterwards";
}

TEST_F(ScrollBar, AListOfTwoRowsOrFewerHasNone) {
    struct list_widget& w = list_widget.at(0);
    // In state 2 a drawn bar would raise the fade, so a fade that stays at 0 shows that a short
    // list skips the step as well as the drawing.
    w.scroll_state = 2;
    for (float count : {2.0f, 0.0f}) {
        list_item_count = count;
        plat_set_clear_colour(0);
        draw_list_scroll_bar();
        EXPECT_EQ(w.thumb_fade, 0);
        EXPECT_TRUE(pixel_near(465, 150, 0));
        EXPECT_TRUE(pixel_near(465, 110, 0));
    }
}

TEST_F(ListWidget, TheEndIndicatorsShowAtEitherEndWhileScrolling) {
    // Half a width of 120 places the 30-wide indicators over columns 105 to 134, centred on the
    // screen.
    app_state.at(0).half_width = 120;
    app_state.at(0).screen_height = 320;
    solid_sprite(80, 30, 20, rgb(255, 0, 0));
    solid_sprite(81, 30, 20, rgb(0, 255, 0));
    list_top_indicator_sprite = 80;
    // This sprite serves as the indicator for the bottom end.
    pressed_button_sprite = 81;
    struct list_widget& w = list_widget.at(0);
    w.clip_bottom = 300;
    w.height = 40;  // the bottom end: y = 300 - 40 + 10 = 270
    struct Case {
        float y, scroll_state, fade_before, fade_after;
        bool top, bottom;
    };
    // The list stands at its top end when y is 115 and at its bottom end when y is 270. At 116 it
    // is at neither, so nothing is drawn, yet the fade still steps. State 1 draws while fading
    // out, from 40 to 30; state 0 draws nothing and leaves the fade at 40.
    const Case cases[] = {
        {115, 2, 0, 20, true, false},  {270, 2, 0, 20, false, true}, {116, 2, 0, 20, false, false},
        {115, 1, 40, 30, true, false}, {115, 0, 40, 40, false, false},
    };
    for (const Case& c : cases) {
        w.y = c.y;
        w.scroll_state = c.scroll_state;
        w.thumb_fade = c.fade_before;
        plat_set_clear_colour(0);
        EXPECT_EQ(draw_list_scroll_indicators(), 0.0f);
        EXPECT_EQ(w.thumb_fade, c.fade_after) << c.y << " " << c.scroll_state;
        const int level = static_cast<int>((0.2f + c.fade_after / 200.0f) * 255.0f);
        // The top one at 105, 90; the bottom one at 105, 320 - 120.
        EXPECT_TRUE(pixel_near(105, 90, c.top ? rgb(level, 0, 0) : 0, 2)) << c.y << " " << c.scroll_state;
        EXPECT_TRUE(pixel_near(134, 109, c.top ? rgb(level, 0, 0) : 0, 2)) << c.y << " " << c.scroll_state;
        EXPECT_TRUE(pixel_near(105, 200, c.bottom ? rgb(0, level, 0) : 0, 2)) << c.y << " " << c.scroll_state;
        EXPECT_TRUE(pixel_near(104, 200, 0));
    }
    // Both ends at once when the list fits, and the fade moves once per call.
    w.clip_bottom = 145;  // 145 - 40 + 10 = 115
    w.y = 115;
    w.scroll_state = 2;
    w.thumb_fade = 0;
    // The scroll bar ignores shorter lists and would then not take its step of the fade.
    list_item_count = 3;
    plat_set_clear_colour(0);
    // The bar raises the fade from 0 to 20 and the indicators raise it to 40, so they are drawn at
    // 0.2 + 40 / 200 = 0.4, which is 102. The bar itself falls beyond the right edge of the
    // 240-wide screen.
    draw_list_scroll_bar();
    draw_list_scroll_indicators();
    EXPECT_EQ(w.thumb_fade, 40) << "the scroll bar and the indicators both step the fade";
    EXPECT_TRUE(pixel_near(105, 90, rgb(102, 0, 0), 2));
    EXPECT_TRUE(pixel_near(105, 200, rgb(0, 102, 0), 2));
}

TEST_F(ListWidget, IconSlotsAreHandedOutInTurnAndKeepTheirSprites) {
    // A slot that already holds a sprite uses up no number: slots 1 and 3 get 301 and 302, and the
    // counter stops there.
    icon_list.at(2).sprite = 77;
    EXPECT_EQ(reserve_list_icon(), 0.0f);
    EXPECT_EQ(icon_count, 1);
    EXPECT_EQ(icon_list.at(1).sprite, 301);
    reserve_list_icon();
    EXPECT_EQ(icon_count, 2);
    EXPECT_EQ(icon_list.at(2).sprite, 77) << "a slot with a sprite keeps it";
    reserve_list_icon();
    EXPECT_EQ(icon_list.at(3).sprite, 302);
    EXPECT_EQ(sprite_number_counter, 302);
}

TEST_F(ListWidget, ASliceOfIconSlotsTooSmallEndsTheProgram) {
    // Two elements are slots 0 and 1. The first reservation takes slot 1, and the second reaches
    // for slot 2, past the end, which ends the program with a bounds report.
    icon_list.dim(2);
    reserve_list_icon();
    EXPECT_THROW(reserve_list_icon(), ProgramEnded);
    EXPECT_NE(error_log().find("bounds: "), std::string::npos);
}

TEST_F(ListWidget, AToggleRowDrawsItsKnobBandsAndEndInOrder) {
    solid_sprite(90, 30, 27, rgb(0, 255, 0));     // knob
    solid_sprite(92, 20, 27, rgb(255, 255, 0));   // on
    // The cap: left half red, right half white, to see it turned.
    PlatArr<int> pixels;
    pixels.dim(10 * 27);
    for (int y = 0; y < 27; ++y) {
        // Pixels have red in the lowest byte, so the first value is opaque red. Two different
        // halves are needed because a cap of one colour would look the same turned or not.
        for (int x = 0; x < 10; ++x) pixels.at(y * 10 + x) = static_cast<int>(x < 5 ? 0xFF0000FFu : 0xFFFFFFFFu);
    }
    ASSERT_EQ(plat_sprite_from_pixels(pixels, 91, 10, 27), 1);
    toggle_knob_sprite = 90;
    toggle_cap_sprite = 91;
    toggle_on_sprite = 92;
    list_widget.at(0).clip_right = 240;
    const int blue = rgb(0, 0, 255);
    const int red = rgb(255, 0, 0), green = rgb(0, 255, 0), yellow = rgb(255, 255, 0);

    // Off: the band x 30..80 covers the knob at 30; the end is the cap turned.
    plat_set_clear_colour(0);
    EXPECT_EQ(draw_toggle_row(200, 0, 50, 0, 0, blue), 0.0f);
    struct Probe {
        int x, y, colour;
    };
    // The turned cap, 81 to 90, shows white before red. The unturned one starts at 185 with red,
    // but the right-hand band begins at 188 and covers the rest of it up to the screen's edge.
    const Probe off[] = {
        {29, 60, 0},   {30, 60, blue}, {80, 76, blue},  {81, 60, kWhite}, {85, 60, kWhite}, {86, 60, red},
        {90, 60, red}, {91, 60, 0},    {184, 60, 0},    {185, 60, red},   {187, 60, red},   {188, 60, blue},
        {239, 76, blue}, {100, 49, 0}, {100, 77, 0},
    };
    for (const Probe& p : off) EXPECT_TRUE(pixel_near(p.x, p.y, p.colour)) << "off, at " << p.x << ", " << p.y;

    // On: the knob moves 50 right, past the band; the end is the on sprite.
    plat_set_clear_colour(0);
    draw_toggle_row(200, 0, 50, 1, 0, blue);
    // The knob now covers columns 80 to 109. The band, drawn after it, hides column 80, and the on
    // sprite, drawn last, hides 81 to 100, so green is left from 101 to 109. Another drawing order
    // would change these colours.
    const Probe on[] = {
        {80, 60, blue}, {81, 60, yellow}, {100, 60, yellow}, {101, 60, green}, {109, 60, green}, {110, 60, 0},
    };
    for (const Probe& p : on) EXPECT_TRUE(pixel_near(p.x, p.y, p.colour)) << "on, at " << p.x << ", " << p.y;
}

}  // namespace
