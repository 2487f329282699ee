// veloro-pages: checks, shows and sets the pages under ads/ that steer the shell, reading them
// with the shell's own code, so that its verdict is the shell's.
//
//   veloro-pages check DIR|URL      one line per page that the shell cannot use; exit 1 if any
//   veloro-pages show DIR|URL       what the shell will do with these pages
//   veloro-pages set DIR PAGE TEXT  writes the page as the exact GBK bytes of TEXT
//
// DIR is the web root folder of the service (the folder that holds ads/), URL the base address
// the shell uses (the address of the start page).

#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "core/language.h"
#include "core/pagetable.h"
#include "core/serveraddress.h"
#include "core/textnumber.h"
#include "platform/system/commandline.h"
#include "platform/system/files.h"
#include "platform/system/gbk.h"
#include "platform/system/version.h"
#include "tools/pages/pagesource.h"
#include "tools/pages/sessionrun.h"

namespace veloro::pages {
namespace {

constexpr int kProblems = 1;
constexpr int kMisuse = 2;

constexpr std::string_view kProgram = "veloro-pages";
constexpr std::string_view kUsage =
    "usage: veloro-pages check DIR|URL\n"
    "       veloro-pages show DIR|URL\n"
    "       veloro-pages set [--force] DIR PAGE TEXT\n"
    "       veloro-pages --help | --version\n"
    "Checks, shows and sets the pages under ads/ that steer the shell.\n"
    "  check    one line for each page the shell cannot use; exit code 1 if there is one\n"
    "  show     what the shell will do with these pages\n"
    "  set      writes PAGE as the GBK bytes of TEXT (--force: also a text the shell cannot use)\n"
    "DIR is the service's web root folder (the one that holds ads/), URL the address of its start page.\n";

int usage(std::string_view problem = {}) { return cli::misuse(kProgram, problem, kUsage); }

int fail(const std::string& message) {
    std::fprintf(stderr, "veloro-pages: %s\n", message.c_str());
    return kMisuse;
}

std::string pageName(std::string_view path) { return path.empty() ? "(start page)" : std::string(path); }

// The text as a reader can see it: quoted, control characters escaped, long texts cut.
std::string shown(std::string_view text, size_t kShown = 60) {
    std::string out = "\"";
    size_t characters = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if ((c & 0xC0) != 0x80 && ++characters > kShown) {
            out += "...";
            break;
        }
        if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else if (c == '\t') out += "\\t";
        else if (c == '"' || c == '\\') out += std::string("\\") + static_cast<char>(c);
        else if (c < 0x20 || c == 0x7F) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        } else out += static_cast<char>(c);
    }
    return out + "\"";
}

// What a page holds: its text as the shell reads it and, for short bodies that are more than
// plain ASCII, its bytes.
std::string holds(const PageRead& page) {
    if (!page.present) return "nothing (" + page.why + ")";
    std::string text = bodyToText(page.body);
    std::string out = page.body.empty() ? "an empty body" : shown(text);
    bool plain = true;
    for (unsigned char c : page.body) plain = plain && c >= 0x20 && c < 0x7F;
    if (!plain && page.body.size() <= 16) {
        out += " (bytes";
        for (unsigned char c : page.body) {
            char hex[4];
            std::snprintf(hex, sizeof hex, " %02X", c);
            out += hex;
        }
        out += ")";
    }
    return out;
}

// The text the shell reads from a page: the empty text when the page is not there.
std::string textOf(PageSource& source, std::string_view path) {
    const PageRead& page = source.read(path);
    return page.present ? bodyToText(page.body) : std::string();
}

Switch switchOf(PageSource& source, std::string_view path) { return readSwitch(textOf(source, path)); }

// ---------------------------------------------------------------------------------------------
// check

std::optional<std::string> problemOf(const PageInfo& info, const PageRead& page) {
    if (!page.present) return "missing";
    return pageProblem(info.kind, bodyToText(page.body));
}

int check(PageSource& source, const std::string& name) {
    const PageRead& start = source.read("");
    if (!start.present && source.unreachable()) {
        std::printf("%s cannot be reached (%s): the shell shows no page and reads every switch as neither 开 nor 关\n",
                    name.c_str(), start.why.c_str());
        return kProblems;
    }
    int problems = 0, unread = 0;
    for (const PageInfo& info : serverPageTable()) {
        if (!info.gate.empty() && switchOf(source, info.gate) == Switch::Off) {  // never read
            ++unread;
            continue;
        }
        const PageRead& page = source.read(info.path);
        auto problem = problemOf(info, page);
        if (!problem) continue;
        ++problems;
        std::string line = pageName(info.path) + " (" + std::string(info.role) + "): holds " + holds(page) + ": " +
                           *problem;
        if (page.present)
            if (auto remedy = pageRemedy(info.kind, page.body)) line += "; to fix: " + *remedy;
        line += "; the shell " + std::string(info.whenWrong);
        std::printf("%s\n", line.c_str());
    }
    if (problems == 0 && unread == 0) std::printf("All %zu pages fit.\n", serverPageTable().size());
    if (problems == 0 && unread > 0)
        std::printf("All %zu pages that the shell reads fit; %d behind a switch that reads 关 were not checked.\n",
                    serverPageTable().size() - unread, unread);
    return problems ? kProblems : 0;
}

// ---------------------------------------------------------------------------------------------
// show

// What the page table says the shell does with a switch that reads neither 开 nor 关.
std::string neither(std::string_view path) {
    return "neither 开 nor 关 in " + std::string(path) + ": the shell " + std::string(findServerPage(path)->whenWrong);
}

// What a page holds that the shell cannot use, and what it does then.
std::string unusable(PageSource& source, std::string_view path) {
    const PageInfo& info = *findServerPage(path);
    const PageRead& page = source.read(path);
    return pageName(path) + " holds " + holds(page) + ": " + problemOf(info, page).value_or("usable") + "; the shell " +
           std::string(info.whenWrong);
}

std::string textLine(const std::string& text) { return text.empty() ? "(empty)" : shown(text, text.size()); }

std::string secondsOf(int ms) {
    std::string s = std::to_string(ms / 1000);
    if (ms % 1000) {
        char fraction[8];
        std::snprintf(fraction, sizeof fraction, ".%03d", ms % 1000);
        s += std::string(fraction).substr(0, std::string(fraction).find_last_not_of('0') + 1);
    }
    return s + " s";
}

// The account is what the session's own procedures told the windows and the desktop.
void show(PageSource& source, const std::string& name) {
    const SessionAccount account = runSession(source);
    const Step& startUp = account.startUp;
    auto print = [](const std::string& line) { std::printf("%s\n", line.c_str()); };
    // A page of the service as the reader finds it: its file or address.
    auto located = [&](const std::string& address) {
        return address.starts_with(account.base) ? source.where(address.substr(account.base.size())) : shown(address);
    };
    const auto about = [&](Language language) { return account.about[static_cast<int>(language) - 1].about.value_or(AboutTexts()); };

    const Switch mode = account.values.StartupSwitch;
    const bool server = mode == Switch::Off;
    print("Pages of " + name);
    print("Start-up: " + std::string(mode == Switch::On ? "local mode: program name from the language file; no backdrop, "
                                                          "side pop-up, exit pop-up or forced language; Exit ends the "
                                                          "program at once"
                                     : server ? "server mode: program name from the server; backdrop and side pop-up "
                                                "advertising; the exit pop-up and the forced language on Exit"
                                              : neither(page::kStartupSwitch)));
    print(std::string("Program names") + (server ? "" : " (Settings and About)") + ":");
    static constexpr LanguageTexts kLanguageNames{"Simplified Chinese", "Traditional Chinese", "English"};
    for (Language language : {Language::SimplifiedChinese, Language::TraditionalChinese, Language::English})
        print("  " + std::string(kLanguageNames[language]) + ": " + textLine(about(language).name));

    print("Columns:");
    print("  1 " + (startUp.startPage ? located(*startUp.startPage) : "(no page)"));
    for (int column = 2; column <= 5; ++column) {
        const std::optional<Step>& press = account.columnPresses[column - 2];
        std::string line = "  " + std::to_string(column) + " ";
        if (!press) line += "hidden";
        else if (!press->applicationPage) line += "(not opened)";
        else if (column <= 3) line += located(*press->applicationPage);
        else if (!press->applicationPage->empty()) line += shown(*press->applicationPage);
        else line += "(no address): " + unusable(source, column == 4 ? page::kColumn4Address : page::kColumn5Address);
        print(line);
    }

    static constexpr std::string_view kCarriers[] = {"main window", "player window", "application window",
                                                     "second application window"};
    print("Text advertisements:");
    for (int n = 1; n <= 4; ++n) {
        const Step& ran = account.textAdvertisementRun(n);
        std::string line = "  " + std::to_string(n) + " " + std::string(kCarriers[n - 1]) + ": ";
        if (!ran.showsTextAdvertisement(n)) {
            line += "hidden";
        } else {
            const std::vector<std::string>& opened = account.textAdvertisementPresses[n - 1]->linksOpened;
            line += "shown, " + textLine(ran.textAdvertisementsShown.at(n)) + ", opens " +
                    (opened.empty() ? "nothing" : textLine(opened.front()));
        }
        print(line);
    }

    const std::string version = std::string(kVersion);
    std::string upgrade = "off";
    if (!startUp.asked.contains(page::kForcedUpgrade))
        upgrade = "not checked: the start-up ends before it";
    else if (startUp.processEnded)
        upgrade = "this version (" + version + ") must upgrade: the shell " +
                  (startUp.messages.empty() ? "" : "tells the user, ") +
                  (startUp.programsStarted.empty()
                       ? ""
                       : "starts " + std::filesystem::path(startUp.programsStarted.front()).filename().string() + " and ") +
                  "ends";
    else if (startUp.asked.contains(page::kThisVersion))
        upgrade = "on, this version (" + version + ") may run";
    print("Forced upgrade: " + upgrade);

    if (!server) {
        for (const char* part : {"Backdrop advertisement", "Side pop-up", "Exit pop-up", "Forced language"})
            print(std::string(part) + " (server mode only): not used now");
    } else {
        const std::string notReached = startUp.processEnded ? "not reached: the shell ends for the forced upgrade"
                                                            : "not reached: the start-up ends before it";
        std::string backdrop = notReached;
        if (const std::optional<Step>& tick = account.backdropTick; tick && startUp.asked.contains(page::kBackdropSwitch)) {
            if (tick->opened.contains(SessionWindow::Backdrop)) {
                const int ms = tick->backdropPeriod.value_or(0);
                backdrop = "on" + (ms > 0 ? ", first after 60 s, then every " + secondsOf(ms)
                                          : ", once after 60 s (no positive period in " + std::string(page::kBackdropPeriod) + ")");
                backdrop += ", page " + source.where(page::kBackdropPage);
            } else {
                backdrop = tick->backdropPeriod ? "off" : neither(page::kBackdropSwitch);
            }
        }
        print("Backdrop advertisement: " + backdrop);

        std::string side = notReached;
        if (const std::optional<Step>& check = account.sidePopup) {
            auto shown = check->popupPages.find(SessionWindow::SidePopup);
            side = shown != check->popupPages.end() ? "on, page " + located(shown->second)
                   : check->closed.contains(SessionWindow::SidePopup) ? "off"
                                                                      : neither(page::kSidePopupSwitch);
        }
        print("Side pop-up: " + side);

        const Step& exit = account.exit;
        std::string popup = account.values.ExitPopupSwitch == Switch::Neither
                                ? neither(page::kExitPopupSwitch)
                                : neither(page::kLanguageForceSwitch);
        if (exit.opened.contains(SessionWindow::ExitPopup)) {
            popup = "on";
            if (account.exitPopup && account.exitPopup->popupPages.contains(SessionWindow::ExitPopup))
                popup += ", page " + located(account.exitPopup->popupPages.at(SessionWindow::ExitPopup));
        } else if (exit.mainClosed) {
            popup = "off";
        }
        print("Exit pop-up: " + popup);

        std::string forced;
        switch (account.values.LanguageForceSwitch) {
            case Switch::On: forced = "on, stores nothing on Exit"; break;
            case Switch::Off: forced = "off"; break;
            case Switch::Neither: forced = neither(page::kLanguageForceSwitch); break;
        }
        if (!account.storedLanguage.empty()) forced = "on, stores " + textLine(account.storedLanguage) + " on Exit";
        print("Forced language: " + forced);
    }

    print("About:");
    const AboutTexts texts = about(Language::SimplifiedChinese);
    print("  main program version: " + textLine(texts.version));
    print("  upgrade program version: " + textLine(texts.upgradeVersion));
    print("  support account: " + textLine(account.support.supportAccount.value_or("")));
    for (Language language : {Language::SimplifiedChinese, Language::TraditionalChinese, Language::English})
        print("  description (" + std::string(kLanguageNames[language]) + "): " + textLine(about(language).description));
}

// ---------------------------------------------------------------------------------------------
// set

int set(const std::string& root, std::string page, const std::string& text, bool force) {
    if (!page.starts_with("ads/")) page = "ads/" + page;
    const PageInfo* info = findServerPage(page);
    if (!info) return fail(page + " is not a page the shell reads");
    if (info->kind == PageKind::Page) return fail(page + " is a page the browsers show; edit it as a web page");
    auto gbk = utf8ToGbk(text);
    if (!gbk) return fail("the text has no GBK form (or is not UTF-8): " + shown(text));
    if (auto problem = pageProblem(info->kind, text); problem && !force)
        return fail(page + " (" + std::string(info->role) + "): " + shown(text) + " is " + *problem +
                    "; the shell " + std::string(info->whenWrong) + ". Use --force to write it all the same");
    std::error_code ec;
    if (!std::filesystem::is_directory(root, ec)) return fail("no such folder: " + root);
    const std::string folder = root + "/ads";
    std::filesystem::create_directory(folder, ec);
    FolderSource source(root);
    if (!writeFileAtomically(source.file(page), *gbk)) return fail("cannot write " + source.file(page));
    return 0;
}

}  // namespace
}  // namespace veloro::pages

int main(int argc, char** argv) {
    using namespace veloro::pages;
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) return usage();
    if (const auto option = veloro::cli::standardOption(args[0]); option != veloro::cli::Standard::None)
        return veloro::cli::answer(option, kProgram, kUsage);
    const std::string command = args[0];
    args.erase(args.begin());
    if (command == "set") {
        bool force = !args.empty() && args[0] == "--force";
        if (force) args.erase(args.begin());
        if (args.size() != 3) return usage();
        return set(args[0], args[1], args[2], force);
    }
    if (command != "check" && command != "show") return usage("unknown command: " + command);
    if (args.size() != 1) return usage();
    std::string error;
    auto source = PageSource::open(args[0], error);
    if (!source) return fail(error);
    if (command == "check") return check(*source, args[0]);
    try {
        show(*source, args[0]);
    } catch (const std::exception& e) {
        return fail(e.what());
    }
    return 0;
}
