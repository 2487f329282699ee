"""The display: Xvfb, a window manager and trayer as its system tray; windows, input and screenshots."""

import dataclasses
import os
import re
import select
import shlex
import shutil
import subprocess
import tempfile
import time
from pathlib import Path

import x11
from picture import Picture

from .namespace import _sweep_leftovers
from .processes import HarnessError, _ended_with_this_process, _run, end_processes, no_session_bus, wait_until

X_SOCKET_FOLDER = Path("/tmp/.X11-unix")  # where every X server puts its filesystem socket
TRAY_SELECTION = "_NET_SYSTEM_TRAY_S0"

# The desktops a test may ask for (ShellTestCase.window_manager and .tray).
OPENBOX, XFWM4 = "openbox", "xfwm4"
XEMBED, STATUS_NOTIFIER = "xembed", "statusnotifier"
WINDOW_MANAGERS = {OPENBOX: ["openbox", "--sm-disable"]}  # xfwm4 needs a session bus: start_xfwm4()


@dataclasses.dataclass(frozen=True)
class Geometry:
    x: int
    y: int
    width: int
    height: int


class Display:
    """An Xvfb server with trayer as its system tray (tray=False: none) and no window manager, or the one named
    (OPENBOX; xfwm4 starts on a session bus, start_xfwm4())."""

    def __init__(self, size="1366x768x24", tray=True, window_manager=None):
        self.size = size
        self.tray = tray
        self.window_manager = window_manager
        self.name = None
        self._processes = []

    def __enter__(self):
        return self.start()

    def __exit__(self, *exc):
        self.stop()

    def start(self):
        _sweep_leftovers()
        self.logs = Path(tempfile.mkdtemp(prefix=f"veloro-e2e-display-{os.getpid()}-"))
        try:
            self._start_xvfb()
            if self.window_manager:
                self._start_window_manager()
            if self.tray:
                self.start_tray()
        except BaseException:
            self.stop()
            raise
        return self

    def _start_xvfb(self):
        # Xvfb picks a free display number itself and tells it through the pipe: no clash between tests.
        reading, writing = os.pipe()
        try:
            self._start(["Xvfb", "-displayfd", str(writing), "-screen", "0", self.size, "-nolisten", "tcp",
                         "-noreset"], "Xvfb", pass_fds=(writing,))
        finally:
            os.close(writing)
        try:
            text = b""
            deadline = time.monotonic() + 30
            while not text.endswith(b"\n"):
                left = deadline - time.monotonic()
                if left <= 0 or not select.select([reading], [], [], left)[0]:
                    raise HarnessError(f"Xvfb told no display number within 30 s; {self._log_tail()}")
                chunk = os.read(reading, 64)
                if not chunk:
                    raise HarnessError(f"Xvfb ended without a display; {self._log_tail()}")
                text += chunk
        finally:
            os.close(reading)
        self.number = int(text)
        self.name = f":{self.number}"
        # Programs in another network namespace reach the server through this file alone.
        self.socket = X_SOCKET_FOLDER / f"X{self.number}"
        wait_until(self.socket.exists, 10, f"the socket {self.socket}")

    def start_tray(self):
        """Starts trayer at the bottom right and waits until it owns the system tray selection."""
        self._start(["trayer", "--edge", "bottom", "--align", "right", "--widthtype", "request", "--height", "24"],
                    "trayer")
        wait_until(lambda: self.tray_window(), 20, f"the system tray of {self.name}", detail=self._log_tail)

    def _start_window_manager(self):
        # Its settings from the system's defaults alone, and no session bus (none would reach the test's).
        home = self.logs / "home"
        home.mkdir()
        env = {"HOME": str(home), "XDG_CONFIG_HOME": str(home / ".config"),
               "DBUS_SESSION_BUS_ADDRESS": no_session_bus(self.logs)}
        self._start(WINDOW_MANAGERS[self.window_manager], self.window_manager, env=env)
        wait_until(self.window_manager_name, 20, f"{self.window_manager} to manage {self.name}",
                   detail=self._log_tail)

    def _start(self, command, name, pass_fds=(), env=None):
        log = open(self.logs / f"{name}.log", "wb")
        with log:
            process = subprocess.Popen(_ended_with_this_process(command), env=self.env({**os.environ, **(env or {})}),
                                       stdin=subprocess.DEVNULL, stdout=log,
                                       stderr=subprocess.STDOUT, pass_fds=pass_fds, start_new_session=True)
        self._processes.append((name, process))
        return process

    def _log_tail(self):
        parts = []
        for log in sorted(self.logs.glob("*.log")):
            parts.append(f"{log.name}: {log.read_text(errors='replace')[-2000:].strip()}")
        return " | ".join(parts) or "no output"

    def stop(self):
        end_processes([process for _name, process in self._processes])
        self._processes = []
        if getattr(self, "logs", None):
            shutil.rmtree(self.logs, ignore_errors=True)

    def env(self, base=None):
        env = dict(base or {})
        env.pop("WAYLAND_DISPLAY", None)
        if self.name:
            env["DISPLAY"] = self.name
        return env

    def xdotool(self, *args, check=True):
        done = _run(["xdotool", *map(str, args)], env=self.env(os.environ), check=False)
        if check and done.returncode != 0:
            raise HarnessError(f"xdotool {shlex.join(map(str, args))} failed with {done.returncode}: "
                               f"{done.stderr.decode(errors='replace').strip()}")
        return done

    # Windows

    def search(self, *criteria, visible=True):
        """Window ids that xdotool search finds (none is no error)."""
        args = ["search", *(["--onlyvisible"] if visible else []), *criteria]
        done = self.xdotool(*args, check=False)
        if done.returncode not in (0, 1):
            raise HarnessError(f"xdotool {shlex.join(map(str, args))} failed: {done.stderr.decode().strip()}")
        return [int(line) for line in done.stdout.split()]

    def windows(self, pid=None, name=None, window_class=None, visible=True):
        """Top-level windows by the pid that created them, exact name and/or exact WM_CLASS."""
        if pid is not None:
            found = self.search("--pid", pid, visible=visible)
        elif window_class is not None:
            found = self.search("--class", window_class, visible=visible)
        else:
            # Every top-level window (xdotool matches --name against WM_NAME alone; '' matches any).
            root = self.search("--maxdepth", 0, "--name", "", visible=False)
            found = [w for w in self.search("--maxdepth", 1, "--name", "", visible=visible) if w not in root]
        if window_class is not None:
            found = [w for w in found if window_class in self._wm_class(w)]
        if name is not None:
            found = [w for w in found if self.window_name(w) == name]
        return found

    def window_name(self, window):
        """The name a window manager shows: _NET_WM_NAME, else WM_NAME."""
        done = self.xdotool("getwindowname", window, check=False)
        return done.stdout.decode("utf-8", errors="replace").rstrip("\n") if done.returncode == 0 else None

    def _wm_class(self, window):
        done = _run(["xprop", "-id", str(window), "WM_CLASS"], env=self.env(os.environ), check=False)
        return re.findall(r'"([^"]*)"', done.stdout.decode(errors="replace"))

    def geometry(self, window):
        """Position on the screen and size of a window."""
        output = self.xdotool("getwindowgeometry", "--shell", window).stdout.decode()
        values = dict(line.split("=", 1) for line in output.split())
        return Geometry(int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"]))

    def property(self, window, name):
        """A window property's 32-bit items, None when it is not set."""
        return x11.window_property(self.name, window, name)

    def tray_window(self):
        """The window that owns the system tray selection, 0 when there is no tray."""
        return x11.selection_owner(self.name, TRAY_SELECTION)

    def is_embedded(self, window):
        """Whether the window lives inside another program's window (a tray icon in the tray host) rather than
        on the root window as a top-level window. A window manager puts top-level windows in frames of its own,
        but marks them with WM_STATE, which an embedded window never has."""
        root, parent = x11.root_and_parent(self.name, window)
        return parent != root and self.property(window, "WM_STATE") is None

    def root_window(self):
        return self.search("--maxdepth", 0, "--name", "", visible=False)[0]

    def window_manager_name(self):
        """The name the running window manager gives itself (_NET_WM_NAME of its check window), None if none."""
        check = self.property(self.root_window(), "_NET_SUPPORTING_WM_CHECK")
        return self.window_name(check[0]) if check else None

    def managed_windows(self):
        """The windows a window manager lists for task lists and pagers (_NET_CLIENT_LIST)."""
        return self.property(self.root_window(), "_NET_CLIENT_LIST") or []

    def is_minimized(self, window):
        """Whether the window manager keeps the window iconified (WM_STATE IconicState)."""
        state = self.property(window, "WM_STATE")
        return bool(state) and state[0] == 3

    def wm_close(self, window):
        """Asks the window manager to close the window, as a task list's Close does (wmctrl -c)."""
        _run(["wmctrl", "-i", "-c", hex(window)], env=self.env(os.environ))

    def wm_activate(self, window):
        """Asks the window manager to bring the window to the front, as a click on its task-list entry does."""
        _run(["wmctrl", "-i", "-a", hex(window)], env=self.env(os.environ))

    # Input

    def click(self, x, y, button=1):
        """A click at a point of the screen."""
        self.xdotool("mousemove", x, y, "click", button)

    def pointer(self):
        """Where the pointer is and the window under it, as xdotool tells them."""
        return self.xdotool("getmouselocation").stdout.decode().strip()

    def type(self, text):
        """Types text into the window that has the keyboard."""
        self.xdotool("type", "--delay", 20, "--", text)

    def key(self, *keys):
        """Presses keys such as "Return" or "ctrl+a"."""
        self.xdotool("key", "--", *keys)

    def close_window(self, window):
        """Sends WM_DELETE_WINDOW, as a window manager does when the user closes the window."""
        x11.send_delete_window(self.name, window)

    # Pictures

    def screenshot(self, path, region=None):
        """The screen as the user sees it (or a Geometry-like region of it) as a PNG file; returns its Picture."""
        command = ["import", "-window", "root"]
        if region is not None:
            command += ["-crop", f"{region.width}x{region.height}+{region.x}+{region.y}"]
        # Unfiltered rows keep reading pixels fast.
        command += ["-define", "png:compression-filter=0", f"png24:{path}"]
        _run(command, env=self.env(os.environ), timeout=60)
        return Picture(path)
