"""What the benchmarks share: a virtual display, the demo service on a free port, a program folder pointed at it,
and runs of the shell and of the bare browser view that end once the start page has completed."""
import argparse
import contextlib
import glob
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

MARK = b"start page completed"
STARTUP_LOG = b"veloro.startup: "


def shell_drawing():
    """What the shell sets for its drawing on this machine (platform/web/engineoptions.cpp): Qt Quick's software
    renderer when there is no graphics device and the environment has not chosen one."""
    chosen = os.environ.get("QT_QUICK_BACKEND") or os.environ.get("QSG_RHI_BACKEND")
    device = glob.glob("/dev/dri/renderD*") or os.path.exists("/dev/nvidia0")
    return {} if chosen or device else {"QT_QUICK_BACKEND": "software"}


SHELL_DRAWING = shell_drawing()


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


def point_at(folder, port):
    tool = os.path.join(folder, "veloro-encipher")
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


class Bench:
    """A work folder, the demo service serving site (its ads/ pages overridden by pages: name -> text, sent as
    GBK) and an Xvfb display; the program folder copied and pointed at the service."""

    def __init__(self, program_folder, demo_server, site, pages=None):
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
        self.server = subprocess.Popen([demo_server, "--port", str(self.port), "--root", root],
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.xvfb, self.display = start_display()
        wait_for_port(self.port)
        self.folder = os.path.join(self.work, "app")
        shutil.copytree(program_folder, self.folder)
        point_at(self.folder, self.port)
        self.runs = 0

    @property
    def start_page(self):
        return "http://127.0.0.1:%d/" % self.port

    @property
    def shell(self):
        return os.path.join(self.folder, "veloro")

    def environment(self, shell_drawing=True):
        """A fresh home for each run, and a fresh Config.ini as shipped. Unless told otherwise, a bare view draws as
        the shell does (SHELL_DRAWING), so that the two differ by what the shell does and nothing else."""
        home = os.path.join(self.work, "run%d" % self.runs)
        self.runs += 1
        shutil.copy(os.path.join(self.program_folder, "Config.ini"), self.folder)
        return dict(os.environ, DISPLAY=self.display, no_proxy="127.0.0.1,localhost",
                    XDG_CONFIG_HOME=home + "/config", XDG_DATA_HOME=home + "/data",
                    XDG_CACHE_HOME=home + "/cache", QT_LOGGING_RULES="veloro.startup.info=true",
                    **(SHELL_DRAWING if shell_drawing else {}))

    def close(self):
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
def started(command, env, limit=60.0, marks=None):
    """Starts command and yields (process, seconds from start to its start page completed); kills it afterwards.

    marks, a dict, receives the seconds from start at which each start-up mark came: a line of the shell's
    start-up log (the bare view writes its own marks the same way), and the completed start page."""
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
        # Whatever it logs later must not fill the pipe and stall it.
        threading.Thread(target=lambda: all(iter(lambda: os.read(proc.stderr.fileno(), 65536), b"")),
                         daemon=True).start()
        yield proc, elapsed
    finally:
        with contextlib.suppress(ProcessLookupError):
            os.killpg(proc.pid, signal.SIGKILL)
        proc.wait()
        wait_for_session_end(proc.pid)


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


def wait_for_session_end(sid, limit=10.0):
    """Waits until every process of the run (its helpers too) has gone, so that the next run does not start
    beside the end of this one."""
    end = time.monotonic() + limit
    while session_members(sid) and time.monotonic() < end:
        time.sleep(0.02)


def runs_text(values, scale=1000, form="%.0f"):
    return ", ".join(form % (x * scale) for x in values)


def report_times(name, what, shell, bare):
    """Prints the medians of two lists of seconds, each run, their ratio and the summary line."""
    s, b = statistics.median(shell), statistics.median(bare)
    print("shell, %s: median %.0f ms (runs: %s)" % (what, s * 1000, runs_text(shell)))
    print("bare browser view, same page: median %.0f ms (runs: %s)" % (b * 1000, runs_text(bare)))
    print("ratio shell / bare: %.2f" % (s / b))
    result(name, s * 1000, b * 1000, "ms")


def result(name, shell, bare, unit):
    """The summary line that bench/run reads: the two medians of one measure, in unit (no blanks)."""
    print("RESULT %s shell=%.3f bare=%.3f unit=%s" % (name, shell, bare, unit), flush=True)
