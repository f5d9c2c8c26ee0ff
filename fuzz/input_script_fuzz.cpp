// The input script parser. A script it takes holds no NUL byte, every event
// has a frame number from 1 and its line, and the events come in the order of
// their frames.
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/harness.h"
#include "platform/plat_display_internal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<ScriptEvent> events;
    const std::string problem = script_parse(text, events);
    if (!problem.empty()) {
        if (problem.compare(0, 5, "line ") != 0) fuzz_fail("a problem without its line: " + problem);
        return 0;
    }
    if (std::memchr(data, '\0', size) != nullptr) fuzz_fail("a script holding a NUL byte was taken");
    int previous = 1;
    for (const ScriptEvent& e : events) {
        if (e.frame < previous) fuzz_fail("events out of frame order");
        if (e.line < 1) fuzz_fail("an event without its line");
        previous = e.frame;
    }
    return 0;
}
