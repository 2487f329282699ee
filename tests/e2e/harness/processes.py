"""Waiting on conditions and running the helper programs the harness needs."""

import itertools
import os
import shlex
import shutil
import subprocess
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "support"))
import isolate  # noqa: E402  (tests/support/isolate.py, the launcher every test runs under)

_serial = itertools.count(1)


def run_isolated():
    """Makes sure this run of the harness has surroundings of its own: under ctest it runs below
    support/isolate.py already; started by hand, it starts itself again below it, with the same command line.
    Then this process becomes a subreaper, so that a test case can find every process it left behind."""
    if os.environ.get(isolate.MARKER) != "1":
        launcher = str(Path(isolate.__file__).resolve())
        os.execv(sys.executable, [sys.executable, launcher, sys.executable, *sys.orig_argv[1:]])
    isolate.become_subreaper()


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


def no_session_bus(folder):
    """A session-bus address in the test's folder where no bus listens: a program given it has no session bus."""
    return f"unix:path={Path(folder) / 'no-session-bus'}"


def end_processes(processes):
    """Ends the processes, last started first: SIGTERM, and SIGKILL for one still there 10 s later."""
    for process in reversed(processes):
        isolate.end_process(process)


def _alive(pid):
    try:
        os.kill(pid, 0)
    except ProcessLookupError:
        return False
    except PermissionError:
        pass
    return True
