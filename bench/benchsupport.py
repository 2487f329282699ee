"""What the benchmarks share: a virtual display, the demo service on a free port, a program folder pointed at it,
and runs of the shell and of the bare browser view that end once the start page has completed."""
import argparse
import base64
import contextlib
import ctypes
import ctypes.util
import glob
import json
import os
import shutil
import signal
import socket
import statistics
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse
import urllib.request

MARK = b"start page completed"
STARTUP_LOG = b"veloro.startup: "
# Marks seen from outside the program: by the X server and by the demo service.
MAPPED = "window mapped"
ARRIVED = "start page request arrived"


def shell_drawing():
    """What the shell sets for its drawing on this machine (platform/web/engineoptions.cpp): Qt Quick's software
    renderer when there is no graphics device and the environment has not chosen one."""
    chosen = os.environ.get("QT_QUICK_BACKEND") or os.environ.get("QSG_RHI_BACKEND")
    device = glob.glob("/dev/dri/renderD*") or os.path.exists("/dev/nvidia0")
    return {} if chosen or device else {"QT_QUICK_BACKEND": "software"}


SHELL_DRAWING = shell_drawing()


def shell_without_opengl():
    """What the shell sets where it draws with the software renderer (platform/web/engineoptions.cpp): no X11
    OpenGL, so that the engine's unused OpenGL context does not load Mesa as the application starts."""
    software = (os.environ.get("QT_QUICK_BACKEND") or SHELL_DRAWING.get("QT_QUICK_BACKEND")) == "software"
    chosen = "QT_XCB_GL_INTEGRATION" in os.environ or \
        "--enable-webgl-software-rendering" in os.environ.get("QTWEBENGINE_CHROMIUM_FLAGS", "")
    return {"QT_XCB_GL_INTEGRATION": "none"} if software and not chosen else {}


SHELL_WITHOUT_OPENGL = shell_without_opengl()


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def start_display():
    read_fd, write_fd = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1366x768x24", "-nolisten", "tcp"],
                            pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_fd)
    with os.fdopen(read_fd) as f:
        number = f.readline().strip()
    return xvfb, ":" + number


def wait_for_port(port, limit=10.0):
    end = time.monotonic() + limit
    while time.monotonic() < end:
        try:
            socket.create_connection(("127.0.0.1", port), timeout=0.2).close()
            return
        except OSError:
            time.sleep(0.02)
    sys.exit("demo service did not start")


def point_at(folder, port, tool=None):
    tool = tool or os.path.join(folder, "veloro-encipher")
    service = os.path.join(folder, "Service.ini")
    hex_text = subprocess.check_output([tool, "http://127.0.0.1:%d/" % port, "--service", service]).strip()
    lines = open(service, "rb").read().split(b"\n")
    lines = [b"Server=" + hex_text if l.startswith(b"Server=") else l for l in lines]
    open(service, "wb").write(b"\n".join(lines))


def arguments():
    """The command line every benchmark reads: the program folder, the baseline and the demo service."""
    parser = argparse.ArgumentParser()
    parser.add_argument("--program-folder", required=True)
    parser.add_argument("--baseline", required=True, help="the bare browser view")
    parser.add_argument("--demo-server", required=True)
    parser.add_argument("--site", required=True)
    return parser


class _XMapEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("event", ctypes.c_ulong), ("window", ctypes.c_ulong),
                ("override_redirect", ctypes.c_int)]


class _XEvent(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("xmap", _XMapEvent), ("pad", ctypes.c_long * 24)]


_MAP_NOTIFY = 19
_SUBSTRUCTURE_NOTIFY_MASK = 1 << 19


class MapWatch:
    """When top-level windows (not pop-ups) were mapped on a display with no window manager: the X server's
    MapNotify events on the root window, timed as they come."""

    def __init__(self, display):
        self.lib = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
        self.lib.XOpenDisplay.restype = ctypes.c_void_p
        self.lib.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.lib.XDefaultRootWindow.restype = ctypes.c_ulong
        self.lib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.lib.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
        self.lib.XPending.argtypes = [ctypes.c_void_p]
        self.lib.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(_XEvent)]
        self.lib.XFlush.argtypes = [ctypes.c_void_p]
        self.lib.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.handle = self.lib.XOpenDisplay(display.encode())
        if not self.handle:
            sys.exit("cannot open display %s" % display)
        self.lib.XSelectInput(self.handle, self.lib.XDefaultRootWindow(self.handle), _SUBSTRUCTURE_NOTIFY_MASK)
        self.lib.XFlush(self.handle)
        self.maps = []
        self.lock = threading.Lock()
        self.stopping = threading.Event()
        self.thread = threading.Thread(target=self._watch, daemon=True)
        self.thread.start()

    def _watch(self):
        event = _XEvent()
        while not self.stopping.is_set():
            while self.lib.XPending(self.handle):
                self.lib.XNextEvent(self.handle, ctypes.byref(event))
                if event.type == _MAP_NOTIFY and not event.xmap.override_redirect:
                    with self.lock:
                        self.maps.append(time.monotonic())
            time.sleep(0.001)

    def first_since(self, since):
        with self.lock:
            return next((t for t in self.maps if t >= since), None)

    def close(self):
        self.stopping.set()
        self.thread.join()
        self.lib.XCloseDisplay(self.handle)


class Bench:
    """A work folder, the demo service serving site (its ads/ pages overridden by pages: name -> text, sent as
    GBK; every answer delay_ms late) and an Xvfb display; the program folder copied and pointed at the service.
    The service's log tells when each request arrived; a MapWatch when windows were mapped."""

    def __init__(self, program_folder, demo_server, site, pages=None, delay_ms=0):
        self.work = tempfile.mkdtemp(prefix="veloro-bench-")
        self.program_folder = program_folder
        root = site
        if pages:
            root = os.path.join(self.work, "site")
            shutil.copytree(site, root)
            for name, text in pages.items():
                with open(os.path.join(root, "ads", name), "wb") as f:
                    f.write(text.encode("gbk"))
        self.port = free_port()
        self.server = subprocess.Popen([demo_server, "--port", str(self.port), "--root", root,
                                        "--delay-ms", str(delay_ms), "--log-arrival"],
                                       stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        self.arrivals = []  # (path, CLOCK_MONOTONIC seconds) in the order the service logged them
        self.arrivals_lock = threading.Lock()
        threading.Thread(target=self._read_log, daemon=True).start()
        self.xvfb, self.display = start_display()
        self.maps = MapWatch(self.display)
        wait_for_port(self.port)
        self.folder = os.path.join(self.work, "app")
        shutil.copytree(program_folder, self.folder)
        point_at(self.folder, self.port)
        self.runs = 0

    def _read_log(self):
        for line in self.server.stdout:
            words = line.decode(errors="replace").split()
            if len(words) == 5 and words[4].startswith("arrived="):
                with self.arrivals_lock:
                    self.arrivals.append((words[1], float(words[4].split("=", 1)[1])))

    def arrival(self, path, since, limit=5.0):
        """When the first request for path since then arrived at the service (its log line comes once the answer
        has gone out, so it is awaited a little), None if none came."""
        end = time.monotonic() + limit
        while True:
            with self.arrivals_lock:
                found = next((t for p, t in self.arrivals if p == path and t >= since), None)
            if found is not None or time.monotonic() > end:
                return found
            time.sleep(0.01)

    def outside_marks(self, start):
        """The marks seen from outside a run started at start: seconds from its start."""
        mapped, arrived = self.maps.first_since(start), self.arrival("/", start)
        return {name: at - start for name, at in ((MAPPED, mapped), (ARRIVED, arrived)) if at is not None}

    def other_shell(self, program_folder):
        """Another build's program folder, copied beside this one and pointed at the same service: its shell."""
        folder = os.path.join(self.work, "other%d" % len(os.listdir(self.work)))
        shutil.copytree(program_folder, folder)
        point_at(folder, self.port, tool=os.path.join(self.folder, "veloro-encipher"))
        return os.path.join(folder, "veloro")

    @property
    def start_page(self):
        return "http://127.0.0.1:%d/" % self.port

    @property
    def shell(self):
        return os.path.join(self.folder, "veloro")

    def environment(self, shell_drawing=True, without_opengl=False):
        """A fresh home for each run, and a fresh Config.ini as shipped. Unless told otherwise, a bare view draws as
        the shell does (SHELL_DRAWING), so that the two differ by what the shell does and nothing else; with
        without_opengl, it also starts without X11's OpenGL where the shell does (SHELL_WITHOUT_OPENGL)."""
        home = os.path.join(self.work, "run%d" % self.runs)
        self.runs += 1
        shutil.copy(os.path.join(self.program_folder, "Config.ini"), self.folder)
        return dict(os.environ, DISPLAY=self.display, no_proxy="127.0.0.1,localhost",
                    XDG_CONFIG_HOME=home + "/config", XDG_DATA_HOME=home + "/data",
                    XDG_CACHE_HOME=home + "/cache", QT_LOGGING_RULES="veloro.startup.info=true",
                    **(SHELL_DRAWING if shell_drawing else {}), **(SHELL_WITHOUT_OPENGL if without_opengl else {}))

    def close(self):
        self.maps.close()
        self.server.terminate()
        self.xvfb.terminate()
        self.server.wait()
        self.xvfb.wait()
        shutil.rmtree(self.work, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


@contextlib.contextmanager
def started(command, env, limit=60.0, marks=None, bench=None):
    """Starts command and yields (process, seconds from start to its start page completed); kills it afterwards.

    marks, a dict, receives the seconds from start at which each start-up mark came: a line of the shell's
    start-up log (the bare view writes its own marks the same way), and the completed start page; with bench,
    also the first window mapped and the start page's request at the service."""
    start = time.monotonic()
    proc = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                            start_new_session=True)
    try:
        buffer = b""
        while MARK not in buffer:
            if time.monotonic() - start > limit:
                raise RuntimeError("no completed start page within %.0f s: %s" % (limit, command[0]))
            chunk = os.read(proc.stderr.fileno(), 4096)
            if not chunk:
                raise RuntimeError("%s ended before its start page completed:\n%s"
                                   % (command[0], buffer.decode(errors="replace")))
            now = time.monotonic() - start
            for line in chunk.split(b"\n"):
                if marks is not None and (line.startswith(STARTUP_LOG) or line == MARK):
                    marks[line.removeprefix(STARTUP_LOG).decode()] = now
            buffer += chunk
        elapsed = time.monotonic() - start
        if marks is not None and bench is not None:
            marks.update(bench.outside_marks(start))
        # Whatever it logs later must not fill the pipe and stall it.
        threading.Thread(target=lambda: all(iter(lambda: os.read(proc.stderr.fileno(), 65536), b"")),
                         daemon=True).start()
        yield proc, elapsed
    finally:
        end_run(proc)


def session_members(sid):
    members = []
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                text = open("/proc/%s/stat" % entry).read()
            except OSError:
                continue
            if int(text[text.rindex(")") + 2:].split()[3]) == sid:
                members.append(int(entry))
    return members


def end_run(proc):
    """Ends a run and every helper process it started, before the next run begins."""
    with contextlib.suppress(ProcessLookupError):
        os.killpg(proc.pid, signal.SIGKILL)
    proc.wait()
    wait_for_session_end(proc.pid)


def wait_for_session_end(sid, limit=10.0):
    """Waits until every process of the run (its helpers too) has gone, so that the next run does not start
    beside the end of this one."""
    end = time.monotonic() + limit
    while session_members(sid) and time.monotonic() < end:
        time.sleep(0.02)


def runs_text(values, scale=1000, form="%.0f"):
    return ", ".join(form % (x * scale) for x in values)


def report_times(name, what, shell, bare, peer=None):
    """Prints the medians of two lists of seconds (and of the peer's, when given), each run, their ratio and the
    summary line."""
    s, b = statistics.median(shell), statistics.median(bare)
    print("shell, %s: median %.0f ms (runs: %s)" % (what, s * 1000, runs_text(shell)))
    print("bare browser view, same page: median %.0f ms (runs: %s)" % (b * 1000, runs_text(bare)))
    if peer:
        print("chromium --app, same page: median %.0f ms (runs: %s)" % (statistics.median(peer) * 1000, runs_text(peer)))
    print("ratio shell / bare: %.2f" % (s / b))
    result(name, s * 1000, b * 1000, "ms", peer=statistics.median(peer) * 1000 if peer else None)


def result(name, shell, bare, unit, starts=None, peer=None):
    """The summary line that bench/run reads: the two medians of one measure, in unit (no blanks); starts, a pair
    of lists, adds every start's figure of each; peer, the median of the user's other choice (chromium --app)."""
    line = "RESULT %s shell=%.3f bare=%.3f unit=%s" % (name, shell, bare, unit)
    if starts:
        line += " shell_starts=%s bare_starts=%s" % tuple(",".join("%.3f" % x for x in s) for s in starts)
    if peer is not None:
        line += " peer=%.3f" % peer
    print(line, flush=True)


# The user's other way to the service: the page in a web browser's app window.
PEER = "chromium"
CHROMIUM = shutil.which("chromium")


def peer_missing():
    """Why the peer is left out, or None when it runs."""
    return None if CHROMIUM else "chromium is not installed (scripts/install-deps installs it): no chromium --app figures"


def chromium_command(url, profile, extra=()):
    """chromium --app of url with a new empty profile, none of its own fetches in the background, and the debugging
    port that tells when the page has completed. As root it needs its sandbox off."""
    command = [CHROMIUM, "--app=" + url, "--user-data-dir=" + profile, "--no-first-run",
               "--disable-background-networking", "--disable-component-update", "--disable-sync",
               "--remote-debugging-port=0", *extra]
    return command + (["--no-sandbox"] if os.geteuid() == 0 else [])


class DevTools:
    """The smallest client of Chromium's debugging protocol over its WebSocket: one command at a time."""

    def __init__(self, address):
        url = urllib.parse.urlparse(address)
        self.sock = socket.create_connection((url.hostname, url.port), timeout=10)
        key = base64.b64encode(os.urandom(16)).decode()
        self.sock.sendall(("GET %s HTTP/1.1\r\nHost: %s:%d\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                           "Sec-WebSocket-Key: %s\r\nSec-WebSocket-Version: 13\r\n\r\n"
                           % (url.path, url.hostname, url.port, key)).encode())
        self.buffer = b""
        while b"\r\n\r\n" not in self.buffer:
            self.buffer += self._receive()
        self.buffer = self.buffer.split(b"\r\n\r\n", 1)[1]
        self.id = 0

    def _receive(self):
        chunk = self.sock.recv(65536)
        if not chunk:
            raise RuntimeError("chromium closed its debugging connection")
        return chunk

    def _take(self, n):
        while len(self.buffer) < n:
            self.buffer += self._receive()
        taken, self.buffer = self.buffer[:n], self.buffer[n:]
        return taken

    def _frame(self):
        length = self._take(2)[1] & 0x7F
        if length >= 126:
            length = int.from_bytes(self._take(2 if length == 126 else 8), "big")
        return self._take(length)

    def call(self, method, **params):
        self.id += 1
        data = json.dumps({"id": self.id, "method": method, "params": params}).encode()
        n = len(data)
        head = bytes([0x81]) + (bytes([0x80 | n]) if n < 126 else bytes([0x80 | 126]) + n.to_bytes(2, "big"))
        mask = os.urandom(4)
        self.sock.sendall(head + mask + bytes(b ^ mask[i % 4] for i, b in enumerate(data)))
        while True:
            answer = json.loads(self._frame())
            if answer.get("id") == self.id:
                return answer.get("result", {})

    def close(self):
        self.sock.close()


def page_completed(profile, url, deadline):
    """Waits until chromium's page of url has completed (its document's readyState); False past the deadline."""
    port_file = os.path.join(profile, "DevToolsActivePort")
    devtools = None
    try:
        while time.monotonic() < deadline:
            if devtools is None:
                with contextlib.suppress(OSError, ValueError, IndexError):
                    port = int(open(port_file).read().split()[0])
                    pages = json.load(urllib.request.urlopen("http://127.0.0.1:%d/json/list" % port, timeout=5))
                    page = next(p for p in pages if p.get("type") == "page" and p.get("url", "").startswith(url))
                    devtools = DevTools(page["webSocketDebuggerUrl"])
                if devtools is None:
                    time.sleep(0.005)
                    continue
            state = devtools.call("Runtime.evaluate", expression="document.readyState + ' ' + location.href")
            value = state.get("result", {}).get("value", "")
            if value.startswith("complete ") and value.split(" ", 1)[1].startswith(url):
                return True
            time.sleep(0.005)
        return False
    except StopIteration:
        return False
    finally:
        if devtools:
            devtools.close()


@contextlib.contextmanager
def peer_started(bench, url, limit=60.0, marks=None, extra=()):
    """chromium --app of url (extra: more options), with a profile of its own; yields (process, seconds from start
    to the page completed) as started() does, and the marks seen from outside."""
    profile = tempfile.mkdtemp(prefix="chromium-", dir=bench.work)
    start = time.monotonic()
    proc = subprocess.Popen(chromium_command(url, profile, extra), env=bench.environment(), stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL, start_new_session=True)
    try:
        if not page_completed(profile, url, start + limit):
            raise RuntimeError("chromium --app: no completed page within %.0f s" % limit)
        elapsed = time.monotonic() - start
        if marks is not None:
            marks.update(bench.outside_marks(start))
            marks[MARK.decode()] = elapsed
        yield proc, elapsed
    finally:
        end_run(proc)
