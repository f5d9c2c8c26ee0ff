// The real program in a real X window (Xvfb), driven as a user and the
// desktop drive it: quick clicks from xdotool, the window manager's close and
// a window destroyed by another program.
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

class XWindow : public ::testing::Test {
  public:
    // An X server with a screen of the size, and the program on it with the
    // options, saving the pictures of `frames` (frame 13 among them); waits
    // for its window.
    void start(const std::vector<std::string>& options, int width = 1024, int height = 768,
               const std::string& frames = std::to_string(kReadyFrame)) {
        x_ = std::make_unique<XServer>(width, height);
        ASSERT_TRUE(x_->ok()) << x_->problem();
        std::vector<std::string> args = options;
        args.insert(args.end(), {"--capture", frames, "--capture-to", "@/frame-%d.png"});
        program_ = std::make_unique<XProgram>(*x_, args);
        window_ = program_->wait_for_window(60);
        ASSERT_NE(window_, 0u) << "no window; " << program_->finish(0).err;
    }
    // Waits until the board's main loop runs: the picture of its first frame
    // has been written whole.
    void wait_for_the_board() {
        ASSERT_TRUE(wait_until(60, [&] { return read_png_rgb(frame_file(kReadyFrame)).ok() || !program_->running(); }));
        ASSERT_TRUE(program_->running()) << program_->finish(0).err;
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
    wait_for_the_board();
    click(board::face_centre(loud), 1);
    // The recording is a whole WAV file after every block the mixer makes:
    // wait until the sound is in it and has ended.
    const std::string recording = program_->file("sound.wav");
    auto played = [&] {
        const WavSound heard = read_wav(recording);
        if (!heard.ok() || peak_of(heard.samples) < sound::kAudiblePeak) return false;
        return heard.samples.size() > sound::audible_span(heard.samples).last + 2205;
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
        wait_for_the_board();
        c.act(*this);
        expect_orderly_end(program_->finish(30));
        program_.reset();
        x_.reset();
    }
}

}  // namespace
