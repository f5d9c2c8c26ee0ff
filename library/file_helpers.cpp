#include "library/file_helpers.h"

#include "app/globals.h"

float write_text_file_if_missing(const PlatStr& path, const PlatStr& content) {
    if (plat_file_exists(path) != 0) return 0;
    plat_delete_file(path);
    plat_open_file(2, path, 0);
    // An empty content has nothing to write; the file is created by the open
    // alone, and a file that could not be opened raises nothing.
    if (content.length > 0) plat_write_text(2, content);
    plat_close_file(2);
    return 0;
}

float screenshot_on_release(const PlatStr& name) {
    const struct touch_state& t = touch_state.at(0, 0);
    if (t.button2 == 0 && t.prev_button2 == 1) plat_save_screenshot(name);
    return 0;
}
