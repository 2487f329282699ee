"""The backdrop advertisement: a minute after start-up, then again at the server's period once the user has
closed it; its click-through opens in the user's web browser. The test waits the real minute."""

import time

from harness import ON, SERVER, START_PAGE, MainWindowChecks, ShellTestCase, near, wait_until
from test_web_links import link_page

TITLE = "维洛影音 背投广告"
CLOSE_BUTTON = (567 + 13, 4 + 10)
BACKDROP_COLOUR = (250, 200, 30)
AD = "https://ads.example/backdrop?id=3"
BACKDROP_PAGE = link_page(AD, BACKDROP_COLOUR)


class BackdropTest(MainWindowChecks, ShellTestCase):
    pages = dict(SERVER, **{"/ads/namejt.html": "维洛影音", "/": START_PAGE, "/ads/btkg.html": ON,
                            "/ads/btsj.html": "3", "/ads/beitou.html": BACKDROP_PAGE})

    def test_shown_a_minute_after_start_up_and_again_after_the_servers_period(self):
        shell = self.start_shell()
        window = self.wait_for_main_window(shell)
        backdrop = shell.wait_for_window(name=TITLE, timeout=90)
        self.assertGreaterEqual(time.monotonic() - shell.started_at, 55, "the first opening waits a minute")
        g = shell.geometry(backdrop)
        self.assertEqual((g.x, g.y, g.width, g.height), (50, 50, 600, 400))
        wait_until(lambda: near(shell.pixel(backdrop, 300, 200), BACKDROP_COLOUR), 20, "the backdrop advertisement")
        self.assertEqual(self.folder.read_config()["Display advertising"], "2")
        self.assertEqual(self.server.count("/ads/btsj.html"), 1)

        shell.click(backdrop, *CLOSE_BUTTON)
        wait_until(lambda: not shell.windows(name=TITLE), 10, "the backdrop window to close")
        self.assertEqual(self.folder.read_config()["Display advertising"], "1")
        again = shell.wait_for_window(name=TITLE, timeout=20)
        self.assertEqual(self.folder.read_config()["Display advertising"], "2")
        wait_until(lambda: near(shell.pixel(again, 300, 200), BACKDROP_COLOUR), 20, "the advertisement again")
        shell.click(again, 300, 200)
        wait_until(lambda: self.folder.opened_links() == [AD], 15, "xdg-open to get the click-through",
                   detail=self.folder.opened_links)
        self.assertEqual(shell.windows(name=TITLE), [again], "no window of the program's own for the link")
        self.close_and_expect_exit(shell, window)  # the backdrop window ends with the main window
