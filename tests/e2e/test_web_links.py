"""An advertisement's click-through (a target=_blank link) in the side pop-up, the exit pop-up or the main window
when it leaves the request alone opens in the user's web browser through xdg-open, and outlives the program. A text
advertisement's link that would pass for an option, a second address or a share reaches it not at all."""

from harness import (BROWSER_POINT, DEFAULT_CONFIG, OFF, ON, SERVER, START_PAGE, START_PAGE_COLOUR, MainWindowChecks,
                     ShellTestCase, near, wait_for_start_page, wait_until)
from faults import LOCAL_PAGES, FaultChecks
from test_exit import CLOSE_BUTTON, EXIT_POPUP, choose_from_options_menu

SIDE_POPUP = "广告组件"
EXIT_POPUP_CLOSE = (281 + 25, 10)
DOWN_TO_EXIT = 6
AD = "http://ads.example/click?id=7&to=a%20b"
AD_COLOUR = (230, 90, 20)
# The server mode, where the close button (Tray "2") runs the exit procedure: without the exit pop-up and
# a forced language, the program ends at once.
PAGES = dict(SERVER, **{"/ads/namejt.html": "维洛影音", "/": START_PAGE, "/ads/ttkg.html": OFF,
                        "/ads/rjyyqz.html": OFF, "/ads/rjyy.html": "3"})


def link_page(address, colour):
    """A page that is one link, filling it, to address in a new window."""
    return (f"<html><body style='margin:0'><a href='{address}' target='_blank' "
            f"style='position:fixed;left:0;top:0;right:0;bottom:0;background:rgb{colour}'></a></body></html>")


class WebLinkCase(MainWindowChecks, ShellTestCase):
    config = dict(DEFAULT_CONFIG, Tray="2")

    def setUp(self):
        super().setUp()
        self.release = self.folder.root / "release-browser"
        # The user's browser: it runs on until the test lets it end.
        self.folder.add_stand_in("xdg-open", hold=self.release)
        self.addCleanup(self.end_browser)

    def end_browser(self):
        """Lets the browser end, before its folder goes."""
        self.release.touch()
        wait_until(lambda: not self.folder.running_stand_ins("xdg-open"), 10, "the browser stand-in to end")

    def click_link(self, shell, window, x, y):
        wait_until(lambda: near(shell.pixel(window, x, y), AD_COLOUR), 30, "the advertisement in view",
                   detail=lambda: shell.pixel(window, x, y))
        shell.click(window, x, y)
        wait_until(lambda: self.folder.opened_links() == [AD], 15, "xdg-open to get the click-through",
                   detail=self.folder.opened_links)

    def assert_browser_outlives_the_program(self, shell):
        self.assertEqual(shell.wait_exit(timeout=30), 0)
        self.assertEqual(len(self.folder.running_stand_ins("xdg-open")), 1, "the browser ended with the program")


class SidePopupLinkTest(WebLinkCase):
    pages = dict(PAGES, **{"/ads/ytkg.html": ON, "/ads/youtan.html": link_page(AD, AD_COLOUR)})

    def test_the_side_popups_link_opens_in_the_web_browser(self):
        shell = self.start_shell()
        window = self.wait_for_main_window(shell)
        popup = shell.wait_for_window(name=SIDE_POPUP, timeout=30)
        self.click_link(shell, popup, 148, 123)
        self.assertEqual(shell.windows(name=SIDE_POPUP), [popup], "the pop-up stays")
        self.assertEqual(len(shell.windows()), 2, "no window of the program's own for the link")
        shell.click(window, *CLOSE_BUTTON)
        self.assert_browser_outlives_the_program(shell)


class ExitPopupLinkTest(WebLinkCase):
    pages = dict(PAGES, **{"/ads/ttkg.html": ON, "/ads/tuitan.html": link_page(AD, AD_COLOUR)})

    def test_the_exit_popups_link_opens_in_the_web_browser_and_outlives_the_program(self):
        shell = self.start_shell()
        window = self.wait_for_main_window(shell)
        choose_from_options_menu(shell, window, DOWN_TO_EXIT)
        popup = shell.wait_for_window(name=EXIT_POPUP, timeout=15)
        self.click_link(shell, popup, 166, 138)
        shell.click(popup, *EXIT_POPUP_CLOSE)
        self.assert_browser_outlives_the_program(shell)


class MainWindowLinkTest(WebLinkCase):
    pages = dict(PAGES, **{"/": link_page(AD, START_PAGE_COLOUR)})

    def test_a_request_the_main_window_leaves_alone_opens_in_the_web_browser(self):
        shell = self.start_shell()
        window = self.wait_for_main_window(shell)
        wait_for_start_page(shell, window)
        # With PlayerOpen neither "1" nor "2" the main window leaves a new window to the default.
        config = self.folder.read_config()
        config["PlayerOpen"] = "0"
        self.folder.write_config(config)
        shell.click(window, *BROWSER_POINT)
        wait_until(lambda: self.folder.opened_links() == [AD], 15, "xdg-open to get the link",
                   detail=self.folder.opened_links)
        self.assertEqual(shell.windows(), [window], "no player window, no window of the program's own")
        shell.click(window, *CLOSE_BUTTON)
        self.assert_browser_outlives_the_program(shell)


class SoftwareDrawingStartTest(MainWindowChecks, ShellTestCase):
    """Drawn with Qt Quick's software renderer, the program starts without X11's OpenGL, which the engine's unused
    context would load for nothing: its pages are drawn, its output says nothing of it, and the web browser it opens
    keeps its OpenGL."""
    config = dict(DEFAULT_CONFIG, Tray="2")
    pages = dict(PAGES, **{"/": link_page(AD, START_PAGE_COLOUR)})

    def test_its_pages_are_drawn_its_output_is_silent_and_the_browser_keeps_opengl(self):
        seen = self.folder.root / "browser-environment"
        browser = self.folder.bin / "xdg-open"
        browser.write_text(f"#!/bin/sh\nprintf '%s\\n' \"${{QT_XCB_GL_INTEGRATION-unset}}\" > '{seen}'\n")
        shell = self.start_shell(env={"QT_QUICK_BACKEND": "software"})
        window = self.wait_for_main_window(shell)
        wait_for_start_page(shell, window)
        config = self.folder.read_config()
        config["PlayerOpen"] = "0"  # a new window left to the default: the web browser
        self.folder.write_config(config)
        shell.click(window, *BROWSER_POINT)
        wait_until(seen.exists, 15, "xdg-open to get the link")
        self.assertEqual(seen.read_text(), "unset\n")
        shell.click(window, *CLOSE_BUTTON)
        self.assertEqual(shell.wait_exit(timeout=30), 0)
        notices = [line for line in shell.output().splitlines() if "OpenGL" in line or "graphics backend" in line]
        self.assertEqual(notices, [])


class StrictAddressTest(FaultChecks, ShellTestCase):
    """Text advertisement 1's address page answers links made to look like web addresses."""

    REFUSED = ["http:// --new-window file:///etc/passwd", "http://\\\\attacker\\share", "http://\\attacker/share",
               "http://ads.example/a b", "http://a..b/", "http://ads.example/<x>", "http://@/x"]

    def test_only_strict_web_addresses_reach_the_opener_as_qt_writes_them(self):
        self.serve(dict(LOCAL_PAGES, **{"/ads/wz1kg.html": ON, "/ads/ads1rn.html": "新片速递"}))
        shell = self.start_shell()
        window = self.wait_for_main_window(shell)
        wait_for_start_page(shell, window)
        for times, address in enumerate(self.REFUSED, start=1):
            self.server.set_page("/ads/ads1dz.html", address)
            self.click_advertisement(shell, window)
            self.server.wait_for("/ads/ads1dz.html", times=times)
        # The clicks were handled: the address after them goes out, and it alone.
        self.server.set_page("/ads/ads1dz.html", "HTTP://Ads.Example/影音?to=a%20b")
        self.click_advertisement(shell, window)
        wait_until(lambda: self.folder.opened_links(), 15, "the web address to be opened",
                   detail=self.folder.opened_links)
        self.assertEqual(self.folder.opened_links(), ["http://ads.example/%E5%BD%B1%E9%9F%B3?to=a%20b"])


if __name__ == "__main__":
    import unittest
    unittest.main()
