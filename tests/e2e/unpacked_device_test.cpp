// The whole board on a device folder unpacked from someone else: sound file
// names that are links leading out of it, /dev/zero behind a link, a FIFO
// where a sound file goes, the media folder and the error log leading out.
// The board runs its frames and ends by itself, and nothing outside the
// device folder changes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "e2e/board_run.h"

namespace {

namespace fs = std::filesystem;

// Every name below the folder with its kind, size, time and bytes.
std::vector<std::string> everything_in(const std::string& folder) {
    std::vector<std::string> lines;
    for (const auto& item : fs::recursive_directory_iterator(folder)) {
        struct stat st {};
        ::lstat(item.path().c_str(), &st);
        std::string line = item.path().string() + " " + std::to_string(st.st_mode) + " " + std::to_string(st.st_size) +
                           " " + std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec);
        if (S_ISREG(st.st_mode)) line += " " + file_bytes(item.path().string());
        lines.push_back(line);
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

TEST(UnpackedDevice, LinksAndAFifoLeadTheBoardNowhereAndStopNothing) {
    BoardDevice device;
    ScratchFolder outside;
    std::ofstream(outside.file("victim.wav")) << "a file of the user's, not a sound";
    std::ofstream(outside.file("log.txt")) << "someone else's log\n";
    fs::create_directories(outside.file("pictures"));

    const std::string docs = device.documents();
    for (const std::string& folder : {docs, device.root() + "/Temp"}) fs::create_directories(folder);
    fs::create_symlink(outside.file("victim.wav"), docs + "/sound0.wav");
    fs::create_symlink(fs::relative(outside.file("victim.wav"), docs), docs + "/sound1.wav");
    fs::create_symlink("/dev/zero", docs + "/sound2.wav");
    ASSERT_EQ(::mkfifo((docs + "/sound3.wav").c_str(), 0644), 0);
    // A link that stays inside is followed: the sound is written where it leads.
    fs::create_symlink("../Temp/kept.wav", docs + "/sound4.wav");
    fs::create_directory_symlink(outside.file("pictures"), device.media());
    fs::create_symlink(outside.file("log.txt"), device.root() + "/Temp/ErrorLog.txt");
    const std::vector<std::string> before = everything_in(outside.path());

    BoardRunOptions options;
    options.frames = 30;
    options.script = "14 keydown 200\n15 keyup 200\n";  // a screenshot into the media folder
    options.timeout_seconds = 60;
    const BinaryRun run = device.run(options);

    ASSERT_FALSE(run.timed_out) << "the board blocked";
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "tembrel: the device folder " + device.media() +
                           " cannot be used: it leads out of the device folder; screenshots will not be saved\n");
    EXPECT_EQ(everything_in(outside.path()), before) << "something outside the device folder changed";
    // The refused names stay as they were; the followed link is loaded and
    // deleted as a sound file is, and the file it led to holds the sound.
    EXPECT_EQ(BoardDevice::files_in(docs),
              (std::vector<std::string>{"sound0.wav", "sound1.wav", "sound2.wav", "sound3.wav"}));
    EXPECT_TRUE(fs::is_fifo(docs + "/sound3.wav"));
    EXPECT_EQ(file_bytes(device.root() + "/Temp/kept.wav").substr(0, 4), "RIFF");
}

}  // namespace
