// Links and special files in the device folder. A folder unpacked from
// someone else may hold links that lead out of it, FIFOs, sockets and device
// nodes: every file operation of the platform refuses them as it refuses a
// missing file, without blocking and without touching anything outside the
// root, while a link that stays inside the root is followed. The tables run
// on the kernel's openat2 and again on the walk a segment at a time that
// stands in for it on older kernels.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/plat_device_fs.h"
#include "platform/plat_internal.h"
#include "support/binary_run.h"
#include "support/display_fixture.h"
#include "support/wav_writer.h"
#include "synth/sfx_presets.h"
#include "synth/sfx_wav.h"

namespace fs = std::filesystem;

namespace {

// What an operation answered and the error code it left; not finished when
// it was still waiting after the child's time was up.
struct Outcome {
    bool finished = false;
    int answer = INT_MIN;
    int error_code = 0;
    bool operator==(const Outcome&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Outcome& o) {
    if (!o.finished) return out << "{still waiting}";
    return out << "{answer " << o.answer << ", error " << o.error_code << "}";
}

constexpr int kProgramEnded = INT_MIN + 1;

// Runs the operation in a child process that is killed when it has not
// answered within ten seconds, so that an open waiting for a FIFO's other end
// fails its row instead of hanging the suite.
Outcome in_child(const std::function<int()>& operation) {
    int report[2];
    if (::pipe(report) != 0) return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(report[0]);
        Outcome o;
        plat_error_code = 0;
        try {
            o.answer = operation();
        } catch (const ProgramEnded&) {
            o.answer = kProgramEnded;
        }
        o.error_code = plat_error_code;
        o.finished = true;
        const bool sent = ::write(report[1], &o, sizeof o) == static_cast<ssize_t>(sizeof o);
        ::_exit(sent ? 0 : 1);
    }
    ::close(report[1]);
    Outcome o;
    pollfd ready{report[0], POLLIN, 0};
    if (pid > 0 && ::poll(&ready, 1, 10000) == 1 && ::read(report[0], &o, sizeof o) != static_cast<ssize_t>(sizeof o)) {
        o = Outcome{};
    }
    ::close(report[0]);
    if (pid > 0) {
        if (!o.finished) ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
    }
    return o;
}

// The content each kind of file holds wherever it lies, so that an operation
// that reached it anywhere would succeed.
std::string file_of_kind(const std::string& extension) {
    if (extension == ".wav") return wav_writer::wav_file(wav_writer::tone(441, 440.0, 8000));
    if (extension == ".png") {
        TestImage image;
        image.width = image.height = 16;
        image.rgba.assign(16 * 16 * 4, 255);
        return png_bytes(image);
    }
    if (extension == ".obj") return "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";
    return std::string(105, '\0');  // a settings file
}

const char* const kKinds[] = {".wav", ".png", ".obj", ".set"};

struct Operation {
    const char* what;
    const char* extension;
    bool makes_files;  // on a missing file it would make one
    std::function<int(const PlatStr&)> run;
};

const std::vector<Operation>& operations() {
    static const std::vector<Operation> all = {
        {"exists", ".wav", false, [](const PlatStr& p) { return plat_file_exists(p); }},
        {"read through a channel", ".wav", false,
         [](const PlatStr& p) { return plat_open_file(0, p, 1) == 1 ? plat_read_u8(0) : 0; }},
        {"the settings reader", ".set", false,
         [](const PlatStr& p) { return read_sfx_settings_file(p).length > 0 ? 1 : 0; }},
        {"sound load", ".wav", false, [](const PlatStr& p) { return plat_load_sound(p, 5, 1); }},
        {"image load", ".png", false, [](const PlatStr& p) { return plat_load_sprite(p, 7); }},
        {"font load", ".png", false, [](const PlatStr& p) { return plat_load_font(p, 3); }},
        {"object file load", ".obj", false, [](const PlatStr& p) { return plat_load_object(p, 4.0f); }},
        {"write through a channel", ".wav", true,
         [](const PlatStr& p) {
             if (plat_open_file(0, p, 0) == 0) return 0;
             plat_write_text(0, PlatStr("written"));
             plat_close_file(0);
             return 1;
         }},
        {"append through a channel", ".wav", true,
         [](const PlatStr& p) {
             if (plat_open_file(0, p, -1) == 0) return 0;
             plat_write_text(0, PlatStr("appended"));
             plat_close_file(0);
             return 1;
         }},
        {"sound write", ".wav", true,
         [](const PlatStr& p) { return write_sound_file(preset_sound_params(1), p); }},
        {"screenshot", ".png", true, [](const PlatStr& p) { return plat_save_screenshot(p); }},
        {"delete", ".wav", false, [](const PlatStr& p) { return plat_delete_file(p); }},
    };
    return all;
}

struct Entry {
    const char* what;
    const char* path;  // the device path without the file kind's extension
    bool followed;     // a link that stays inside: it leads to /Temp/real
};

// What lies in a host folder, with every file's bytes and times: whatever
// touched any of it shows.
std::vector<std::string> contents(const std::string& folder) {
    struct stat top {};
    ::lstat(folder.c_str(), &top);
    std::vector<std::string> lines = {"folder time " + std::to_string(top.st_mtim.tv_sec) + "." +
                                      std::to_string(top.st_mtim.tv_nsec)};
    std::error_code e;
    for (const auto& item : fs::recursive_directory_iterator(folder, e)) {
        struct stat st {};
        ::lstat(item.path().c_str(), &st);
        std::string line = fs::relative(item.path(), folder).string() + " mode " + std::to_string(st.st_mode) +
                           " size " + std::to_string(st.st_size) + " time " + std::to_string(st.st_mtim.tv_sec) + "." +
                           std::to_string(st.st_mtim.tv_nsec);
        if (S_ISREG(st.st_mode)) line += " bytes " + file_bytes(item.path().string());
        lines.push_back(line);
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

class DeviceLinks : public DisplayTest {
  protected:
    void SetUp() override {
        DisplayTest::SetUp();
        if (HasFatalFailure()) return;
        outside = root + "-outside";
    }
    void TearDown() override {
        plat_test_walk_without_openat2(false);
        std::error_code ignored;
        fs::remove_all(outside, ignored);
        DisplayTest::TearDown();
    }

    void link(const std::string& target, const std::string& below_root) {
        ASSERT_EQ(::symlink(target.c_str(), (root + below_root).c_str()), 0) << below_root;
    }

    // A fresh device folder, and beside it the outside folder that its links
    // lead to, with a file of every kind in each place a link names.
    void lay_out() {
        std::error_code ignored;
        fs::remove_all(outside, ignored);
        for (const char* folder : {"/My Documents", "/Media", "/Temp"}) {
            fs::remove_all(root + folder, ignored);
            fs::create_directories(root + folder);
        }
        fs::create_directories(outside + "/folder");
        const std::string outside_name = fs::path(outside).filename().string();
        link(outside + "/folder", "/Media/folder-out");
        link("../Temp", "/Media/folder-in");
        for (const std::string kind : kKinds) {
            write_host_file(outside + "/secret" + kind, file_of_kind(kind));
            write_host_file(outside + "/folder/inner" + kind, file_of_kind(kind));
            write_host_file(root + "/Temp/real" + kind, file_of_kind(kind));
            const std::string docs = "/My Documents/";
            link(outside + "/secret" + kind, docs + "file-out" + kind);
            link("../../" + outside_name + "/secret" + kind, docs + "file-up" + kind);
            link("../../" + fs::path(root).filename().string() + "/Temp/real" + kind, docs + "out-and-back" + kind);
            link(outside + "/made-by-a-write" + kind, docs + "dangling-out" + kind);
            link(root + "/Temp/real" + kind, docs + "absolute-in" + kind);
            link("/dev/zero", docs + "zero" + kind);
            link("../Temp/real" + kind, docs + "inside" + kind);
            link("inside" + kind, docs + "chain" + kind);
            ASSERT_EQ(::mkfifo((root + docs + "fifo" + kind).c_str(), 0644), 0);
            fs::create_directories(root + docs + "folder" + kind);
            make_socket(root + docs + "socket" + kind);
            // Only root may make a device node; elsewhere its row finds a missing file.
            ::mknod((root + docs + "device" + kind).c_str(), S_IFCHR | 0644, makedev(1, 5));
        }
    }

    static void make_socket(const std::string& path) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_GE(fd, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        ASSERT_LT(path.size(), sizeof address.sun_path);
        std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
        EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << path;
        ::close(fd);
    }

    // The operation on a fresh layout, in a child; nothing outside may change.
    Outcome run_fresh(const Operation& op, const std::string& device_path) {
        lay_out();
        const std::vector<std::string> before = contents(outside);
        plat_set_current_dir(PlatStr("\\"));
        const PlatStr path(device_path.c_str());
        const Outcome o = in_child([&] { return op.run(path); });
        EXPECT_EQ(contents(outside), before) << op.what << " on " << device_path << " touched the outside folder";
        return o;
    }

    std::string outside;
};

const Entry kEntries[] = {
    {"a file link leading out", "/My Documents/file-out", false},
    {"a file link leading out through ..", "/My Documents/file-up", false},
    {"a dangling link leading out", "/My Documents/dangling-out", false},
    {"a file below a folder link leading out", "/Media/folder-out/inner", false},
    {"a new file below a folder link leading out", "/Media/folder-out/new", false},
    {"a link that leaves the root and comes back in", "/My Documents/out-and-back", false},
    {"an absolute link, though to a file inside", "/My Documents/absolute-in", false},
    {"/dev/zero through a link", "/My Documents/zero", false},
    {"a FIFO", "/My Documents/fifo", false},
    {"a socket", "/My Documents/socket", false},
    {"a device node", "/My Documents/device", false},
    {"a folder", "/My Documents/folder", false},
    {"a file link staying inside", "/My Documents/inside", true},
    {"a link to a link staying inside", "/My Documents/chain", true},
    {"a file below a folder link staying inside", "/Media/folder-in/real", true},
};

TEST_F(DeviceLinks, LeadNowhereOutsideAndSpecialFilesAreMissingFiles) {
    for (const bool walk : {false, true}) {
        SCOPED_TRACE(walk ? "walked a segment at a time" : "through openat2 where the kernel has it");
        plat_test_walk_without_openat2(walk);
        for (const Operation& op : operations()) {
            SCOPED_TRACE(op.what);
            const std::string ext = op.extension;
            // A missing file, or for an operation that makes files a file in
            // a missing folder, is what every refusal must look like; the
            // file itself is what a followed link must give.
            const Outcome missing =
                run_fresh(op, (op.makes_files ? "/No Such Folder/missing" : "/My Documents/missing") + ext);
            ASSERT_TRUE(missing.finished);
            ASSERT_TRUE(missing.answer == 0 || missing.answer == kProgramEnded) << "a missing file is refused: " << missing;
            const Outcome direct = run_fresh(op, "/Temp/real" + ext);
            ASSERT_TRUE(direct.finished);
            ASSERT_NE(direct, missing) << "the file itself is no refusal";
            for (const Entry& entry : kEntries) {
                const Outcome o = run_fresh(op, entry.path + ext);
                EXPECT_TRUE(o.finished) << entry.what << ": the operation blocked";
                EXPECT_EQ(o, entry.followed ? direct : missing) << entry.what;
            }
        }
    }
}

// Where a link is followed, the file it leads to is what is read, written and
// deleted: the link goes, the file stays.
TEST_F(DeviceLinks, AFollowedLinkReachesItsFileAndDeletingRemovesTheLinkAlone) {
    for (const bool walk : {false, true}) {
        SCOPED_TRACE(walk ? "walked" : "openat2");
        plat_test_walk_without_openat2(walk);
        lay_out();
        ASSERT_EQ(plat_open_file(0, PlatStr("/My Documents/chain.wav"), 0), 1);
        plat_write_text(0, PlatStr("through two links"));
        plat_close_file(0);
        EXPECT_EQ(read_host_file(root + "/Temp/real.wav"), "through two links");
        ASSERT_EQ(plat_open_file(1, PlatStr("/Media/folder-in/real.wav"), 1), 1);
        EXPECT_EQ(plat_read_u8(1), 't');
        plat_close_file(1);
        EXPECT_EQ(plat_delete_file(PlatStr("/My Documents/inside.wav")), 1);
        EXPECT_FALSE(fs::exists(fs::symlink_status(root + "/My Documents/inside.wav")));
        EXPECT_EQ(read_host_file(root + "/Temp/real.wav"), "through two links");
        // The refused links stay where they were, as a missing file would.
        EXPECT_TRUE(fs::is_symlink(root + "/My Documents/file-out.wav"));
        EXPECT_TRUE(fs::is_fifo(root + "/My Documents/fifo.wav"));
    }
}

// The error log, the resource archives and the start-up check of the folders
// reach below the root the same way.
TEST_F(DeviceLinks, TheErrorLogAndTheArchivesStayInside) {
    for (const bool walk : {false, true}) {
        SCOPED_TRACE(walk ? "walked" : "openat2");
        plat_test_walk_without_openat2(walk);
        lay_out();
        // An archive outside, reached through a link, and one that is a FIFO.
        const std::string loose = root + "/Temp/loose.wav";
        write_host_file(loose, file_of_kind(".wav"));
        int status = -1;
        run_command(std::string("'") + TEMBREL_PACK_RESOURCES_TOOL + "' '" + outside + "/sounds.arc' Media/a.wav '" +
                        loose + "' 2>&1",
                    &status);
        ASSERT_EQ(status, 0);
        std::filesystem::copy_file(outside + "/sounds.arc", root + "/Temp/sounds.arc");
        link(outside + "/sounds.arc", "/My Documents/sounds-out.arc");
        const std::vector<std::string> before = contents(outside);
        const Outcome archives = in_child([] {
            std::vector<unsigned char> bytes;
            plat_set_resource_archives(PlatStr("/Temp/sounds.arc"), PlatStr(""));
            const bool inside_found = plat_archive_find(PlatStr("/Media/a.wav"), bytes);
            plat_set_resource_archives(PlatStr("/My Documents/sounds-out.arc"), PlatStr("/My Documents/fifo.wav"));
            const bool outside_found = plat_archive_find(PlatStr("/Media/a.wav"), bytes);
            return (inside_found ? 1 : 0) + (outside_found ? 2 : 0);
        });
        EXPECT_TRUE(archives.finished) << "setting a FIFO as an archive blocked";
        EXPECT_EQ(archives.answer, 1) << "the archive inside is read, the one outside and the FIFO are not";

        // The log folder itself a link leading out: no line is written there.
        fs::remove_all(root + "/Temp");
        link(outside + "/folder", "/Temp");
        const Outcome logged = in_child([] {
            plat_log_line(PlatStr("a line for the log"));
            return 1;
        });
        EXPECT_TRUE(logged.finished);
        EXPECT_EQ(contents(outside), before) << "the log or an archive touched the outside folder";
    }
}

}  // namespace
