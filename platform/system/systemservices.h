#pragma once
// The services of the desktop that the windows call. Each call does its best and returns;
// only the autostart entry's tells whether it was stored.

#include <functional>
#include <memory>
#include <string>

namespace veloro {

class SystemServices {
public:
    virtual ~SystemServices() = default;

    // True when a network interface other than loopback is up with an address, or a
    // default route exists.
    virtual bool networkAvailable() = 0;
    // Hands a web address (isWebAddress, and valid to Qt's strict parse with a host) to the
    // desktop's opener, as Qt writes it back; anything else is refused here, whoever asks.
    virtual void openLink(const std::string& link) = 0;
    // Hands contact support's messenger link (isSupportLink, and nothing else) to the opener,
    // without waiting for it; once it has ended, done runs on this thread and is told whether
    // something handles the link (false: an exit code other than 0, no opener at all, or a
    // link of another form).
    virtual void openSupportLink(const std::string& link, std::function<void(bool handled)> done) = 0;
    // Starts a program file with no arguments, without waiting for it.
    virtual void startProgram(const std::string& path) = 0;
    // Automatic start at logon; registering a name again leaves one entry. False when the entry
    // could not be written or removed.
    virtual bool registerAutostart(const std::string& name, const std::string& command) = 0;
    virtual bool removeAutostart(const std::string& name) = 0;
    // Off holds the desktop's screen saver off until it is switched on again or the program
    // ends; nothing of it is saved.
    virtual void setScreenSaver(bool on) = 0;
    // Gives the memory that the program has freed back to the system.
    virtual void trimWorkingSet() = 0;
    // The run has begun to end (a message before the end, the exit pop-up, the upgrade): a start
    // from now on runs a copy of its own.
    virtual void runEnding() = 0;
    // Ends the process at once with exit code 0. A stand-in in tests may return.
    virtual void endProcess() = 0;
};

// Starts the desktop's opener (xdg-open) detached, with the link, unchanged, as its one argument.
void startDesktopOpener(const std::string& link);

// The services of a Linux desktop.
class DesktopServices : public SystemServices {
public:
    DesktopServices();
    // Lets the screen saver work again if this program held it off.
    ~DesktopServices() override;
    bool networkAvailable() override;
    void openLink(const std::string& link) override;
    void openSupportLink(const std::string& link, std::function<void(bool handled)> done) override;
    void startProgram(const std::string& path) override;
    bool registerAutostart(const std::string& name, const std::string& command) override;
    bool removeAutostart(const std::string& name) override;
    void setScreenSaver(bool on) override;
    void trimWorkingSet() override;
    void runEnding() override;
    void endProcess() override;

    // $XDG_CONFIG_HOME/autostart/NAME.desktop (see userConfigFolder).
    static std::string autostartEntryPath(const std::string& name);

private:
    long residentPages_ = -1;  // at the last trim or the last look since
    struct ScreenSaverHold;
    std::unique_ptr<ScreenSaverHold> screenSaverHold_;
};

}  // namespace veloro
