"""The player window as a user meets it: a film link of the start page opens it beside the main window, behind
the loading page until the play page has come; another link opens it again; a page's script opens it too."""

from browsing import (FIRST_CARD, LOGO, PLAYER_TITLE, SECOND_CARD, DemoSiteCase, HeldPage, warm)
from harness import wait_until

SCRIPT_PAGE = ("<html><body style='margin:0;background:#123'><script>"
               "setTimeout(function () { window.open('{base}play/3.html'); }, 300);</script></body></html>")


class PlayerTest(DemoSiteCase):
    def test_a_film_link_opens_the_player_beside_the_main_window_after_the_loading_page(self):
        held = HeldPage(self.server.page("/play/1.html"))
        self.server.set_page("/play/1.html", held)
        shell, main = self.start_on_start_page()
        shell.click(main, *FIRST_CARD)
        player = self.wait_for_player(shell)
        self.assert_placed_beside(shell, player, main)
        wait_until(lambda: all(c < 60 for c in shell.pixel(player, *LOGO)), 30, "the loading page in the player",
                   detail=lambda: shell.pixel(player, *LOGO))
        held.released.set()
        wait_until(lambda: warm(shell.pixel(player, *LOGO)), 30, "the play page after the loading page",
                   detail=lambda: shell.pixel(player, *LOGO))
        self.assertEqual(self.folder.read_config()["PlayerOpen"], "2")
        self.assertEqual(len(shell.windows(name=PLAYER_TITLE)), 1, "one player, no browser window of its own")

        # A second film: the player closes and opens again on the new page.
        self.server.set_page("/play/1.html", held.response)
        self.display.xdotool("windowraise", main)  # as a window manager does for the user's click
        shell.click(main, *SECOND_CARD)
        self.server.wait_for("/play/2.html")
        again = wait_until(lambda: [w for w in shell.windows(name=PLAYER_TITLE) if w != player], 30,
                           "the player opened again", detail=lambda: shell.windows())
        self.assertEqual(len(again), 1)
        self.assertEqual(shell.windows(name=PLAYER_TITLE), again, "the first player is closed")
        self.assert_placed_beside(shell, again[0], main)

    def test_a_script_opening_a_window_with_no_link_hovered_opens_the_player_on_its_address(self):
        self.server.set_page("/", SCRIPT_PAGE.replace("{base}", self.server.url))
        shell = self.start_shell()
        main = self.wait_for_main_window(shell)
        player = self.wait_for_player(shell, timeout=60)
        self.server.wait_for("/play/3.html")
        wait_until(lambda: warm(shell.pixel(player, *LOGO)), 30, "the play page in the player",
                   detail=lambda: shell.pixel(player, *LOGO))
        self.assert_placed_beside(shell, player, main)
