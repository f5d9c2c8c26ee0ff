/*
 * Puts the library's global state and the sound device back to a known start for each test, and
 * builds fonts, sprites and PNG files whose pixels a test can predict. The font helpers paint a
 * sheet of 16 x 16 cells, write it as a device file and load it from there. Text printed in a code
 * font carries its character codes in the red channel, which read_code_text turns back into a
 * string.
 */
#include "library/library_fixture.h"

#include <cstdlib>

#include "library/counters.h"

void LibraryTest::SetUp() {
    DisplayTest::SetUp();
    // A fatal assertion in the base SetUp leaves only that function, so the resets below would
    // otherwise still run.
    if (HasFatalFailure()) return;
    // Tests are never heard: SDL's silent driver unless the one who runs them
    // names another.
    environment_.set("SDL_AUDIODRIVER", "dummy", false);
    // Closed after the variable is set, because SDL looks up the driver name when audio is opened.
    plat_test_sound_shutdown();
    menu_entry_count = text_label_count = widget_count = font_count = 0;
    list_item_count = popup_index = popup_text_count = icon_count = 0;
    current_page = current_section = default_alpha = 0;
    sprite_number_counter = sound_number_counter = 0;
    number_counter_b = number_counter_c = number_counter_d = 0;
    image_list.redim(0);
    drag_item_list.redim(0);
    list_item.redim(0);
    popup_list.redim(0);
    popup_text_list.redim(0);
    plat_set_transparent_colour(-1);
    plat_set_alpha(0);
    plat_set_font(0);
}

void LibraryTest::TearDown() {
    plat_test_sound_shutdown();
    environment_.restore();
    DisplayTest::TearDown();
}

void LibraryTest::load_cell_font(int slot, int cell_width, int cell_height, int r, int g, int b) {
    TestImage image;
    image.width = cell_width * 16;
    image.height = cell_height * 16;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) image.set(x, y, r, g, b);
    }
    const std::string path = "/cell-font-" + std::to_string(slot) + ".png";
    write_device_file(path, png_bytes(image));
    ASSERT_EQ(plat_load_font(PlatStr(path.c_str()), slot), 1);
}

void LibraryTest::load_code_font(int slot, int cell_width, int cell_height, int green) {
    TestImage image;
    image.width = cell_width * 16;
    image.height = cell_height * 16;
    for (int y = 0; y < image.height; ++y) {
        // Integer division finds the cell: with cells of 8 x 10, pixel (9, 41) lies in row 4,
        // column 1, so its red is 4 * 16 + 1 = 65, an 'A'.
        for (int x = 0; x < image.width; ++x) image.set(x, y, (y / cell_height) * 16 + x / cell_width, green, 0);
    }
    const std::string path = "/code-font-" + std::to_string(slot) + ".png";
    write_device_file(path, png_bytes(image));
    ASSERT_EQ(plat_load_font(PlatStr(path.c_str()), slot), 1);
}

std::string LibraryTest::read_code_text(int x, int y, int cell_width, int cell_height, int green, int max_count) {
    std::string text;
    for (int k = 0; k < max_count; ++k) {
        // One pixel in the middle stands for the whole cell, which has a single colour. The text
        // must advance by whole cells.
        const int c = plat_test_read_pixel(x + k * cell_width + cell_width / 2, y + cell_height / 2);
        if (c < 0 || green_of(c) != green || blue_of(c) != 0) break;
        text += static_cast<char>(red_of(c));
    }
    return text;
}

void LibraryTest::solid_sprite(int sprite, int width, int height, unsigned pixel) {
    PlatArr<int> pixels;
    pixels.dim(width * height);
    // A pixel with alpha 0x80 or more is beyond the range of int; the cast keeps its bits, so
    // 0xFF0000FF becomes -16776961.
    for (int i = 0; i < width * height; ++i) pixels.at(i) = static_cast<int>(pixel);
    ASSERT_EQ(plat_sprite_from_pixels(pixels, sprite, width, height), 1);
}

std::string LibraryTest::write_device_file(const std::string& device_path, const std::string& bytes) {
    write_host_file(host_path(device_path.c_str()), bytes);
    return device_path;
}

std::string solid_png(int width, int height, int r, int g, int b) {
    TestImage image;
    image.width = width;
    image.height = height;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) image.set(x, y, r, g, b);
    }
    return png_bytes(image);
}

::testing::AssertionResult LibraryTest::ended_out_of_bounds() const {
    const std::string log = error_log();
    if (log.find("bounds: ") != std::string::npos &&
        log.find("end of program: 0009 out of bounds") != std::string::npos) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "error log: " << log;
}
