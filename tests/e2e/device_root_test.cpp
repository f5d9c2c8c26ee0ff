// The start-up check of the device folders. A device root that cannot be made,
// or a documents folder the board cannot write its sounds into, stops the
// program at its start with one line that names the folder and the reason.
// Any other standard folder that cannot be used costs what it serves - the
// screenshots, the error log - and the program says so in one line and runs.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/binary_run.h"

namespace {

constexpr int kNobody = 65534;
namespace fs = std::filesystem;

struct Case {
    const char* name;
    std::string root;                // below the scratch folder
    std::string folder;              // the folder the line names, below the scratch folder
    const char* cannot;              // "made", "used" or "written"
    const char* reason;
    const char* without = nullptr;   // what will not work; null when the program stops
    bool needs_permissions = false;  // only file permissions stop the writing
};

// The scratch folder's places that the cases name: files where folders
// belong, folders closed to writing, links that lead out of a device folder.
void lay_out(const ScratchFolder& scratch) {
    std::ofstream(scratch.file("file")) << "not a folder";
    for (const char* folder : {"full", "locked", "frames", "away", "ro-docs/My Documents", "ro-media/Media",
                               "ro-temp/Temp", "ro-root/My Documents", "ro-root/Media", "ro-root/Temp", "file-media",
                               "file-temp", "out-media", "out-docs"}) {
        fs::create_directories(scratch.file(folder));
    }
    std::ofstream(scratch.file("full/My Documents")) << "not a folder";
    std::ofstream(scratch.file("file-media/Media")) << "not a folder";
    std::ofstream(scratch.file("file-temp/Temp")) << "not a folder";
    fs::create_directory_symlink(scratch.file("away"), scratch.file("out-media/Media"));
    fs::create_directory_symlink("../away", scratch.file("out-docs/My Documents"));
}

// The root user may write anywhere: the permission cases run as an
// unprivileged user there, who then owns the scratch folder's places.
void close_for_writing(const ScratchFolder& scratch, bool for_nobody) {
    if (for_nobody) {
        for (const auto& item : fs::recursive_directory_iterator(scratch.path())) {
            if (::lchown(item.path().c_str(), kNobody, kNobody) != 0) ADD_FAILURE() << "cannot hand over " << item.path();
        }
    }
    ::chmod(scratch.path().c_str(), 0755);
    for (const char* folder : {"locked", "ro-docs/My Documents", "ro-media/Media", "ro-temp/Temp", "ro-root"}) {
        ::chmod(scratch.file(folder).c_str(), 0555);
    }
}

void open_again(const ScratchFolder& scratch) {
    for (const char* folder : {"locked", "ro-docs/My Documents", "ro-media/Media", "ro-temp/Temp", "ro-root"}) {
        ::chmod(scratch.file(folder).c_str(), 0755);
    }
}

int screenshots_in(const std::string& folder) {
    int count = 0;
    std::error_code e;
    if (!fs::is_directory(fs::symlink_status(folder, e))) return 0;
    for (const auto& item : fs::directory_iterator(folder, e)) {
        count += item.path().filename().string().rfind("qelvot_screenshot_", 0) == 0 ? 1 : 0;
    }
    return count;
}

TEST(DeviceRoot, OnlyAMissingRootOrDocumentsFolderStopsTheStart) {
    const std::vector<Case> cases = {
        {"the root below a regular file", "file/root", "file/root", "made", "Not a directory"},
        {"the root is a regular file", "file", "file", "made", "Not a directory"},
        {"its documents folder is a regular file", "full", "full/My Documents", "made", "Not a directory"},
        {"its documents folder a link leading out", "out-docs", "out-docs/My Documents", "used",
         "it leads out of the device folder"},
        {"the root below a folder nobody may write", "locked/root", "locked/root", "made", "Permission denied",
         nullptr, true},
        {"the root an empty folder nobody may write", "locked", "locked/My Documents", "made", "Permission denied",
         nullptr, true},
        {"its documents folder read-only", "ro-docs", "ro-docs/My Documents", "written", "Permission denied", nullptr,
         true},
        {"its media folder a regular file", "file-media", "file-media/Media", "made", "Not a directory",
         "screenshots will not be saved"},
        {"its media folder a link leading out", "out-media", "out-media/Media", "used",
         "it leads out of the device folder", "screenshots will not be saved"},
        {"its media folder read-only", "ro-media", "ro-media/Media", "written", "Permission denied",
         "screenshots will not be saved", true},
        {"its temporary folder a regular file", "file-temp", "file-temp/Temp", "made", "Not a directory",
         "the error log will not be kept"},
        {"its temporary folder read-only", "ro-temp", "ro-temp/Temp", "written", "Permission denied",
         "the error log will not be kept", true},
        {"the root read-only, its folders in place", "ro-root", "ro-root", "written", "Permission denied",
         "files at the top of the device will not be saved", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder scratch;
        lay_out(scratch);
        const bool as_root = ::geteuid() == 0;
        const int user = c.needs_permissions && as_root ? kNobody : -1;
        close_for_writing(scratch, user >= 0);
        ::chmod(scratch.file("frames").c_str(), 0777);
        // Cursor up in frame 14, in the board's main loop: a screenshot.
        std::ofstream(scratch.file("frames/keys.script")) << "14 keydown 200\n15 keyup 200\n";
        const BinaryRun run = run_tembrel({"--headless", "--fixed-step", "--frames", "16", "--capture", "1",
                                           "--capture-to", scratch.file("frames/frame-%d.png"), "--script",
                                           scratch.file("frames/keys.script"), "--root", scratch.file(c.root)},
                                          30, user);
        open_again(scratch);
        if (run.status == 126 && user >= 0) {
            GTEST_SKIP() << "the program cannot be run as an unprivileged user here (its folders are closed to "
                            "others), and as root no permission stops a write";
        }
        ASSERT_FALSE(run.timed_out);
        std::string line =
            "tembrel: the device folder " + scratch.file(c.folder) + " cannot be " + c.cannot + ": " + c.reason;
        if (c.without != nullptr) line += std::string("; ") + c.without;
        EXPECT_EQ(run.err, line + "\n");
        if (c.without == nullptr) {
            EXPECT_EQ(run.status, 1);
            EXPECT_FALSE(fs::exists(scratch.file("frames/frame-1.png"))) << "no frame was presented";
            continue;
        }
        EXPECT_EQ(run.status, 0) << "a screenshot or a log line that cannot be written stops nothing";
        EXPECT_TRUE(fs::exists(scratch.file("frames/frame-1.png"))) << "the board ran";
        EXPECT_TRUE(fs::is_empty(scratch.file("away"))) << "nothing went where the link leads";
        const std::string media = scratch.file(c.root + "/Media");
        const bool media_usable = c.folder != c.root + "/Media";
        EXPECT_EQ(screenshots_in(media), media_usable ? 1 : 0) << "the screenshot lands where it can";
    }
}

}  // namespace
