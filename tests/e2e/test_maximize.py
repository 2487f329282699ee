"""The maximize button lays the main window out over the whole screen and back, and the minimize button
leaves the layout alone."""

from harness import (LOCAL, SKIN_DARK, START_PAGE, START_PAGE_COLOUR, MainWindowChecks, ShellTestCase, near,
                     wait_for_start_page, wait_until)

MAXIMIZE = (922 + 13, 4 + 10)
MAXIMIZE_FULL_SCREEN = (1366 - 62 + 13, 4 + 10)   # 62 pixels left of the right edge


class MaximizeTest(MainWindowChecks, ShellTestCase):
    pages = dict(LOCAL, **{"/": START_PAGE})

    def wait_for_geometry(self, shell, window, expected):
        wait_until(lambda: tuple(vars(shell.geometry(window)).values()) == expected, 10,
                   f"the main window at {expected}", detail=lambda: shell.geometry(window))

    def test_full_screen_and_back_on_a_1366_by_768_screen(self):
        shell = self.start_shell()
        window = self.wait_for_main_window(shell)
        wait_for_start_page(shell, window)

        shell.click(window, *MAXIMIZE)
        self.wait_for_geometry(shell, window, (0, 0, 1366, 768))
        self.assertEqual(self.folder.read_config()["Maximize"], "2")
        # The page reaches the right and bottom ends; the title bar spans the whole width.
        wait_until(lambda: near(shell.pixel(window, 1300, 700), START_PAGE_COLOUR), 10, "the page over the screen")
        self.assertTrue(near(shell.pixel(window, 1200, 10), SKIN_DARK), "the title bar across the screen")

        shell.click(window, *MAXIMIZE_FULL_SCREEN)
        self.wait_for_geometry(shell, window, (191, 63, 984, 624))
        self.assertEqual(self.folder.read_config()["Maximize"], "1")
        wait_until(lambda: near(shell.pixel(window, 600, 10), SKIN_DARK), 10, "the title bar drawn again")
        self.assertTrue(near(shell.pixel(window, 492, 320), START_PAGE_COLOUR))
        self.close_and_expect_exit(shell, window)
