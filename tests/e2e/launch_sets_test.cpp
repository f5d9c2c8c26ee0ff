// The set a board starts with comes from its launch: on the real clock every
// launch seeds its random numbers from another timer count and so makes
// another set, while on the fixed-step clock every launch makes the same one.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "e2e/board_run.h"

namespace {

constexpr int kReadyFrame = 13;  // the main loop's first frame
constexpr int kLaunches = 8;

struct Launch {
    std::vector<int> kinds;  // the kind of each slot as the picture shows it
    std::string picture;     // the bytes of the frame's picture
};

// One launch after the other (never two at once: launches in the same
// millisecond may well read the same count, as on the device).
std::vector<Launch> launch(bool fixed_step) {
    std::vector<Launch> launches;
    for (int i = 0; i < kLaunches; ++i) {
        BoardDevice device;
        const BinaryRun run = device.run(
            {.fixed_step = fixed_step, .frames = kReadyFrame, .capture = {kReadyFrame}, .timeout_seconds = 30});
        EXPECT_EQ(run.status, 0) << run.err;
        const RgbPicture picture = device.frame(kReadyFrame);
        EXPECT_TRUE(picture.ok()) << picture.error;
        if (!picture.ok()) return launches;
        const std::vector<int> kinds = board::infer_kinds(picture);
        for (int slot = 0; slot < board::kSlots; ++slot) {
            EXPECT_GE(kinds[slot], 1) << "launch " << i << ", slot " << slot;
        }
        launches.push_back({kinds, file_bytes(device.frame_path(kReadyFrame))});
    }
    return launches;
}

std::string describe(const std::vector<int>& kinds) {
    std::string text;
    for (int k : kinds) text += (text.empty() ? "" : ",") + std::to_string(k);
    return text;
}

TEST(LaunchSets, EveryLaunchOnTheRealClockMakesAnotherSet) {
    const std::vector<Launch> launches = launch(false);
    ASSERT_EQ(launches.size(), static_cast<size_t>(kLaunches));
    std::set<std::vector<int>> sets;
    std::set<std::string> pictures;
    std::string seen;
    for (const Launch& l : launches) {
        sets.insert(l.kinds);
        pictures.insert(l.picture);
        seen += " [" + describe(l.kinds) + "]";
    }
    EXPECT_EQ(sets.size(), static_cast<size_t>(kLaunches)) << "sets:" << seen;
    EXPECT_EQ(pictures.size(), static_cast<size_t>(kLaunches));
}

TEST(LaunchSets, EveryLaunchOnTheFixedStepClockMakesTheSameSet) {
    const std::vector<Launch> launches = launch(true);
    ASSERT_EQ(launches.size(), static_cast<size_t>(kLaunches));
    for (size_t i = 1; i < launches.size(); ++i) {
        EXPECT_EQ(launches[i].kinds, launches[0].kinds) << "launch " << i;
        EXPECT_TRUE(launches[i].picture == launches[0].picture) << "launch " << i << "'s picture differs";
    }
}

}  // namespace
