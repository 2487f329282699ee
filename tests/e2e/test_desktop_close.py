"""On a desktop with a window manager (openbox; xfwm4 for the main window), its close (Alt+F4, a task list's Close) does what each window's
own close button does, and the end of the session ends the program without the exit pop-up."""

from browsing import FIRST_CARD, DemoSiteCase
from harness import DEFAULT_CONFIG, OFF, ON, OPENBOX, SERVER, SKIN_DARK, XFWM4, near, shell_fetches, wait_until
from test_exit import EXIT_POPUP, EXIT_POPUP_PAGE

EXIT_PAGES = ("/ads/ttkg.html", "/ads/rjyyqz.html", "/ads/rjyy.html")


class WindowManagerCloseCase(DemoSiteCase):
    window_manager = OPENBOX

    def close_by(self, shell, window, way):
        """The user closes the window as the window manager offers: "alt+F4" on the window in front, or "task list"
        (what a task list's Close sends, wmctrl -c)."""
        if way == "alt+F4":
            self.display.wm_activate(window)
            wait_until(lambda: self.display.xdotool("getactivewindow").stdout.split() == [str(window).encode()], 10,
                       "the window in front")
            self.display.key("alt+F4")
        else:
            self.display.wm_close(window)

    def open_player(self, shell, main):
        shell.click(main, *FIRST_CARD)
        player = shell.wait_for_new_window([main], timeout=30, what="the player")
        wait_until(lambda: self.folder.read_config().get("PlayerOpen") == "2", 10, "the player recorded as open")
        return player


class MainWindowTrayOneTest(WindowManagerCloseCase):
    config = dict(DEFAULT_CONFIG, Tray="1")

    def test_alt_f4_and_the_task_lists_close_hide_the_main_window_to_the_tray(self):
        shell, main = self.start_on_start_page()
        for way in ("alt+F4", "task list"):
            with self.subTest(way=way):
                self.close_by(shell, main, way)
                wait_until(lambda: main not in shell.windows(), 10, "the main window to hide")
                icons = wait_until(shell.tray_icons, 10, "the tray icon")
                self.assertTrue(shell.running(), "the program lives on in the tray")
                self.assertEqual(len(icons), 1)
                shell.click(icons[0], 11, 11)
                wait_until(lambda: main in shell.windows(), 10, "the main window back from the tray")
                wait_until(lambda: near(shell.pixel(main, 600, 10), SKIN_DARK), 10, "the main window drawn again")

    def test_the_players_close_records_it_closed_and_leaves_the_main_window(self):
        shell, main = self.start_on_start_page()
        player = self.open_player(shell, main)
        self.close_by(shell, player, "task list")
        wait_until(lambda: player not in shell.windows(visible=False), 10, "the player to close")
        config = self.folder.read_config()
        self.assertEqual((config["PlayerWindows"], config["PlayerOpen"]), ("1", "1"))
        self.assertEqual(shell.windows(), [main], "the main window stays")
        self.assertTrue(shell.running())


class MainWindowTrayOneXfwmTest(MainWindowTrayOneTest):
    window_manager = XFWM4


class MainWindowTrayTwoTest(WindowManagerCloseCase):
    config = dict(DEFAULT_CONFIG, Tray="2")

    def setUp(self):
        super().setUp()
        for path, body in dict(SERVER, **{"/ads/ttkg.html": ON, "/ads/rjyyqz.html": OFF,
                                          "/ads/tuitan.html": EXIT_POPUP_PAGE}).items():
            self.server.set_page(path, body)

    def test_the_close_runs_the_exit_procedure_and_the_exit_popups_close_ends_the_program(self):
        shell = self.start_shell()
        main = self.wait_for_main_window(shell)
        self.close_by(shell, main, "alt+F4")
        popup = shell.wait_for_window(name=EXIT_POPUP, timeout=15)
        self.assertNotIn(main, shell.windows(), "the main window is hidden behind the exit pop-up")
        self.close_by(shell, popup, "task list")
        self.assertEqual(shell.wait_exit(timeout=10), 0, "the exit pop-up's close ends the program")
        self.assertEqual([t for t in shell_fetches(self.server) if t in EXIT_PAGES], [*EXIT_PAGES, EXIT_PAGES[0]])

    def test_the_end_of_the_session_ends_at_once_and_records_the_player_closed(self):
        shell, main = self.start_on_start_page()
        self.open_player(shell, main)
        asked = shell_fetches(self.server)
        shell.end_session()
        self.assertEqual(shell.wait_exit(timeout=30), 0)
        self.assertEqual(shell_fetches(self.server), asked, "no exit procedure: nothing asked on the way out")
        self.assertEqual(self.display.windows(window_class="veloro"), [], "no exit pop-up, no window left")
        config = self.folder.read_config()
        self.assertEqual((config["PlayerWindows"], config["PlayerOpen"]), ("1", "1"))
