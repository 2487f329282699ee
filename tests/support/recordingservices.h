#pragma once
// A stand-in for the desktop's services that records what the windows asked for.

#include <functional>
#include <string>
#include <vector>

#include "platform/system/systemservices.h"

namespace veloro::test {

class RecordingServices : public SystemServices {
public:
    bool network = true;
    std::vector<std::string> linksOpened;
    // What each openSupportLink was given to run when its opener has ended, in order.
    std::vector<std::function<void(bool handled)>> openerReports;
    std::vector<std::string> programsStarted;
    std::vector<std::string> autostartCalls;  // "register NAME COMMAND" or "remove NAME"
    bool autostartStored = true;              // what each autostart call answers
    std::vector<bool> screenSaver;
    int trims = 0;
    int runEndings = 0;
    int endProcessCalls = 0;

    bool networkAvailable() override { return network; }
    void openLink(const std::string& link) override { linksOpened.push_back(link); }
    void openSupportLink(const std::string& link, std::function<void(bool handled)> done) override {
        linksOpened.push_back(link);
        openerReports.push_back(std::move(done));
    }
    void startProgram(const std::string& path) override { programsStarted.push_back(path); }
    bool registerAutostart(const std::string& name, const std::string& command) override {
        autostartCalls.push_back("register " + name + " " + command);
        return autostartStored;
    }
    bool removeAutostart(const std::string& name) override {
        autostartCalls.push_back("remove " + name);
        return autostartStored;
    }
    void setScreenSaver(bool on) override { screenSaver.push_back(on); }
    void trimWorkingSet() override { ++trims; }
    void runEnding() override { ++runEndings; }
    void endProcess() override { ++endProcessCalls; }
};

}  // namespace veloro::test
