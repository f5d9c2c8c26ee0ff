// The error state, the error log and the orderly end of the program.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "plat.h"
#include "plat_device_fs.h"
#include "plat_internal.h"
#include "plat_test.h"

// Keeps the last error, appends lines to the error log and runs the end of the program once.
// Setting an error pairs its code with the line then current, and the end logs both before
// anything is released. Services register their release functions under a stage beforehand; the
// end calls the program's quit routine, then runs the stages, and closes the file channels last.
int plat_current_line = 0;
int plat_error_line = 0;
int plat_error_code = 0;

namespace {

// Whether the end is under way, and what a test called in place of the
// process's exit.
struct EndState {
    bool ending = false;
    void (*exit_handler)(int) = nullptr;
};
EndState end_state;

struct ShutdownStep {
    PlatShutdownStage stage;
    void (*release)();
};
// Built on first use, so a service may register while static objects are still being set up.
std::vector<ShutdownStep>& shutdown_steps() {
    static std::vector<ShutdownStep> steps;
    return steps;
}

void run_stage(PlatShutdownStage stage) {
    auto& steps = shutdown_steps();
    // Later services were started on top of earlier ones: release them first.
    for (auto it = steps.rbegin(); it != steps.rend(); ++it) {
        // A release must not register another step: growing the vector would invalidate the
        // iterator.
        if (it->stage == stage) it->release();
    }
}

const char* error_name(int code) {
    switch (code) {
        case 0: return "success";
        case 3: return "no such file";
        case 7: return "out of memory";
        case 9: return "out of bounds";
        case 20: return "out of data";
        default: return "unknown error";
    }
}

}  // namespace

void plat_set_error(int code) {
    plat_error_code = code;
    plat_error_line = plat_current_line;
}

PlatStr plat_error_text() {
    char text[64];
    // Code 3 gives "0003 no such file".
    std::snprintf(text, sizeof text, "%.4d %s", plat_error_code, error_name(plat_error_code));
    return PlatStr(text);
}

void plat_log_line(const PlatStr& text) {
    const int fd = device_open_file(PlatStr("\\Temp\\ErrorLog.txt"), O_WRONLY | O_CREAT | O_APPEND);
    if (fd < 0) return;
    // One write for the line and its end, so that the line stays whole
    // beside another writer of the same log.
    std::string line(text.buf, static_cast<size_t>(text.length));
    if (line.empty() || line.back() != '\n') line.push_back('\n');
    size_t done = 0;
    // A write may take only part of the line or be interrupted by a signal; the loop goes on from
    // the first byte not yet taken.
    while (done < line.size()) {
        const ssize_t n = ::write(fd, line.data() + done, line.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    ::close(fd);
}

void plat_report_bounds(int size0, int size1, int i, int j) {
    auto field = [](int v) { return PlatStr("[") + plat_format_fixed(4, 0, static_cast<float>(v)) + "]"; };
    PlatStr sizes = field(size0);
    PlatStr access = field(i);
    // A size1 below 1 means one dimension, so j is left out.
    if (size1 >= 1) {
        sizes += field(size1);
        access += field(j);
    }
    plat_log_line(PlatStr("bounds: ") + sizes + "\n");
    plat_log_line(PlatStr("access: ") + access + "\n");
}

void plat_end() {
    // Replaces an earlier error, so the trace reads "0000 success".
    plat_set_error(0);
    plat_end_program();
}

int plat_ending() { return end_state.ending ? 1 : 0; }

void plat_end_program() {
    if (end_state.ending) return;
    // Set before any callback runs: a quit routine or release that ends the program again returns
    // at once, and the outer call finishes the work.
    end_state.ending = true;
    char trace[96];
    std::snprintf(trace, sizeof trace, "end of program: %s (line %d)", plat_error_text().buf, plat_error_line);
    plat_log_line(PlatStr(trace));

    plat_call_by_name("APP_ON_QUIT");
    run_stage(PlatShutdownStage::sockets);
    if (plat_program().shutdown_file_glue != nullptr) plat_program().shutdown_file_glue();
    run_stage(PlatShutdownStage::devices);
    plat_close_all_file_channels();

    std::fflush(stdout);
    // A handler that returns does not prevent the exit below.
    if (end_state.exit_handler != nullptr) end_state.exit_handler(0);
    std::exit(0);
}

void plat_register_shutdown(PlatShutdownStage stage, void (*release)()) {
    for (const auto& step : shutdown_steps()) {
        // The function alone identifies a step: registering it again under another stage changes
        // nothing.
        if (step.release == release) return;
    }
    shutdown_steps().push_back({stage, release});
}

int plat_call_by_name(const char* name) {
    if (name == nullptr) return 0;
    const plat_call_entry* table = plat_program().call_table;
    // A null routine ends the table; an entry with only a null name is skipped.
    for (const plat_call_entry* e = table; e != nullptr && e->routine != nullptr; ++e) {
        if (e->name != nullptr && std::strcmp(e->name, name) == 0) {
            e->routine();
            return 1;
        }
    }
    // These two routines are optional, so their absence is not logged.
    if (std::strcmp(name, "APP_ON_QUIT") != 0 && std::strcmp(name, "APP_WIN32_MSG") != 0) {
        plat_log_line(PlatStr("call by name: no routine named ") + name);
    }
    return 0;
}

void plat_test_set_exit_handler(void (*handler)(int status)) { end_state.exit_handler = handler; }

// Registered steps and the exit handler stay, so the next end runs the same releases again.
void plat_test_reset_end() { end_state.ending = false; }
