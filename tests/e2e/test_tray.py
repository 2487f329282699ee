"""The close button hides the main window to the system tray; the tray icon brings it back or pops up the
options menu."""

import time

from harness import DEFAULT_CONFIG, LOCAL, SKIN_DARK, START_PAGE, MainWindowChecks, ShellTestCase, near, wait_until
from test_options_menu import drawn_in_menu_look

CLOSE_BUTTON = (950 + 13, 4 + 10)   # the middle of the close button in the title bar


class TrayTest(MainWindowChecks, ShellTestCase):
    config = dict(DEFAULT_CONFIG, Tray="1")

    pages = dict(LOCAL, **{"/": START_PAGE})

    def close_to_tray(self, shell, window):
        shell.click(window, *CLOSE_BUTTON)
        wait_until(lambda: window not in shell.windows(), 10, "the main window to hide")
        icons = wait_until(shell.tray_icons, 10, "the tray icon")
        self.assertEqual(len(icons), 1, "one tray icon")
        self.assertEqual([w for w in shell.windows() if w not in icons], [], "nothing else is shown")
        # The tray host places and sizes the icon after embedding it: a click counts once it is drawn
        # and stays where it is.
        wait_until(lambda: len(self.colours(shell, icons[0])) > 4, 10, "the tray icon's picture")
        wait_until(lambda: self.settled(shell, icons[0]), 10, "the tray icon to stay in its place")
        return icons[0]

    def settled(self, shell, icon):
        before = shell.geometry(icon)
        time.sleep(0.2)
        return shell.geometry(icon) == before

    def colours(self, shell, icon):
        picture = shell.screenshot("tray-icon", icon)
        return {picture.pixel(x, y) for x in range(picture.width) for y in range(picture.height)}

    def test_close_to_the_tray_and_back_with_one_icon_after_two_closes(self):
        shell = self.start_shell()
        window = self.wait_for_main_window(shell)
        for _ in range(2):
            icon = self.close_to_tray(shell, window)
            shell.click(icon, 11, 11)
            wait_until(lambda: window in shell.windows(), 10, "the main window back from the tray")
            wait_until(lambda: near(shell.pixel(window, 600, 10), SKIN_DARK), 10, "the main window drawn again")
            self.assertEqual(shell.tray_icons(), [icon], "the icon stays in the tray while the window is shown")
        self.close_and_expect_exit(shell, window)

    def test_the_icons_right_button_pops_up_the_options_menu_at_the_pointer(self):
        shell = self.start_shell()
        window = self.wait_for_main_window(shell)
        icon = self.close_to_tray(shell, window)
        g = shell.geometry(icon)
        shell.click(icon, 11, 11, button=3)
        menu = shell.wait_for_new_window(
            [icon], what="the options menu",
            detail=lambda: f"icon at {g}, now at {shell.geometry(icon)}; pointer {shell.display.pointer()}")
        m = shell.geometry(menu)
        # At the pointer, kept inside the screen: the icon sits in the bottom-right corner.
        self.assertLessEqual(m.x + m.width, 1366)
        self.assertLessEqual(m.y + m.height, 768)
        self.assertTrue(m.x <= g.x + 11 <= m.x + m.width + 1 and m.y <= g.y + 11 <= m.y + m.height + 1,
                        f"menu {m} not at the pointer {g.x + 11}, {g.y + 11}")
        wait_until(lambda: drawn_in_menu_look(shell.screenshot("tray-menu", menu)), 10,
                   "the menu drawn in the program's menu look")
        shell.key("Escape")
        wait_until(lambda: menu not in shell.windows(), 10, "the menu to close")
        self.assertNotIn(window, shell.windows(), "the main window stays in the tray")
        self.close_and_expect_exit(shell, window)

