// The package installer of the set-up commands, run on a stand-in PATH: the
// package database, the user id, sudo and apt-get are small scripts that
// answer as the case wants and note how they were called, so every road of
// the installer is taken without touching the machine's packages.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/binary_run.h"
#include "support/device_fixture.h"

namespace {

namespace fs = std::filesystem;

void write_script(const std::string& path, const std::string& body) {
    std::ofstream(path) << "#!/bin/bash\n" << body;
    fs::permissions(path, fs::perms::owner_all);
}

// The text as one word for the shell.
std::string quoted(const std::string& text) {
    std::string out = "'";
    for (const char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

struct InstallerRun {
    int status = -1;
    std::string err;
    std::string calls;  // one line per call of sudo or apt-get, with its arguments
};

// Runs scripts/install-deps with `argument` as user `uid`; the package
// database knows the packages as installed when `installed`, and sudo is on
// the PATH when `with_sudo`. The script is run from the project folder by
// its relative path, or from `folder` by the path that leads there from it.
InstallerRun run_installer(const ScratchFolder& scratch, const std::string& argument, int uid, bool installed,
                           bool with_sudo, const std::string& folder = TEMBREL_SOURCE_DIR,
                           const std::string& script = "scripts/install-deps") {
    const std::string bin = scratch.file("bin");
    fs::create_directories(bin);
    const std::string calls = scratch.file("calls");
    // The installer's own tools come from the machine.
    for (const char* tool : {"grep", "env"}) {
        fs::create_symlink(std::string("/usr/bin/") + tool, bin + "/" + tool);
    }
    write_script(bin + "/dpkg-query", installed ? "echo -n 'install ok installed'\n" : "exit 1\n");
    write_script(bin + "/id", "echo " + std::to_string(uid) + "\n");
    write_script(bin + "/apt-get", "echo \"apt-get $*\" >> '" + calls + "'\n");
    if (with_sudo) write_script(bin + "/sudo", "echo \"sudo $*\" >> '" + calls + "'\n");

    const std::string command = "cd " + quoted(folder) + " && PATH=" + quoted(bin) + " /bin/bash " + quoted(script) +
                                " " + argument + " 2>" + quoted(scratch.file("err")) + " >/dev/null";
    const int raw = std::system(command.c_str());
    InstallerRun run;
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.err = file_bytes(scratch.file("err"));
    run.calls = file_bytes(calls);
    return run;
}

TEST(InstallDepsTest, WithoutSudoAUserIsToldTheOneCommandToRunAsRootWithTheScriptsFullPath) {
    // The project folder's path has no character that the shell would want
    // quoted, so the command names it as it is.
    const std::string full_path = fs::canonical(TEMBREL_SOURCE_DIR).string() + "/scripts/install-deps";
    struct Case {
        const char* from;
        std::string folder, script;
    };
    ScratchFolder elsewhere;
    const Case cases[] = {
        {"the project folder", TEMBREL_SOURCE_DIR, "scripts/install-deps"},
        {"another folder", elsewhere.path(), full_path},
        {"the scripts folder", std::string(TEMBREL_SOURCE_DIR) + "/scripts", "./install-deps"},
    };
    for (const Case& c : cases) {
        for (const std::string argument : {"test", ""}) {
            SCOPED_TRACE(std::string("from ") + c.from + ", argument '" + argument + "'");
            ScratchFolder scratch;
            const InstallerRun run = run_installer(scratch, argument, 1000, false, false, c.folder, c.script);
            EXPECT_NE(run.status, 0);
            // One line naming what is missing and the command to run as root.
            EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
            EXPECT_NE(run.err.find("libsdl2-dev"), std::string::npos) << run.err;
            const std::string hint = "su -c '" + full_path + (argument.empty() ? "" : " " + argument) + "'";
            EXPECT_NE(run.err.find(hint), std::string::npos) << run.err;
            if (argument == "test") {
                EXPECT_NE(run.err.find("libgtest-dev"), std::string::npos) << run.err;
            }
            EXPECT_EQ(run.calls, "") << "nothing may be installed";
        }
    }
}

TEST(InstallDepsTest, TheCommandToRunAsRootQuotesAPathThatNeedsIt) {
    // A copy of the script in a folder whose name holds a blank and quotes.
    ScratchFolder scratch;
    const std::string folder = scratch.file("odd 'name'/scripts");
    fs::create_directories(folder);
    fs::copy_file(std::string(TEMBREL_SOURCE_DIR) + "/scripts/install-deps", folder + "/install-deps");
    ScratchFolder calls;
    const InstallerRun run = run_installer(calls, "test", 1000, false, false, folder, "./install-deps");
    const size_t at = run.err.find("su -c '");
    ASSERT_NE(at, std::string::npos) << run.err;
    const std::string quoted = run.err.substr(at + 6, run.err.find('\n', at) - at - 6);
    // The user's shell hands su one argument, and the shell that su starts
    // splits it into the copy's path and the script's argument.
    write_script(scratch.file("typed"), "printf '%s' " + quoted + "\n");
    int status = -1;
    const std::string handed = run_command("'" + scratch.file("typed") + "'", &status);
    ASSERT_EQ(status, 0) << quoted;
    write_script(scratch.file("su-shell"), "set -- " + handed + "\nprintf '[%s]' \"$@\"\n");
    const std::string words = run_command("'" + scratch.file("su-shell") + "'", &status);
    ASSERT_EQ(status, 0) << handed;
    EXPECT_EQ(words, "[" + folder + "/install-deps][test]") << quoted;
}

TEST(InstallDepsTest, InstallsThroughSudoOrDirectlyAndNotAtAllWhenNothingIsMissing) {
    struct Case {
        const char* name;
        int uid;
        bool installed;
        bool with_sudo;
        const char* first_call;  // "" when nothing may be called
    };
    const Case cases[] = {
        {"user with sudo", 1000, false, true, "sudo env DEBIAN_FRONTEND=noninteractive apt-get update"},
        {"root", 0, false, false, "apt-get update"},
        {"root, sudo present", 0, false, true, "apt-get update"},
        {"nothing missing, no sudo", 1000, true, false, ""},
    };
    for (const Case& c : cases) {
        ScratchFolder scratch;
        const InstallerRun run = run_installer(scratch, "test", c.uid, c.installed, c.with_sudo);
        EXPECT_EQ(run.status, 0) << c.name << ": " << run.err;
        if (std::string(c.first_call).empty()) {
            EXPECT_EQ(run.calls, "") << c.name;
            continue;
        }
        EXPECT_EQ(run.calls.rfind(c.first_call, 0), 0u) << c.name << ": " << run.calls;
        EXPECT_NE(run.calls.find("install -y"), std::string::npos) << c.name << ": " << run.calls;
        EXPECT_NE(run.calls.find("pngcheck"), std::string::npos) << c.name << ": " << run.calls;
    }
}

}  // namespace
