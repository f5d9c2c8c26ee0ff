// The binary's own words about its command line: --help prints the platform's
// usage text and ends, and a broken option is named before the same text;
// neither run touches the device root.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/plat_internal.h"
#include "support/binary_run.h"

namespace {

TEST(CommandLine, HelpPrintsTheUsageTextAndStartsNothing) {
    ScratchFolder folder;
    const std::string root = folder.file("root");
    // --help wins wherever it stands, even after an option that is broken.
    const BinaryRun run = run_tembrel({"--root", root, "--frames", "0", "--help"}, 30);
    ASSERT_FALSE(run.timed_out);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, plat_usage_text());
    EXPECT_EQ(run.err, "");
    EXPECT_FALSE(std::filesystem::exists(root));
}

TEST(CommandLine, ABrokenOptionIsNamedBeforeTheUsageText) {
    ScratchFolder folder;
    const std::string root = folder.file("root");
    const BinaryRun run = run_tembrel({"--root", root, "--headles"}, 30);
    ASSERT_FALSE(run.timed_out);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "tembrel: unknown option --headles\n" + plat_usage_text());
    EXPECT_EQ(run.out, "");
    EXPECT_FALSE(std::filesystem::exists(root));
}

}  // namespace
