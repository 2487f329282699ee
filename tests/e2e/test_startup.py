"""Start-up and closing of the main window, as a user sees it on a real display."""

import unittest

from harness import (ISOLATED_NETWORK, NO_NETWORK, START_SWITCH_PAGE, MainWindowChecks, NetworkNamespace, ShellTestCase,
                     wait_until)

NO_NETWORK_BOX_TITLE = "提示"       # over "请链接网络后，重新运行本程序！"


class StartupTest(MainWindowChecks, ShellTestCase):

    def test_closing_the_main_window_ends_the_program(self):
        shell = self.start_shell()
        window = self.wait_for_main_window(shell)
        self.close_and_expect_exit(shell, window)

    def test_main_window_is_frameless_and_skinned_at_its_place(self):
        shell = self.start_shell()
        window = self.assert_main_window_shown(shell)
        self.close_and_expect_exit(shell, window)

    def test_start_up_asks_the_scenario_server_first(self):
        shell = self.start_shell()
        window = self.assert_main_window_shown(shell)
        self.server.wait_for(START_SWITCH_PAGE)
        self.assertEqual(self.server.targets()[0], START_SWITCH_PAGE)
        self.assertEqual(self.server.requests()[0].method, "GET")
        self.close_and_expect_exit(shell, window)

    def test_arguments_that_are_no_options_change_nothing(self):
        shell = self.start_shell("offscreen", "fusion", "extra")
        window = self.assert_main_window_shown(shell)
        self.server.wait_for(START_SWITCH_PAGE)
        self.close_and_expect_exit(shell, window)

    def test_the_toolkits_own_options_are_bad_usage(self):
        # Neither another platform nor another style may take effect: the program does not run.
        for args in (("-platform", "offscreen"), ("-style", "fusion"), ("extra", "-platform", "xcb")):
            shell = self.start_shell(*args)
            self.assertEqual(shell.wait_exit(timeout=30), 2, args)
            self.assertIn("usage: veloro", shell.output(), args)
        self.assertEqual(self.display.windows(window_class="veloro"), [], "windows shown")
        self.assertEqual(self.server.requests(), [], "nothing is fetched")

    def test_help_and_version_answer_on_the_display_too(self):
        for option, expected in (("--help", r"(?m)^usage: veloro "), ("--version", r"^veloro \d+(\.\d+)+\n$")):
            shell = self.start_shell(option)
            self.assertEqual(shell.wait_exit(timeout=30), 0, option)
            self.assertRegex(shell.output(), expected, option)
        self.assertEqual(self.display.windows(window_class="veloro"), [], "windows shown")
        self.assertEqual(self.server.requests(), [], "nothing is fetched")


@unittest.skipUnless(NetworkNamespace.available(), "a network namespace needs root")
class IsolatedNetworkStartupTest(MainWindowChecks, ShellTestCase):
    """In a network of its own (an interface with an address, nothing beyond loopback reachable) the program
    still reaches the display through its socket file, and the scenario server listening there."""

    network = ISOLATED_NETWORK

    def test_main_window_shown_and_closed(self):
        shell = self.start_shell()
        window = self.assert_main_window_shown(shell)
        self.server.wait_for(START_SWITCH_PAGE)
        self.assertEqual(self.server.targets()[0], START_SWITCH_PAGE)
        self.close_and_expect_exit(shell, window)


@unittest.skipUnless(NetworkNamespace.available(), "a network namespace needs root")
class NoNetworkStartupTest(ShellTestCase):
    """With loopback alone the machine has no network: a message says so, and its OK ends the program."""

    network = NO_NETWORK

    def test_message_alone_then_exit(self):
        title = NO_NETWORK_BOX_TITLE
        shell = self.start_shell()
        box = shell.wait_for_window(name=title)
        self.assertEqual(shell.windows(), [box], "only the message box is shown")
        shell.screenshot("no-network-box", box)
        shell.key("Return", window=box)
        self.assertEqual(shell.wait_exit(timeout=30), 0, "exit code after the message")
        self.assertEqual(self.server.requests(), [], "nothing is fetched without a network")
        self.assertEqual(self.display.windows(window_class="veloro"), [], "windows left after the exit")
        wait_until(lambda: not shell.processes(), 20, "the program's helper processes to end",
                   detail=lambda: f"still running: {shell.processes()}")


if __name__ == "__main__":
    unittest.main()
