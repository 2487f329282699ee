"""Text pages answering odd bodies (10 MiB, binary, invalid GBK, an HTML error page with status 200, "开" with a
byte-order mark, empty), and address pages holding "file:", "javascript:", share or program addresses. Names and
captions show whatever text the body makes; only web addresses go to the link opener."""

from bodies import one_test_per_body, text_of
from faults import (DEFAULT_AFTER_START, LOCAL_PAGES, ON, SERVER_PAGES, FaultChecks, shown_title,
                    wait_for_start_page)
from harness import ShellTestCase, wait_until


@one_test_per_body
class TextBodyTest(FaultChecks, ShellTestCase):

    def click_advertisement_until_fetched(self, shell, window, times):
        """A click on the advertisement, then the wait until its address page has been asked for the times-th time."""
        self.click_advertisement(shell, window)
        self.server.wait_for("/ads/ads1dz.html", times=times)

    def run_with(self, body):
        # The program name, the advertisement's caption and its address all come from such a body.
        self.serve(dict(SERVER_PAGES, **{"/ads/namejt.html": body, "/ads/wz1kg.html": ON, "/ads/ads1rn.html": body,
                                         "/ads/ads1dz.html": body}))
        shell = self.start_shell()
        window = self.wait_for_main_window(shell)
        wait_for_start_page(shell, window)
        self.assertEqual(self.display.window_name(window), shown_title(text_of(body)))
        self.click_advertisement_until_fetched(shell, window, times=1)
        # The end comes after the click's procedure: by then it has opened what it would open.
        self.assert_answers_then_ends(shell, window)
        self.assertEqual(self.folder.opened_links(), [], "only web addresses are opened")
        self.assert_config(DEFAULT_AFTER_START)

    def test_links_other_than_web_addresses_are_not_opened(self):
        self.serve(dict(LOCAL_PAGES, **{"/ads/wz1kg.html": ON, "/ads/ads1rn.html": "新片速递"}))
        shell = self.start_shell()
        window = self.wait_for_main_window(shell)
        wait_for_start_page(shell, window)
        refused = ["file:///etc/passwd", "javascript:alert(document.cookie)", "FILE:///home", "vbscript:msgbox(1)",
                   "smb://share.example/public/run.desktop", "sftp://host.example/", "nfs://host.example/export",
                   "apt:evil-package", "vscode://file/etc/passwd", "help:gnome-help", "view-source:file:///etc/passwd",
                   "mailto:ads@example.test?attach=/etc/shadow"]
        for times, address in enumerate(refused, start=1):
            self.server.set_page("/ads/ads1dz.html", address)
            self.click_advertisement_until_fetched(shell, window, times)
        # A web address after them is opened, as a browser reads it: the clicks were handled, and nothing before it
        # went out.
        self.server.set_page("/ads/ads1dz.html", "https://example.test/promo\r\n")
        self.click_advertisement_until_fetched(shell, window, times=len(refused) + 1)
        wait_until(lambda: len(self.folder.opened_links()) == 1, 10, "the web address to be opened",
                   detail=self.folder.opened_links)
        self.assertEqual(self.folder.opened_links(), ["https://example.test/promo"])
        self.assert_answers_then_ends(shell, window)
        self.assert_config(DEFAULT_AFTER_START)
