"""One run of the program on the display."""

import contextlib
import itertools
import os
import signal
import subprocess
import time
from pathlib import Path

import x11

from .processes import HarnessError, _ended_with_this_process, _serial, no_session_bus, wait_until

class Shell:
    """One run of the program folder's veloro on a display, started by start(), ended at the latest by stop().

    Its environment is built from nothing: DISPLAY, HOME and the XDG folders inside the program folder's
    temporary root, the test's session bus or none, no_proxy for loopback, and PATH with the stand-ins first.
    The working directory is the temporary root, not the program folder: the program must find its files by
    itself.
    """

    def __init__(self, display, folder, args=(), namespace=None, env=None, user=None, bus=None):
        self.display = display
        self.bus = bus
        self.folder = folder
        self.args = [str(a) for a in args]
        self.namespace = namespace
        self.extra_env = dict(env or {})
        self.user = user  # (uid, gid) to run as, None for the test's own
        self.process = None
        self.serial = next(_serial)
        self.output_path = folder.output / f"veloro-{self.serial}.log"
        self._shots = itertools.count(1)

    def __enter__(self):
        return self.start()

    def __exit__(self, *exc):
        self.stop()

    def environment(self):
        f = self.folder
        env = {
            "DISPLAY": self.display.name,
            "HOME": str(f.home),
            "XDG_CONFIG_HOME": str(f.config_home),
            "XDG_DATA_HOME": str(f.data_home),
            "XDG_CACHE_HOME": str(f.cache_home),
            "XDG_RUNTIME_DIR": str(f.runtime_dir),
            "PATH": os.pathsep.join([str(f.bin), os.environ.get("PATH", os.defpath)]),
            "LANG": "C.UTF-8",
            "no_proxy": "127.0.0.1,localhost",
            "NO_PROXY": "127.0.0.1,localhost",
        }
        # Without a bus of the test's, an address where none listens: with none set, libdbus would autolaunch
        # a bus of the program's own (dbus-launch, where dbus-x11 is installed), which outlives the program.
        env["DBUS_SESSION_BUS_ADDRESS"] = self.bus.address if self.bus is not None else no_session_bus(f.root)
        env.update(self.extra_env)
        return env

    def start(self):
        env = self.environment()
        command = [str(self.folder.executable), *self.args]
        if self.user is not None:
            # A change of user clears the parent-death signal, so it is set again after it.
            uid, gid = self.user
            command = ["setpriv", f"--reuid={uid}", f"--regid={gid}", "--clear-groups", "--",
                       *_ended_with_this_process(command)]
        if self.namespace is not None:
            # ip netns exec and env exec in turn: the process started is the program's own.
            command = self.namespace.command(["env", "-i", *(f"{k}={v}" for k, v in env.items()), *command])
            env = {"PATH": os.environ.get("PATH", os.defpath)}
        with open(self.output_path, "wb") as log:
            self.process = subprocess.Popen(_ended_with_this_process(command), env=env, cwd=self.folder.root,
                                            stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT,
                                            start_new_session=True)
        self.started_at = time.monotonic()
        return self

    @property
    def pid(self):
        return self.process.pid

    def running(self):
        return self.process.poll() is None

    def end_session(self):
        """Ends the program as the desktop does at logout (SIGTERM)."""
        self.process.send_signal(signal.SIGTERM)

    def wait_exit(self, timeout=30):
        """Waits for the program to end; returns its exit code."""
        wait_until(lambda: not self.running(), timeout, f"veloro (pid {self.pid}) to exit",
                   detail=lambda: f"windows still shown: {self.windows()}")
        return self.process.returncode

    def processes(self):
        """The live processes of the run (the program and helpers such as QtWebEngineProcess)."""
        members = []
        for entry in os.listdir("/proc"):
            if not entry.isdigit():
                continue
            try:
                stat = Path("/proc", entry, "stat").read_text()
            except OSError:
                continue
            fields = stat[stat.rindex(")") + 2:].split()
            if int(fields[2]) == self.pid and fields[0] not in ("Z", "X"):
                members.append(int(entry))
        return members

    def output(self):
        return self.output_path.read_text(errors="replace") if self.output_path.exists() else ""

    def stop(self):
        """Ends the program and everything it started, if still running."""
        if self.process is None:
            return
        if self.processes():
            with contextlib.suppress(ProcessLookupError):
                os.killpg(self.pid, signal.SIGKILL)
        with contextlib.suppress(subprocess.TimeoutExpired):
            self.process.wait(timeout=10)
        wait_until(lambda: not self.processes(), 10, f"the processes of veloro (pid {self.pid}) to end",
                   detail=lambda: f"left: {self.processes()}")

    # Windows

    def windows(self, name=None, visible=True):
        """The program's top-level windows (visible ones unless told otherwise), by exact name if given."""
        return self.display.windows(pid=self.pid, name=name, visible=visible)

    def wait_for_window(self, name=None, timeout=30, ready=None):
        """Waits until the program shows a window (of that name, if given); returns its id.

        ready(window), if given, must hold too, for instance "its picture is on the screen". A window can be
        replaced by another right after it was first mapped (the main window is, when its native window is
        re-created for the web views' drawing), so the window must still be shown once ready() has held.
        """
        what = f"a visible window of veloro (pid {self.pid})" + (f" named {name!r}" if name else "")
        if ready is not None:
            what += f", {getattr(ready, '__doc__', None) or 'ready'}"

        def found():
            if not self.running():
                raise AssertionError(f"veloro ended with {self.process.returncode} before showing {what}")
            shown = self.windows(name)
            if not shown:
                return None
            window = shown[0]
            if ready is not None:
                try:
                    if not ready(window):
                        return None
                except HarnessError:  # it went away meanwhile
                    return None
            return window if window in self.windows(name) else None

        return wait_until(found, timeout, what, detail=lambda: f"shown now: {self.windows(name)}")

    def tray_icons(self):
        """The program's icons shown in the system tray: its visible windows embedded in the tray host."""
        icons = []
        for window in self.windows():
            with contextlib.suppress(HarnessError, x11.XError):
                if self.display.is_embedded(window):
                    icons.append(window)
        return icons

    def wait_for_new_window(self, known, timeout=10, what="a new window", detail=None):
        """Waits until the program shows a window not among known (a pop-up menu, a dialog); returns its id.
        detail(), if given, adds to the message of a time-out."""
        known = set(known)
        return wait_until(lambda: next((w for w in self.windows() if w not in known), None), timeout,
                          f"{what} of veloro (pid {self.pid})",
                          detail=lambda: f"shown now: {self.windows()}" + (f"; {detail()}" if detail else ""))

    def geometry(self, window):
        return self.display.geometry(window)

    def click(self, window, x, y, button=1):
        """A click at x, y inside the window."""
        g = self.geometry(window)
        self.display.click(g.x + x, g.y + y, button)

    def focus(self, window, timeout=10):
        self.display.xdotool("windowfocus", window)
        wait_until(lambda: self.display.xdotool("getwindowfocus").stdout.split() == [str(window).encode()],
                   timeout, f"window {window} to have the keyboard")

    def type(self, text, window=None):
        if window is not None:
            self.focus(window)
        self.display.type(text)

    def key(self, *keys, window=None):
        if window is not None:
            self.focus(window)
        self.display.key(*keys)

    def close_window(self, window):
        self.display.close_window(window)

    # Pictures

    def screenshot(self, name="screen", window=None):
        """The screen, or the part of it the window covers, as the user sees it; kept under screenshots/."""
        path = self.folder.screenshots / f"{self.serial}-{next(self._shots):02d}-{name}.png"
        return self.display.screenshot(path, self.geometry(window) if window is not None else None)

    def pixel(self, window, x, y):
        """The colour the user sees at x, y inside the window."""
        return self.screenshot(f"pixel-{x}-{y}", window).pixel(x, y)
