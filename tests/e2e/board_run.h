// What the end-to-end tests share: a run of the real program, headless, on a
// fresh device root, with the run options of the platform (script, fixed-step
// clock, frame pictures, sound recording); the board's geometry and colour
// table as the user sees them on the 240 x 320 screen; and readers of what
// the run left behind.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/binary_run.h"
#include "support/png_reader.h"
#include "support/wav_reader.h"

struct BoardRunOptions {
    bool fixed_step = true;
    int frames = 0;                    // --frames; 0 for none
    std::string script{};              // text of the input script; "" for none
    std::vector<int> capture{};        // frames to save as pictures
    bool record = false;               // record the mixer's output
    std::vector<std::string> extra{};  // further arguments, after the others
    double timeout_seconds = 60;       // a guard against hangs only
};

// One device root and one run of the program on it. The folder and all the
// run's files go when the object goes.
class BoardDevice {
  public:
    BinaryRun run(const BoardRunOptions& options);

    std::string root() const { return folder_.path() + "/root"; }
    std::string media() const { return root() + "/Media"; }
    std::string documents() const { return root() + "/My Documents"; }
    std::string error_log() const;  // the text of Temp/ErrorLog.txt, "" when missing
    std::string frame_path(int frame) const;
    bool has_frame(int frame) const;
    RgbPicture frame(int frame) const;
    std::string recording_path() const { return folder_.file("sound.wav"); }
    WavSound recording() const { return read_wav(recording_path()); }
    // Names of the files in a host folder, sorted.
    static std::vector<std::string> files_in(const std::string& folder);

  private:
    ScratchFolder folder_;
};

// Runs several independent runs at once, each on its own device; answers the
// runs in the order of the options.
std::vector<BinaryRun> run_all(std::vector<BoardDevice>& devices, const std::vector<BoardRunOptions>& options);

// ---------------------------------------------------------------------------
// The board on the 240 x 320 screen
// ---------------------------------------------------------------------------
namespace board {

constexpr int kSlots = 12;
constexpr int kCellWidth = 80, kCellHeight = 72, kToolbarHeight = 30;
constexpr int kFaceInset = 6, kFaceWidth = 68, kFaceHeight = 60;

struct Point {
    int x, y;
};
inline Point cell_origin(int slot) { return {slot % 3 * kCellWidth, kToolbarHeight + slot / 3 * kCellHeight}; }
inline Point face_origin(int slot) {
    const Point c = cell_origin(slot);
    return {c.x + kFaceInset, c.y + kFaceInset};
}
inline Point face_centre(int slot) {
    const Point f = face_origin(slot);
    return {f.x + kFaceWidth / 2, f.y + kFaceHeight / 2};
}

// The colour of each sound kind 1..15 (packed 0x00BBGGRR); kind 0 is black.
extern const uint32_t kKindColour[16];
Rgb unpack(uint32_t packed);

// The button face as the program's data pool holds it: grey levels and
// alpha, 68 x 60.
struct FacePixel {
    int grey, alpha;
};
FacePixel face_pixel(int x, int y);

// Normal blending of colour `src` over `dst` at strength a (0..1).
Rgb blend(Rgb src, Rgb dst, double a);
// A face pixel drawn at strength a over black.
Rgb face_over_black(int fx, int fy, double a);
// The largest difference of the three channels.
int distance(Rgb a, Rgb b);

// Pixels of the face (face coordinates) from row `top` to before row
// `bottom`, spread over its whole width, its shaded rim included.
std::vector<Point> face_points(int top = 0, int bottom = kFaceHeight);
// How far slot `slot` of the picture is, at the given face pixels, from the
// colour of `kind` blended at `overlay` strength over the face drawn at 0.9
// over the black cell: the largest channel difference.
int fit_error(const RgbPicture& picture, int slot, int kind, double overlay, const std::vector<Point>& points);
// The kind (0..15) that explains the slot within `tolerance`, -1 when none does.
int infer_kind(const RgbPicture& picture, int slot, double overlay, const std::vector<Point>& points,
               int tolerance = 4);
// The same for all twelve slots over the whole face.
std::vector<int> infer_kinds(const RgbPicture& picture, double overlay = 0.5);

// "" when every pixel of the rectangle is black, else the first that is not.
std::string check_black(const RgbPicture& picture, int left, int top, int width, int height);
// "" when the rectangle shows the face stretched to its size and drawn at
// strength `a` over black, else the first pixel that does not fit.
std::string check_stretched_face(const RgbPicture& picture, int left, int top, int width, int height, double a);

// The progress bar: a light track at x 60..179, y 155..164, and over it from
// its left end the dark filled part, both drawn at 0.9 over the title.
constexpr int kBarLeft = 60, kBarTop = 155, kBarWidth = 120, kBarHeight = 10;
// The filled width on progress frame `index` (0..11) of a set of sounds.
int bar_fill(int index);
// "" when the picture shows the bar with exactly `filled` dark columns, else
// where it does not.
std::string check_progress_bar(const RgbPicture& picture, int filled);
// Pixels of the bar's rectangle that look like the bar's track or its filled part.
int bar_like_pixels(const RgbPicture& picture);
// "" when the picture shows the title image at x -37, y 60, drawn at 0.9
// (outside the bar's rectangle), else where it does not.
std::string check_title(const RgbPicture& picture);

}  // namespace board

// ---------------------------------------------------------------------------
// Sound
// ---------------------------------------------------------------------------
namespace sound {

constexpr int kSilentPeak = 16;     // below it a recording counts as silent
constexpr int kAudiblePeak = 1000;  // from it a recording counts as clearly heard

// Index of the first and one past the last sample whose magnitude reaches
// `level`; {0, 0} when none does.
struct Span {
    size_t first = 0, last = 0;
    size_t length() const { return last - first; }
};
Span audible_span(const std::vector<int16_t>& samples, int level = kSilentPeak);
// The 256-sample windows of the recording (from its start) that reach `level`.
int audible_windows(const std::vector<int16_t>& samples, int level = kSilentPeak);

// Script lines: the finger goes down at a point in frame `press` and is
// lifted in frame `release`.
std::string touch(board::Point p, int press, int release);
// Script lines that keep the run going for about a tenth of a second of real
// time from frame `frame` on, so that the mixer, which runs on the real clock
// while fixed-step frames do not wait, plays out what was started before the
// run ends: while the window is minimised the platform holds the program
// inside the frame's presentation, and headless only the script's next event
// (two frames later) brings it back. Minimising lifts the finger and keys.
std::string wait_for_the_mixer(int frame);

// One recorded run per slot, all at once: after the script `before`, the
// finger touches the slot's face centre in frame `press` and is lifted in the
// next frame; then the mixer is waited for.
struct SlotRecording {
    BinaryRun run;
    WavSound recording;
    int peak = 0;
    Span span;
    std::vector<int16_t> first_sound;  // 256 samples from the first audible one
};
std::vector<SlotRecording> survey(const std::string& before, int press);
// The slot of a survey that is heard loudest, -1 when none is clearly heard.
int loudest(const std::vector<SlotRecording>& survey);
// The 256 samples from the first audible one (fewer when the recording ends
// before), empty when nothing is heard.
std::vector<int16_t> first_sound(const std::vector<int16_t>& samples);

}  // namespace sound

// The millisecond timer as the program reads it while drawing presented frame
// `frame` of a fixed-step run: the clock starts at 0 and moves one frame
// interval per presented frame.
double fixed_step_timer_ms(int frame);
// Whether the swing counter decays while the program draws that frame.
bool swing_decays_in(int frame);
