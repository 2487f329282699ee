// veloro-encipher TEXT [--service FILE]
// Prints TEXT enciphered with the key of Service.ini, in the form Service.ini stores addresses.
// Without --service it uses the Service.ini beside this executable.

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "core/serveraddress.h"
#include "core/serverpages.h"
#include "platform/system/commandline.h"
#include "platform/system/gbk.h"

namespace {

constexpr std::string_view kProgram = "veloro-encipher";
constexpr std::string_view kUsage =
    "usage: veloro-encipher [--service FILE] [--] TEXT\n"
    "Prints TEXT enciphered with the key of Service.ini, as Service.ini stores the service's addresses.\n"
    "  --service FILE  the Service.ini whose key is used (default: the one beside this program)\n"
    "  --help          show this text and end\n"
    "  --version       show the version and end\n";

int usage(std::string_view problem = {}) { return veloro::cli::misuse(kProgram, problem, kUsage); }

std::string besideExecutable(const char* name) {
    std::error_code ec;
    auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return name;
    return (self.parent_path() / name).string();
}

}  // namespace

int main(int argc, char** argv) {
    std::string text, service;
    bool haveText = false, optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && veloro::cli::standardOption(arg) != veloro::cli::Standard::None) {
            return veloro::cli::answer(veloro::cli::standardOption(arg), kProgram, kUsage);
        } else if (!optionsEnded && arg == "--service") {
            if (++i >= argc) return usage("--service needs a file");
            service = argv[i];
        } else if (!optionsEnded && veloro::cli::looksLikeOption(arg)) {
            return usage("unknown option: " + arg);
        } else if (!haveText) {
            text = arg;
            haveText = true;
        } else {
            return usage("only one TEXT");
        }
    }
    if (!haveText) return usage();
    if (service.empty()) service = besideExecutable("Service.ini");

    auto key = veloro::ServiceSettings::keyText(service);
    if (!key) {
        std::fprintf(stderr, "veloro-encipher: no key in section [Service] of %s\n", service.c_str());
        return 2;
    }
    // The cipher takes the key as its GBK bytes; a key without them would quietly become the
    // empty key, which anyone can use.
    if (!veloro::utf8ToGbk(*key)) {
        std::fprintf(stderr, "veloro-encipher: the key in section [Service] of %s has no GBK form\n", service.c_str());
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
