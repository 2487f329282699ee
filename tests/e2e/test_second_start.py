"""One copy per desktop session: a second start shows the running copy's main window, from the tray or from the task
list where no tray exists, and ends; without a session bus two copies run side by side as before. A restart the
program makes itself is never handed to the copy that is ending, nor is any start once the run has begun to end (the
exit pop-up, the no-network and forced-upgrade messages). No other program can take the name from a running copy."""

from harness import (DEFAULT_CONFIG, LOCAL, NO_NETWORK, ON, OPENBOX, SKIN_DARK, START_PAGE, START_SWITCH_PAGE, XFWM4,
                     MainWindowChecks, ShellTestCase, near, wait_until)
import test_exit
import test_settings_restart
from test_startup import NO_NETWORK_BOX_TITLE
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


def name_owner(bus):
    return bus.call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus.GetNameOwner",
                    f"'{BUS_NAME}'").stdout.strip()


class NameTakenByAnotherProgramTest(MainWindowChecks, ShellTestCase):
    session_bus = True
    pages = dict(LOCAL, **{"/": START_PAGE})

    def test_another_program_cannot_take_the_name_from_the_running_copy(self):
        shell = self.start_shell()
        window = self.wait_for_main_window(shell)
        wait_until(lambda: self.bus.has_owner(BUS_NAME), 10, "the copy's name on the session bus")
        owner = name_owner(self.bus)
        # RequestName with DBUS_NAME_FLAG_REPLACE_EXISTING | DBUS_NAME_FLAG_DO_NOT_QUEUE: 3 is "exists", 1 "yours".
        taken = self.bus.call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus.RequestName",
                              f"'{BUS_NAME}'", "uint32 6")
        self.assertEqual(taken.stdout.strip(), b"(uint32 3,)", "the request to replace the copy is refused")
        self.assertEqual(name_owner(self.bus), owner, "the running copy keeps its name")
        self.close_and_expect_exit(shell, window)


class StartWhileTheRunEndsTest(MainWindowChecks, ShellTestCase):
    """A run that has begun to end gives its name back: a start meanwhile runs a copy of its own."""
    session_bus = True
    pages = dict(test_exit.ServerModeExitTest.pages)

    def test_a_start_during_the_exit_popup_runs_a_copy_of_its_own(self):
        first = self.start_shell()
        window = self.wait_for_main_window(first)
        wait_until(lambda: self.bus.has_owner(BUS_NAME), 10, "the first copy's name on the session bus")
        test_exit.choose_from_options_menu(first, window, test_exit.DOWN_TO_EXIT)
        first.wait_for_window(name=test_exit.EXIT_POPUP, timeout=15)
        second = self.start_shell()
        second_window = self.wait_for_main_window(second)
        self.assertNotEqual(second_window, window)
        self.assertEqual(first.wait_exit(timeout=30), 0, "the first copy ends after its pop-up")
        self.assertTrue(second.running(), "the new copy runs on")
        wait_until(lambda: self.bus.has_owner(BUS_NAME), 10, "the new copy's name on the session bus")
        self.close_and_expect_exit(second, second_window)


class StartDuringTheNoNetworkMessageTest(ShellTestCase):
    session_bus = True
    network = NO_NETWORK

    def test_a_start_during_the_message_shows_a_message_of_its_own(self):
        first = self.start_shell()
        box = first.wait_for_window(name=NO_NETWORK_BOX_TITLE)
        second = self.start_shell()
        second_box = second.wait_for_window(name=NO_NETWORK_BOX_TITLE)
        self.assertNotEqual(second_box, box)
        for shell, window in ((first, box), (second, second_box)):
            shell.key("Return", window=window)
            self.assertEqual(shell.wait_exit(timeout=30), 0, "exit code after the message")


class StartBehindTheForcedUpgradeMessageTest(ShellTestCase):
    session_bus = True

    def setUp(self):
        super().setUp()
        for path, body in dict(LOCAL, **{"/": START_PAGE, "/ads/qzsj.html": ON, "/ads/1.0.1303.21.html": ON}).items():
            self.server.set_page(path, body)
        self.folder.add_stand_in("Update", self.folder.app)

    def test_a_start_behind_the_message_shows_a_message_of_its_own(self):
        first = self.start_shell()
        box = first.wait_for_window(name="警告")
        second = self.start_shell()
        second_box = second.wait_for_window(name="警告")
        self.assertNotEqual(second_box, box)
        for shell, window in ((first, box), (second, second_box)):
            shell.key("Return", window=window)
            self.assertEqual(shell.wait_exit(timeout=30), 0, "exit code after the message")
        self.assertEqual(self.folder.started("Update"), [(), ()], "each copy started the updater")


class LanguageRestartOnASessionBusTest(test_settings_restart.LanguageRestartTest):
    """The new copy that the language restart starts runs: it does not hand over to the copy that is ending."""
    session_bus = True


if __name__ == "__main__":
    import unittest
    unittest.main()
