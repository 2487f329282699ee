// Test driver: writes Config.ini of the folder through ConfigStore, over and over, until it is
// killed. Key Counter gets "N" followed by N % 97 letters x, so the file's length changes with
// every write. After its first write it prints one line, so a test knows the loop runs.

#include <cstdio>
#include <string>

#include "core/configstore.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: config-write-loop FOLDER\n");
        return 2;
    }
    veloro::ConfigStore config(argv[1]);
    for (unsigned long n = 0;; ++n) {
        if (!config.write("Counter", std::to_string(n) + std::string(n % 97, 'x'))) return 1;
        if (n == 0) {
            std::puts("writing");
            std::fflush(stdout);
        }
    }
}
