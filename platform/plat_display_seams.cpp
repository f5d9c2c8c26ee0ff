// The display's seams for tests: a headless start with platform options
// given as text, and read-backs of pixels and of the frame count.
#include <SDL.h>

#include <sstream>
#include <string>
#include <vector>

#include "plat.h"
#include "plat_display_internal.h"
#include "plat_internal.h"
#include "plat_test.h"

namespace {

// One pixel of the current target as R, G, B, A; false outside it.
bool read_current_pixel(int x, int y, unsigned char p[4]) {
    if (!display.open || display.current == nullptr) return false;
    int w = 0, h = 0;
    SDL_QueryTexture(display.current, nullptr, nullptr, &w, &h);
    if (x < 0 || y < 0 || x >= w || y >= h) return false;
    return display_read_rgba(display.current, x, y, 1, 1, p);
}

}  // namespace

PlatStr plat_test_start_headless(const char* options) {
    // A fresh set of options, as a new process would parse them; the device
    // folder and device kind that the test set stay.
    const std::string root = plat_options.device_root;
    const std::string type = plat_options.platform_type;
    plat_options = PlatOptions{};
    plat_options.device_root = root;
    plat_options.platform_type = type;
    std::vector<std::string> words;
    {
        std::istringstream in(options != nullptr ? options : "");
        std::string word;
        while (in >> word) words.push_back(word);
    }
    std::vector<char*> argv;
    static char program_name[] = "tembrel";
    argv.push_back(program_name);
    for (std::string& w : words) argv.push_back(w.data());
    std::string rest;
    std::string problem = plat_parse_options(static_cast<int>(argv.size()), argv.data(), rest);
    plat_test_reset_end();  // a fresh start is not ending
    if (!problem.empty()) return PlatStr(problem.c_str());
    plat_options.headless = true;
    // As headless runs of the program have it, the window is as large as the
    // back buffer unless the test asks for a scale (to try the mapping of
    // window pixels to back-buffer pixels).
    const int scale = plat_options.window_scale_asked ? plat_options.window_scale : 1;
    bool opened = false;
    problem = display_start({"tembrel test", true, scale}, opened);
    return PlatStr(problem.c_str());
}

int plat_test_read_pixel(int x, int y) {
    unsigned char p[4];
    return read_current_pixel(x, y, p) ? p[0] | (p[1] << 8) | (p[2] << 16) : -1;
}

int plat_test_read_alpha(int x, int y) {
    unsigned char p[4];
    return read_current_pixel(x, y, p) ? p[3] : -1;
}

int plat_test_frames_presented() { return display_frames_presented(); }

int plat_test_display_is_headless() { return display.open && display.headless ? 1 : 0; }
