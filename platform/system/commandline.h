#pragma once
// The options every program of the shell answers the same way: --help prints the usage on
// standard output, --version the program's name and version, both ending with exit code 0;
// bad usage prints what is wrong and the usage on standard error and ends with exit code 2.
// Handled before anything else, so that no display or server is needed for them.

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "platform/system/version.h"

namespace veloro::cli {

inline constexpr int kMisuse = 2;

enum class Standard { None, Help, Version };

inline Standard standardOption(std::string_view argument) {
    if (argument == "--help") return Standard::Help;
    if (argument == "--version") return Standard::Version;
    return Standard::None;
}

// An option is an argument that starts with '-', except "-" alone (a common name for standard
// input) and anything after "--".
inline bool looksLikeOption(std::string_view argument) { return argument.size() > 1 && argument.front() == '-'; }

// Prints what the standard option asks for and gives the exit code 0.
inline int answer(Standard option, std::string_view program, std::string_view usage) {
    if (option == Standard::Help) {
        std::fwrite(usage.data(), 1, usage.size(), stdout);
    } else {
        std::printf("%.*s %.*s\n", static_cast<int>(program.size()), program.data(), static_cast<int>(kVersion.size()),
                    kVersion.data());
    }
    std::fflush(stdout);
    return 0;
}

// Says what is wrong, then the usage, on standard error; gives the exit code 2.
inline int misuse(std::string_view program, std::string_view problem, std::string_view usage) {
    if (!problem.empty())
        std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(program.size()), program.data(),
                     static_cast<int>(problem.size()), problem.data());
    std::fwrite(usage.data(), 1, usage.size(), stderr);
    return kMisuse;
}

// For a program whose only options are --help and --version: the exit code when the command line
// asks for no run. Other options are bad usage (the toolkit's own, -platform or -style, too:
// no argument changes how the program runs); other arguments are left alone.
inline std::optional<int> answerOnlyStandardOptions(int argc, char** argv, std::string_view program,
                                                    std::string_view usage) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--") break;
        if (const Standard option = standardOption(argument); option != Standard::None)
            return answer(option, program, usage);
        if (looksLikeOption(argument)) return misuse(program, "unknown option: " + std::string(argument), usage);
    }
    return std::nullopt;
}

}  // namespace veloro::cli
