"""The Xfce pieces of a desktop on the session bus: xfconfd, xfwm4 and the panel with its notification area."""

import contextlib
import os
import re
import signal
import subprocess
from pathlib import Path

from .processes import HarnessError, wait_until

STATUS_NOTIFIER_WATCHER = "org.kde.StatusNotifierWatcher"


PANEL_SETTINGS = """<?xml version="1.0" encoding="UTF-8"?>
<channel name="xfce4-panel" version="1.0">
  <property name="configver" type="int" value="2"/>
  <property name="panels" type="array">
    <value type="int" value="1"/>
    <property name="panel-1" type="empty">
      <property name="position" type="string" value="p=8;x=0;y=0"/>
      <property name="length" type="uint" value="100"/>
      <property name="position-locked" type="bool" value="true"/>
      <property name="size" type="uint" value="30"/>
      <property name="plugin-ids" type="array">
        <value type="int" value="1"/>
      </property>
    </property>
  </property>
  <property name="plugins" type="empty">
    <property name="plugin-1" type="string" value="systray"/>
  </property>
</channel>
"""


def _xfconfd():
    """The settings daemon the panel reads its settings from, as its D-Bus service file names it."""
    service = Path("/usr/share/dbus-1/services/org.xfce.Xfconf.service")
    found = re.search(r"^Exec=(\S+)", service.read_text(), re.M) if service.exists() else None
    if not found:
        raise HarnessError(f"no xfconfd: {service} is missing (package xfconf)")
    return found.group(1)


def _xfce_environment(bus):
    """The environment of Xfce's programs on the bus. The first call starts xfconfd there, with settings from a
    folder of the bus's own (the panel's among them), so that no Xfce program asks how to set itself up."""
    folder = bus.folder / "xfce"
    env = {"HOME": str(folder), "XDG_CONFIG_HOME": str(folder), "NO_AT_BRIDGE": "1"}
    if not folder.exists():
        settings = folder / "xfce4" / "xfconf" / "xfce-perchannel-xml"
        settings.mkdir(parents=True)
        (settings / "xfce4-panel.xml").write_text(PANEL_SETTINGS)
        bus.start_daemon([_xfconfd()], "xfconfd", owns="org.xfce.Xfconf", env=env)
    return env


def start_xfwm4(bus):
    """Starts xfwm4 on the bus's display (it reads its settings from xfconf) and waits until it manages it."""
    bus.start_daemon(["xfwm4", "--compositor=off", "--sm-client-disable"], "xfwm4", env=_xfce_environment(bus))
    wait_until(bus.display.window_manager_name, 20, f"xfwm4 to manage {bus.display.name}", detail=bus._log_tail)


class Panel:
    """xfce4-panel along the bottom of the screen with its notification area (the systray plugin) alone: a
    StatusNotifier host, which owns org.kde.StatusNotifierWatcher on the session bus, and an XEmbed tray besides.

    Its settings come from xfconf on the bus (see _xfce_environment).
    """

    def __init__(self, bus):
        self.bus = bus
        self.display = bus.display
        self._processes = []

    def __enter__(self):
        return self.start()

    def __exit__(self, *exc):
        self.stop()

    def start(self):
        try:
            self._processes.append(self.bus.start_daemon(["xfce4-panel", "--disable-wm-check"], "xfce4-panel",
                                                         owns=STATUS_NOTIFIER_WATCHER,
                                                         env=_xfce_environment(self.bus)))
            wait_until(self.hosts_status_notifiers, 20, "the panel's notification area to host StatusNotifier items",
                       detail=self.bus._log_tail)
            wait_until(self.window, 20, "the panel on the screen", detail=self.bus._log_tail)
        except BaseException:
            self.stop()
            raise
        return self

    def hosts_status_notifiers(self):
        done = self.bus.call(STATUS_NOTIFIER_WATCHER, "/StatusNotifierWatcher", "org.freedesktop.DBus.Properties.Get",
                             f"'{STATUS_NOTIFIER_WATCHER}'", "'IsStatusNotifierHostRegistered'", check=False)
        return done.returncode == 0 and b"true" in done.stdout

    def items(self):
        """The StatusNotifier items registered with the panel (bus name and object path of each)."""
        done = self.bus.call(STATUS_NOTIFIER_WATCHER, "/StatusNotifierWatcher", "org.freedesktop.DBus.Properties.Get",
                             f"'{STATUS_NOTIFIER_WATCHER}'", "'RegisteredStatusNotifierItems'", check=False)
        return re.findall(r"'([^']+)'", done.stdout.decode()) if done.returncode == 0 else []

    def window(self):
        """The panel's window on the screen, None while it is not shown."""
        pid = self._processes[-1].pid if self._processes else None
        shown = self.display.windows(pid=pid) if pid else []
        return max(shown, key=lambda w: self.display.geometry(w).width, default=None)

    def icon_at(self, path):
        """Where on the screen the panel shows an icon: the middle of its coloured pixels (the panel itself is grey),
        None while there are none."""
        window = self.window()
        g = self.display.geometry(window)
        picture = self.display.screenshot(path, g)
        coloured = [(x, y) for y in range(picture.height) for x in range(picture.width)
                    if max(picture.pixel(x, y)) - min(picture.pixel(x, y)) > 60]
        if not coloured:
            return None
        xs, ys = [x for x, _ in coloured], [y for _, y in coloured]
        return g.x + (min(xs) + max(xs)) // 2, g.y + (min(ys) + max(ys)) // 2

    def stop(self):
        # The panel runs its plugins in processes of its own, in its process group.
        for process in reversed(self._processes):
            with contextlib.suppress(ProcessLookupError):
                os.killpg(process.pid, signal.SIGTERM)
        for process in self._processes:
            try:
                process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                with contextlib.suppress(ProcessLookupError):
                    os.killpg(process.pid, signal.SIGKILL)
                process.wait()
        self._processes = []
