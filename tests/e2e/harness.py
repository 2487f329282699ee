"""Real-display harness for the Veloro shell's end-to-end tests.

Each test gets its own pieces, so that several tests may run at once:

  Display          an Xvfb server on a free display number, with trayer in it as the system tray, and a window
                   manager if asked for
  Panel            an Xfce panel whose notification area is a StatusNotifier host, on a session bus
  ScenarioServer   the service's web server on a free loopback port: pages from a table, every request recorded
  ProgramFolder    a private copy of the program folder, its Config.ini written and its Service.ini pointed at
                   the scenario server; stand-ins record what the program opens with xdg-open or starts
  NetworkNamespace (root only) a network of its own for the program and the scenario server: loopback alone
                   ("no network"), or loopback and an addressed interface that leads nowhere
  Shell            one run of the program on the display, with its own XDG folders; windows, input, screenshots

ShellTestCase puts them together for a unittest test and keeps screenshots and the program's output of a
failed test for diagnosis.
"""

import contextlib
import ctypes
import dataclasses
import http.server
import itertools
import os
import re
import select
import shlex
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time
import unittest
from pathlib import Path

import x11
from picture import Picture

PROGRAM_FOLDER_VARIABLE = "VELORO_PROGRAM_FOLDER"
ARTIFACTS_VARIABLE = "VELORO_E2E_ARTIFACTS"
KEEP_VARIABLE = "VELORO_E2E_KEEP"  # set to 1 to keep the diagnostics of passed tests too

# The program folder's settings as shipped: Chinese Simplified, tray icon on, no autostart.
DEFAULT_CONFIG = {"Language": "1", "Tray": "1", "Start": "0", "Screen": "0", "Rendering": "3"}

HOST_NETWORK, NO_NETWORK, ISOLATED_NETWORK = "host", "none", "isolated"

X_SOCKET_FOLDER = Path("/tmp/.X11-unix")  # where every X server puts its filesystem socket
TRAY_SELECTION = "_NET_SYSTEM_TRAY_S0"

# The desktops a test may ask for (ShellTestCase.window_manager and .tray).
OPENBOX, XFWM4 = "openbox", "xfwm4"
XEMBED, STATUS_NOTIFIER = "xembed", "statusnotifier"
WINDOW_MANAGERS = {OPENBOX: ["openbox", "--sm-disable"]}  # xfwm4 needs a session bus: start_xfwm4()
STATUS_NOTIFIER_WATCHER = "org.kde.StatusNotifierWatcher"

_serial = itertools.count(1)


class HarnessError(Exception):
    """The test's surroundings could not be set up or examined (not a fault of the program)."""


class WaitTimeout(AssertionError):
    pass


def wait_until(condition, timeout, what, interval=0.05, detail=None):
    """Polls condition() until it returns something true, and returns that.

    When timeout seconds have passed first, fails naming what was awaited; detail(), if given, adds the state
    seen at that moment.
    """
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() >= deadline:
            message = f"timed out after {timeout:g} s waiting for {what}"
            if detail is not None:
                message += f"; {detail()}"
            raise WaitTimeout(message)
        time.sleep(interval)


def program_folder_source():
    """The built program folder: $VELORO_PROGRAM_FOLDER, else build/app of this source tree."""
    configured = os.environ.get(PROGRAM_FOLDER_VARIABLE)
    folder = Path(configured) if configured else Path(__file__).resolve().parents[2] / "build" / "app"
    missing = [name for name in ("veloro", "veloro-encipher", "Service.ini")
               if not (folder / name).is_file()]
    if missing:
        raise HarnessError(f"the program folder {folder} lacks {', '.join(missing)}: build the program first "
                           f"(cmake --build build) or set {PROGRAM_FOLDER_VARIABLE}")
    return folder


STANDINS_VARIABLE = "VELORO_E2E_STANDINS"


def stand_in_program(name):
    """A built stand-in of tests/e2e/standins: in $VELORO_E2E_STANDINS, else build/tests/e2e/standins of this
    source tree."""
    configured = os.environ.get(STANDINS_VARIABLE)
    folder = Path(configured) if configured else Path(__file__).resolve().parents[2] / "build" / "tests" / "e2e" / "standins"
    if not (folder / name).is_file():
        raise HarnessError(f"the stand-in {folder / name} is not built (cmake --build build)")
    return folder / name


def _run(command, env=None, timeout=30, check=True):
    try:
        done = subprocess.run(command, env=env, stdin=subprocess.DEVNULL, capture_output=True, timeout=timeout)
    except subprocess.TimeoutExpired as e:
        raise HarnessError(f"{shlex.join(map(str, command))} did not end within {timeout} s") from e
    if check and done.returncode != 0:
        raise HarnessError(f"{shlex.join(map(str, command))} failed with {done.returncode}: "
                           f"{done.stderr.decode(errors='replace').strip()}")
    return done


def _ended_with_this_process(command):
    """command, made to be killed when this process dies, even by SIGKILL (as ctest ends a test that ran too
    long): nothing of a test may outlive it. setpriv execs the command, so its pid stays the command's."""
    setpriv = shutil.which("setpriv")
    return [setpriv, "--pdeathsig", "KILL", "--", *map(str, command)] if setpriv else list(map(str, command))


def _alive(pid):
    try:
        os.kill(pid, 0)
    except ProcessLookupError:
        return False
    except PermissionError:
        pass
    return True


_LEFTOVER = re.compile(r"veloro-e2e-(?:display-|bus-)?(\d+)-")
_swept = False


def _sweep_leftovers():
    """Removes the temporary folders and network namespaces of harness runs that were killed."""
    global _swept
    if _swept:
        return
    _swept = True
    for entry in Path(tempfile.gettempdir()).glob("veloro-e2e-*"):
        match = _LEFTOVER.match(entry.name)
        if match and entry.is_dir() and not _alive(int(match.group(1))):
            shutil.rmtree(entry, ignore_errors=True)
    if NetworkNamespace.available() and NetworkNamespace.RUN_FOLDER.is_dir():
        for entry in NetworkNamespace.RUN_FOLDER.iterdir():
            match = _LEFTOVER.match(entry.name)
            if match and not _alive(int(match.group(1))):
                _run(["ip", "netns", "delete", entry.name], check=False)


# ---------------------------------------------------------------------------------------------------------------
# The program folder


@dataclasses.dataclass(frozen=True)
class Call:
    """One run of a stand-in: which program the shell started, with which arguments (exactly as passed)."""
    program: str
    args: tuple


_STAND_IN = """#!/bin/sh
# Stands in for {name}: records the call (name, argument count, arguments, each ended by NUL){hold_note}, then
# ends with {exit_code}.
printf '%s\\0' {name} "$#" "$@" >> {log}
{hold}exit {exit_code}
"""
# Waits for the file to exist, two minutes at most.
_HOLD = """i=0
while [ ! -e {path} ] && [ $i -lt 1200 ]; do sleep 0.1; i=$((i + 1)); done
"""


class ProgramFolder:
    """A private copy of the program folder in a fresh temporary folder, removed by remove().

    Layout of root: app/ (the copy), bin/ (stand-ins put first on PATH), home/ (HOME and the XDG folders),
    calls.log (what the stand-ins recorded), output/ (the program's output), screenshots/.
    """

    def __init__(self, config=DEFAULT_CONFIG, server=None, website=None, source=None):
        self.source = Path(source) if source else program_folder_source()
        _sweep_leftovers()
        self.root = Path(tempfile.mkdtemp(prefix=f"veloro-e2e-{os.getpid()}-"))
        try:
            self.app = self.root / "app"
            shutil.copytree(self.source, self.app, symlinks=True)
            self.bin = self.root / "bin"
            self.bin.mkdir()
            self.calls_log = self.root / "calls.log"
            self.calls_log.touch()
            self.home = self.root / "home"
            for folder in (self.config_home, self.data_home, self.cache_home):
                folder.mkdir(parents=True)
            self.runtime_dir.mkdir(mode=0o700, parents=True)
            self.runtime_dir.chmod(0o700)
            self.output = self.root / "output"
            self.output.mkdir()
            self.screenshots = self.root / "screenshots"
            self.screenshots.mkdir()
            self.add_stand_in("xdg-open")
            if config is not None:
                self.write_config(config)
            if server is not None:
                self.point_at(server, website)
        except BaseException:
            self.remove()
            raise

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.remove()

    def remove(self):
        shutil.rmtree(self.root, ignore_errors=True)

    # Paths

    @property
    def executable(self):
        return self.app / "veloro"

    @property
    def encipher_tool(self):
        return self.app / "veloro-encipher"

    @property
    def config_path(self):
        return self.app / "Config.ini"

    @property
    def service_path(self):
        return self.app / "Service.ini"

    @property
    def config_home(self):
        return self.home / "config"

    @property
    def data_home(self):
        return self.home / "data"

    @property
    def cache_home(self):
        return self.home / "cache"

    @property
    def runtime_dir(self):
        return self.home / "runtime"

    # Config.ini

    def write_config(self, values, section="Config"):
        """Writes Config.ini anew: [section] and key=text lines, in GBK."""
        text = f"[{section}]\n" + "".join(f"{key}={value}\n" for key, value in values.items())
        self.config_path.write_bytes(text.encode("gbk"))

    def read_config(self, section="Config"):
        """The keys of Config.ini's section as a dict of key -> text (the file decoded as GBK)."""
        return read_ini(self.config_path, section)

    # Service.ini

    def encipher(self, text):
        """text enciphered with this copy's Service.ini key, as the copy's own tool gives it."""
        done = _run([self.encipher_tool, text, "--service", self.service_path])
        hex_text = done.stdout.decode("ascii").strip()
        if not re.fullmatch(r"[0-9A-F]+", hex_text):
            raise HarnessError(f"veloro-encipher printed {hex_text!r}, not upper-case hex")
        return hex_text

    def set_service_value(self, key, value):
        """Replaces the value of key= in Service.ini; every other byte of the file stays as it is."""
        raw = self.service_path.read_bytes()
        pattern = re.compile(rb"^(" + re.escape(key.encode("ascii")) + rb"=)[^\r\n]*", re.MULTILINE)
        replaced, count = pattern.subn(lambda m: m.group(1) + value.encode("ascii"), raw)
        if count != 1:
            raise HarnessError(f"{self.service_path} has {count} lines {key}=, not one")
        self.service_path.write_bytes(replaced)

    def point_at(self, server, website=None):
        """Points Server= (and Website=, if given) at the given addresses."""
        self.server_address = server
        self.set_service_value("Server", self.encipher(server))
        if website is not None:
            self.set_service_value("Website", self.encipher(website))

    def hand_to(self, uid, gid):
        """Gives the program folder's copy, HOME and the records to another user, for a run as that user
        (Shell(user=...)): permission bits then count, as they do not for root."""
        self.root.chmod(0o755)
        for top in (self.app, self.home, self.calls_log):
            for path in [top, *(top.rglob("*") if top.is_dir() else [])]:
                os.lchown(path, uid, gid)

    # What the program started or opened

    def add_stand_in(self, name, folder=None, exit_code=0, hold=None):
        """Puts a recording stand-in for the program name into folder (bin/, which comes first on PATH,
        unless told otherwise: add_stand_in("Update", folder.app) for the updater beside the program).

        It ends with exit_code; with hold (a path), only once that file exists, so that a test can see it
        outlive the program (running_stand_ins)."""
        path = Path(folder or self.bin) / name
        wait = _HOLD.format(path=shlex.quote(str(hold))) if hold is not None else ""
        path.write_text(_STAND_IN.format(name=shlex.quote(name), log=shlex.quote(str(self.calls_log)),
                                         exit_code=int(exit_code), hold=wait,
                                         hold_note=", waits for a file" if hold is not None else ""))
        path.chmod(0o755)
        return path

    def running_stand_ins(self, name, folder=None):
        """The pids of the runs of the stand-in program name that have not ended yet."""
        path = os.fsencode(Path(folder or self.bin) / name)
        pids = []
        for entry in os.listdir("/proc"):
            if not entry.isdigit():
                continue
            try:
                args = Path("/proc", entry, "cmdline").read_bytes().split(b"\0")
                state = Path("/proc", entry, "stat").read_text().rsplit(")", 1)[1].split()[0]
            except (OSError, IndexError):
                continue
            if path in args[:2] and state not in ("Z", "X"):
                pids.append(int(entry))
        return pids

    def calls(self):
        """Every recorded call of a stand-in, in order."""
        fields = self.calls_log.read_bytes().split(b"\0")
        calls, i = [], 0
        while i + 1 < len(fields):
            name, count = os.fsdecode(fields[i]), int(fields[i + 1])
            args = tuple(os.fsdecode(arg) for arg in fields[i + 2:i + 2 + count])
            if len(args) != count:
                raise HarnessError(f"{self.calls_log} ends inside a record of {name}")
            calls.append(Call(name, args))
            i += 2 + count
        return calls

    def started(self, program):
        """The argument lists of every recorded run of the stand-in program, in order."""
        return [call.args for call in self.calls() if call.program == program]

    def opened_links(self):
        """What the program asked xdg-open to open, one entry per call, in order."""
        links = []
        for args in self.started("xdg-open"):
            if len(args) != 1:
                raise AssertionError(f"xdg-open was called with {len(args)} arguments, not one: {args!r}")
            links.append(args[0])
        return links


def read_ini(path, section):
    """key -> text of one section of a GBK INI file (comments and blank lines skipped)."""
    values, current = {}, None
    for line in Path(path).read_bytes().decode("gbk").splitlines():
        line = line.strip()
        if not line or line.startswith(";"):
            continue
        if line.startswith("[") and line.endswith("]"):
            current = line[1:-1]
        elif current == section and "=" in line:
            key, value = line.split("=", 1)
            values[key] = value
    return values


# ---------------------------------------------------------------------------------------------------------------
# Network namespace

_CLONE_NEWNET = 0x40000000


class NetworkNamespace:
    """A network namespace of its own (needs root, ip netns): loopback, up, and nothing reaching further.

    With uplink, it also has an interface with an address (one end of a veth pair whose other end stays in the
    namespace), so that a program finds "a network" there, yet reaches nothing beyond loopback. Without it,
    a program finds no network at all.
    """

    RUN_FOLDER = Path("/run/netns")  # where ip netns keeps the namespaces it names
    UPLINK, UPLINK_PEER, UPLINK_ADDRESS = "uplink0", "uplink1", "10.255.0.1/30"

    def __init__(self, uplink=False):
        self.name = f"veloro-e2e-{os.getpid()}-{next(_serial)}"
        self.uplink = uplink
        self._added = False

    @staticmethod
    def available():
        return os.geteuid() == 0 and shutil.which("ip") is not None

    def __enter__(self):
        return self.start()

    def __exit__(self, *exc):
        self.stop()

    def start(self):
        if not self.available():
            raise HarnessError("network namespaces need root and ip (iproute2)")
        _sweep_leftovers()
        _run(["ip", "netns", "add", self.name])
        self._added = True
        _run(["ip", "-n", self.name, "link", "set", "lo", "up"])
        if self.uplink:
            _run(["ip", "-n", self.name, "link", "add", self.UPLINK, "type", "veth", "peer", "name", self.UPLINK_PEER])
            _run(["ip", "-n", self.name, "addr", "add", self.UPLINK_ADDRESS, "dev", self.UPLINK])
            for device in (self.UPLINK, self.UPLINK_PEER):
                _run(["ip", "-n", self.name, "link", "set", device, "up"])
        return self

    def command(self, command):
        """command run inside the namespace."""
        return ["ip", "netns", "exec", self.name, *map(str, command)]

    def call_inside(self, function):
        """function() run by a thread that has entered the namespace; sockets it makes belong to it."""
        outcome = {}

        def enter_and_call():
            try:
                libc = ctypes.CDLL(None, use_errno=True)
                with open(self.RUN_FOLDER / self.name) as handle:
                    if libc.setns(handle.fileno(), _CLONE_NEWNET) != 0:
                        error = ctypes.get_errno()
                        raise OSError(error, f"setns into {self.name}: {os.strerror(error)}")
                outcome["value"] = function()
            except BaseException as e:
                outcome["error"] = e

        thread = threading.Thread(target=enter_and_call, name=f"enter {self.name}")
        thread.start()
        thread.join()
        if "error" in outcome:
            raise outcome["error"]
        return outcome["value"]

    def stop(self):
        if self._added:
            _run(["ip", "netns", "delete", self.name], check=False)
            self._added = False


# ---------------------------------------------------------------------------------------------------------------
# The scenario server


@dataclasses.dataclass(frozen=True)
class Request:
    method: str
    target: str         # as sent: path and query
    time: float         # time.monotonic() on arrival
    headers: dict
    body: bytes
    connection: int     # which TCP connection carried it (numbered from 1 in order of acceptance)

    @property
    def path(self):
        """The target without its query."""
        return self.target.split("?", 1)[0]

    def matches(self, path):
        """Whether this request is for path: the full target when path has a query, else the path alone."""
        return self.target == path if "?" in path else self.path == path


# Content types of a site's files, and whether they are text with the address placeholder.
_SITE_TYPES = {".html": ("text/html", True), ".css": ("text/css", True), ".js": ("text/javascript", True),
               ".txt": ("text/plain", True), ".webm": ("video/webm", False), ".png": ("image/png", False),
               ".jpg": ("image/jpeg", False), ".gif": ("image/gif", False), ".ico": ("image/x-icon", False),
               ".svg": ("image/svg+xml", False)}


class _ServerHandler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"   # keep-alive unless the client says otherwise
    disable_nagle_algorithm = True  # TCP_NODELAY on every connection
    timeout = 60                    # an idle kept-alive connection ends after this
    server_version = "ScenarioServer"

    def setup(self):
        super().setup()
        self.connection_number = self.server.owner._connected(self.connection)

    def finish(self):
        try:
            super().finish()
        finally:
            self.server.owner._disconnected(self.connection)

    def _serve(self):
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length) if length else b""
        status, headers, payload = self.server.owner._answer(
            self.command, self.path, dict(self.headers.items()), body, self.connection_number)
        self.send_response(status)
        for name, value in headers.items():
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(payload)))
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(payload)

    do_GET = do_POST = do_HEAD = do_PUT = do_DELETE = _serve

    def log_message(self, format, *args):
        pass


class _ThreadingServer(http.server.ThreadingHTTPServer):
    daemon_threads = True
    block_on_close = False

    def handle_error(self, request, client_address):
        if isinstance(sys.exc_info()[1], ConnectionError):
            return  # the program dropped the connection, as it does when it ends
        super().handle_error(request, client_address)


class ScenarioServer:
    """The service's web server for one test, on 127.0.0.1 and a free port.

    pages maps a path ("/ads/x.asp", or with a query to match that exactly) to what is served:
      str                       encoded to GBK, status 200
      bytes                     as they are, status 200
      (status, body)            body as above; (status, body, headers) adds headers
      callable(request)         any of the above, computed per request
    Anything else is answered 404. Every request is recorded in order of arrival.
    """

    def __init__(self, pages=None, namespace=None, port=0):
        self._pages = dict(pages or {})
        self._namespace = namespace
        self._port = port
        self._lock = threading.Lock()
        self._requests = []
        self._connections = {}
        self._connection_count = 0
        self._server = None
        self._thread = None

    def __enter__(self):
        return self.start()

    def __exit__(self, *exc):
        self.stop()

    def start(self):
        def make():
            return _ThreadingServer(("127.0.0.1", self._port), _ServerHandler)

        self._server = self._namespace.call_inside(make) if self._namespace else make()
        self._server.owner = self
        self.port = self._server.server_address[1]
        self._thread = threading.Thread(target=self._server.serve_forever, kwargs={"poll_interval": 0.1},
                                        name=f"scenario server {self.port}", daemon=True)
        self._thread.start()
        return self

    def stop(self):
        if self._server is None:
            return
        self._server.shutdown()
        self._server.server_close()
        with self._lock:
            connections = list(self._connections.values())
        for connection in connections:
            with contextlib.suppress(OSError):
                connection.shutdown(socket.SHUT_RDWR)
        self._thread.join(timeout=10)
        self._server = None

    @property
    def url(self):
        return f"http://127.0.0.1:{self.port}/"

    # The table

    def set_page(self, path, response):
        with self._lock:
            self._pages[path] = response

    def serve_site(self, root=None, placeholder="{{BASE}}"):
        """Serves every file under root (the demo site by default) at its path, as the demo service does: text
        files with placeholder replaced by this server's address, a folder's index.html at the folder's path.
        Pages set later, or before for other paths, are kept; a file's own page replaces one set before."""
        root = Path(root) if root else Path(__file__).resolve().parents[2] / "demo" / "site"
        for file in sorted(root.rglob("*")):
            if not file.is_file():
                continue
            body = file.read_bytes()
            kind = _SITE_TYPES.get(file.suffix.lower(), ("application/octet-stream", False))
            if kind[1]:
                body = body.replace(placeholder.encode(), self.url.encode())
            path = "/" + file.relative_to(root).as_posix()
            response = (200, body, {"Content-Type": kind[0]})
            self.set_page(path, response)
            if file.name == "index.html":
                self.set_page(path[:-len("index.html")], response)

    def page(self, path):
        """What is served at path now (as set), or None."""
        with self._lock:
            return self._pages.get(path)

    def remove_page(self, path):
        with self._lock:
            self._pages.pop(path, None)

    # The request log

    def requests(self, path=None):
        """The requests so far, in order of arrival; only those for path when given."""
        with self._lock:
            requests = list(self._requests)
        return [r for r in requests if path is None or r.matches(path)]

    def targets(self):
        """The targets requested so far, in order: easy to compare with an expected list."""
        return [r.target for r in self.requests()]

    def count(self, path):
        return len(self.requests(path))

    def wait_for(self, path, times=1, timeout=20.0):
        """Waits until path has been requested at least times times; returns those requests."""
        return wait_until(lambda: self.requests(path) if self.count(path) >= times else None, timeout,
                          f"{times} request(s) for {path}", detail=lambda: f"requests so far: {self.targets()}")

    def log_text(self):
        requests = self.requests()
        start = requests[0].time if requests else 0.0
        return "".join(f"{r.time - start:9.3f} s  #{r.connection}  {r.method} {r.target}\n" for r in requests)

    # Called by the handler threads

    def _connected(self, connection):
        with self._lock:
            self._connection_count += 1
            self._connections[self._connection_count] = connection
            return self._connection_count

    def _disconnected(self, connection):
        with self._lock:
            for number, known in list(self._connections.items()):
                if known is connection:
                    del self._connections[number]

    def _answer(self, method, target, headers, body, connection):
        request = Request(method, target, time.monotonic(), headers, body, connection)
        with self._lock:
            self._requests.append(request)
            response = self._pages.get(target)
            if response is None and "?" in target:
                response = self._pages.get(request.path)
        if response is None:
            return 404, {"Content-Type": "text/html"}, b"Not Found"
        if callable(response):
            response = response(request)
        status, headers = 200, {"Content-Type": "text/html"}
        if isinstance(response, tuple):
            status, response, *extra = response
            if extra:
                headers.update(extra[0])
        if isinstance(response, str):
            response = response.encode("gbk")
        return status, headers, bytes(response or b"")


# ---------------------------------------------------------------------------------------------------------------
# The display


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
               "DBUS_SESSION_BUS_ADDRESS": f"unix:path={self.logs / 'no-bus'}"}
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
        for _name, process in reversed(self._processes):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(timeout=10)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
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


# ---------------------------------------------------------------------------------------------------------------
# The session bus


class SessionBus:
    """A private D-Bus session bus (dbus-daemon --session) on a socket file, and the daemons a test starts on it.

    The socket is a file, not an abstract name, so a program in another network namespace reaches it too.
    """

    # A session bus that starts no service on demand: a desktop where nothing more than what the test starts is
    # installed. Policy as in dbus's own session.conf.
    _BARE_CONFIG = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=/tmp</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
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
                (self.folder / "bus.conf").write_text(self._BARE_CONFIG)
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
        for _name, process in reversed(self._processes):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(timeout=10)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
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


# ---------------------------------------------------------------------------------------------------------------
# The panel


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


# ---------------------------------------------------------------------------------------------------------------
# A run of the program


class Shell:
    """One run of the program folder's veloro on a display, started by start(), ended at the latest by stop().

    Its environment is built from nothing: DISPLAY, HOME and the XDG folders inside the program folder's
    temporary root, no_proxy for loopback, and PATH with the stand-ins first. The working directory is the
    temporary root, not the program folder: the program must find its files by itself.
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
        if self.bus is not None:
            env["DBUS_SESSION_BUS_ADDRESS"] = self.bus.address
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


# ---------------------------------------------------------------------------------------------------------------
# The test case


class ShellTestCase(unittest.TestCase):
    """A test with its own display, scenario server and program folder; start_shell() runs the program.

    Class attributes to adjust: screen (Xvfb screen), config (Config.ini), pages (the scenario server's table),
    network: HOST_NETWORK (the test machine's), NO_NETWORK (a namespace with loopback alone: the program finds
    no network) or ISOLATED_NETWORK (a namespace with loopback and a dead-end interface); in a namespace the
    scenario server listens inside it, next to the program; server_port: the port it listens on (a free one when
    0; a fixed one only inside a namespace, where no other test shares the loopback). The desktop: window_manager
    (None, OPENBOX or XFWM4) and tray (XEMBED: trayer; STATUS_NOTIFIER: the Xfce panel, self.panel, on a session
    bus; None: no tray at all).
    A failed test leaves screenshots, the program's output and the request log in a folder it prints.
    """

    screen = "1366x768x24"
    config = DEFAULT_CONFIG
    pages = {}
    network = HOST_NETWORK
    server_port = 0
    session_bus = False  # True: a private session bus (self.bus), which the program is given
    bus_activation = True  # False: the session bus starts no service on demand
    window_manager = None  # OPENBOX or XFWM4 (on a session bus, which it brings): that window manager
    tray = XEMBED  # the tray host: XEMBED (trayer), STATUS_NOTIFIER (the Xfce panel, on a session bus) or None

    def setUp(self):
        self.shells = []
        self.namespace = None
        self.bus = None
        self.panel = None
        xfwm4 = self.window_manager == XFWM4
        self.display = self.enterContext(Display(self.screen, tray=self.tray == XEMBED,
                                                 window_manager=None if xfwm4 else self.window_manager))
        if self.session_bus or self.tray == STATUS_NOTIFIER or xfwm4:
            self.bus = self.enterContext(SessionBus(self.display, activation=self.bus_activation))
        if xfwm4:
            start_xfwm4(self.bus)
        if self.tray == STATUS_NOTIFIER:
            self.panel = self.enterContext(Panel(self.bus))
        if self.network != HOST_NETWORK:
            if not NetworkNamespace.available():
                self.skipTest("a network namespace needs root")
            self.namespace = self.enterContext(NetworkNamespace(uplink=self.network == ISOLATED_NETWORK))
        self.server = self.enterContext(ScenarioServer(self.pages, namespace=self.namespace, port=self.server_port))
        self.folder = self.enterContext(ProgramFolder(config=self.config, server=self.server.url))

    def start_shell(self, *args, env=None, user=None):
        """Starts the program; user (uid, gid) runs it as another user (see ProgramFolder.hand_to)."""
        shell = Shell(self.display, self.folder, args, namespace=self.namespace, env=env, user=user, bus=self.bus)
        self.shells.append(shell)
        return self.enterContext(shell)

    def tearDown(self):
        self._keep_diagnostics()

    # Diagnostics: always gathered before the cleanups stop everything, kept only when the test failed.

    def _diagnostics_folder(self):
        root = Path(os.environ.get(ARTIFACTS_VARIABLE) or Path(tempfile.gettempdir()) / "veloro-e2e-artifacts")
        return root / f"{self.id()}-{os.getpid()}"

    def _keep_diagnostics(self):
        folder = self._diagnostics_folder()
        shutil.rmtree(folder, ignore_errors=True)
        folder.mkdir(parents=True)
        notes = []
        with contextlib.suppress(Exception):
            self.display.screenshot(folder / "screen-at-end.png")
        for name in ("screenshots", "output"):
            with contextlib.suppress(OSError):
                shutil.copytree(self.folder.root / name, folder / name)
        with contextlib.suppress(OSError):
            shutil.copy2(self.folder.config_path, folder / "Config.ini")
        (folder / "requests.txt").write_text(self.server.log_text())
        with contextlib.suppress(Exception):
            notes += [f"call: {call.program} {list(call.args)!r}" for call in self.folder.calls()]
        for shell in self.shells:
            notes.append(f"run {shell.serial}: {shlex.join(shell.args)} pid {shell.pid} "
                         f"exit {shell.process.poll()}")
        with contextlib.suppress(OSError):
            shutil.copytree(self.display.logs, folder / "display")
        if self.bus is not None:
            with contextlib.suppress(OSError):
                shutil.copytree(self.bus.folder, folder / "bus", ignore=shutil.ignore_patterns("bus"))
        (folder / "notes.txt").write_text("\n".join(notes) + "\n")

    def run(self, result=None):
        if result is None:
            result = self.defaultTestResult()
            result.startTestRun()
            try:
                return self.run(result)
            finally:
                result.stopTestRun()
        problems = len(result.failures) + len(result.errors)
        outcome = super().run(result)
        folder = self._diagnostics_folder()
        if len(result.failures) + len(result.errors) == problems:
            if os.environ.get(KEEP_VARIABLE) == "1":
                print(f"\n{self.id()}: diagnostics kept in {folder}", file=sys.stderr)
            else:
                shutil.rmtree(folder, ignore_errors=True)
        elif folder.exists():
            outputs = sorted((folder / "output").glob("*.log"))
            shown = "".join(f"\n--- {log.name} ---\n{log.read_text(errors='replace')[-6000:]}" for log in outputs)
            print(f"\n{self.id()}: screenshots, program output and request log kept in {folder}{shown}",
                  file=sys.stderr)
        return outcome
