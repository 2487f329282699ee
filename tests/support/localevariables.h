/*
 * Swaps four environment variables in the constructor and puts the old values back in the
 * destructor; the environment belongs to the whole process, so overlapping objects must end in
 * reverse order of creation.
 */
#pragma once

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

namespace veloro::test {

// The locale variables (LC_ALL, LC_MESSAGES, LANG, LANGUAGE) for the object's life as given, the
// others unset; the caller's come back afterwards.
class LocaleVariables {
public:
    explicit LocaleVariables(const std::map<std::string, std::string>& values) {
        for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG", "LANGUAGE"}) {
            const char* old = std::getenv(name);
            // nullopt marks a variable that was unset, as distinct from one set to empty text. The
            // value is copied because setenv may invalidate the pointer from getenv.
            saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
            // A name in values outside the four is ignored.
            const auto given = values.find(name);
            if (given != values.end())
                setenv(name, given->second.c_str(), 1);
            else
                unsetenv(name);
        }
    }
    LocaleVariables(const std::string& name, const std::string& value) : LocaleVariables(std::map<std::string, std::string>{{name, value}}) {}
    ~LocaleVariables() {
        for (const auto& [name, value] : saved_) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
    }
    LocaleVariables(const LocaleVariables&) = delete;
    LocaleVariables& operator=(const LocaleVariables&) = delete;

private:
    std::map<std::string, std::optional<std::string>> saved_;
};

}  // namespace veloro::test
