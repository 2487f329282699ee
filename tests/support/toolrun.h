#pragma once
// Runs one of the command-line tools and gathers what it printed.

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace veloro::test {

struct ToolRun {
    int exitCode;
    std::string out;  // standard output and standard error together
};

// args are passed through the shell as they are: quote them there.
inline ToolRun runTool(const std::string& tool, const std::string& args) {
    std::string command = tool + " " + args + " 2>&1";
    FILE* p = popen(command.c_str(), "r");
    ToolRun run{-1, {}};
    if (!p) return run;
    char buffer[512];
    while (size_t n = fread(buffer, 1, sizeof buffer, p)) run.out.append(buffer, n);
    int status = pclose(p);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// A text quoted for the shell.
inline std::string shellQuoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

}  // namespace veloro::test
