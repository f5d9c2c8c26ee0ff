/*
 * Notes a variable's value before each change and undoes the notes in restore(), which the
 * destructor also calls.
 */
#include "support/scoped_environment.h"

#include <cstdlib>

ScopedEnvironment::~ScopedEnvironment() { restore(); }

void ScopedEnvironment::save(const std::string& name) {
    const char* now = std::getenv(name.c_str());
    saved_.push_back({name, now != nullptr ? std::optional<std::string>(now) : std::nullopt});
}

void ScopedEnvironment::set(const std::string& name, const std::string& value, bool replace) {
    save(name);
    ::setenv(name.c_str(), value.c_str(), replace ? 1 : 0);
}

void ScopedEnvironment::unset(const std::string& name) {
    save(name);
    ::unsetenv(name.c_str());
}

void ScopedEnvironment::restore() {
    // The order matters when one variable is set twice: going from 1 to 2 to 3 saves 1 and then 2,
    // and only undoing 2 before 1 ends at 1.
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
        if (it->value) {
            ::setenv(it->name.c_str(), it->value->c_str(), 1);
        } else {
            ::unsetenv(it->name.c_str());
        }
    }
    saved_.clear();
}
