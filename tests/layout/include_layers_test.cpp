// The folders stand in layers: platform, data, synth, app, library. A source
// may include its own folder and the layers below it, and the program's
// folders see nothing of the machine but the platform header and the C++
// standard library. Of the platform's headers they include plat.h; besides
// it the program's glue in app/ the handheld's system services (plat_os.h)
// and the synthesiser the batch sines (plat_sin_batch.h). The test seams
// (plat_test.h) and the platform's own headers stay the platform's. This
// reads every source and checks each include line.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace {

const std::vector<std::string> kLayers = {"platform", "data", "synth", "app", "library"};

int layer_of(const std::string& folder) {
    const auto it = std::find(kLayers.begin(), kLayers.end(), folder);
    return it == kLayers.end() ? -1 : static_cast<int>(it - kLayers.begin());
}

// The complaint for a program folder's include of a platform header, or "".
std::string platform_header_problem(const std::string& folder, const std::string& path) {
    if (path == "platform/plat.h") return "";
    if (path == "platform/plat_os.h" && folder == "app") return "";
    if (path == "platform/plat_sin_batch.h" && folder == "synth") return "";
    if (path == "platform/plat_test.h") return "includes \"" + path + "\", the test seams, which only tests use";
    if (path == "platform/plat_os.h" || path == "platform/plat_sin_batch.h") {
        return "includes \"" + path + "\", which only " + (path == "platform/plat_os.h" ? "app/" : "synth/") +
               " may include";
    }
    return "includes \"" + path + "\", which is the platform's own";
}

// The complaint for one include line of a source in `folder`, or "" when the
// line is allowed (or is no include at all).
std::string include_problem(const std::string& folder, const std::string& line) {
    static const std::regex quoted(R"(^\s*#\s*include\s*"([^"]+)\")");
    static const std::regex angled(R"(^\s*#\s*include\s*<([^>]+)>)");
    std::smatch m;
    if (std::regex_search(line, m, quoted)) {
        const std::string path = m[1];
        const auto slash = path.find('/');
        // A name without a folder is a neighbour in the same folder.
        const std::string target = slash == std::string::npos ? folder : path.substr(0, slash);
        const int to = layer_of(target);
        if (to < 0) return "includes \"" + path + "\" from outside the program's folders";
        if (to > layer_of(folder)) return "includes \"" + path + "\" from the layer above, " + target + "/";
        if (target == "platform" && folder != "platform") return platform_header_problem(folder, path);
        return "";
    }
    if (std::regex_search(line, m, angled)) {
        if (folder == "platform") return "";
        const std::string name = m[1];
        // The C++ standard library's headers have neither a folder nor an
        // extension; SDL's, libpng's and the system's all have one of them.
        if (name.find_first_of("./") != std::string::npos) {
            return "includes <" + name + ">, which is not the C++ standard library";
        }
    }
    return "";
}

TEST(IncludeLayersTest, TellsAllowedIncludesFromForbiddenOnes) {
    struct Case {
        const char* folder;
        const char* line;
        bool allowed;
    };
    const Case cases[] = {
        {"synth", "#include \"synth/sfx_params.h\"", true},
        {"synth", "#include \"platform/plat.h\"", true},
        {"synth", "#include \"app/board.h\"", false},
        {"synth", "#include \"library/maths.h\"", false},
        {"synth", "  #  include \"app/globals.h\"  // comment", false},
        {"app", "#include \"synth/sfx_wav.h\"", true},
        {"app", "#include \"data/data_pool.h\"", true},
        {"app", "#include \"library/maths.h\"", false},
        {"library", "#include \"app/globals.h\"", true},
        {"data", "#include \"synth/sfx_wav.h\"", false},
        {"platform", "#include \"plat.h\"", true},
        {"platform", "#include \"plat_test.h\"", true},
        {"app", "#include \"platform/plat_test.h\"", false},
        {"library", "#include \"platform/plat_test.h\"", false},
        {"synth", "#include \"platform/plat_test.h\"", false},
        {"data", "#  include \"platform/plat_test.h\"", false},
        {"app", "#include \"platform/plat_os.h\"", true},
        {"library", "#include \"platform/plat_os.h\"", false},
        {"synth", "#include \"platform/plat_os.h\"", false},
        {"synth", "#include \"platform/plat_sin_batch.h\"", true},
        {"app", "#include \"platform/plat_sin_batch.h\"", false},
        {"library", "#include \"platform/plat_internal.h\"", false},
        {"app", "#include \"platform/plat_display_internal.h\"", false},
        {"platform", "#include \"app/globals.h\"", false},
        {"platform", "#include <SDL2/SDL.h>", true},
        {"app", "#include \"tests/support/x.h\"", false},
        {"app", "#include <cstdint>", true},
        {"library", "#include <SDL2/SDL.h>", false},
        {"synth", "#include <unistd.h>", false},
        {"app", "// #include is mentioned here", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(include_problem(c.folder, c.line).empty(), c.allowed) << c.folder << ": " << c.line;
    }
}

TEST(IncludeLayersTest, NoSourceIncludesAboveItsLayer) {
    const std::filesystem::path root = TEMBREL_SOURCE_DIR;
    int sources = 0;
    for (const std::string& folder : kLayers) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root / folder)) {
            const std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
            ++sources;
            std::ifstream in(entry.path());
            std::string line;
            for (int number = 1; std::getline(in, line); ++number) {
                const std::string problem = include_problem(folder, line);
                EXPECT_TRUE(problem.empty()) << std::filesystem::relative(entry.path(), root).string() << ":"
                                             << number << " " << problem;
            }
        }
    }
    // Every layer holds sources: a wrong root would otherwise pass silently.
    EXPECT_GT(sources, 50);
}

}  // namespace
