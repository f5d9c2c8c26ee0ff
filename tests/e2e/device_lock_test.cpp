// One board per device folder: two boards on one folder would write and
// delete each other's sound files. A second board started on a folder in use
// says so and ends before it touches anything, and the first goes on with all
// its sounds.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "e2e/board_run.h"

namespace {

namespace fs = std::filesystem;

// Every file and folder below the root with its size and time of change.
std::vector<std::string> tree_state(const std::string& root) {
    std::vector<std::string> state;
    std::error_code ec;
    for (const auto& entry : fs::recursive_directory_iterator(root, ec)) {
        struct stat st;
        if (::stat(entry.path().c_str(), &st) != 0) continue;
        state.push_back(entry.path().string() + " " + std::to_string(st.st_size) + " " +
                        std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec));
    }
    std::sort(state.begin(), state.end());
    return state;
}

bool wait_until_exists(const std::string& path, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!fs::exists(path)) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

TEST(DeviceLock, ASecondBoardOnAFolderInUseSaysSoAndTheFirstKeepsAndPlaysAllTwelveSounds) {
    constexpr int kPress = 14;
    const std::vector<sound::SlotRecording> survey = sound::survey("", kPress);

    // The first board stops in its third progress frame, with two sound files
    // written and ten to come: minimised, it waits there for thirty events
    // of its script, a tenth of a second each. Then it plays every button in
    // turn, the mixer waited for after each.
    constexpr int kHeldFrame = 3;
    std::string script = std::to_string(kHeldFrame) + " minimise\n";
    for (int f = kHeldFrame + 1; f <= kHeldFrame + 30; ++f) script += std::to_string(f) + " move 0 0\n";
    script += std::to_string(kHeldFrame + 31) + " restore\n";
    int frame = 40;
    for (int slot = 0; slot < board::kSlots; ++slot, frame += 6) {
        script += sound::touch(board::face_centre(slot), frame, frame + 1) + sound::wait_for_the_mixer(frame + 2);
    }
    BoardDevice first;
    std::future<BinaryRun> first_run = std::async(std::launch::async, [&] {
        return first.run({.frames = frame + 4, .script = script, .capture = {kHeldFrame}, .record = true});
    });
    ASSERT_TRUE(wait_until_exists(first.frame_path(kHeldFrame), 60)) << "the first board did not come so far";
    const std::vector<std::string> before = tree_state(first.root());
    ASSERT_FALSE(before.empty());

    const BinaryRun second = run_tembrel({"--headless", "--root", first.root(), "--frames", "20"}, 30);
    const std::vector<std::string> after = tree_state(first.root());
    EXPECT_EQ(second.status, 1) << second.err;
    EXPECT_EQ(std::count(second.err.begin(), second.err.end(), '\n'), 1) << second.err;
    EXPECT_NE(second.err.find(first.root()), std::string::npos) << second.err;
    EXPECT_NE(second.err.find("in use"), std::string::npos) << second.err;
    EXPECT_EQ(after, before) << "the second board touched the folder";

    const BinaryRun run = first_run.get();
    ASSERT_EQ(run.status, 0) << run.err;
    const WavSound heard = first.recording();
    ASSERT_TRUE(heard.ok()) << heard.error;
    int audible = 0;
    for (int slot = 0; slot < board::kSlots; ++slot) {
        const std::vector<int16_t>& own = survey[slot].first_sound;
        if (own.empty()) continue;  // a silent sound
        ++audible;
        EXPECT_NE(std::search(heard.samples.begin(), heard.samples.end(), own.begin(), own.end()), heard.samples.end())
            << "slot " << slot << " did not play its own sound";
    }
    EXPECT_GE(audible, 1) << "no slot of the set is heard";
    const std::string log = first.error_log();
    EXPECT_EQ(log.find("end of program"), log.rfind("end of program")) << "one end in the log: " << log;
}

}  // namespace
