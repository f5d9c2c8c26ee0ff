// Tests never open a window or a sound card: SDL's headless drivers are chosen
// before any test, and so before SDL starts.
#include <cstdlib>

namespace {

struct HeadlessDrivers {
    HeadlessDrivers() {
        ::setenv("SDL_VIDEODRIVER", TEMBREL_TEST_VIDEO_DRIVER, 1);
        ::setenv("SDL_AUDIODRIVER", TEMBREL_TEST_AUDIO_DRIVER, 1);
    }
} headless_drivers;

}  // namespace
