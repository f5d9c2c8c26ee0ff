// The real program in a real X window (Xvfb), driven as a user and the
// desktop drive it: quick clicks from xdotool, the window manager's close, a
// window destroyed by another program, a window uncovered while the program
// is held, and the scale the window opens at on small and large screens.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/board_run.h"
#include "e2e/x_session.h"

namespace {

constexpr int kReadyFrame = 13;  // the main loop's first frame
const std::string kEndTrace = "end of program: 0000 success";

// Frame 13, then every fifth frame: which of these pictures exist tells how
// far the program has come.
constexpr int kClockStep = 5, kClockEnd = 10000;
std::string frame_clock() {
    std::string list = std::to_string(kReadyFrame);
    for (int f = 15; f <= kClockEnd; f += kClockStep) list += "," + std::to_string(f);
    return list;
}

// The samples of a recording that is still being made: the mixer appends a
// block, then updates the sizes in the header, so the file may have grown
// past what the header says while it is read. Empty until there is a header.
std::vector<int16_t> recorded_so_far(const std::string& path) {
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
        x_ = std::make_unique<XServer>(width, height);
        ASSERT_TRUE(x_->ok()) << x_->problem();
        std::vector<std::string> args = options;
        args.insert(args.end(), {"--capture", frames, "--capture-to", "@/frame-%d.png"});
        program_ = std::make_unique<XProgram>(*x_, args);
        ASSERT_TRUE(wait_until(60, [&] { return read_png_rgb(frame_file(kReadyFrame)).ok() || !program_->running(); }));
        ASSERT_TRUE(program_->running()) << program_->finish(0).err;
        window_ = program_->wait_for_window(60);
        ASSERT_NE(window_, 0u) << "no window; " << program_->finish(0).err;
    }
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

    std::unique_ptr<XServer> x_;
    std::unique_ptr<XProgram> program_;
    XWindowId window_ = 0;
};

TEST_F(XWindow, AQuickClickOnABoardButtonPlaysItsSound) {
    // On the fixed-step clock the program makes the same sounds in a window
    // as headless: a headless survey finds a slot that is heard.
    constexpr int kPress = 14;
    const std::vector<sound::SlotRecording> survey = sound::survey("", kPress);
    const int loud = sound::loudest(survey);
    ASSERT_GE(loud, 0) << "no slot is heard";

    start({"--fixed-step", "--record-audio", "@/sound.wav"});
    if (HasFatalFailure()) return;
    click(board::face_centre(loud), 1);
    // Wait until the sound is in the recording and has ended.
    const std::string recording = program_->file("sound.wav");
    auto played = [&] {
        const std::vector<int16_t> samples = recorded_so_far(recording);
        if (peak_of(samples) < sound::kAudiblePeak) return false;
        return samples.size() > sound::audible_span(samples).last + 2205;
    };
    EXPECT_TRUE(wait_until(60, played)) << "the click was not heard";
    ask_to_close(x_->connection(), window_);
    expect_orderly_end(program_->finish(30));

    const WavSound heard = read_wav(recording);
    ASSERT_TRUE(heard.ok()) << heard.error;
    EXPECT_LE(sound::audible_span(heard.samples).length(), 256u) << "played once";
    EXPECT_EQ(sound::first_sound(heard.samples), survey[loud].first_sound) << "the slot's own sound";
}

TEST_F(XWindow, QuickClicksTheWindowManagersCloseAndADestroyedWindowEndTheProgramInTheOrderlyWay) {
    struct Case {
        const char* name;
        std::function<void(XWindow&)> act;
    };
    const Case cases[] = {
        {"a quick click on the quit button", [](XWindow& t) { t.click({20, 15}, 1); }},
        {"a quick right click", [](XWindow& t) { t.click({120, 200}, 3); }},
        {"the window manager's close", [](XWindow& t) { ask_to_close(t.x_->connection(), t.window_); }},
        {"the window destroyed by another program",
         [](XWindow& t) { EXPECT_EQ(t.x_->xdotool("windowclose " + std::to_string(t.window_)), 0); }},
        // Hidden, the window holds the program inside the frame, where it
        // draws nothing: the window system's message tells it.
        {"the window destroyed while hidden",
         [](XWindow& t) {
             EXPECT_EQ(t.x_->xdotool("windowunmap --sync " + std::to_string(t.window_)), 0);
             EXPECT_EQ(t.x_->xdotool("windowclose " + std::to_string(t.window_)), 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start({});
        if (HasFatalFailure()) return;
        c.act(*this);
        expect_orderly_end(program_->finish(30));
        program_.reset();
        x_.reset();
    }
}

TEST_F(XWindow, AWindowUncoveredWhileTheProgramIsHeldShowsTheBoardAgain) {
    start({}, 1024, 768, frame_clock());
    if (HasFatalFailure()) return;
    const RgbPicture board = read_png_rgb(frame_file(kReadyFrame));
    ASSERT_TRUE(board.ok()) << board.error;
    // The pointer away from the window, so that its image is not in the way.
    ASSERT_EQ(x_->xdotool("mousemove --sync 0 0"), 0);

    // Another window takes the focus and covers part of the board: the
    // program is then held inside the frame, presenting nothing.
    ASSERT_TRUE(focus(window_));
    const XWindowId cover = cover_window(window_, 40, 100, 300, 300);
    ASSERT_NE(cover, 0u);
    int held_at = 0;
    ASSERT_TRUE(wait_until(30, [&] {
        const int before = newest_frame();
        // Held when no picture comes for a while that a slow machine takes
        // for five frames many times over.
        if (!wait_until(1.5, [&] { return newest_frame() != before; })) {
            held_at = before;
            return true;
        }
        return false;
    })) << "the program went on presenting frames";
    const RgbPicture covered = screen_over(window_);
    ASSERT_TRUE(covered.ok()) << covered.error;
    EXPECT_GT(differences(covered, board), 0) << "the cover is over the board";

    // Uncovered, the board shows again while the program is still held.
    remove_window(cover);
    int left = -1;
    EXPECT_TRUE(wait_until(10, [&] {
        const RgbPicture now = screen_over(window_);
        left = now.ok() ? differences(now, board) : -1;
        return left == 0;
    })) << left << " pixels differ from the board";
    EXPECT_EQ(newest_frame(), held_at) << "still held";

    ask_to_close(x_->connection(), window_);
    expect_orderly_end(program_->finish(30));
}

TEST_F(XWindow, TheWindowOpensAtTheLargestScaleUpToTwoThatFitsTheScreen) {
    struct Case {
        int screen_width, screen_height;
        std::vector<std::string> options;
        int scale;
        bool lowered;  // a line on standard error says the asked scale was lowered
    };
    const Case cases[] = {
        {1024, 768, {}, 2, false},
        {640, 480, {}, 1, false},
        {1920, 1200, {}, 2, false},
        {1024, 768, {"--scale", "3"}, 2, true},
        {1920, 1200, {"--scale", "3"}, 3, false},
        {1920, 1200, {"--scale", "5"}, 3, true},
        {640, 480, {"--scale", "2"}, 1, true},
        {200, 200, {}, 1, false},
    };
    for (const Case& c : cases) {
        std::string name = std::to_string(c.screen_width) + " x " + std::to_string(c.screen_height);
        for (const std::string& o : c.options) name += " " + o;
        SCOPED_TRACE(name);
        start(c.options, c.screen_width, c.screen_height);
        if (HasFatalFailure()) return;
        const Size size = window_size(x_->connection(), window_);
        EXPECT_EQ(size.width, 240 * c.scale);
        EXPECT_EQ(size.height, 320 * c.scale);
        ask_to_close(x_->connection(), window_);
        const BinaryRun run = program_->finish(30);
        expect_orderly_end(run);
        std::vector<std::string> said;
        std::istringstream lines(run.err);
        for (std::string line; std::getline(lines, line);) {
            if (line.find("scale") != std::string::npos) said.push_back(line);
        }
        ASSERT_EQ(said.size(), c.lowered ? 1u : 0u) << run.err;
        if (c.lowered) {
            const std::string area = std::to_string(c.screen_width) + " x " + std::to_string(c.screen_height);
            EXPECT_NE(said[0].find(area), std::string::npos) << said[0];
            EXPECT_NE(said[0].find("scale " + std::to_string(c.scale) + " instead"), std::string::npos) << said[0];
        }
        program_.reset();
        x_.reset();
    }
}

}  // namespace
