"""With the service's server out of reach (its port closed), the main window says so in the interface language,
with a button that tries again: pressed once the server has come up, it brings the start page. Every steering
fetch that failed is one line on standard error."""

import socket

from atspi import ACCESSIBLE, AccessibilityBus, wait_for_tree
from harness import (DEFAULT_CONFIG, LOCAL, START_PAGE, MainWindowChecks, ScenarioServer, ShellTestCase, near,
                     wait_for_start_page, wait_until)

# What the page says in each language: its heading, and its button.
TEXTS = {
    "1": ("无法连接到服务", "重试"),
    "2": ("無法連線到服務", "重試"),
    "3": ("The service cannot be reached", "Try again"),
}
PAGE_COLOUR = (32, 34, 39)    # the page's background
BUTTON_COLOUR = (240, 132, 36)
BROWSER_MIDDLE = 492          # the column of the browser area's middle, inside the main window
FAILED_FETCH = "veloro.fetch: "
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
        rows = [y for y in range(200, 500) if near(image.pixel(BROWSER_MIDDLE, y), BUTTON_COLOUR)]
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

    def test_its_button_brings_the_start_page_once_the_server_is_up(self):
        shell = self.start_shell(env=READABLE)
        window = self.wait_for_main_window(shell)
        self.wait_for_notice(shell, window, "1")
        # The start-up switch, the one steering fetch of this start-up, failed once.
        lines = self.failed_fetch_lines(shell)
        self.assertEqual(len(lines), 1, lines)
        self.assertRegex(lines[0], rf"^{FAILED_FETCH}http://127\.0\.0\.1:{self.port}/ads/ksqd\.html failed after \d+ ms: \S.*$")

        server = self.enterContext(ScenarioServer(dict(LOCAL, **{"/": START_PAGE}), port=self.port))
        shell.click(window, *self.button_middle(shell, window))
        wait_for_start_page(shell, window)
        # The start page again, and no steering page: the start-up is not run anew.
        self.assertEqual(server.targets()[0], "/")
        self.assertEqual([t for t in server.targets() if t.startswith("/ads/")], [])
        self.assertEqual(len(self.failed_fetch_lines(shell)), 1)
        self.close_and_expect_exit(shell, window)


if __name__ == "__main__":
    import unittest
    unittest.main()
