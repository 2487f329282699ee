// veloro-encipher TEXT [--service FILE]
// Prints TEXT enciphered with the key of Service.ini, in the form Service.ini stores addresses.
// Without --service it uses the Service.ini beside this executable.

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "core/serveraddress.h"
#include "core/serverpages.h"

namespace {

int usage() {
    std::fprintf(stderr, "usage: veloro-encipher TEXT [--service FILE]\n");
    return 2;
}

std::string besideExecutable(const char* name) {
    std::error_code ec;
    auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return name;
    return (self.parent_path() / name).string();
}

}  // namespace

int main(int argc, char** argv) {
    std::string text, service;
    bool haveText = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--service") {
            if (++i >= argc) return usage();
            service = argv[i];
        } else if (!haveText) {
            text = arg;
            haveText = true;
        } else {
            return usage();
        }
    }
    if (!haveText) return usage();
    if (service.empty()) service = besideExecutable("Service.ini");

    auto key = veloro::ServiceSettings::keyText(service);
    if (!key) {
        std::fprintf(stderr, "veloro-encipher: no key in section [Service] of %s\n", service.c_str());
        return 2;
    }
    std::string hex = veloro::EncipherText(text, *key);
    if (hex.empty()) {
        std::fprintf(stderr, "veloro-encipher: the text has no GBK form\n");
        return 2;
    }
    std::printf("%s\n", hex.c_str());
    return 0;
}
