// Every test must leave the process's environment as it found it: a test that
// changes a variable and does not put it back fails, naming the variable.
// (ctest runs each test in a process of its own, where a leftover would go
// unseen; run by hand, a suite's tests share one process.)
#include <gtest/gtest.h>

#include <map>
#include <string>

extern char** environ;

namespace {

std::map<std::string, std::string> environment_now() {
    std::map<std::string, std::string> variables;
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
        const std::string text = *entry;
        const size_t equals = text.find('=');
        variables[text.substr(0, equals)] = equals == std::string::npos ? "" : text.substr(equals + 1);
    }
    return variables;
}

class EnvironmentCheck : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { before_ = environment_now(); }
    // Listeners hear of a test's end before the result is printed, and a
    // failure added here still counts for the test.
    void OnTestEnd(const ::testing::TestInfo&) override {
        const std::map<std::string, std::string> after = environment_now();
        for (const auto& [name, value] : before_) {
            const auto now = after.find(name);
            if (now == after.end()) {
                ADD_FAILURE() << "the test unset " << name << " (was \"" << value << "\") and did not set it again";
            } else if (now->second != value) {
                ADD_FAILURE() << "the test left " << name << " as \"" << now->second << "\" (was \"" << value << "\")";
            }
        }
        for (const auto& [name, value] : after) {
            if (before_.count(name) == 0) ADD_FAILURE() << "the test left " << name << " set (\"" << value << "\")";
        }
    }
    std::map<std::string, std::string> before_;
};

struct Registration {
    Registration() { ::testing::UnitTest::GetInstance()->listeners().Append(new EnvironmentCheck); }
} registration;

}  // namespace
