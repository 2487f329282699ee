"""With the service's server out of reach (its port closed), the main window says so in the interface language,
with a button that tries again: pressed once the server has come up, the start-up takes its steering as a new start
would, in the same window (the start page, the names, the columns, the text advertisement, the upgrade check); pressed
while the server is still down, the notice stays. Every steering fetch that failed is one line on standard error.
Until a mode is settled, Exit and the close button end the program at once."""

import socket

from atspi import ACCESSIBLE, AccessibilityBus, wait_for_tree
from harness import (AD_LABEL, DEFAULT_CONFIG, OFF, ON, SERVER, START_PAGE, START_SWITCH_PAGE, MainWindowChecks,
                     ScenarioServer, ShellTestCase, assert_same_fetches, near, shell_fetches, wait_for_start_page,
                     wait_until)
from faults import UNTITLED
from test_exit import CLOSE_BUTTON, DOWN_TO_EXIT, choose_from_options_menu

# What the page says in each language: its heading, and its button.
TEXTS = {
    "1": ("无法连接到服务", "重试"),
    "2": ("無法連線到服務", "重試"),
    "3": ("The service cannot be reached", "Try again"),
}
PAGE_COLOUR = (32, 34, 39)    # the page's background
BUTTON_COLOURS = ((240, 132, 36), (244, 154, 73))  # as drawn, and under the pointer
BROWSER_MIDDLE = 492          # the column of the browser area's middle, inside the main window
FAILED_FETCH = "veloro.fetch: "
# The service once it is back: the server mode, column 4 off, text advertisement 1 on, no upgrade.
SERVER_NAME = "服务影音"
BACK = dict(SERVER, **{"/": START_PAGE, "/ads/namejt.html": SERVER_NAME, "/ads/zdylm1.html": OFF,
                       "/ads/wz1kg.html": ON, "/ads/ads1rn.html": "新片速递"})
BACK_FETCHES = ["/ads/ksqd.html", "/ads/namejt.html", "/ads/zdylm1.html", "/ads/zdylm2.html", "/ads/wz1kg.html",
                "/ads/ads1rn.html", "/ads/wz1kg.html", "/ads/qzsj.html", "/ads/btkg.html", "/ads/ytkg.html"]
COLUMN_4, COLUMN_5 = (313, 8, 60, 16), (383, 4, 60, 24)  # inside the main window
AD_COLOUR = (192, 96, 0)
# The engine builds the pages' tree for a screen reader only when asked to.
READABLE = dict(ACCESSIBLE, QTWEBENGINE_CHROMIUM_FLAGS="--force-renderer-accessibility --log-level=3")


def closed_port():
    with socket.create_server(("127.0.0.1", 0)) as s:
        return s.getsockname()[1]


class UnreachableServiceTest(MainWindowChecks, ShellTestCase):
    session_bus = True  # the screen reader's view of the page, on the test's own bus

    def setUp(self):
        super().setUp()
        self.port = closed_port()
        self.folder.point_at(f"http://127.0.0.1:{self.port}/")
        self.accessibility = AccessibilityBus.start(self.bus)

    def failed_fetch_lines(self, shell):
        return [line for line in shell.output().splitlines() if line.startswith(FAILED_FETCH)]

    def wait_for_notice(self, shell, window, language):
        heading, button = TEXTS[language]
        wait_until(lambda: near(shell.pixel(window, BROWSER_MIDDLE, 120), PAGE_COLOUR), 30, "the notice in view",
                   detail=lambda: shell.pixel(window, BROWSER_MIDDLE, 120))
        return wait_for_tree(self.accessibility, shell,
                             lambda t: any(n.name == heading for n in t.walk()) and t.find("push button", button),
                             what=f"the notice's heading {heading!r} and button {button!r}")

    def button_middle(self, shell, window):
        """The retry button's middle, found by its colour down the browser area's middle column."""
        image = shell.screenshot("notice", window)
        rows = [y for y in range(200, 500) if any(near(image.pixel(BROWSER_MIDDLE, y), c) for c in BUTTON_COLOURS)]
        self.assertTrue(rows, "the retry button drawn in the middle of the browser area")
        return BROWSER_MIDDLE, (rows[0] + rows[-1]) // 2

    def test_the_notice_speaks_the_interface_language(self):
        for language in TEXTS:
            with self.subTest(language=language):
                self.folder.write_config(dict(DEFAULT_CONFIG, Language=language))
                shell = self.start_shell(env=READABLE)
                window = self.wait_for_main_window(shell)
                self.wait_for_notice(shell, window, language)
                self.close_and_expect_exit(shell, window)

    def press_retry(self, shell, window):
        shell.click(window, *self.button_middle(shell, window))

    def test_its_button_takes_the_start_up_on_as_a_new_start_once_the_server_is_up(self):
        shell = self.start_shell(env=READABLE)
        window = self.wait_for_main_window(shell)
        self.wait_for_notice(shell, window, "1")
        # The start-up switch, the one steering fetch of this start-up, failed once.
        lines = self.failed_fetch_lines(shell)
        self.assertEqual(len(lines), 1, lines)
        self.assertRegex(lines[0], rf"^{FAILED_FETCH}http://127\.0\.0\.1:{self.port}/ads/ksqd\.html failed after \d+ ms: \S.*$")

        server = self.enterContext(ScenarioServer(BACK, port=self.port))
        self.press_retry(shell, window)
        wait_for_start_page(shell, window)
        # The server mode's steering, from the switch on, in the window the user has.
        wait_until(lambda: self.display.window_name(window) == SERVER_NAME, 30, "the server's program name as the title",
                   detail=lambda: self.display.window_name(window))
        server.wait_for("/ads/ytkg.html", timeout=30)
        asked = shell_fetches(server)
        assert_same_fetches(self, asked, BACK_FETCHES)
        self.assertEqual(server.targets()[0], START_SWITCH_PAGE, "the start page waits for the switch's answer")
        caption = server.requests("/ads/ads1rn.html")[0]
        again = server.requests("/ads/wz1kg.html")[1]
        self.assertGreaterEqual(again.time, server.answered(caption),
                                f"the advertisement's switch asked again before its caption was answered:\n"
                                f"{server.log_text()}")
        screen = shell.screenshot("back", window)
        self.assertFalse(caption_drawn(screen, COLUMN_4), "column 4, hidden by its switch, is drawn")
        self.assertTrue(caption_drawn(screen, COLUMN_5), "column 5 is not drawn")
        wait_until(lambda: advertisement_drawn(shell.screenshot("advertisement", window)), 10,
                   "text advertisement 1 in its colour")
        self.assertEqual(shell.windows(), [window], "the side pop-up stays hidden")
        self.assertEqual(len(self.failed_fetch_lines(shell)), 1)
        self.close_and_expect_exit(shell, window)

    def test_a_press_while_the_server_is_still_down_keeps_the_notice(self):
        shell = self.start_shell(env=READABLE)
        window = self.wait_for_main_window(shell)
        self.wait_for_notice(shell, window, "1")
        self.press_retry(shell, window)
        wait_until(lambda: len(self.failed_fetch_lines(shell)) == 2, 30, "the start-up switch asked again, and failed",
                   detail=shell.output)
        self.wait_for_notice(shell, window, "1")
        self.assertEqual(self.display.window_name(window), UNTITLED, "a title without the server")

        server = self.enterContext(ScenarioServer(BACK, port=self.port))
        self.press_retry(shell, window)
        wait_for_start_page(shell, window)
        wait_until(lambda: self.display.window_name(window) == SERVER_NAME, 30, "the server's program name as the title")
        server.wait_for("/ads/ytkg.html", timeout=30)
        assert_same_fetches(self, shell_fetches(server), BACK_FETCHES)
        self.close_and_expect_exit(shell, window)

    def test_a_service_back_that_asks_for_an_upgrade_ends_the_run_behind_its_message(self):
        self.folder.add_stand_in("Update", self.folder.app)
        shell = self.start_shell(env=READABLE)
        window = self.wait_for_main_window(shell)
        self.wait_for_notice(shell, window, "1")
        server = self.enterContext(ScenarioServer(dict(BACK, **{"/ads/qzsj.html": ON, "/ads/1.0.1303.21.html": ON}),
                                                  port=self.port))
        self.press_retry(shell, window)
        box = shell.wait_for_window(name="警告", timeout=30)
        self.assertEqual(shell.windows(), [box], "the message alone")
        shell.key("Return", window=box)
        self.assertEqual(shell.wait_exit(timeout=30), 0)
        self.assertEqual(self.folder.started("Update"), [()], "the updater, once")
        self.assertNotIn("/ads/btkg.html", server.targets())


def caption_drawn(screen, label):
    """Whether a column's caption is drawn: the white or light grey of its text inside the label's place."""
    x, y, width, height = label
    return any(min(screen.pixel(x + dx, y + dy)) > 180 for dx in range(width) for dy in range(height))


def advertisement_drawn(screen):
    """A pixel of text advertisement 1's colour inside its place."""
    x, y, width, height = AD_LABEL
    return any(near(screen.pixel(x + dx, y + dy), AD_COLOUR, 12) for dx in range(width) for dy in range(height))


class NoModeExitTest(MainWindowChecks, ShellTestCase):
    """With the server down no mode is settled: Exit and the close button end the program at once, as in the local
    mode, instead of doing nothing."""

    config = dict(DEFAULT_CONFIG, Tray="2")

    def setUp(self):
        super().setUp()
        self.folder.point_at(f"http://127.0.0.1:{closed_port()}/")

    def test_the_close_button_and_exit_end_the_program(self):
        for what, leave in (("the close button", lambda shell, window: shell.click(window, *CLOSE_BUTTON)),
                            ("Exit", lambda shell, window: choose_from_options_menu(shell, window, DOWN_TO_EXIT))):
            with self.subTest(what):
                shell = self.start_shell()
                window = self.wait_for_main_window(shell)
                wait_until(lambda: near(shell.pixel(window, BROWSER_MIDDLE, 120), PAGE_COLOUR), 30,
                           "the notice in view")
                leave(shell, window)
                self.assertEqual(shell.wait_exit(timeout=30), 0, what)


if __name__ == "__main__":
    import unittest
    unittest.main()
