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

namespace {

namespace fs = std::filesystem;

void write_script(const std::string& path, const std::string& body) {
    std::ofstream(path) << "#!/bin/bash\n" << body;
    fs::permissions(path, fs::perms::owner_all);
}

struct InstallerRun {
    int status = -1;
    std::string err;
    std::string calls;  // one line per call of sudo or apt-get, with its arguments
};

// Runs scripts/install-deps with `argument` as user `uid`; the package
// database knows the packages as installed when `installed`, and sudo is on
// the PATH when `with_sudo`.
InstallerRun run_installer(const ScratchFolder& scratch, const std::string& argument, int uid, bool installed,
                           bool with_sudo) {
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

    const std::string command = "cd '" + std::string(TEMBREL_SOURCE_DIR) + "' && PATH='" + bin +
                                "' /bin/bash scripts/install-deps " + argument + " 2>'" + scratch.file("err") +
                                "' >/dev/null";
    const int raw = std::system(command.c_str());
    InstallerRun run;
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.err = file_bytes(scratch.file("err"));
    run.calls = file_bytes(calls);
    return run;
}

TEST(InstallDepsTest, WithoutSudoAUserIsToldTheOneCommandToRunAsRoot) {
    for (const std::string argument : {"test", ""}) {
        ScratchFolder scratch;
        const InstallerRun run = run_installer(scratch, argument, 1000, false, false);
        EXPECT_NE(run.status, 0);
        // One line naming what is missing and the command to run as root.
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_NE(run.err.find("libsdl2-dev"), std::string::npos) << run.err;
        const std::string hint = argument.empty() ? "su -c 'scripts/install-deps'" : "su -c 'scripts/install-deps test'";
        EXPECT_NE(run.err.find(hint), std::string::npos) << run.err;
        if (argument == "test") {
            EXPECT_NE(run.err.find("libgtest-dev"), std::string::npos) << run.err;
        }
        EXPECT_EQ(run.calls, "") << "nothing may be installed";
    }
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
