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

// One option of the platform: its name, its value's name in the usage text,
// what it sets and its line of help. The table below is the one list of the
// options: it drives the parsing and the usage text alike.
struct OptionSpec {
    const char* name;
    const char* argument = nullptr;  // nullptr: a switch, which takes no value
    const char* help = "";
    std::string PlatOptions::*text = nullptr;  // set to the value as given
    int PlatOptions::*number = nullptr;        // set to the value, a whole number in low..high
    int low = 0, high = 0;
    bool PlatOptions::*flag = nullptr;  // set when the option is given
    // Said after the name when the value cannot be taken: a number outside
    // its range, or an empty text where the option needs one.
    const char* refusal = nullptr;
};

const OptionSpec kOptions[] = {
    {.name = "--root",
     .argument = "DIR",
     .help = "keep the device's file system in DIR",
     .text = &PlatOptions::device_root,
     .refusal = "needs a folder"},
    {.name = "--device",
     .argument = "PocketPC|Smartphone|NAME",
     .help = "the handheld's platform type (PocketPC by default)",
     .text = &PlatOptions::platform_type},
    {.name = "--scale",
     .argument = "N",
     .help = "window scale 1..16; by default 2, or 1 if too big",
     .number = &PlatOptions::window_scale,
     .low = 1,
     .high = 16,
     .flag = &PlatOptions::window_scale_asked,
     .refusal = "needs a whole number 1..16"},
    {.name = "--headless", .help = "draw everything off screen, show nothing", .flag = &PlatOptions::headless},
    {.name = "--script",
     .argument = "FILE",
     .help = "feed input events from FILE by frame number",
     .text = &PlatOptions::script_path},
    {.name = "--fixed-step",
     .help = "the clock moves one frame interval per frame",
     .flag = &PlatOptions::fixed_step},
    {.name = "--frames",
     .argument = "N",
     .help = "end the program after N presented frames",
     .number = &PlatOptions::stop_after_frames,
     .low = 1,
     .high = 100000000,
     .refusal = "needs a positive whole number"},
    {.name = "--record-audio",
     .argument = "FILE.wav",
     .help = "record the mixer's output into a WAV file",
     .text = &PlatOptions::record_audio},
    {.name = "--capture",
     .argument = "N,M,...",
     .help = "save these presented frames as PNG files",
     .text = &PlatOptions::capture_frames},
    {.name = "--capture-to",
     .argument = "PATTERN%d.png",
     .help = "the captured files' names, %d the frame number",
     .text = &PlatOptions::capture_pattern},
    {.name = "--draw-every-frame",
     .help = "rasterise a frame that repeats the last one anew",
     .flag = &PlatOptions::draw_every_frame},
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

std::string apply(const OptionSpec& o, const std::string& value) {
    const std::string refused = o.refusal != nullptr ? std::string(o.name) + " " + o.refusal : "";
    if (o.text != nullptr) {
        if (o.refusal != nullptr && value.empty()) return refused;
        plat_options.*o.text = value;
    }
    if (o.number != nullptr && !parse_whole(value, o.low, o.high, plat_options.*o.number)) return refused;
    if (o.flag != nullptr) plat_options.*o.flag = true;
    return "";
}

// "--name" or "--name VALUE", as the option is written.
std::string synopsis(const OptionSpec& o) {
    return o.argument != nullptr ? std::string(o.name) + " " + o.argument : std::string(o.name);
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
            const bool takes_value = o.argument != nullptr;
            if (arg == o.name || (takes_value && arg.compare(0, n, o.name) == 0 && arg.size() > n && arg[n] == '=')) {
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
        if (spec->argument != nullptr && arg == spec->name) {
            if (i + 1 >= argc) return std::string(spec->name) + " needs a value";
            value = argv[++i];
        }
        const std::string problem = apply(*spec, value);
        if (!problem.empty()) return problem;
    }
    return "";
}

std::string plat_usage_text() {
    // The synopsis wrapped below the program's name, then each option's line
    // of help in a column; an option too long for the column has its help on
    // the next line.
    constexpr size_t kWidth = 80;
    constexpr size_t kColumn = 26;
    const std::string lead = "usage: tembrel";
    std::string text;
    std::string line = lead;
    for (const OptionSpec& o : kOptions) {
        const std::string item = " [" + synopsis(o) + "]";
        if (line.size() + item.size() > kWidth && line.size() > lead.size()) {
            text += line + "\n";
            line = std::string(lead.size(), ' ');
        }
        line += item;
    }
    text += line + "\n\n";
    const std::string indent(2 + kColumn + 2, ' ');
    for (const OptionSpec& o : kOptions) {
        const std::string left = "  " + synopsis(o);
        text += left.size() + 2 <= indent.size() ? left + std::string(indent.size() - left.size(), ' ')
                                                 : left + "\n" + indent;
        text += std::string(o.help) + "\n";
    }
    return text;
}
