"""The desktop session the program meets: a Wayland session runs it through XWayland unless the user has
chosen a platform; and how the program names itself to the service's server."""

import tempfile
import unittest
from pathlib import Path

from harness import (OFF, ON, START_PAGE, START_SWITCH_PAGE, MainWindowChecks, ShellTestCase, wait_for_start_page,
                     wait_until)

WAYLAND_SESSION = {"XDG_SESSION_TYPE": "wayland", "WAYLAND_DISPLAY": "wayland-0"}  # no compositor behind it
LOCAL_MODE = {START_SWITCH_PAGE: ON, "/ads/zdylm1.html": ON, "/ads/zdylm2.html": ON, "/ads/wz1kg.html": OFF,
              "/ads/qzsj.html": OFF, "/": START_PAGE}
SIGN_IN = "session=7f3a9c"
SHELL_AGENT = "Veloro/1.0.1303.21 (Linux)"
BROWSER_AGENT_END = " Veloro/1.0.1303.21"


ENGINE_HELPER = Path("/usr/lib/qt6/libexec/QtWebEngineProcess")


def recording_engine_helper(folder):
    """The environment for a run whose web engine helper writes its environment to a file before it becomes the
    real helper. The helper's own /proc environ cannot tell: the engine writes its process titles over it."""
    record = folder / "helper-environment"
    wrapper = folder / "record-helper-environment"
    wrapper.write_text(f'#!/bin/sh\n[ -e "{record}" ] || env -0 > "{record}"\nexec "{ENGINE_HELPER}" "$@"\n')
    wrapper.chmod(0o755)
    return {"QTWEBENGINEPROCESS_PATH": str(wrapper)}, record


def helper_environment(record):
    """The environment the program started its web engine helper with."""
    def written():
        try:
            entries = record.read_bytes().split(b"\0")
        except OSError:
            return None
        return dict(e.decode(errors="replace").split("=", 1) for e in entries if b"=" in e) or None

    return wait_until(written, 30, "the web engine's helper process")


class WaylandSessionTest(MainWindowChecks, ShellTestCase):

    def start_recording_helper(self, env):
        helper_env, record = recording_engine_helper(Path(self.enterContext(tempfile.TemporaryDirectory())))
        return self.start_shell(env=dict(env, **helper_env)), record

    def assert_runs_through_x11(self, session):
        shell, record = self.start_recording_helper(session)
        window = self.assert_main_window_shown(shell)
        # Qt falls back to X11 by itself when no compositor answers; the program must not rely on that.
        self.assertEqual(helper_environment(record).get("QT_QPA_PLATFORM"), "xcb")
        self.close_and_expect_exit(shell, window)

    def test_wayland_session_shows_the_main_window_at_its_place_in_the_x_display(self):
        self.assert_runs_through_x11(WAYLAND_SESSION)

    def test_wayland_session_named_by_its_display_alone(self):
        self.assert_runs_through_x11({"WAYLAND_DISPLAY": WAYLAND_SESSION["WAYLAND_DISPLAY"]})

    def test_an_x11_session_is_left_to_qt(self):
        shell, record = self.start_recording_helper({"XDG_SESSION_TYPE": "x11"})
        window = self.assert_main_window_shown(shell)
        self.assertNotIn("QT_QPA_PLATFORM", helper_environment(record))
        self.close_and_expect_exit(shell, window)

    def test_a_platform_the_user_chose_is_kept(self):
        # Wayland chosen by the user, with no compositor to reach: the program cannot open its windows
        # (it would, had the choice been overridden).
        shell = self.start_shell(env=dict(WAYLAND_SESSION, QT_QPA_PLATFORM="wayland"))
        self.assertNotEqual(shell.wait_exit(timeout=30), 0)
        self.assertEqual(self.display.windows(window_class="veloro", visible=False), [])
        self.assertEqual(self.server.requests(), [])


class IdentityTest(MainWindowChecks, ShellTestCase):
    pages = LOCAL_MODE

    def test_fetches_and_browsers_name_the_program(self):
        shell = self.start_shell()
        window = self.wait_for_main_window(shell)
        self.server.wait_for("/")
        # In the local mode the shell itself fetches the ads/ pages, and the browser shows the start page
        # (asking for its icon too).
        shell_fetches = [r for r in self.server.requests() if r.path.startswith("/ads/")]
        browser_fetches = [r for r in self.server.requests() if not r.path.startswith("/ads/")]
        self.assertGreaterEqual(len(shell_fetches), 5)
        for request in shell_fetches:
            self.assertEqual(request.headers.get("User-Agent"), SHELL_AGENT, request.target)
        for request in browser_fetches:
            agent = request.headers.get("User-Agent", "")
            self.assertTrue(agent.startswith("Mozilla/5.0 ") and agent.endswith(BROWSER_AGENT_END),
                            f"the browser's User-Agent {agent!r} for {request.target}")
        self.close_and_expect_exit(shell, window)


class SignInTest(MainWindowChecks, ShellTestCase):
    """What the service's pages store in the browser, a sign-in first, lasts from one run to the next."""
    pages = dict(LOCAL_MODE, **{"/": (200, START_PAGE, {"Set-Cookie": SIGN_IN + "; Max-Age=86400; Path=/"})})

    def run_to_the_start_page(self):
        shell = self.start_shell()
        window = self.wait_for_main_window(shell)
        wait_for_start_page(shell, window)
        return shell, window

    def test_the_services_cookie_comes_back_with_the_start_page_at_the_next_run(self):
        shell, window = self.run_to_the_start_page()
        self.assertNotIn("Cookie", self.server.requests("/")[0].headers, "a first run has no cookie yet")
        self.close_and_expect_exit(shell, window)
        shell, window = self.run_to_the_start_page()
        self.assertEqual(self.server.requests("/")[-1].headers.get("Cookie"), SIGN_IN)
        self.close_and_expect_exit(shell, window)


if __name__ == "__main__":
    unittest.main()
