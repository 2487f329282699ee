"""The columns of the main window as a user meets them: live TV and the application centre open in the
application window beside the main window; an application opens in the second application window."""

from browsing import LOGO, PROGRAM_NAME, ColumnCase, warm
from harness import wait_until

FIRST_APP = (174, 390)   # the first tile of the application centre, inside the application window


class ColumnsTest(ColumnCase):
    def test_column_two_opens_the_application_window_on_the_tv_page(self):
        shell, main = self.start_on_start_page()
        window = self.open_column(shell, main, 2, "电视直播")
        self.assert_placed_beside(shell, window, main)
        self.assertIn("/ads/tv.html", self.server.targets())
        self.assertNotIn("/ads/app.html", self.server.targets())
        shell.screenshot("live-tv")

    def test_column_three_shows_the_application_centre_and_an_application_opens_beside_it(self):
        shell, main = self.start_on_start_page()
        window = self.open_column(shell, main, 3, "应用中心")
        self.assertIn("/ads/app.html", self.server.targets())
        shell.screenshot("application-centre")

        shell.click(window, *FIRST_APP)
        second = shell.wait_for_window(name=PROGRAM_NAME + "APP应用窗口")
        self.server.wait_for("/apps/1.html")
        self.assert_placed_beside(shell, second, window)
        wait_until(lambda: warm(shell.pixel(second, *LOGO)), 30, "the application's page after the loading page",
                   detail=lambda: shell.pixel(second, *LOGO))
        self.assertEqual(len(shell.windows()), 3, "no browser window of the engine's own")
