// The build-time tools link nothing of the platform, yet share a few of its
// headers (the resource archive's format, the little-endian helper) so that
// writer and reader cannot drift apart. Such a header must stand alone: the
// C++ standard library and other headers of the platform that stand alone,
// nothing of SDL, the system or the platform's services. This reads the tools'
// sources and follows every platform header they include.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Include {
    std::string path;
    bool angled;
};

std::vector<Include> includes_of(const std::string& text) {
    static const std::regex include(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    std::vector<Include> out;
    std::istringstream in(text);
    std::string line;
    std::smatch m;
    while (std::getline(in, line)) {
        if (std::regex_search(line, m, include)) out.push_back({m[2], m[1] == "<"});
    }
    return out;
}

// A quoted include's name inside platform/: "platform/x.h" and, from a
// platform header, its neighbour "x.h" both name x.h.
std::string platform_name(const std::string& path) {
    const std::string folder = "platform/";
    return path.rfind(folder, 0) == 0 ? path.substr(folder.size()) : path;
}

// The complaint for one include line of a platform header that a tool
// includes, "" when it keeps the header standing alone. A quoted name is a
// neighbour in platform/ (or names the folder), which must stand alone in turn.
std::string standalone_problem(const Include& inc) {
    if (inc.angled) {
        // The C++ standard library's headers have neither a folder nor an
        // extension; SDL's, libpng's and the system's all have one of them.
        if (inc.path.find_first_of("./") != std::string::npos) return "includes <" + inc.path + ">";
        return "";
    }
    const std::string name = platform_name(inc.path);
    if (name.find('/') != std::string::npos) return "includes \"" + inc.path + "\" from outside the platform";
    if (name == "plat.h" || name == "plat_internal.h") return "includes \"" + inc.path + "\", the platform's own";
    return "";
}

std::string read_file(const fs::path& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every problem of the platform header `name` and the platform headers it
// includes, each reported once.
void check_platform_header(const fs::path& platform, const std::string& name, std::set<std::string>& seen,
                           std::vector<std::string>& problems) {
    if (!seen.insert(name).second) return;
    const fs::path path = platform / name;
    if (!fs::is_regular_file(path)) {
        problems.push_back("platform/" + name + " does not exist");
        return;
    }
    for (const Include& inc : includes_of(read_file(path))) {
        const std::string problem = standalone_problem(inc);
        if (!problem.empty()) {
            problems.push_back("platform/" + name + " " + problem);
        } else if (!inc.angled) {
            check_platform_header(platform, platform_name(inc.path), seen, problems);
        }
    }
}

TEST(ToolIncludesTest, TellsStandaloneIncludesFromOthers) {
    const struct {
        Include inc;
        bool allowed;
    } cases[] = {
        {{"cstdint", true}, true},
        {{"string", true}, true},
        {{"SDL.h", true}, false},
        {{"SDL2/SDL.h", true}, false},
        {{"unistd.h", true}, false},
        {{"plat_little_endian.h", false}, true},
        {{"platform/plat_little_endian.h", false}, true},
        {{"plat.h", false}, false},
        {{"platform/plat.h", false}, false},
        {{"plat_internal.h", false}, false},
        {{"app/globals.h", false}, false},
        {{"synth/sfx_params.h", false}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(standalone_problem(c.inc).empty(), c.allowed) << (c.inc.angled ? "<" : "\"") << c.inc.path;
    }
    const std::vector<Include> found = includes_of("#include <cstdint>\n  # include \"plat_x.h\" // why\nint x;\n");
    ASSERT_EQ(found.size(), 2u);
    EXPECT_TRUE(found[0].angled);
    EXPECT_EQ(found[0].path, "cstdint");
    EXPECT_FALSE(found[1].angled);
    EXPECT_EQ(found[1].path, "plat_x.h");
}

TEST(ToolIncludesTest, ThePlatformHeadersOfTheToolsStandAlone) {
    const fs::path root = TEMBREL_SOURCE_DIR;
    std::set<std::string> seen;
    std::vector<std::string> problems;
    for (const auto& entry : fs::recursive_directory_iterator(root / "tools")) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
        for (const Include& inc : includes_of(read_file(entry.path()))) {
            if (!inc.angled && inc.path.rfind("platform/", 0) == 0) {
                check_platform_header(root / "platform", platform_name(inc.path), seen, problems);
            }
        }
    }
    for (const std::string& p : problems) ADD_FAILURE() << p;
    // The packer takes the archive format from the platform: a wrong root or
    // a missed include would otherwise pass silently.
    EXPECT_TRUE(seen.count("plat_archive_format.h")) << "no tool includes the archive format";
    EXPECT_TRUE(seen.count("plat_little_endian.h")) << "the archive format no longer reaches the little-endian helper";
}

}  // namespace
