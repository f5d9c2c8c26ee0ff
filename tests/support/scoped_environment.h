// Environment variables that a test sets for its own time only: each one is
// put back as it was (its value, or unset) when the object goes. Every test
// of a suite runs in the same process when the suite's program is run by
// hand, so a variable left behind would change the tests after it.
#pragma once

#include <optional>
#include <string>
#include <vector>

class ScopedEnvironment {
  public:
    ScopedEnvironment() = default;
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

    // Sets the variable; with `replace` false a value already there is kept.
    void set(const std::string& name, const std::string& value, bool replace = true);
    void unset(const std::string& name);
    // Puts back every variable changed through this object, the last change
    // first.
    void restore();

  private:
    struct Saved {
        std::string name;
        std::optional<std::string> value;
    };
    void save(const std::string& name);
    std::vector<Saved> saved_;
};
