"""One copy per desktop session: a second start shows the running copy's main window, from the tray or from the task
list where no tray exists, and ends; without a session bus two copies run side by side as before. A restart the
program makes itself is never handed to the copy that is ending."""

from harness import (DEFAULT_CONFIG, LOCAL, OPENBOX, SKIN_DARK, START_PAGE, START_SWITCH_PAGE, XFWM4, MainWindowChecks,
                     ShellTestCase, near, wait_until)
import test_settings_restart
import x11
from test_tray import CLOSE_BUTTON

BUS_NAME = "example.veloro.Shell"
LAUNCH_TIME = 99999999
LAUNCH_ID = f"launcher-1_TIME{LAUNCH_TIME}"  # as a launcher makes it: the X server time of the click at its end


NO_BUS = {"DBUS_SESSION_BUS_ADDRESS": "unix:path=/nonexistent/bus"}


def end_all(test, *shells):
    for shell in shells:
        shell.end_session()
    for shell in shells:
        test.assertEqual(shell.wait_exit(timeout=30), 0, "exit code after the end of the session")


class SecondStartChecks(MainWindowChecks):
    window_manager = OPENBOX
    session_bus = True
    config = dict(DEFAULT_CONFIG, Tray="1")
    pages = dict(LOCAL, **{"/": START_PAGE})

    def active_window(self):
        active = self.display.property(self.display.root_window(), "_NET_ACTIVE_WINDOW")
        return active[0] if active else None

    def start_first(self):
        first = self.start_shell()
        window = self.wait_for_main_window(first)
        wait_until(lambda: self.bus.has_owner(BUS_NAME), 10, "the first copy's name on the session bus")
        return first, window

    def start_again(self, first, window, env=None):
        """A second start: it ends with 0, having fetched nothing, and the first copy's window is in front."""
        asked = len(self.server.targets())
        second = self.start_shell(env=env)
        self.assertEqual(second.wait_exit(timeout=30), 0, "the second start ends with 0")
        wait_until(lambda: window in first.windows() and not self.display.is_minimized(window), 10,
                   "the first copy's main window shown again")
        wait_until(lambda: self.active_window() == window, 10, "the main window in front with the focus",
                   detail=lambda: f"active: {self.active_window()}")
        wait_until(lambda: near(first.pixel(window, 600, 10), SKIN_DARK), 10, "the main window drawn again")
        # Every start-up asks for the start-up switch first; the first copy asked for it long before.
        self.assertNotIn(START_SWITCH_PAGE, self.server.targets()[asked:], "the second start ran a start-up")
        self.assertEqual(second.output(), "", "the second start says nothing")

    def test_a_second_start_brings_the_window_in_front_of_another(self):
        first, window = self.start_first()
        other = self.start_shell(env=NO_BUS)  # a copy of its own beside it, in front
        other_window = self.wait_for_main_window(other)
        wait_until(lambda: self.active_window() == other_window, 10, "the other window in front")
        self.start_again(first, window)
        self.assertEqual(sorted(self.display.windows(window_class="veloro")), sorted([window, other_window]))
        end_all(self, first, other)


class SecondStartWithATrayTest(SecondStartChecks, ShellTestCase):
    """Under openbox, with an XEmbed tray."""

    def test_a_second_start_brings_the_window_back_from_the_tray(self):
        first, window = self.start_first()
        for env in (None, {"DESKTOP_STARTUP_ID": LAUNCH_ID}):  # from a terminal, from a launcher
            first.click(window, *CLOSE_BUTTON)
            wait_until(lambda: window not in first.windows(), 10, "the main window to hide in the tray")
            wait_until(first.tray_icons, 10, "the tray icon")
            self.start_again(first, window, env=env)
            shown = [w for w in self.display.windows(window_class="veloro") if w not in first.tray_icons()]
            self.assertEqual(shown, [window], "one main window on the screen")
        self.close_and_expect_exit(first, window)

    def test_a_launchers_start_ends_its_startup_notification_and_gives_its_time(self):
        first, window = self.start_first()
        first.click(window, *CLOSE_BUTTON)
        wait_until(lambda: window not in first.windows(), 10, "the main window to hide in the tray")
        with x11.StartupMessages(self.display.name) as startup:
            self.start_again(first, window, env={"DESKTOP_STARTUP_ID": LAUNCH_ID})
            wait_until(lambda: f'remove: ID="{LAUNCH_ID}"' in startup.messages(), 10,
                       "the launch's startup notification ended", detail=startup.messages)
        user_time_window = (self.display.property(window, "_NET_WM_USER_TIME_WINDOW") or [window])[0]
        self.assertEqual(self.display.property(user_time_window, "_NET_WM_USER_TIME"), [LAUNCH_TIME],
                         "the window's user time is the launcher's click")
        self.close_and_expect_exit(first, window)


class SecondStartWithoutATrayTest(SecondStartChecks, ShellTestCase):
    tray = None

    def test_a_second_start_brings_the_minimized_window_back(self):
        first, window = self.start_first()
        first.click(window, *CLOSE_BUTTON)
        wait_until(lambda: self.display.is_minimized(window), 10, "the main window minimized to the task list")
        self.start_again(first, window)
        self.assertEqual(self.display.windows(window_class="veloro"), [window], "one main window on the screen")
        self.close_and_expect_exit(first, window)


class SecondStartUnderXfwm4Test(SecondStartWithoutATrayTest):
    """xfwm4 prevents focus stealing by the time of the user's last action."""
    window_manager = XFWM4


class WithoutASessionBusTest(MainWindowChecks, ShellTestCase):
    window_manager = OPENBOX
    pages = dict(LOCAL, **{"/": START_PAGE})

    def test_two_copies_run_side_by_side(self):
        first = self.start_shell(env=NO_BUS)
        window = self.wait_for_main_window(first)
        second = self.start_shell(env=NO_BUS)
        second_window = self.wait_for_main_window(second)
        self.assertNotEqual(second_window, window)
        self.assertTrue(first.running())
        end_all(self, first, second)


class LanguageRestartOnASessionBusTest(test_settings_restart.LanguageRestartTest):
    """The new copy that the language restart starts runs: it does not hand over to the copy that is ending."""
    session_bus = True


if __name__ == "__main__":
    import unittest
    unittest.main()
