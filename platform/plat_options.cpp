// The platform's start-up settings and its own command-line options.
#include <cstdlib>
#include <cstring>
#include <string>

#include "plat.h"
#include "plat_internal.h"

// Turns the command line into settings in plat_options and one string of leftover words. Each
// argument is matched against a table of names, its value is taken from after an equals sign or
// from the next argument, and the pair is handed on to be checked and stored. The first problem
// stops the parse and comes back as text, an empty string meaning success; options stored before
// it stay set.
PlatOptions plat_options;
PlatSettings plat_settings;
PlatStr plat_command_line;

namespace {

struct OptionSpec {
    const char* name;
    bool takes_value;
};

// A name added here also needs its branch in apply, which answers an unmatched name with success
// and stores nothing.
const OptionSpec kOptions[] = {
    {"--root", true},   {"--device", true},     {"--scale", true},        {"--headless", false},
    {"--script", true}, {"--fixed-step", false}, {"--frames", true},      {"--record-audio", true},
    {"--capture", true}, {"--capture-to", true}, {"--draw-every-frame", false},
};

bool parse_whole(const std::string& text, int low, int high, int& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    // A number too big for long comes back from strtol as the largest long, which the upper bound
    // refuses; "12x" stops at the x and is refused too. On failure out keeps its old value.
    if (*end != '\0' || v < low || v > high) return false;
    out = static_cast<int>(v);
    return true;
}

std::string apply(const std::string& name, const std::string& value) {
    if (name == "--root") {
        if (value.empty()) return "--root needs a folder";
        plat_options.device_root = value;
    } else if (name == "--device") {
        plat_options.platform_type = value;
    } else if (name == "--scale") {
        if (!parse_whole(value, 1, 16, plat_options.window_scale)) return "--scale needs a whole number 1..16";
        plat_options.window_scale_asked = true;
    } else if (name == "--headless") {
        plat_options.headless = true;
    } else if (name == "--script") {
        plat_options.script_path = value;
    } else if (name == "--fixed-step") {
        plat_options.fixed_step = true;
    } else if (name == "--frames") {
        if (!parse_whole(value, 1, 100000000, plat_options.stop_after_frames)) return "--frames needs a positive whole number";
    } else if (name == "--record-audio") {
        plat_options.record_audio = value;
    } else if (name == "--capture") {
        plat_options.capture_frames = value;
    } else if (name == "--capture-to") {
        plat_options.capture_pattern = value;
    } else if (name == "--draw-every-frame") {
        plat_options.draw_every_frame = true;
    }
    return "";
}

}  // namespace

std::string plat_parse_options(int argc, char** argv, std::string& rest) {
    rest.clear();
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const OptionSpec* spec = nullptr;
        std::string value;
        for (const OptionSpec& o : kOptions) {
            const size_t n = std::strlen(o.name);
            // The '=' test keeps one name from matching as the start of another: "--capture-to=a"
            // begins with "--capture" but has '-' in the place where '=' is required.
            if (arg == o.name || (o.takes_value && arg.compare(0, n, o.name) == 0 && arg.size() > n && arg[n] == '=')) {
                spec = &o;
                if (arg.size() > n) value = arg.substr(n + 1);
                break;
            }
        }
        if (spec == nullptr) {
            // The program reads no options of its own: a word that looks like
            // an option and is none of the platform's is a mistake to report,
            // not something to pass on and ignore.
            if (arg.size() > 2 && arg.compare(0, 2, "--") == 0) return "unknown option " + arg;
            if (!rest.empty()) rest += ' ';
            rest += arg;
            continue;
        }
        // "--root=" is not equal to the bare name, so its empty value goes on to apply instead of
        // the next argument being taken.
        if (spec->takes_value && arg == spec->name) {
            if (i + 1 >= argc) return std::string(spec->name) + " needs a value";
            value = argv[++i];
        }
        const std::string problem = apply(spec->name, value);
        if (!problem.empty()) return problem;
    }
    return "";
}
