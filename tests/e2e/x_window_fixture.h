// What the tests of the real program in a real X window share: an X server
// of the test's own with the program on it, waiting for the board's main loop,
// clicks at back-buffer points, the frame clock that tells how far the
// program has come, the screen's pixels over the window, and the orderly end.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/board_run.h"
#include "e2e/x_session.h"

namespace xwindow {

constexpr int kReadyFrame = 13;  // the main loop's first frame
inline const std::string kEndTrace = "end of program: 0000 success";

// Frame 13, then every fifth frame: which of these pictures exist tells how
// far the program has come.
constexpr int kClockStep = 5, kClockEnd = 10000;
inline std::string frame_clock() {
    std::string list = std::to_string(kReadyFrame);
    for (int f = 15; f <= kClockEnd; f += kClockStep) list += "," + std::to_string(f);
    return list;
}

// The samples of a recording that is still being made: the mixer appends a
// block, then updates the sizes in the header, so the file may have grown
// past what the header says while it is read. Empty until there is a header.
inline std::vector<int16_t> recorded_so_far(const std::string& path) {
    constexpr size_t kHeader = 44, kDataSize = 40;
    std::ifstream file(path, std::ios::binary);
    std::string bytes;
    bytes.resize(kHeader);
    if (!file.read(bytes.data(), static_cast<std::streamsize>(kHeader))) return {};
    uint32_t size = 0;
    for (int i = 3; i >= 0; --i) size = (size << 8) | static_cast<unsigned char>(bytes[kDataSize + static_cast<size_t>(i)]);
    std::vector<int16_t> samples(size / 2);
    file.read(reinterpret_cast<char*>(samples.data()), static_cast<std::streamsize>(samples.size() * 2));
    samples.resize(static_cast<size_t>(file.gcount()) / 2);
    return samples;
}

class XWindow : public ::testing::Test {
  public:
    // An X server with a screen of the size, and the program on it with the
    // options, saving the pictures of `frames` (frame 13 among them). Waits
    // until the board's main loop runs, when the picture of its first frame
    // has been written whole, and finds the window: only then, as SDL may
    // make the window anew for its renderer.
    void start(const std::vector<std::string>& options, int width = 1024, int height = 768,
               const std::string& frames = std::to_string(kReadyFrame)) {
        start_server(width, height);
        if (HasFatalFailure()) return;
        start_program(options, frames);
    }
    void start_server(int width = 1024, int height = 768) {
        x_ = std::make_unique<XServer>(width, height);
        ASSERT_TRUE(x_->ok()) << x_->problem();
    }
    // The program on the server started before.
    void start_program(const std::vector<std::string>& options, const std::string& frames = std::to_string(kReadyFrame)) {
        std::vector<std::string> args = options;
        args.insert(args.end(), {"--capture", frames, "--capture-to", "@/frame-%d.png"});
        program_ = std::make_unique<XProgram>(*x_, args);
        ASSERT_TRUE(wait_until(60, [&] { return read_png_rgb(frame_file(kReadyFrame)).ok() || !program_->running(); }));
        ASSERT_TRUE(program_->running()) << program_->finish(0).err;
        window_ = program_->wait_for_window(60);
        ASSERT_NE(window_, 0u) << "no window; " << program_->finish(0).err;
    }
    // The program on a fresh server with the frame clock, the pointer out of
    // its way; answers the picture of the board's first frame.
    RgbPicture start_with_frame_clock() {
        start({}, 1024, 768, frame_clock());
        if (HasFatalFailure()) return {};
        const RgbPicture board = read_png_rgb(frame_file(kReadyFrame));
        EXPECT_TRUE(board.ok()) << board.error;
        // The pointer away from the window, so that its image is not in the way.
        EXPECT_EQ(x_->xdotool("mousemove --sync 0 0"), 0);
        return board;
    }
    // On the fixed-step clock the program makes the same sounds in a window
    // as headless: a headless survey of the first set finds the slot heard
    // loudest when touched in frame `press` (-1 when none is heard).
    static int loudest_slot(int press) { return sound::loudest(sound::survey("", press)); }
    std::string frame_file(int frame) const { return program_->file("frame-" + std::to_string(frame) + ".png"); }
    int scale() const { return window_size(x_->connection(), window_).width / 240; }
    // A press and its release at a back-buffer point, sent at once.
    void click(board::Point p, int button) {
        const int s = scale();
        ASSERT_GE(s, 1);
        ASSERT_EQ(x_->xdotool("mousemove --sync --window " + std::to_string(window_) + " " + std::to_string(p.x * s + s / 2) +
                              " " + std::to_string(p.y * s + s / 2) + " click " + std::to_string(button)),
                  0);
    }
    // The end the orderly way: status 0, the trace line, no complaint of X.
    void expect_orderly_end(const BinaryRun& run) {
        ASSERT_FALSE(run.timed_out) << "the program did not end";
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err.find("X Error"), std::string::npos) << run.err;
        std::ifstream log(program_->root() + "/Temp/ErrorLog.txt");
        std::ostringstream text;
        text << log.rdbuf();
        EXPECT_NE(text.str().find(kEndTrace), std::string::npos) << text.str();
    }

    // The highest frame of the frame clock whose picture exists.
    int newest_frame() const {
        int newest = 0;
        for (int f = 15; f <= kClockEnd && file_exists(frame_file(f)); f += kClockStep) newest = f;
        return newest;
    }
    // Waits until the program is held: no picture of the frame clock comes
    // for a while that a slow machine takes for five frames many times over.
    // Answers the newest frame then (0 before frame 15), -1 when it went on
    // presenting frames.
    int wait_until_held() {
        int held_at = -1;
        wait_until(30, [&] {
            const int before = newest_frame();
            if (!wait_until(1.5, [&] { return newest_frame() != before; })) {
                held_at = before;
                return true;
            }
            return false;
        });
        return held_at;
    }
    // Waits until the program presents frames after `frame` again.
    bool wait_until_going_on(int frame) {
        return wait_until(10, [&] { return newest_frame() > frame + kClockStep; });
    }
    bool focus(XWindowId window) { return x_->xdotool("windowfocus --sync " + std::to_string(window)) == 0; }
    // A window of plain colour over part of `below` (x, y, width and height in
    // its pixels), given the focus.
    XWindowId cover_window(XWindowId below, int x, int y, int width, int height) {
        return cover_with_focus(x_->connection(), below, x, y, width, height);
    }
    void remove_window(XWindowId window) { destroy_window(x_->connection(), window); }
    RgbPicture screen_over(XWindowId window) { return screen_picture(x_->connection(), window); }
    // Screen pixels that differ from the board picture, scaled to the window.
    int differences(const RgbPicture& screen, const RgbPicture& board) const {
        const int s = screen.width / board.width;
        if (s < 1 || screen.height != board.height * s) return -1;
        int count = 0;
        for (int y = 0; y < screen.height; ++y) {
            for (int x = 0; x < screen.width; ++x) count += board::distance(screen.at(x, y), board.at(x / s, y / s)) > 2;
        }
        return count;
    }

    // Waits until the screen over the window shows the board picture; answers
    // how many pixels still differ after `seconds` (-1: none could be read).
    int differences_within(double seconds, const RgbPicture& board) {
        int left = -1;
        wait_until(seconds, [&] {
            const RgbPicture now = screen_over(window_);
            left = now.ok() ? differences(now, board) : -1;
            return left == 0;
        });
        return left;
    }

    std::unique_ptr<XServer> x_;
    std::unique_ptr<XProgram> program_;
    XWindowId window_ = 0;
};

}  // namespace xwindow
