// The run options of headless runs and recordings, applied when the display
// starts: the input script, pictures of chosen frames, the fixed-step clock,
// the stop after N frames, and whether a frame that repeats the last is
// rasterised anew.
#include <cstdio>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "plat.h"
#include "plat_display_internal.h"
#include "plat_internal.h"

namespace {

// What the run options asked for.
struct RunSettings {
    bool fixed_step = false;
    int stop_after_frames = 0;
    std::set<int> capture_frames;
    std::string capture_pattern;
};
RunSettings run;

std::string read_text_file(const std::string& path, bool& ok) {
    std::vector<unsigned char> bytes;
    ok = read_host_bytes(path, bytes);
    return std::string(bytes.begin(), bytes.end());
}

bool parse_frame_list(const std::string& text, std::set<int>& out) {
    out.clear();
    std::string piece;
    std::stringstream list(text);
    while (std::getline(list, piece, ',')) {
        if (piece.empty()) return false;
        char* end = nullptr;
        const long v = std::strtol(piece.c_str(), &end, 10);
        if (*end != '\0' || v < 1 || v > 100000000) return false;
        out.insert(static_cast<int>(v));
    }
    return !out.empty();
}

std::string capture_path(int frame) {
    std::string path = run.capture_pattern;
    const std::string number = std::to_string(frame);
    for (size_t at = path.find("%d"); at != std::string::npos; at = path.find("%d", at + number.size())) {
        path.replace(at, 2, number);
    }
    return path;
}

void capture_back_buffer(int frame) {
    const int w = display.width, h = display.height;
    std::vector<unsigned char> rgba(static_cast<size_t>(w) * h * 4);
    const std::string path = capture_path(frame);
    // The pattern is the user's own host path, not a device path.
    bool ok = display_read_rgba(display.back_buffer->texture, 0, 0, w, h, rgba.data());
    FILE* f = ok ? std::fopen(path.c_str(), "wb") : nullptr;
    if (f != nullptr) {
        ok = image_write_png(f, rgba.data(), w, h);
        ok = std::fclose(f) == 0 && ok;
        if (!ok) std::remove(path.c_str());
    }
    if (!ok || f == nullptr) std::fprintf(stderr, "tembrel: cannot save frame %d as %s\n", frame, path.c_str());
}

}  // namespace

std::string run_options_apply() {
    run = RunSettings{};
    if (!plat_options.script_path.empty()) {
        bool ok = false;
        const std::string text = read_text_file(plat_options.script_path, ok);
        if (!ok) return "--script " + plat_options.script_path + ": cannot be read";
        std::vector<ScriptEvent> events;
        const std::string problem = script_parse(text, events);
        if (!problem.empty()) return "--script " + plat_options.script_path + ": " + problem;
        script_install(std::move(events));
    }
    if (!plat_options.capture_frames.empty()) {
        if (!parse_frame_list(plat_options.capture_frames, run.capture_frames)) {
            return "--capture needs frame numbers 1 or above separated by commas (" + plat_options.capture_frames + ")";
        }
        if (plat_options.capture_pattern.empty()) return "--capture needs --capture-to PATTERN";
    }
    if (!plat_options.capture_pattern.empty() && plat_options.capture_pattern.find("%d") == std::string::npos) {
        return "--capture-to needs %d in the path for the frame number (" + plat_options.capture_pattern + ")";
    }
    run.capture_pattern = plat_options.capture_pattern;
    run.stop_after_frames = plat_options.stop_after_frames;
    run.fixed_step = plat_options.fixed_step;
    frame_allow_reuse(!plat_options.draw_every_frame);
    // The fixed-step clock starts at 0, so that a headless run with it sees the
    // same times, seeds the same random numbers and draws the same frames
    // every time.
    if (run.fixed_step) plat_clock_freeze_at(0);
    return "";
}

void run_capture_presented(int frame) {
    if (run.capture_frames.count(frame) != 0) capture_back_buffer(frame);
}

bool run_step_after_frame(int frame) {
    if (run.fixed_step) plat_clock_advance(pacing_frame_interval_ms());
    return run.stop_after_frames > 0 && frame >= run.stop_after_frames;
}
