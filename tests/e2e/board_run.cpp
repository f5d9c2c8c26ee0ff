/*
 * Runs the program headless with scripted input and judges the frames and sound it leaves behind.
 * BoardDevice::run writes the script and builds the arguments, and the frame and log readers then
 * look in that same device's folders, so they are of use only after a run. The picture checks work
 * out the colours to expect from the committed pixel text and return an empty string on a match or
 * a description of the first pixel that is off. The sound helpers measure recordings, and survey
 * gathers one for each slot by running a device per slot side by side.
 */
#include "e2e/board_run.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <numbers>
#include <sstream>
#include <stdexcept>

#include "data/pixel_text_reader.h"

namespace fs = std::filesystem;

// Options left empty or at zero add no argument, so the program's own defaults apply. The extra
// arguments come last, after everything built here.
BinaryRun BoardDevice::run(const BoardRunOptions& o) {
    std::vector<std::string> args = {"--headless", "--root", root()};
    if (o.fixed_step) args.push_back("--fixed-step");
    if (o.frames > 0) args.insert(args.end(), {"--frames", std::to_string(o.frames)});
    if (!o.script.empty()) {
        const std::string path = folder_.file("input.script");
        // The stream is a temporary that closes at the end of this statement, so the script is
        // completely on disk before the program starts.
        std::ofstream(path) << o.script;
        args.insert(args.end(), {"--script", path});
    }
    if (!o.capture.empty()) {
        std::string list;
        // Joins the frame numbers with commas: 13 and 15 become 13,15. The %d in the file pattern
        // below must keep giving the names that frame_path builds, such as frame-13.png.
        for (int f : o.capture) list += (list.empty() ? "" : ",") + std::to_string(f);
        args.insert(args.end(), {"--capture", list, "--capture-to", folder_.file("frame-%d.png")});
    }
    if (o.record) args.insert(args.end(), {"--record-audio", recording_path()});
    args.insert(args.end(), o.extra.begin(), o.extra.end());
    return run_tembrel(args, o.timeout_seconds);
}

// A log that does not exist reads as an empty string, just like one with nothing in it.
std::string BoardDevice::error_log() const {
    std::ifstream file(root() + "/Temp/ErrorLog.txt");
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

std::string BoardDevice::frame_path(int frame) const { return folder_.file("frame-" + std::to_string(frame) + ".png"); }

bool BoardDevice::has_frame(int frame) const { return fs::exists(frame_path(frame)); }

RgbPicture BoardDevice::frame(int frame) const { return read_png_rgb(frame_path(frame)); }

std::vector<std::string> BoardDevice::files_in(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    // With the error code a folder that cannot be opened gives an empty list instead of an
    // exception. Directory order is unspecified, hence the sort before returning.
    for (const auto& entry : fs::directory_iterator(folder, ec)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Runs all options at once, each on the device with the same index, so no two runs share a folder.
// There may be more devices than options, but not fewer.
std::vector<BinaryRun> run_all(std::vector<BoardDevice>& devices, const std::vector<BoardRunOptions>& options) {
    if (devices.size() < options.size()) throw std::logic_error("a device for every run");
    std::vector<std::future<BinaryRun>> pending;
    for (size_t i = 0; i < options.size(); ++i) {
        // The references stay valid because the futures from std::async wait for their tasks, even
        // when an exception unwinds this function.
        pending.push_back(std::async(std::launch::async, [&devices, &options, i] { return devices[i].run(options[i]); }));
    }
    std::vector<BinaryRun> runs;
    // Collected in the order of the options, not of completion, so runs[i] belongs to options[i].
    // A run's exception is rethrown here.
    for (auto& p : pending) runs.push_back(p.get());
    return runs;
}

namespace board {

// Indexed by kind and packed 0xBBGGRR, so 0x0000FF is pure red, not blue.
const uint32_t kKindColour[16] = {
    0x000000, 0x0000FF, 0xFF0000, 0xCC6600, 0x00D7FF, 0x660033, 0xA00000, 0xFF007D,
    0xCC6699, 0x00FFFF, 0x00FF00, 0x006000, 0x33FF99, 0x007DFF, 0x009999, 0xFFFF00,
};

// Red comes from the lowest byte: 0xCC6600 gives red 0, green 102 and blue 204.
Rgb unpack(uint32_t packed) {
    return {static_cast<int>(packed & 0xFF), static_cast<int>((packed >> 8) & 0xFF), static_cast<int>((packed >> 16) & 0xFF)};
}

namespace {

// Reads and decodes the file on the first call and keeps the result. If that throws, the static
// stays unset and the next call tries again.
const pixel_text_reader::decoded_image& face_image() {
    static const pixel_text_reader::decoded_image image = [] {
        const auto text = pixel_text_reader::read_file(std::string(TEMBREL_SOURCE_DIR) + "/data/button_image_data.inc");
        if (!text) throw std::runtime_error("the button image's pixel text cannot be read");
        pixel_text_reader::decoded_image decoded = pixel_text_reader::decode_image(pixel_text_reader::parse_fragment(*text));
        if (!decoded.error.empty()) throw std::runtime_error("the button image: " + decoded.error);
        // The sampling and stretching code uses the constants as its bounds, so a picture of
        // another size would be indexed wrongly.
        if (decoded.width != kFaceWidth || decoded.height != kFaceHeight) {
            throw std::runtime_error("the button image is not 68 x 60");
        }
        return decoded;
    }();
    return image;
}

}  // namespace

FacePixel face_pixel(int x, int y) {
    const uint32_t p = face_image().at(x, y);
    // The face is grey: the three colour bytes agree, so their order does not matter.
    const int c0 = static_cast<int>(p & 0xFF), c1 = static_cast<int>((p >> 8) & 0xFF), c2 = static_cast<int>((p >> 16) & 0xFF);
    if (c0 != c1 || c1 != c2) throw std::runtime_error("the button face is not grey");
    return {c0, static_cast<int>(p >> 24)};
}

// Mixes s over d at strength a, rounding to nearest: 255 over 100 at 0.5 is 177.5 and becomes 178.
Rgb blend(Rgb s, Rgb d, double a) {
    auto mix = [a](int sc, int dc) { return static_cast<int>(std::lround(sc * a + dc * (1 - a))); };
    return {mix(s.r, d.r), mix(s.g, d.g), mix(s.b, d.b)};
}

// Black adds nothing to the mix, so the result is the grey scaled by strength and by the pixel's
// own alpha. An opaque 200 at 0.9 gives 180, and a fully transparent corner gives 0.
Rgb face_over_black(int fx, int fy, double a) {
    const FacePixel f = face_pixel(fx, fy);
    const int v = static_cast<int>(std::lround(f.grey * a * f.alpha / 255.0));
    return {v, v, v};
}

// The largest difference in a single channel, so one wrong channel cannot be averaged away by two
// good ones.
int distance(Rgb a, Rgb b) { return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)}); }

// Takes every third row from top up to but not including bottom, and every fourth column. Steps of
// four end at column 64, so the last column, 67, is added by hand to keep the right rim in the
// sample: 18 points a row.
std::vector<Point> face_points(int top, int bottom) {
    std::vector<Point> points;
    for (int y = top; y < bottom; y += 3) {
        for (int x = 0; x < kFaceWidth; x += 4) points.push_back({x, y});
        points.push_back({kFaceWidth - 1, y});
    }
    return points;
}

// Returns the worst mismatch over the points, so a kind fits only if it fits everywhere. The
// expected colour follows the drawing order: the face at 0.9 over black, then the kind's colour
// over that, including where the face is transparent.
int fit_error(const RgbPicture& picture, int slot, int kind, double overlay, const std::vector<Point>& points) {
    const Point origin = face_origin(slot);
    int error = 0;
    for (const Point& p : points) {
        const Rgb expected = blend(unpack(kKindColour[kind]), face_over_black(p.x, p.y, 0.9), overlay);
        error = std::max(error, distance(expected, picture.at(origin.x + p.x, origin.y + p.y)));
    }
    return error;
}

// Tries all sixteen colours and keeps the closest; on a tie the lower number wins. The result is
// -1 when even the closest is off by more than the tolerance, so callers can tell no match from
// kind 0.
int infer_kind(const RgbPicture& picture, int slot, double overlay, const std::vector<Point>& points, int tolerance) {
    int best = -1, best_error = 1 << 30;
    for (int kind = 0; kind < 16; ++kind) {
        const int error = fit_error(picture, slot, kind, overlay, points);
        if (error < best_error) {
            best_error = error;
            best = kind;
        }
    }
    return best_error <= tolerance ? best : -1;
}

// The result is indexed by slot, with -1 for a slot that fits no kind. The sample points are the
// same for each slot, so they are built once.
std::vector<int> infer_kinds(const RgbPicture& picture, double overlay) {
    const std::vector<Point> points = face_points();
    std::vector<int> kinds;
    for (int slot = 0; slot < kSlots; ++slot) kinds.push_back(infer_kind(picture, slot, overlay, points));
    return kinds;
}

static std::string where(int x, int y, Rgb c) {
    return std::to_string(x) + "," + std::to_string(y) + " is " + std::to_string(c.r) + "," + std::to_string(c.g) + "," +
           std::to_string(c.b);
}

std::string check_black(const RgbPicture& picture, int left, int top, int width, int height) {
    for (int y = top; y < top + height; ++y) {
        for (int x = left; x < left + width; ++x) {
            // One step per channel is let through for rounding.
            if (board::distance(picture.at(x, y), Rgb{0, 0, 0}) > 1) return where(x, y, picture.at(x, y));
        }
    }
    return "";
}

// Whichever way the stretch picks or mixes the face's pixels, each screen
// pixel lies within the range of the face pixels next to the place it maps to.
std::string check_stretched_face(const RgbPicture& picture, int left, int top, int width, int height, double a) {
    for (int dy = 0; dy < height; ++dy) {
        // Maps the screen row back to the face rows it covers and widens that by one on each side,
        // clamped to the picture; columns work the same way. For width 190, dx = 100 covers face
        // columns 35 to 36, so columns 34 to 37 are considered.
        const int y0 = std::max(0, dy * board::kFaceHeight / height - 1);
        const int y1 = std::min(board::kFaceHeight - 1, (dy + 1) * board::kFaceHeight / height + 1);
        for (int dx = 0; dx < width; ++dx) {
            const int x0 = std::max(0, dx * board::kFaceWidth / width - 1);
            const int x1 = std::min(board::kFaceWidth - 1, (dx + 1) * board::kFaceWidth / width + 1);
            int low = 255, high = 0;
            for (int fy = y0; fy <= y1; ++fy) {
                for (int fx = x0; fx <= x1; ++fx) {
                    // Red stands for all three channels because face_over_black returns a grey.
                    const int v = board::face_over_black(fx, fy, a).r;
                    low = std::min(low, v);
                    high = std::max(high, v);
                }
            }
            const Rgb c = picture.at(left + dx, top + dy);
            for (int v : {c.r, c.g, c.b}) {
                if (v < low - 3 || v > high + 3) {
                    return where(left + dx, top + dy, c) + ", not within " + std::to_string(low) + ".." +
                           std::to_string(high);
                }
            }
        }
    }
    return "";
}

int bar_fill(int index) {
    // As the board computes it, in single precision: progress index / 11 of
    // half the screen's width, truncated.
    const float progress = static_cast<float>(index) / 11.0f;
    // Index 5 gives 54.5 and so 54 pixels, and index 11 gives the full 120. Since the value is
    // truncated, a product just under a whole number loses a pixel, so changing the precision
    // could shift the result by one.
    return static_cast<int>(progress * 120.0f);
}

namespace {

// The track, 0xEEEEEE at 0.9 over whatever lies below (0..255), and the
// filled part, 0x555555 at 0.9 over the track, with room for rounding.
constexpr int kRounding = 3;
// The track lies between 214.2 and 239.7, depending on what is below it.
constexpr double kTrackLow = 0.9 * 0xEE, kTrackHigh = 0.9 * 0xEE + 0.1 * 255;
// The filled part lies between about 97.9 and 100.5. Even with kRounding added on both sides the
// two ranges stay far apart, so no pixel can count as both track and filled.
constexpr double kFilledLow = 0.9 * 0x55 + 0.1 * kTrackLow, kFilledHigh = 0.9 * 0x55 + 0.1 * kTrackHigh;

bool between(Rgb c, double low, double high) {
    for (int v : {c.r, c.g, c.b}) {
        if (v < low - kRounding || v > high + kRounding) return false;
    }
    return true;
}
bool track_pixel(Rgb c) { return between(c, kTrackLow, kTrackHigh); }
bool filled_pixel(Rgb c) { return between(c, kFilledLow, kFilledHigh); }

std::string describe(const char* what, int x, int y, Rgb c) {
    return std::string(what) + " at " + std::to_string(x) + "," + std::to_string(y) + " is " + std::to_string(c.r) +
           "," + std::to_string(c.g) + "," + std::to_string(c.b);
}

// Loaded once, like the face, but with no fixed size demanded: check_title takes its bounds from
// the picture's own width and height.
const pixel_text_reader::decoded_image& title_image() {
    static const pixel_text_reader::decoded_image image = [] {
        const auto text = pixel_text_reader::read_file(std::string(TEMBREL_SOURCE_DIR) + "/data/title_image_data.inc");
        if (!text) throw std::runtime_error("the title image's pixel text cannot be read");
        pixel_text_reader::decoded_image decoded = pixel_text_reader::decode_image(pixel_text_reader::parse_fragment(*text));
        if (!decoded.error.empty()) throw std::runtime_error("the title image: " + decoded.error);
        return decoded;
    }();
    return image;
}

}  // namespace

// The first filled columns must have the filled tone and the remaining ones the track tone. With
// 54, the columns kBarLeft to kBarLeft + 53 are filled; with 0 the whole bar is track.
std::string check_progress_bar(const RgbPicture& picture, int filled) {
    for (int y = kBarTop; y < kBarTop + kBarHeight; ++y) {
        for (int x = kBarLeft; x < kBarLeft + kBarWidth; ++x) {
            const Rgb c = picture.at(x, y);
            if (x < kBarLeft + filled ? !filled_pixel(c) : !track_pixel(c)) {
                return describe(x < kBarLeft + filled ? "filled part" : "track", x, y, c);
            }
        }
    }
    // Around it lies the title's plain dark band, which is neither.
    for (int x = kBarLeft - 1; x <= kBarLeft + kBarWidth; ++x) {
        // x runs from one column before the bar to one column after it, so this pass covers the
        // corners of the surrounding ring and the next one needs only the sides.
        for (int y : {kBarTop - 1, kBarTop + kBarHeight}) {
            const Rgb c = picture.at(x, y);
            if (track_pixel(c) || filled_pixel(c)) return describe("bar-like pixel above or below the bar", x, y, c);
        }
    }
    for (int y = kBarTop; y < kBarTop + kBarHeight; ++y) {
        for (int x : {kBarLeft - 1, kBarLeft + kBarWidth}) {
            const Rgb c = picture.at(x, y);
            if (track_pixel(c) || filled_pixel(c)) return describe("bar-like pixel beside the bar", x, y, c);
        }
    }
    return "";
}

// Counts the pixels of either tone inside the bar's rectangle, in any arrangement, so it can show
// that a bar is absent as well as present.
int bar_like_pixels(const RgbPicture& picture) {
    int count = 0;
    for (int y = kBarTop; y < kBarTop + kBarHeight; ++y) {
        for (int x = kBarLeft; x < kBarLeft + kBarWidth; ++x) {
            const Rgb c = picture.at(x, y);
            if (track_pixel(c) || filled_pixel(c)) ++count;
        }
    }
    return count;
}

std::string check_title(const RgbPicture& picture) {
    const auto& title = title_image();
    // The title starts left of the screen, so screen column 0 shows title column 37. The loops are
    // cut off at the screen's edges as well as at the title's.
    constexpr int kLeft = -37, kTop = 60;
    for (int y = kTop; y < kTop + title.height && y < picture.height; ++y) {
        for (int x = std::max(0, kLeft); x < kLeft + title.width && x < picture.width; ++x) {
            // The bar covers the title here, and its pixels are judged by check_progress_bar.
            if (x >= kBarLeft && x < kBarLeft + kBarWidth && y >= kBarTop && y < kBarTop + kBarHeight) continue;
            const uint32_t t = title.at(x - kLeft, y - kTop);
            const double a = 0.9 * static_cast<double>(t >> 24) / 255.0;
            const Rgb c = picture.at(x, y);
            const int channel[3] = {static_cast<int>(t & 0xFF), static_cast<int>((t >> 8) & 0xFF),
                                    static_cast<int>((t >> 16) & 0xFF)};
            const int seen[3] = {c.r, c.g, c.b};
            for (int i = 0; i < 3; ++i) {
                // Whatever lies below shows through at 0.1.
                const double low = channel[i] * a, high = low + 255 * (1 - a);
                if (seen[i] < low - kRounding || seen[i] > high + kRounding) return describe("title pixel", x, y, c);
            }
        }
    }
    return "";
}

}  // namespace board

namespace sound {

// Gives the stretch from the first to the last sample at or above the level; last is one past the
// end. With a level of 500, the samples 0, 900, 0, -900 give first 1 and last 4. Quiet samples in
// between are included, and silence leaves the span as constructed.
Span audible_span(const std::vector<int16_t>& samples, int level) {
    Span span;
    bool found = false;
    for (size_t i = 0; i < samples.size(); ++i) {
        // Taken as int because the magnitude of -32768 does not fit in an int16_t.
        if (std::abs(static_cast<int>(samples[i])) < level) continue;
        if (!found) span.first = i;
        found = true;
        span.last = i + 1;
    }
    return span;
}

// Counts blocks of 256 samples that reach the level. Unlike audible_span it leaves out quiet gaps
// within a sound. Blocks start at fixed multiples of 256, so a short sound that crosses a boundary
// counts twice.
int audible_windows(const std::vector<int16_t>& samples, int level) {
    int windows = 0;
    for (size_t at = 0; at < samples.size(); at += 256) {
        if (peak_of(samples, at, at + 256) >= level) ++windows;
    }
    return windows;
}

// The move is written before the press of the same frame, so the press lands at p and not at the
// pointer's previous place. Each line ends in a newline, which lets scripts be joined by plain
// concatenation.
std::string touch(board::Point p, int press, int release) {
    return std::to_string(press) + " move " + std::to_string(p.x) + " " + std::to_string(p.y) + "\n" +
           std::to_string(press) + " press 1\n" + std::to_string(release) + " release 1\n";
}

std::string wait_for_the_mixer(int frame) {
    return std::to_string(frame) + " minimise\n" + std::to_string(frame + 2) + " restore\n";
}

// Touches each slot's face in a run of its own and returns the recordings in slot order. The text
// in before is joined directly to the touch, so unless it is empty it must end in a newline.
std::vector<SlotRecording> survey(const std::string& before, int press) {
    std::vector<BoardDevice> devices(board::kSlots);
    std::vector<BoardRunOptions> options;
    for (int slot = 0; slot < board::kSlots; ++slot) {
        // With press = 10 the finger lifts at 11, the window is minimised at 12 and restored at
        // 14, and the run lasts 15 frames. A later step in the script needs a longer run.
        options.push_back({.frames = press + 5,
                           .script = before + touch(board::face_centre(slot), press, press + 1) +
                                     wait_for_the_mixer(press + 2),
                           .record = true});
    }
    std::vector<BinaryRun> runs = run_all(devices, options);
    std::vector<SlotRecording> recordings;
    for (int slot = 0; slot < board::kSlots; ++slot) {
        SlotRecording r;
        // The run is handed back with its recording and its status is not judged here; that is
        // left to the caller.
        r.run = runs[slot];
        r.recording = devices[slot].recording();
        r.peak = peak_of(r.recording.samples);
        r.span = audible_span(r.recording.samples);
        r.first_sound = first_sound(r.recording.samples);
        recordings.push_back(std::move(r));
    }
    return recordings;
}

// Returns the slot with the highest peak, or -1 when none reaches kAudiblePeak. The strict
// comparison keeps the lowest slot when peaks are equal.
int loudest(const std::vector<SlotRecording>& survey) {
    int best = -1;
    for (size_t slot = 0; slot < survey.size(); ++slot) {
        const int peak = survey[slot].peak;
        if (peak >= kAudiblePeak && (best < 0 || peak > survey[static_cast<size_t>(best)].peak)) {
            best = static_cast<int>(slot);
        }
    }
    return best;
}

// Copies at most 256 samples from the first audible one on, so recordings can be compared even if
// their sounds start at different times. The copy is shorter near the end of the recording and
// empty for silence.
std::vector<int16_t> first_sound(const std::vector<int16_t>& samples) {
    const Span span = audible_span(samples);
    if (span.length() == 0) return {};
    const size_t end = std::min(samples.size(), span.first + 256);
    return std::vector<int16_t>(samples.begin() + static_cast<long>(span.first), samples.begin() + static_cast<long>(end));
}

}  // namespace sound

// Frames count from 1 and the first is at time 0, so frame 7 is at 100 ms.
double fixed_step_timer_ms(int frame) { return (frame - 1) * (1000.0 / 60.0); }

bool swing_decays_in(int frame) {
    return std::sin(fixed_step_timer_ms(frame) * std::numbers::pi / 180.0) > 0.99;
}
