"""Columns when the server dies after start-up, and column address pages that hold "file:" or "javascript:"
addresses: the application window opens as ever, only web addresses are navigated to, and the program keeps
answering input."""

from browsing import COLUMN_LABELS
from faults import (BROWSER_POINT, DEFAULT_AFTER_START, LOCAL_NAME, LOCAL_PAGES, FaultChecks, short_timeouts,
                    wait_for_start_page)
from harness import ShellTestCase, near, read_ini, wait_until

RED, GREEN = (220, 20, 20), (20, 200, 60)


def page(colour, extra=""):
    return f"<html><body style='margin:0;background:rgb{colour}'>{extra}</body></html>"


class ColumnFaultTest(FaultChecks, ShellTestCase):

    def setUp(self):
        super().setUp()
        self.serve(LOCAL_PAGES)
        names = read_ini(self.folder.app / "Language" / "Chinese Simplified.db", "Config")
        self.app_titles = {n: f"{LOCAL_NAME} {names[f'Column {n}']}" for n in range(2, 6)}

    def click_column(self, shell, window, n):
        shell.click(window, *COLUMN_LABELS[n])
        return shell.wait_for_window(name=self.app_titles[n])

    def test_the_server_dying_between_start_up_and_a_column_click(self):
        short_timeouts(self.folder)
        shell = self.start_shell()
        window = self.wait_for_main_window(shell)
        wait_for_start_page(shell, window)
        self.server.stop()
        self.click_column(shell, window, 4)  # its address page cannot be fetched: the empty address
        self.click_column(shell, window, 2)  # its page cannot be loaded
        self.assert_answers_then_ends(shell, window)
        self.assert_config(DEFAULT_AFTER_START)

    def test_file_and_javascript_column_addresses_are_not_navigated_to(self):
        local = self.folder.root / "local.html"
        local.write_text(page(RED, f"<img src='{self.server.url}leak-file'>"))
        self.server.set_page("/ads/zdylm1dz.html", local.as_uri())
        self.server.set_page("/ads/zdylm2dz.html", f"javascript:location.href='{self.server.url}leak-js'")
        self.server.set_page("/green.html", page(GREEN))
        shell = self.start_shell()
        window = self.wait_for_main_window(shell)
        wait_for_start_page(shell, window)
        self.click_column(shell, window, 4)
        self.click_column(shell, window, 5)

        # A web address afterwards is shown: the browser had its turn, and showed neither of the others. Saved by an
        # editor with a final line break, it is still read as the address.
        self.server.set_page("/ads/zdylm1dz.html", self.server.url + "green.html\r\n")
        app = self.click_column(shell, window, 4)

        def green_never_red():
            colour = shell.pixel(app, *BROWSER_POINT)
            self.assertFalse(near(colour, RED, 40), "the local file was shown")
            return near(colour, GREEN, 40)

        wait_until(green_never_red, 30, "the web address's page in the application window",
                   detail=lambda: shell.pixel(app, *BROWSER_POINT))
        self.assertEqual(self.server.count("/leak-file") + self.server.count("/leak-js"), 0,
                         f"requests: {self.server.targets()}")
        self.assert_answers_then_ends(shell, window)
        self.assert_config(DEFAULT_AFTER_START)
