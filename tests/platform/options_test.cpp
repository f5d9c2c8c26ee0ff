// The platform's command-line options: what each one sets and nothing else,
// the values each refuses and how it says so, the words passed on to the
// program, and a usage text that lists exactly the options the parser takes.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/plat_internal.h"

namespace {

// Parses the words as a command line after the program's name.
std::string parse(const std::vector<std::string>& words, std::string& rest) {
    std::vector<std::string> storage = words;
    std::vector<char*> argv;
    static char program_name[] = "tembrel";
    argv.push_back(program_name);
    for (std::string& w : storage) argv.push_back(w.data());
    return plat_parse_options(static_cast<int>(argv.size()), argv.data(), rest);
}

bool same_options(const PlatOptions& a, const PlatOptions& b) {
    return a.device_root == b.device_root && a.platform_type == b.platform_type && a.window_scale == b.window_scale &&
           a.window_scale_asked == b.window_scale_asked && a.headless == b.headless && a.script_path == b.script_path &&
           a.fixed_step == b.fixed_step && a.stop_after_frames == b.stop_after_frames &&
           a.record_audio == b.record_audio && a.capture_frames == b.capture_frames &&
           a.capture_pattern == b.capture_pattern && a.draw_every_frame == b.draw_every_frame;
}

// Each test parses into fresh options and leaves the suite's as they were.
class Options : public ::testing::Test {
  protected:
    void SetUp() override {
        saved_ = plat_options;
        plat_options = PlatOptions{};
    }
    void TearDown() override { plat_options = saved_; }

  private:
    PlatOptions saved_;
};

// Every option of the platform, as a newcomer writes it, with what it sets.
struct Setting {
    std::vector<std::string> words;
    std::function<void(PlatOptions&)> sets;
};

const std::vector<Setting>& settings() {
    static const std::vector<Setting> table = {
        {{"--root", "/tmp/device"}, [](PlatOptions& o) { o.device_root = "/tmp/device"; }},
        {{"--device", "Smartphone"}, [](PlatOptions& o) { o.platform_type = "Smartphone"; }},
        {{"--scale", "3"},
         [](PlatOptions& o) {
             o.window_scale = 3;
             o.window_scale_asked = true;
         }},
        {{"--headless"}, [](PlatOptions& o) { o.headless = true; }},
        {{"--script", "input.script"}, [](PlatOptions& o) { o.script_path = "input.script"; }},
        {{"--fixed-step"}, [](PlatOptions& o) { o.fixed_step = true; }},
        {{"--frames", "100000000"}, [](PlatOptions& o) { o.stop_after_frames = 100000000; }},
        {{"--record-audio", "out.wav"}, [](PlatOptions& o) { o.record_audio = "out.wav"; }},
        {{"--capture", "1,12,13"}, [](PlatOptions& o) { o.capture_frames = "1,12,13"; }},
        {{"--capture-to", "frame-%d.png"}, [](PlatOptions& o) { o.capture_pattern = "frame-%d.png"; }},
        {{"--draw-every-frame"}, [](PlatOptions& o) { o.draw_every_frame = true; }},
    };
    return table;
}

TEST_F(Options, EachOptionSetsItsOwnFieldAndNoOther) {
    for (const Setting& s : settings()) {
        // Both spellings of a value: as the next word and after "=".
        std::vector<std::vector<std::string>> spellings = {s.words};
        if (s.words.size() == 2) spellings.push_back({s.words[0] + "=" + s.words[1]});
        for (const std::vector<std::string>& words : spellings) {
            SCOPED_TRACE(words[0]);
            plat_options = PlatOptions{};
            std::string rest = "stale";
            ASSERT_EQ(parse(words, rest), "");
            EXPECT_EQ(rest, "");
            PlatOptions expected;
            s.sets(expected);
            EXPECT_TRUE(same_options(plat_options, expected));
        }
    }
}

TEST_F(Options, RefusedValuesAndUnknownOptionsAreNamed) {
    const struct {
        std::vector<std::string> words;
        std::string problem;
    } cases[] = {
        {{"--root", ""}, "--root needs a folder"},
        {{"--root="}, "--root needs a folder"},
        {{"--root"}, "--root needs a value"},
        {{"--scale", "0"}, "--scale needs a whole number 1..16"},
        {{"--scale", "17"}, "--scale needs a whole number 1..16"},
        {{"--scale=2x"}, "--scale needs a whole number 1..16"},
        {{"--scale", ""}, "--scale needs a whole number 1..16"},
        {{"--frames", "0"}, "--frames needs a positive whole number"},
        {{"--frames", "100000001"}, "--frames needs a positive whole number"},
        {{"--frames", "ten"}, "--frames needs a positive whole number"},
        {{"--headless", "--frames"}, "--frames needs a value"},
        {{"--capture-to"}, "--capture-to needs a value"},
        {{"--headless=1"}, "unknown option --headless=1"},
        {{"--headles"}, "unknown option --headles"},
        {{"--capture-tox=a"}, "unknown option --capture-tox=a"},
        {{"--help"}, "unknown option --help"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.words[0]);
        std::string rest;
        EXPECT_EQ(parse(c.words, rest), c.problem);
    }
}

TEST_F(Options, OtherWordsGoToTheProgramInOrder) {
    std::string rest;
    ASSERT_EQ(parse({"first", "--headless", "second word", "-x", "--", "--frames", "5", "last"}, rest), "");
    EXPECT_EQ(rest, "first second word -x -- last");
    EXPECT_TRUE(plat_options.headless);
    EXPECT_EQ(plat_options.stop_after_frames, 5);
}

TEST_F(Options, TheUsageTextListsExactlyTheOptionsTheParserTakes) {
    const std::string usage = plat_usage_text();
    ASSERT_EQ(usage.rfind("usage: tembrel [", 0), 0u) << usage;
    // The help lines: "  --name ARGUMENT   help", the help perhaps on a
    // line of its own below a long synopsis.
    std::set<std::string> listed;
    std::istringstream in(usage);
    std::string line, last_option;
    while (std::getline(in, line)) {
        EXPECT_LE(line.size(), 80u) << line;
        if (line.rfind("  --", 0) == 0) {
            last_option = line.substr(2, line.find(' ', 2) - 2);
            EXPECT_TRUE(listed.insert(last_option).second) << last_option << " listed twice";
        } else if (!last_option.empty()) {
            EXPECT_NE(line.find_first_not_of(' '), std::string::npos) << "an empty line after " << last_option;
        }
    }
    std::set<std::string> taken;
    for (const Setting& s : settings()) {
        taken.insert(s.words[0]);
        // The synopsis shows the option as it is written, with its value's
        // name when it takes one.
        const size_t at = usage.find("[" + s.words[0] + (s.words.size() == 2 ? " " : "]"));
        EXPECT_NE(at, std::string::npos) << s.words[0] << " missing from the synopsis";
    }
    EXPECT_EQ(listed, taken);
    // Every help line has its help: no option without its line of text.
    EXPECT_EQ(usage.find("  \n"), std::string::npos);
    EXPECT_EQ(usage.back(), '\n');
}

}  // namespace
