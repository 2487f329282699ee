#pragma once
// Runs one of the command-line tools and gathers what it printed.

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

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

// A run with standard output and standard error kept apart.
struct SeparateRun {
    int exitCode;
    std::string out;
    std::string err;
};

inline SeparateRun runToolApart(const std::string& tool, const std::string& args) {
    char errorFile[] = "/tmp/veloro-tool-stderr-XXXXXX";
    const int fd = mkstemp(errorFile);
    if (fd < 0) return {-1, {}, {}};
    close(fd);
    SeparateRun separate{-1, {}, {}};
    const std::string command = tool + " " + args + " 2>" + errorFile + " </dev/null";
    if (FILE* p = popen(command.c_str(), "r")) {
        char buffer[512];
        while (size_t n = fread(buffer, 1, sizeof buffer, p)) separate.out.append(buffer, n);
        const int status = pclose(p);
        separate.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    if (FILE* err = std::fopen(errorFile, "r")) {
        char buffer[512];
        while (size_t n = fread(buffer, 1, sizeof buffer, err)) separate.err.append(buffer, n);
        std::fclose(err);
    }
    std::remove(errorFile);
    return separate;
}

// A text quoted for the shell.
inline std::string shellQuoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

}  // namespace veloro::test
