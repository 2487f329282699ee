"""The About page opened from the English options menu: its texts from the server, and its two links, which hand
the web-site address and the support chat link to the link opener exactly as they are."""

from dialogs import ABOUT_TITLE, CONFIRM, DialogTestCase, middle
from harness import DEFAULT_CONFIG, wait_until

WEBSITE = "http://www.veloro.example/home?from=shell&v=1"
PROGRAM_NAME = "维洛 Veloro"  # the English language file's name here: a blank and Chinese characters
ACCOUNT = "10001"
WEBSITE_LINE = (160, 257, 240, 16)
CONTACT_LINE = (434, 249, 95, 32)
LOGO = (424, 40, 80, 80)
PANEL = (38, 40, 46)


class AboutLinksTest(DialogTestCase):
    config = dict(DEFAULT_CONFIG, Language="3")

    def setUp(self):
        super().setUp()
        self.folder.point_at(self.server.url, website=WEBSITE)
        (self.folder.app / "Language" / "English.db").write_bytes(
            f"[Config]\r\nName={PROGRAM_NAME}\r\nColumn 1=Films\r\nColumn 2=Live TV\r\nColumn 3=Apps\r\n"
            "Column 4=Games\r\nColumn 5=Featured\r\n".encode("gbk"))
        for path, body in {"/ads/kefuqq.html": ACCOUNT, "/ads/bb.html": "2.0", "/ads/sjbb.html": "1.5",
                           "/ads/gyrjyy.html": "About the player"}.items():
            self.server.set_page(path, body)

    def test_the_web_site_and_contact_lines_reach_the_link_opener(self):
        shell, main = self.start()
        self.assertEqual(self.display.window_name(main), PROGRAM_NAME)
        about = self.open_about(shell, main, language="3")
        fetched = [t for t in self.server.targets() if t.startswith("/ads/")]  # not the browser's own requests
        self.assertEqual(fetched[-5:], ["/ads/nameyy.html", "/ads/bb.html", "/ads/sjbb.html",
                                                      "/ads/gyrjyy.html", "/ads/nameyy.html"])
        shot = shell.screenshot("about", about)
        logo = middle(LOGO)
        self.assertNotEqual(shot.pixel(*logo), PANEL, "the logo is drawn")

        shell.click(about, WEBSITE_LINE[0] + 10, middle(WEBSITE_LINE)[1])
        wait_until(lambda: self.folder.opened_links() == [WEBSITE], 10, "the web site to reach the link opener",
                   detail=self.folder.opened_links)
        shell.click(about, *middle(CONTACT_LINE))
        contact = f"tencent://message/?uin={ACCOUNT}&Site={PROGRAM_NAME}&Menu=yes"
        wait_until(lambda: self.folder.opened_links() == [WEBSITE, contact], 10,
                   "the contact link to reach the link opener", detail=self.folder.opened_links)
        self.assertEqual(self.server.count("/ads/kefuqq.html"), 1)
        self.assertEqual(shell.windows(name=ABOUT_TITLE), [about], "the links leave the page open")

        shell.click(about, *middle(CONFIRM))
        wait_until(lambda: not shell.windows(name=ABOUT_TITLE), 10, "Confirm to close the page")
        self.close_and_expect_exit(shell, main)


if __name__ == "__main__":
    import unittest
    unittest.main()
