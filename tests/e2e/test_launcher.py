"""The program started from its launcher on the Xfce panel, under xfwm4, as a user starts it from a menu: the panel
shows the launch's feedback (a startup notification) until the main window maps, and a second launch brings the
running copy's main window back to the front and ends its own feedback."""

import os
import re
import shlex
import signal
import subprocess
from pathlib import Path

import x11
from harness import (LOCAL, SKIN_DARK, START_PAGE, XFWM4, Panel, Shell, ShellTestCase, near, wait_until)

SOURCE_TREE = Path(__file__).resolve().parents[2]
LAUNCHER = SOURCE_TREE / "packaging/example.veloro.Shell.desktop"
BUS_NAME = "example.veloro.Shell"
MAIN_WINDOW_SIZE = (984, 624)


def launch_ids(messages, kind):
    """The IDs of the startup-notification messages of one kind ("new", "remove"), in order."""
    return [found.group(1) for found in (re.match(rf'^{kind}: (?:.* )?ID="?([^" ]+)"?', m) for m in messages)
            if found]


class PanelLauncherTest(ShellTestCase):
    window_manager = XFWM4
    tray = None  # the panel below has its own notification area
    session_bus = True
    pages = dict(LOCAL, **{"/": START_PAGE})

    def setUp(self):
        super().setUp()
        self.launched = []
        self.addCleanup(self.end_launched)
        self.panel = self.panel_with_the_launcher()

    def panel_with_the_launcher(self):
        """The Xfce panel with the package's launcher first, then its notification area; the launcher starts the
        test's program folder with the environment the harness gives a run."""
        wrapper = self.folder.root / "launch-veloro"
        env = Shell(self.display, self.folder, bus=self.bus).environment()
        assignments = " ".join(shlex.quote(f"{k}={v}") for k, v in env.items())
        output = self.folder.output / "launched.log"
        wrapper.write_text("#!/bin/sh\n"
                           f'exec env -i DESKTOP_STARTUP_ID="${{DESKTOP_STARTUP_ID:-}}" {assignments} '
                           f"{shlex.quote(str(self.folder.executable))} >>{shlex.quote(str(output))} 2>&1\n")
        wrapper.chmod(0o755)
        launcher = re.sub(r"(?m)^Exec=veloro$", f"Exec={wrapper}", LAUNCHER.read_text("utf-8"))
        self.assertIn(f"Exec={wrapper}", launcher)
        # The panel's settings folder: XDG_CONFIG_HOME of the Xfce programs on the bus.
        folder = self.bus.folder / "xfce" / "xfce4" / "panel" / "launcher-2"
        folder.mkdir(parents=True)
        (folder / LAUNCHER.name).write_text(launcher, "utf-8")
        for setting in (["-p", "/plugins/plugin-2", "-n", "-t", "string", "-s", "launcher"],
                        ["-p", "/plugins/plugin-2/items", "-n", "-a", "-t", "string", "-s", LAUNCHER.name],
                        ["-p", "/panels/panel-1/plugin-ids", "-a", "-t", "int", "-s", "2", "-t", "int", "-s", "1"]):
            self.run_helper(["xfconf-query", "-c", "xfce4-panel", *setting], env=self.bus.env(os.environ))
        panel = Panel(self.bus).start()
        self.addCleanup(panel.stop)
        return panel

    def run_helper(self, command, env):
        done = subprocess.run(command, env=env, capture_output=True, timeout=30)
        self.assertEqual(done.returncode, 0, done.stderr.decode(errors="replace"))

    def click_launcher(self):
        g = self.display.geometry(self.panel.window())
        self.display.click(g.x + g.height // 2, g.y + g.height // 2)

    def main_window(self):
        """The program's main window once its title bar is drawn, None before."""
        for window in self.display.windows(window_class="veloro"):
            g = self.display.geometry(window)
            if (g.width, g.height) != MAIN_WINDOW_SIZE:
                continue
            picture = self.display.screenshot(self.folder.screenshots / "launched.png", g)
            if near(picture.pixel(600, 10), SKIN_DARK) and window in self.display.windows(window_class="veloro"):
                return window
        return None

    def active_window(self):
        active = self.display.property(self.display.root_window(), "_NET_ACTIVE_WINDOW")
        return active[0] if active else None

    def end_launched(self):
        for pid in self.launched:
            try:
                os.kill(pid, signal.SIGTERM)
            except ProcessLookupError:
                continue
            wait_until(lambda: not Path(f"/proc/{pid}").exists() or "(Z)" in self.process_state(pid), 30,
                       f"veloro (pid {pid}) to end")

    @staticmethod
    def process_state(pid):
        try:
            stat = Path(f"/proc/{pid}/stat").read_text()
        except FileNotFoundError:
            return "(Z)"
        return f"({stat.rsplit(')', 1)[1].split()[0]})"

    def test_the_panels_launch_feedback_ends_when_the_window_maps_and_a_second_launch_raises_it(self):
        with x11.StartupMessages(self.display.name) as startup:
            self.click_launcher()
            first = wait_until(lambda: launch_ids(startup.messages(), "new"), 20, "the panel's launch feedback",
                               detail=startup.messages)[0]
            window = wait_until(self.main_window, 60, "the main window of the launched program")
            self.launched += self.display.property(window, "_NET_WM_PID") or []
            wait_until(lambda: first in launch_ids(startup.messages(), "remove"), 20,
                       "the launch's feedback ended by the program", detail=startup.messages)
            wait_until(lambda: self.bus.has_owner(BUS_NAME), 10, "the program's name on the session bus")

            # A second launch while the window is minimized: the running copy's window comes back in front.
            self.display.xdotool("windowminimize", window)
            wait_until(lambda: self.display.is_minimized(window), 10, "the main window minimized")
            self.click_launcher()
            second = wait_until(lambda: [i for i in launch_ids(startup.messages(), "new") if i != first], 20,
                                "the second launch's feedback", detail=startup.messages)[0]
            wait_until(lambda: not self.display.is_minimized(window) and self.active_window() == window, 20,
                       "the main window in front with the focus", detail=lambda: f"active: {self.active_window()}")
            wait_until(lambda: second in launch_ids(startup.messages(), "remove"), 20,
                       "the second launch's feedback ended", detail=startup.messages)
        self.assertEqual([w for w in self.display.windows(window_class="veloro")
                          if (self.display.geometry(w).width, self.display.geometry(w).height) == MAIN_WINDOW_SIZE],
                         [window], "one main window")


if __name__ == "__main__":
    import unittest
    unittest.main()
