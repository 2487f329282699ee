"""Exit as the server steers it: at once in the local mode, through the exit pop-up in the server mode."""

import time

from harness import (DEFAULT_CONFIG, LOCAL, OFF, ON, SERVER, START_PAGE, MainWindowChecks, ShellTestCase, near,
                     shell_fetches, wait_for_start_page, wait_until)

CLOSE_BUTTON = (950 + 13, 4 + 10)
OPTIONS_BUTTON = (847 + 22, 4 + 13)
EXIT_POPUP = "Veloro网络影音系列退弹广告"
EXIT_POPUP_COLOUR = (200, 40, 160)
EXIT_POPUP_PAGE = f"<html><body style='margin:0;background:rgb{EXIT_POPUP_COLOUR}'></body></html>"
# Down presses from the top of the Simplified Chinese options menu to its last item, "退出".
DOWN_TO_EXIT = 6


def choose_from_options_menu(shell, window, downs):
    """Pops up the options menu with the options button and chooses an item with the keyboard."""
    shell.click(window, *OPTIONS_BUTTON)
    menu = shell.wait_for_new_window([window], what="the options menu")
    shell.key(*["Down"] * downs, "Return")
    return menu


class LocalModeExitTest(MainWindowChecks, ShellTestCase):
    config = dict(DEFAULT_CONFIG, Tray="2")

    pages = dict(LOCAL, **{"/": START_PAGE})

    def test_the_close_button_ends_the_program_without_asking_the_server(self):
        shell = self.start_shell()
        window = self.wait_for_main_window(shell)
        wait_for_start_page(shell, window)
        asked = shell_fetches(self.server)
        shell.click(window, *CLOSE_BUTTON)
        self.assertEqual(shell.wait_exit(timeout=30), 0)
        self.assertEqual(shell_fetches(self.server), asked, "no page asked for on the way out")
        self.assertEqual(self.folder.read_config()["Language"], "1")


class ServerModeExitTest(MainWindowChecks, ShellTestCase):
    pages = dict(SERVER, **{"/ads/namejt.html": "维洛影音", "/": START_PAGE, "/ads/ttkg.html": ON,
                            "/ads/rjyyqz.html": OFF, "/ads/rjyy.html": "3", "/ads/tuitan.html": EXIT_POPUP_PAGE})

    def test_exit_hides_the_main_window_shows_the_exit_popup_and_ends_within_its_time(self):
        shell = self.start_shell()
        window = self.wait_for_main_window(shell)
        choose_from_options_menu(shell, window, DOWN_TO_EXIT)
        popup = shell.wait_for_window(name=EXIT_POPUP, timeout=15)
        shown_at = time.monotonic()
        self.assertNotIn(window, shell.windows(), "the main window is hidden behind the exit pop-up")
        wait_until(lambda: near(shell.pixel(popup, 166, 138), EXIT_POPUP_COLOUR), 15, "the exit advertisement")
        self.assertEqual(shell.wait_exit(timeout=25), 0)
        self.assertLess(time.monotonic() - shown_at, 20, "the pop-up's 15-second timer ends the program")
        exit_pages = [t for t in shell_fetches(self.server) if t in ("/ads/ttkg.html", "/ads/rjyyqz.html",
                                                                     "/ads/rjyy.html")]
        self.assertEqual(exit_pages, ["/ads/ttkg.html", "/ads/rjyyqz.html", "/ads/rjyy.html", "/ads/ttkg.html"])
        self.assertEqual(self.folder.read_config()["Language"], "1", "no language forced")
