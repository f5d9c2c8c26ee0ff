// A device root that cannot be made or written into stops the program at its
// start, with one line that names the folder and the system's reason.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/binary_run.h"

namespace {

constexpr int kNobody = 65534;

struct Case {
    const char* name;
    std::string root;              // below the scratch folder
    std::string folder;            // the folder the message names, below the scratch folder
    const char* cannot;            // "made" or "written"
    const char* reason;
    bool needs_permissions = false;  // only file permissions stop the writing
};

TEST(DeviceRoot, AFolderThatCannotBeMadeOrWrittenStopsTheStart) {
    const std::vector<Case> cases = {
        {"the root below a regular file", "file/root", "file/root", "made", "Not a directory"},
        {"the root is a regular file", "file", "file", "made", "Not a directory"},
        {"its documents folder is a regular file", "full", "full/My Documents", "made", "Not a directory"},
        {"the root below a folder nobody may write", "locked/root", "locked/root", "made", "Permission denied", true},
        {"the root a folder nobody may write", "locked", "locked", "written", "Permission denied", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder scratch;
        namespace fs = std::filesystem;
        std::ofstream(scratch.file("file")) << "not a folder";
        fs::create_directories(scratch.file("full"));
        std::ofstream(scratch.file("full/My Documents")) << "not a folder";
        fs::create_directories(scratch.file("locked"));
        fs::create_directories(scratch.file("frames"));
        // The root user may write anywhere: the permission cases run as an
        // unprivileged user there.
        const bool as_root = ::geteuid() == 0;
        ::chmod(scratch.path().c_str(), 0755);
        ::chmod(scratch.file("locked").c_str(), 0555);
        ::chmod(scratch.file("frames").c_str(), 0777);
        const int user = c.needs_permissions && as_root ? kNobody : -1;
        const BinaryRun run = run_tembrel({"--headless", "--fixed-step", "--frames", "3", "--capture", "1", "--capture-to",
                                           scratch.file("frames/frame-%d.png"), "--root", scratch.file(c.root)},
                                          30, user);
        ::chmod(scratch.file("locked").c_str(), 0755);
        if (run.status == 126 && user >= 0) {
            GTEST_SKIP() << "the program cannot be run as an unprivileged user here (its folders are closed to "
                            "others), and as root no permission stops a write";
        }
        ASSERT_FALSE(run.timed_out);
        EXPECT_EQ(run.status, 1) << run.err;
        const std::string line =
            "tembrel: the device folder " + scratch.file(c.folder) + " cannot be " + c.cannot + ": " + c.reason + "\n";
        EXPECT_EQ(run.err, line);
        EXPECT_FALSE(fs::exists(scratch.file("frames/frame-1.png"))) << "no frame was presented";
    }
}

}  // namespace
