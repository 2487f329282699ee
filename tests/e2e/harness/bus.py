"""The session bus and the daemons a test starts on it."""

import os
import re
import shutil
import subprocess
import tempfile
from pathlib import Path

from .folder import stand_in_program
from .processes import _ended_with_this_process, _run, end_processes, isolate, wait_until

class SessionBus:
    """A private D-Bus session bus (dbus-daemon --session) on a socket file, and the daemons a test starts on it.

    The socket is a file, not an abstract name, so a program in another network namespace reaches it too.
    """


    def __init__(self, display=None, activation=True):
        """activation=False: no service is started on demand (dbus-daemon reads no service folder)."""
        self.display = display
        self.activation = activation
        self.address = None
        self._processes = []

    def __enter__(self):
        return self.start()

    def __exit__(self, *exc):
        self.stop()

    def start(self):
        self.folder = Path(tempfile.mkdtemp(prefix=f"veloro-e2e-bus-{os.getpid()}-"))
        self.address = f"unix:path={self.folder / 'bus'}"
        try:
            config = ["--session"]
            if not self.activation:
                (self.folder / "bus.conf").write_text(isolate.BARE_BUS_CONFIG)
                config = [f"--config-file={self.folder / 'bus.conf'}"]
            self.start_daemon(["dbus-daemon", *config, "--nofork", "--nopidfile", f"--address={self.address}"],
                              "dbus-daemon")
            wait_until(lambda: self.call("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                         "org.freedesktop.DBus.GetId", check=False).returncode == 0,
                       20, f"the session bus at {self.address}", detail=self._log_tail)
        except BaseException:
            self.stop()
            raise
        return self

    def env(self, base=None):
        """base (or nothing) with this bus as the session bus, and the display if there is one."""
        env = dict(base or {})
        env["DBUS_SESSION_BUS_ADDRESS"] = self.address
        if self.display is not None:
            env = self.display.env(env)
        return env

    def start_daemon(self, command, name, owns=None, timeout=20, env=None):
        """Starts a program on this bus; with owns, waits until it owns that bus name. Returns the process."""
        log = open(self.folder / f"{name}.log", "wb")
        with log:
            process = subprocess.Popen(_ended_with_this_process(command), env=self.env({**os.environ, **(env or {})}),
                                       stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT,
                                       start_new_session=True)
        self._processes.append((name, process))
        if owns is not None:
            wait_until(lambda: self.has_owner(owns), timeout, f"{name} to own {owns} on the session bus",
                       detail=self._log_tail)
        return process

    def call(self, destination, path, method, *args, check=True, timeout=30):
        """gdbus call on this bus; args in gdbus's text form ("'text'", "uint32 5")."""
        return _run(["gdbus", "call", "--session", "--dest", destination, "--object-path", path,
                     "--method", method, *args], env=self.env(os.environ), timeout=timeout, check=check)

    def has_owner(self, name):
        done = self.call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner",
                         f"'{name}'", check=False)
        return done.returncode == 0 and b"true" in done.stdout

    def _log_tail(self):
        return " | ".join(f"{log.name}: {log.read_text(errors='replace')[-2000:].strip()}"
                          for log in sorted(self.folder.glob("*.log"))) or "no output"

    def stop(self):
        end_processes([process for _name, process in self._processes])
        self._processes = []
        if getattr(self, "folder", None):
            shutil.rmtree(self.folder, ignore_errors=True)


class ScreenSaverDaemon:
    """xscreensaver-systemd, the screen-saver daemon of xscreensaver, owning org.freedesktop.ScreenSaver on a
    session bus. It starts only with logind on the system bus: a stand-in (standins/logind.cpp) on a private bus
    of its own. Its log (--verbose) tells every inhibit and its end."""

    XSCREENSAVER_SYSTEMD = "/usr/libexec/xscreensaver/xscreensaver-systemd"
    _INHIBIT = re.compile(r'(un)?inhibited by "([^"]*)" \(\S+\) with "([^"]*)" cookie "([0-9A-F]+)"')
    _DIED = re.compile(r'for inhibiting app "([^"]*)" has died: uninhibiting ([0-9A-F]+)')

    def __init__(self, bus, display=None):
        self.bus = bus
        self.display = display

    def __enter__(self):
        return self.start()

    def __exit__(self, *exc):
        self.system_bus.stop()

    def start(self):
        self.system_bus = SessionBus(self.display).start()
        try:
            on_system_bus = {"DBUS_SYSTEM_BUS_ADDRESS": self.system_bus.address}
            self.system_bus.start_daemon([stand_in_program("logind")], "logind", owns="org.freedesktop.login1",
                                         env=on_system_bus)
            self.log = self.bus.folder / "xscreensaver-systemd.log"
            self.bus.start_daemon([self.XSCREENSAVER_SYSTEMD, "--verbose"], "xscreensaver-systemd",
                                  owns="org.freedesktop.ScreenSaver", env=on_system_bus)
        except BaseException:
            self.system_bus.stop()
            raise
        return self

    def events(self, app):
        """The inhibits of the program app as the daemon logged them, in order: ("inhibit", cookie, reason),
        ("uninhibit", cookie, reason) when the program gave one back, ("dropped", cookie, "") when the daemon let
        go of one because the program had left the bus."""
        found = []
        for line in self.log.read_text(errors="replace").splitlines() if self.log.exists() else []:
            if (m := self._INHIBIT.search(line)) and m.group(2) == app:
                found.append(("uninhibit" if m.group(1) else "inhibit", m.group(4), m.group(3)))
            elif (m := self._DIED.search(line)) and m.group(1) == app:
                found.append(("dropped", m.group(2), ""))
        return found

    def log_tail(self):
        return self.log.read_text(errors="replace")[-1500:] if self.log.exists() else "no log"
