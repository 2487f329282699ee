"""Every test runs in surroundings of its own: the launcher ctest starts each test through keeps the caller's
desktop session out and gives a private session bus; a process a test leaves running fails it, named, and is
killed (the launcher for a whole run, ShellTestCase for each test); a program the harness starts without a bus of
the test's has no session bus at all, and never autolaunches one."""

import json
import os
import re
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

from harness import SessionBus, ShellTestCase, isolate, no_session_bus, wait_until

LAUNCHER = Path(isolate.__file__).resolve()
HERE = Path(__file__).resolve().parent
PRINT_ENVIRONMENT = "import json, os; print(json.dumps(dict(os.environ)))"
GET_ID = ["dbus-send", "--session", "--print-reply=literal", "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
          "org.freedesktop.DBus.GetId"]

# What a desktop session around the terminal gives the programs started in it.
CALLER_SESSION = {
    "DISPLAY": ":77", "WAYLAND_DISPLAY": "wayland-0", "XAUTHORITY": "/nonexistent/.Xauthority",
    "SESSION_MANAGER": "local/host:@/tmp/.ICE-unix/1,unix/host:/tmp/.ICE-unix/1",
    "AT_SPI_BUS_ADDRESS": "unix:path=/nonexistent/at-spi", "XDG_RUNTIME_DIR": "/nonexistent/run",
    "XDG_CONFIG_HOME": "/nonexistent/config", "XDG_DATA_DIRS": "/nonexistent/share", "XDG_CURRENT_DESKTOP": "XFCE",
    "XDG_SESSION_TYPE": "x11", "QT_QPA_PLATFORMTHEME": "gtk3", "QT_SCALE_FACTOR": "2", "GTK_MODULES": "gail",
    "XMODIFIERS": "@im=fcitx", "DBUS_SYSTEM_BUS_ADDRESS": "unix:path=/nonexistent/system",
    "HOME": "/nonexistent/home",
}


def launch(command, env, timeout=60):
    return subprocess.run([sys.executable, LAUNCHER, *map(str, command)], env=env, capture_output=True, text=True,
                          timeout=timeout)


def alive(pid):
    """Whether the process runs (a zombie waiting for its parent does not)."""
    try:
        stat = Path("/proc", str(pid), "stat").read_text()
    except OSError:
        return False
    return stat[stat.rindex(")") + 2] not in "ZX"


class LauncherTest(unittest.TestCase):

    def caller_env(self, **more):
        return {**os.environ, **CALLER_SESSION, "VELORO_KEPT": "kept", **more}

    def test_the_callers_session_stays_out_and_the_run_has_folders_of_its_own(self):
        bus = self.enterContext(SessionBus())  # the caller's session bus
        done = launch([sys.executable, "-c", PRINT_ENVIRONMENT],
                      self.caller_env(DBUS_SESSION_BUS_ADDRESS=bus.address, DBUS_STARTER_ADDRESS=bus.address))
        self.assertEqual(done.returncode, 0, done.stderr)
        env = json.loads(done.stdout)
        for name in ("DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY", "SESSION_MANAGER", "AT_SPI_BUS_ADDRESS",
                     "XDG_DATA_DIRS", "XDG_CURRENT_DESKTOP", "XDG_SESSION_TYPE", "QT_QPA_PLATFORMTHEME",
                     "QT_SCALE_FACTOR", "GTK_MODULES", "XMODIFIERS", "DBUS_SYSTEM_BUS_ADDRESS",
                     "DBUS_STARTER_ADDRESS"):
            self.assertNotIn(name, env)
        self.assertEqual((env["VELORO_KEPT"], env["PATH"]), ("kept", os.environ["PATH"]))
        self.assertNotEqual(env["DBUS_SESSION_BUS_ADDRESS"], bus.address)
        root = Path(env["HOME"]).parent
        self.assertEqual({k: env[k] for k in ("XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME",
                                              "XDG_RUNTIME_DIR")},
                         {"XDG_CONFIG_HOME": f"{root}/home/.config", "XDG_DATA_HOME": f"{root}/home/.local/share",
                          "XDG_CACHE_HOME": f"{root}/home/.cache", "XDG_STATE_HOME": f"{root}/home/.local/state",
                          "XDG_RUNTIME_DIR": f"{root}/runtime"})
        self.assertTrue(root.name.startswith("veloro-isolated-"), root)
        self.assertFalse(root.exists(), "the run's folders are removed at its end")

    def test_the_test_talks_to_a_private_bus_never_the_callers(self):
        bus = self.enterContext(SessionBus())
        callers = bus.call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus.GetId").stdout
        callers_id = re.search(rb"'([0-9a-f]+)'", callers).group(1).decode()
        done = launch(["sh", "-c", f'id=$({" ".join(GET_ID)}) && echo $id "$DBUS_SESSION_BUS_ADDRESS"'],
                      self.caller_env(DBUS_SESSION_BUS_ADDRESS=bus.address))
        self.assertEqual(done.returncode, 0, done.stderr)
        private_id, address = done.stdout.split()
        self.assertRegex(private_id, r"^[0-9a-f]{32}$")
        self.assertNotEqual(private_id, callers_id)
        self.assertFalse(Path(address.removeprefix("unix:path=")).exists(), "the private bus ended with the run")

    def test_with_no_bus_in_the_callers_environment_nothing_is_autolaunched(self):
        env = self.caller_env()
        env.pop("DBUS_SESSION_BUS_ADDRESS", None)
        done = launch(["sh", "-c", f'{" ".join(GET_ID)} >/dev/null && echo "$DBUS_SESSION_BUS_ADDRESS"'], env)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertRegex(done.stdout.strip(), r"^unix:path=.*/veloro-isolated-[^/]+/bus$")

    def test_the_exit_code_of_the_test_is_the_runs(self):
        for script, expected in [("exit 0", 0), ("exit 3", 3), ("kill -TERM $$", 128 + 15)]:
            with self.subTest(script):
                done = launch(["sh", "-c", script], self.caller_env())
                self.assertEqual(done.returncode, expected, done.stderr)
                self.assertEqual(done.stderr, "")

    def test_a_process_left_running_fails_the_run_named_and_is_killed(self):
        pid_file = Path(self.enterContext(tempfile.TemporaryDirectory())) / "pid"
        # A daemon's double fork in a session of its own: init would have adopted it.
        left = f'setsid sh -c \'echo $$ > {pid_file}; exec sleep 600\' & while [ ! -s {pid_file} ]; do sleep 0.05; done'
        for end, expected in [("exit 0", 1), ("exit 4", 4)]:
            with self.subTest(end):
                pid_file.unlink(missing_ok=True)
                done = launch(["sh", "-c", f"{left}; {end}"], self.caller_env())
                self.assertEqual(done.returncode, expected, "a failing test keeps its own code")
                pid = int(pid_file.read_text())
                self.assertIn(f"pid {pid} sleep: sleep 600", done.stderr)
                self.assertIn("left 1 process(es) running", done.stderr)
                self.assertFalse(alive(pid), "the process left running is killed")

    def test_a_helper_that_ends_soon_after_the_test_is_not_left_behind(self):
        # As a browser engine's helper processes end just after the program.
        done = launch(["sh", "-c", "sleep 0.5 & exit 0"], self.caller_env())
        self.assertEqual((done.returncode, done.stderr), (0, ""))

    def test_the_harness_started_by_hand_runs_itself_below_the_launcher(self):
        env = self.caller_env()
        env.pop(isolate.MARKER, None)
        done = subprocess.run([sys.executable, "-B", "-c", f"import harness; {PRINT_ENVIRONMENT}"], cwd=HERE, env=env,
                              capture_output=True, text=True, timeout=60)
        self.assertEqual(done.returncode, 0, done.stderr)
        seen = json.loads(done.stdout)
        self.assertEqual(seen[isolate.MARKER], "1")
        self.assertNotIn("DISPLAY", seen)
        self.assertNotEqual(seen["HOME"], CALLER_SESSION["HOME"])


class LeftoverCheckTest(unittest.TestCase):
    """ShellTestCase fails the test that leaves a process running, names it and kills it; a test that ends what it
    started passes."""

    def test_a_test_that_leaves_a_process_fails_and_one_that_ends_it_passes(self):
        folder = Path(self.enterContext(tempfile.TemporaryDirectory()))
        pid_file = folder / "pid"

        class Inner(ShellTestCase):
            tray = None

            def _diagnostics_folder(self):
                return folder / "diagnostics"

            def test_leaves(self):
                subprocess.run(["sh", "-c", f"setsid sh -c 'echo $$ > {pid_file}; exec sleep 600' &"], check=True)
                wait_until(lambda: pid_file.exists() and pid_file.read_text().strip(), 10, "the daemon's pid")

            def test_ends_what_it_started(self):
                helper = subprocess.Popen(["sleep", "600"])
                self.addCleanup(helper.wait)
                self.addCleanup(helper.kill)

        for name, failed in [("test_leaves", True), ("test_ends_what_it_started", False)]:
            with self.subTest(name):
                result = unittest.TestResult()
                Inner(name).run(result)
                self.assertEqual(result.errors, [])
                self.assertEqual(len(result.failures), int(failed), result.failures)
                if failed:
                    pid = int(pid_file.read_text())
                    self.assertIn(f"pid {pid} sleep: sleep 600", result.failures[0][1])
                    self.assertFalse(alive(pid), "the process left running is killed")


class NoSessionBusTest(ShellTestCase):
    """Without a bus of the test's, the program finds no session bus, and libdbus autolaunches none (which it
    would with no address set, dbus-x11 installed); with one, it finds the test's."""

    tray = None

    def run_get_id(self, bus):
        self.folder.executable.unlink()
        self.folder.executable.write_text(f"#!/bin/sh\nexec {' '.join(GET_ID)}\n")
        self.folder.executable.chmod(0o755)
        self.bus = bus
        shell = self.start_shell()
        return shell.wait_exit(30), shell

    def test_without_a_bus_of_the_tests_the_program_has_none(self):
        code, shell = self.run_get_id(None)
        self.assertNotEqual(code, 0, shell.output())
        self.assertIn(f"Failed to connect to socket {no_session_bus(self.folder.root).removeprefix('unix:path=')}",
                      shell.output())

    def test_with_a_bus_of_the_tests_the_program_has_that_one(self):
        bus = self.enterContext(SessionBus(self.display))
        code, shell = self.run_get_id(bus)
        self.assertEqual(code, 0, shell.output())
        self.assertIn(re.search(rb"'([0-9a-f]+)'", bus.call("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                              "org.freedesktop.DBus.GetId").stdout).group(1).decode(),
                      shell.output())


if __name__ == "__main__":
    unittest.main()
