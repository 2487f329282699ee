#!/usr/bin/python3
"""Runs one test in surroundings of its own, and fails it when it leaves a process behind.

    isolate.py COMMAND [ARGUMENT...]

ctest starts every test through this. The command gets the caller's environment without anything of the
caller's desktop session: no display, no session bus, session manager, accessibility bus, input method or
desktop settings; HOME, the XDG folders and XDG_RUNTIME_DIR are fresh folders of this run, removed at its end;
DBUS_SESSION_BUS_ADDRESS is a private session bus that starts no service on demand. A program that looks for a
session bus finds that one, so it neither reaches the caller's nor autolaunches one of its own (what libdbus
does with dbus-x11 installed and no address set).

This process is a child subreaper: whatever the command starts stays below it, even a daemon that forks away
from its parent. Once the command has ended, a process still left (the private bus aside) is named on standard
error with its command line and killed, and the run fails.

The e2e harness imports this module: its test cases make the same check for each test (end_leftovers).
"""

import ctypes
import os
import re
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time
from pathlib import Path

# Set for the command: the harness of the e2e tests re-runs itself under this launcher when it is missing.
MARKER = "VELORO_TEST_ISOLATED"

# What a desktop session puts into the environment of the programs started in it. HOME and the XDG variables
# are set again to this run's own folders.
_SESSION_VARIABLES = re.compile(
    r"(DBUS_|XDG_|WAYLAND_|AT_SPI_|QT_|QTWEBENGINE_|GTK_|GDK_|GIO_|XCURSOR_|GNOME_|KDE_|MATE_|PULSE_|PIPEWIRE_)"
    r"|(HOME|DISPLAY|XAUTHORITY|XAUTHLOCALHOSTNAME|SESSION_MANAGER|DESKTOP_SESSION|DESKTOP_STARTUP_ID|GDMSESSION"
    r"|WINDOWID|XMODIFIERS|NO_AT_BRIDGE|SSH_AUTH_SOCK|SSH_AGENT_PID|GPG_AGENT_INFO|GNUPGHOME)$")

# A session bus that starts no service on demand (it reads no service folder); policy as in dbus's session.conf.
BARE_BUS_CONFIG = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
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

_PR_SET_PDEATHSIG, _PR_SET_CHILD_SUBREAPER = 1, 36
_FOLDER_PREFIX = "veloro-isolated-"
_libc = ctypes.CDLL(None, use_errno=True)


def become_subreaper():
    """Makes every orphaned descendant of this process its child instead of init's."""
    if _libc.prctl(_PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0) != 0:
        error = ctypes.get_errno()
        raise OSError(error, f"prctl(PR_SET_CHILD_SUBREAPER): {os.strerror(error)}")


def _killed_with_parent():
    _libc.prctl(_PR_SET_PDEATHSIG, signal.SIGKILL, 0, 0, 0)


def _processes():
    """pid -> (parent pid, state, start time) of every process that can be read."""
    found = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                stat = Path("/proc", entry, "stat").read_text()
            except OSError:
                continue
            fields = stat[stat.rindex(")") + 2:].split()
            found[int(entry)] = (int(fields[1]), fields[0], int(fields[19]))
    return found


def live_descendants(root=None):
    """The processes below root (this process by default) that have not ended, as (pid, start time) pairs: a
    pid alone could name a new process once the old one has gone."""
    root = os.getpid() if root is None else root
    table = _processes()
    children = {}
    for pid, (parent, _state, _start) in table.items():
        children.setdefault(parent, []).append(pid)
    found, pending = set(), list(children.get(root, []))
    while pending:
        pid = pending.pop()
        pending += children.get(pid, [])
        if table[pid][1] not in ("Z", "X"):
            found.add((pid, table[pid][2]))
    return found


def describe(pid):
    """The process's name and command line, as ps would show them."""
    try:
        name = Path("/proc", str(pid), "comm").read_text().strip()
        command = Path("/proc", str(pid), "cmdline").read_bytes().rstrip(b"\0").replace(b"\0", b" ")
        return f"pid {pid} {name}: {command.decode(errors='replace')}"
    except OSError:
        return f"pid {pid} (gone)"


def _reap_orphans(keep):
    """Collects the exit of children this process did not start itself (orphans it was given as subreaper)."""
    for pid, (parent, state, _start) in _processes().items():
        if parent == os.getpid() and state == "Z" and pid not in keep:
            try:
                os.waitpid(pid, os.WNOHANG)
            except ChildProcessError:
                pass


def end_leftovers(known=(), grace=5.0, reap=False, keep_pids=()):
    """Waits up to grace seconds for the live descendants not in known (and not in keep_pids) to end; kills the
    ones still there and returns their descriptions (none: nothing was left). With reap, also collects orphans
    that have ended (a launcher, whose children nothing else waits for)."""
    known, keep_pids = set(known), set(keep_pids)

    def left():
        if reap:
            _reap_orphans(keep_pids)
        return {(pid, start) for pid, start in live_descendants() - known if pid not in keep_pids}

    deadline = time.monotonic() + grace
    while (survivors := left()) and time.monotonic() < deadline:
        time.sleep(0.05)
    if not survivors:
        return []
    descriptions = [describe(pid) for pid, _start in sorted(survivors)]
    # Again while any is there: one may have started another before it was killed.
    deadline = time.monotonic() + 10
    while survivors and time.monotonic() < deadline:
        for pid, _start in survivors:
            try:
                os.kill(pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
        time.sleep(0.05)
        survivors = left()
    return descriptions


def end_process(process):
    """SIGTERM, and SIGKILL when the process is still there 10 s later."""
    if process.poll() is None:
        process.terminate()
        try:
            process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


def isolated_environment(base, root):
    """base without the desktop session's variables, with this run's own home and XDG folders under root."""
    env = {k: v for k, v in base.items() if not _SESSION_VARIABLES.match(k)}
    home = root / "home"
    env.update(HOME=str(home), XDG_CONFIG_HOME=str(home / ".config"), XDG_DATA_HOME=str(home / ".local/share"),
               XDG_CACHE_HOME=str(home / ".cache"), XDG_STATE_HOME=str(home / ".local/state"),
               XDG_RUNTIME_DIR=str(root / "runtime"))
    for folder in ("home", "runtime"):
        (root / folder).mkdir(mode=0o700)
    env[MARKER] = "1"
    return env


def _start_bus(root, env):
    """A private session bus on a socket in root; returns the process and its address."""
    (root / "bus.conf").write_text(BARE_BUS_CONFIG)
    address = f"unix:path={root / 'bus'}"
    reading, writing = os.pipe()
    # Its log (as root, a warning at every start that it cannot raise its file limit) stays out of the test's.
    log = root / "bus.log"
    try:
        with open(log, "wb") as output:
            bus = subprocess.Popen(["dbus-daemon", f"--config-file={root / 'bus.conf'}", "--nofork", "--nopidfile",
                                    f"--address={address}", f"--print-address={writing}"], env=env,
                                   stdin=subprocess.DEVNULL, stdout=output, stderr=output, pass_fds=(writing,),
                                   preexec_fn=_killed_with_parent)
    finally:
        os.close(writing)
    try:
        text, deadline = b"", time.monotonic() + 20
        while not text.endswith(b"\n"):
            left = deadline - time.monotonic()
            chunk = os.read(reading, 256) if left > 0 and select.select([reading], [], [], left)[0] else b""
            if not chunk:
                bus.kill()
                bus.wait()
                raise RuntimeError(f"the private session bus did not start (dbus-daemon exit {bus.returncode}): "
                                   f"{log.read_text(errors='replace').strip()}")
            text += chunk
    finally:
        os.close(reading)
    return bus, address


def _sweep_stale_folders():
    """Removes the folders of runs that were killed before they could remove their own."""
    for entry in Path(tempfile.gettempdir()).glob(f"{_FOLDER_PREFIX}*"):
        match = re.match(rf"{_FOLDER_PREFIX}(\d+)-", entry.name)
        if match and entry.is_dir() and not Path("/proc", match.group(1)).exists():
            shutil.rmtree(entry, ignore_errors=True)


def main(command):
    if not command:
        print("usage: isolate.py COMMAND [ARGUMENT...]", file=sys.stderr)
        return 2
    become_subreaper()
    _sweep_stale_folders()
    root = Path(tempfile.mkdtemp(prefix=f"{_FOLDER_PREFIX}{os.getpid()}-"))
    bus = None
    try:
        env = isolated_environment(os.environ, root)
        bus, env["DBUS_SESSION_BUS_ADDRESS"] = _start_bus(root, env)
        test = subprocess.Popen(command, env=env, preexec_fn=_killed_with_parent)
        # ctest's time-out and a Ctrl+C end the test, and the sweep below still runs.
        for number in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
            signal.signal(number, lambda *_: test.poll() is None and test.terminate())
        code = test.wait()
        code = code if code >= 0 else 128 - code
        left = end_leftovers(reap=True, keep_pids={bus.pid})
        if left:
            print(f"isolate.py: the test left {len(left)} process(es) running, now killed:", file=sys.stderr)
            for line in left:
                print(f"  {line}", file=sys.stderr)
            code = code or 1
        return code
    finally:
        if bus is not None:
            end_process(bus)
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
