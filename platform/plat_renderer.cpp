// What a desktop window costs to set up: the start of SDL's video, and the
// choice of SDL's renderer for the window. SDL's accelerated renderer draws
// through OpenGL; on a machine without a graphics device the OpenGL driver is
// itself a software rasteriser (Mesa's llvmpipe, softpipe or swrast), which
// costs more than a hundred milliseconds and tens of megabytes to start and
// spreads a tiny 240 x 320 frame over a thread per core. SDL's own software
// renderer draws the same pictures for far less there.
#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "plat_display_internal.h"

namespace {

constexpr unsigned kGlRenderer = 0x1F01;  // GL_RENDERER of glGetString

SDL_Renderer* software_renderer(SDL_Window* window) {
    // A texture standing in for the window's own pixels would bring OpenGL
    // back in by the side door: SDL tries it out before it settles for the
    // window system's plain image.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
}

}  // namespace

int display_start_desktop_video() {
    // SDL opens the window system's input method in the user's locale; with
    // X11 that reads the locale's compose table, some 10 ms for a UTF-8
    // locale. The platform reads keys by scan code and never text input, for
    // which alone the input method is there: it is opened in the C locale,
    // in which the rest of the process runs anyway, and the environment is
    // left as it was.
    const char* before = std::getenv("LC_ALL");
    const bool was_set = before != nullptr;
    const std::string value = was_set ? before : "";
    ::setenv("LC_ALL", "C", 1);
    const int rc = SDL_InitSubSystem(SDL_INIT_VIDEO);
    if (was_set) {
        ::setenv("LC_ALL", value.c_str(), 1);
    } else {
        ::unsetenv("LC_ALL");
    }
    return rc;
}

// OpenGL drives graphics hardware only through a kernel device: a DRM node
// (Mesa's drivers) or NVIDIA's own nodes. Without any, OpenGL can only be
// a software rasteriser, and loading it just to find that out is what costs.
bool host_has_graphics_device() {
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ignored)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("card", 0) == 0 || name.rfind("renderD", 0) == 0) return true;
    }
    return std::filesystem::exists("/dev/nvidiactl", ignored) || std::filesystem::exists("/dev/nvidia0", ignored);
}

bool renderer_is_software_rasteriser(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    if (renderer == nullptr || SDL_GetRendererInfo(renderer, &info) != 0) return false;
    if ((info.flags & SDL_RENDERER_SOFTWARE) != 0) return true;
    const std::string name = info.name != nullptr ? info.name : "";
    if (name.rfind("opengl", 0) != 0) return false;
    // SDL's OpenGL renderers keep their context current on this thread.
    using GetString = const unsigned char* (*)(unsigned);
    const GetString get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (get_string == nullptr || SDL_GL_GetCurrentContext() == nullptr) return false;
    const unsigned char* text = get_string(kGlRenderer);
    if (text == nullptr) return false;
    std::string gl_renderer(reinterpret_cast<const char*>(text));
    std::transform(gl_renderer.begin(), gl_renderer.end(), gl_renderer.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const char* rasteriser : {"llvmpipe", "softpipe", "swrast", "software rasterizer"}) {
        if (gl_renderer.find(rasteriser) != std::string::npos) return true;
    }
    return false;
}

SDL_Renderer* display_window_renderer(SDL_Window*& window, bool graphics_device) {
    if (!graphics_device) return software_renderer(window);
    SDL_Renderer* accelerated = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    if (accelerated == nullptr) return software_renderer(window);
    if (!renderer_is_software_rasteriser(accelerated)) return accelerated;
    // The OpenGL renderer made the window its own; a fresh one of the same
    // title and size takes the software renderer.
    const std::string title = SDL_GetWindowTitle(window);
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    SDL_DestroyRenderer(accelerated);
    SDL_DestroyWindow(window);
    window = window_open(title.c_str(), w, h);
    return window != nullptr ? software_renderer(window) : nullptr;
}
