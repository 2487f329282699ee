"""On exit in the server mode the server may force the interface language of the next start."""

from harness import OFF, ON, SERVER, START_PAGE, MainWindowChecks, ShellTestCase
from test_exit import DOWN_TO_EXIT, choose_from_options_menu



class ForcedLanguageTest(MainWindowChecks, ShellTestCase):
    pages = dict(SERVER, **{"/ads/namejt.html": "维洛影音", "/ads/nameyy.html": "Veloro Video", "/": START_PAGE,
                            "/ads/ttkg.html": OFF, "/ads/rjyyqz.html": ON, "/ads/rjyy.html": "3"})

    def exit_from_the_menu(self):
        shell = self.start_shell()
        window = self.wait_for_main_window(shell)
        self.assertEqual(self.display.window_name(window), "维洛影音")
        choose_from_options_menu(shell, window, DOWN_TO_EXIT)
        self.assertEqual(shell.wait_exit(timeout=30), 0)

    def test_the_forced_language_is_stored_and_the_next_start_uses_it(self):
        self.exit_from_the_menu()
        self.assertEqual(self.folder.read_config()["Language"], "3")
        shell = self.start_shell()
        window = self.wait_for_main_window(shell)
        self.assertEqual(self.display.window_name(window), "Veloro Video", "the next start is in English")
        self.close_and_expect_exit(shell, window)

    def test_a_language_page_that_cannot_be_fetched_stores_nothing(self):
        self.server.remove_page("/ads/rjyy.html")
        self.exit_from_the_menu()
        self.assertEqual(self.folder.read_config()["Language"], "1")
