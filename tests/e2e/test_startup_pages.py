"""What start-up shows a user against the service: the loading page, then the start page, in both
modes; the forced upgrade; the side pop-up; the first text advertisement."""

import threading
import time

from harness import (AD_LABEL, BROWSER_POINT, DEFAULT_CONFIG, LOCAL, ON, POPUP_COLOUR, POPUP_PAGE, SERVER, START_PAGE,
                     START_PAGE_COLOUR, MainWindowChecks, ShellTestCase, assert_same_fetches, near, shell_fetches, wait_until)

LOADING_DARK = 60                   # the loading page is dark: every channel below this
AD_COLOUR = (192, 96, 0)


class HeldStartPage:
    """The start page, answered only once the test lets it go: until then the loading page is in view."""

    def __init__(self):
        self.released = threading.Event()

    def __call__(self, request):
        self.released.wait(timeout=60)
        return START_PAGE


class LoadingThenStartPage(MainWindowChecks):
    def assert_loading_then_start_page(self, shell, held):
        window = self.wait_for_main_window(shell)
        x, y = BROWSER_POINT
        wait_until(lambda: all(c < LOADING_DARK for c in shell.pixel(window, x, y)), 30,
                   "the loading page to cover the browser area", detail=lambda: shell.pixel(window, x, y))
        held.released.set()
        wait_until(lambda: near(shell.pixel(window, x, y), START_PAGE_COLOUR), 30,
                   "the start page to replace the loading page", detail=lambda: shell.pixel(window, x, y))
        return window


class LocalModeTest(LoadingThenStartPage, ShellTestCase):
    def setUp(self):
        super().setUp()
        self.held = HeldStartPage()
        for path, body in LOCAL.items():
            self.server.set_page(path, body)
        self.server.set_page("/", self.held)

    def test_loading_page_then_start_page_with_the_local_name(self):
        shell = self.start_shell()
        window = self.assert_loading_then_start_page(shell, self.held)
        self.assertEqual(self.display.window_name(window), "维洛影音")
        assert_same_fetches(self, shell_fetches(self.server), ["/ads/ksqd.html", "/ads/zdylm1.html", "/ads/zdylm2.html",
                                                               "/ads/wz1kg.html", "/ads/wz1kg.html", "/ads/qzsj.html"])
        self.assertEqual(shell.windows(), [window], "no pop-up in the local mode")
        self.close_and_expect_exit(shell, window)


class ServerModeTest(LoadingThenStartPage, ShellTestCase):
    config = dict(DEFAULT_CONFIG, Language="3")

    def setUp(self):
        super().setUp()
        self.held = HeldStartPage()
        for path, body in dict(SERVER, **{"/ads/nameyy.html": "Veloro Server"}).items():
            self.server.set_page(path, body)
        self.server.set_page("/", self.held)

    def test_loading_page_then_start_page_with_the_server_name(self):
        shell = self.start_shell()
        window = self.assert_loading_then_start_page(shell, self.held)
        self.assertEqual(self.display.window_name(window), "Veloro Server")
        self.server.wait_for("/ads/ytkg.html")
        assert_same_fetches(self, shell_fetches(self.server), [
            "/ads/ksqd.html", "/ads/nameyy.html", "/ads/zdylm1.html", "/ads/zdylm2.html", "/ads/wz1kg.html",
            "/ads/wz1kg.html", "/ads/qzsj.html", "/ads/btkg.html", "/ads/ytkg.html"])
        fetches = [r for r in self.server.requests() if r.target in shell_fetches(self.server)]
        # Six pages travel side by side after the start-up switch; the connections are kept for the rest.
        self.assertLessEqual(len({r.connection for r in fetches}), 6, "the start-up fetches keep their connections")
        self.close_and_expect_exit(shell, window)


class ForcedUpgradeTest(ShellTestCase):
    def setUp(self):
        super().setUp()
        pages = dict(SERVER, **{"/ads/namejt.html": "维洛影音", "/ads/qzsj.html": ON,
                                "/ads/1.0.1303.21.html": ON, "/ads/ytkg.html": ON, "/": START_PAGE})
        for path, body in pages.items():
            self.server.set_page(path, body)
        self.folder.add_stand_in("Update", self.folder.app)

    def test_message_then_updater_then_the_end(self):
        shell = self.start_shell()
        box = shell.wait_for_window(name="警告")
        self.assertEqual(shell.windows(), [box], "only the message box is seen: no main window, no pop-up")
        shell.screenshot("upgrade-box", box)
        shell.key("Return", window=box)
        self.assertEqual(shell.wait_exit(timeout=30), 0)
        self.assertEqual(self.folder.started("Update"), [()], "the updater, once, without arguments")
        targets = self.server.targets()
        self.assertIn("/ads/1.0.1303.21.html", targets)
        self.assertNotIn("/ads/btkg.html", targets)
        self.assertNotIn("/ads/ytkg.html", targets)


class SidePopupTest(MainWindowChecks, ShellTestCase):
    screen = "1920x1080x24"

    def setUp(self):
        super().setUp()
        pages = dict(SERVER, **{"/ads/namejt.html": "维洛影音", "/ads/ytkg.html": ON,
                                "/ads/youtan.html": POPUP_PAGE, "/": START_PAGE})
        for path, body in pages.items():
            self.server.set_page(path, body)

    def wait_for_popup(self, shell):
        popup = shell.wait_for_window(name="广告组件", timeout=30)
        return popup, time.monotonic() - shell.started_at

    def test_shown_in_the_corner_after_its_countdown_and_gone_by_itself(self):
        shell = self.start_shell()
        popup, shown_at = self.wait_for_popup(shell)
        g = shell.geometry(popup)
        self.assertEqual((g.x, g.y, g.width, g.height), (1620, 830, 296, 246))
        self.assertGreaterEqual(shown_at, 4.0, "the pop-up waits for its five-second countdown")
        wait_until(lambda: near(shell.pixel(popup, 148, 140), POPUP_COLOUR), 20, "the advertisement in the pop-up")
        wait_until(lambda: not shell.windows(name="广告组件"), 30, "the pop-up to close by itself")
        self.assertGreaterEqual(time.monotonic() - shell.started_at, 19.0, "closed by its 20-second timer")
        self.close_and_expect_exit(shell, self.wait_for_main_window(shell))

    def test_its_close_button_closes_it_for_the_rest_of_the_run(self):
        shell = self.start_shell()
        popup, _ = self.wait_for_popup(shell)
        shell.click(popup, 248 + 25, 10)
        wait_until(lambda: not shell.windows(name="广告组件"), 10, "the pop-up to close at its button")
        end = shell.started_at + 22
        while time.monotonic() < end:  # past its 20 seconds: it never comes back
            self.assertEqual(shell.windows(name="广告组件"), [], "the pop-up came back")
            time.sleep(0.5)
        self.close_and_expect_exit(shell, self.wait_for_main_window(shell))


class TextAdvertisementTest(MainWindowChecks, ShellTestCase):
    # A Chinese character stands in an address as it is; a blank only escaped. The desktop's opener
    # gets the address as the web writes it.
    ADDRESS = "http://example.test/promo?x=1&y=二%20三"
    OPENED = "http://example.test/promo?x=1&y=%E4%BA%8C%20%E4%B8%89"
    plain_span = range(826, 846)  # between the advertisement and the options button

    def setUp(self):
        super().setUp()
        pages = dict(LOCAL, **{"/ads/wz1kg.html": ON, "/ads/ads1rn.html": "新片速递 本周热映",
                               "/ads/ads1dz.html": self.ADDRESS, "/": START_PAGE})
        for path, body in pages.items():
            self.server.set_page(path, body)

    def test_drawn_in_its_colour_and_a_click_opens_its_address(self):
        shell = self.start_shell()
        window = self.wait_for_main_window(shell)
        lx, ly, lw, lh = AD_LABEL
        shot = shell.screenshot("text-ad", window)
        closest = min((sum(abs(a - b) for a, b in zip(shot.pixel(x, y), AD_COLOUR)), (x, y))
                      for x in range(lx, lx + lw) for y in range(ly, ly + lh))
        self.assertLessEqual(closest[0], 12, f"no pixel of the advertisement in RGB{AD_COLOUR}: closest {closest}")
        shell.click(window, lx + 20, ly + lh // 2)
        wait_until(lambda: self.folder.opened_links() == [self.OPENED], 10, "the link opener to get the address",
                   detail=lambda: self.folder.opened_links())
        self.assertEqual(self.server.count("/ads/ads1dz.html"), 1)
        self.close_and_expect_exit(shell, window)
