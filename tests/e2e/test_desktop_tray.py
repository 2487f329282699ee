"""The tray on the kinds of desktop users have, under a window manager: an XEmbed tray (trayer, under openbox), a
StatusNotifier tray (the Xfce panel under xfwm4, which draws the program's menu itself) and no tray at all."""

from harness import (DEFAULT_CONFIG, LOCAL, OPENBOX, SKIN_DARK, START_PAGE, STATUS_NOTIFIER, XFWM4, MainWindowChecks,
                     ShellTestCase, near, wait_until)
from test_options_menu import drawn_in_menu_look, is_green, is_red
import test_tray
from test_exit import OPTIONS_BUTTON
from test_tray import CLOSE_BUTTON


def choose_last_item(display, menu):
    """Clicks the menu's last item ("退出" in the Simplified Chinese options menu)."""
    g = display.geometry(menu)
    display.click(g.x + 40, g.y + g.height - 12)


class XEmbedTrayTest(test_tray.TrayTest):
    """The tray tests of the bare display, again under a window manager, and the menu's command."""
    window_manager = OPENBOX

    def test_the_icons_menu_runs_its_command(self):
        shell = self.start_shell()
        window = self.wait_for_main_window(shell)
        icon = self.close_to_tray(shell, window)
        shell.click(icon, 11, 11, button=3)
        menu = shell.wait_for_new_window([icon], what="the options menu")
        wait_until(lambda: drawn_in_menu_look(shell.screenshot("tray-menu", menu)), 10, "the menu in the menu look")
        choose_last_item(self.display, menu)
        self.assertEqual(shell.wait_exit(timeout=30), 0, "Exit in the local mode ends the program")


class StatusNotifierTrayTest(MainWindowChecks, ShellTestCase):
    window_manager = XFWM4
    tray = STATUS_NOTIFIER
    config = dict(DEFAULT_CONFIG, Tray="1")
    pages = dict(LOCAL, **{"/": START_PAGE})

    def close_to_the_panel(self, shell, window):
        shell.click(window, *CLOSE_BUTTON)
        wait_until(lambda: window not in shell.windows(), 10, "the main window to hide")
        wait_until(lambda: len(self.panel.items()) == 1, 10, "the program's item in the panel")
        self.assertEqual(shell.tray_icons(), [], "no XEmbed icon beside the StatusNotifier item")
        return wait_until(lambda: self.panel.icon_at(self.folder.screenshots / "panel.png"), 10,
                          "the icon drawn in the panel")

    def test_a_click_on_the_icon_brings_the_window_back(self):
        shell = self.start_shell()
        window = self.wait_for_main_window(shell)
        x, y = self.close_to_the_panel(shell, window)
        self.display.click(x, y)
        wait_until(lambda: window in shell.windows(), 10, "the main window back from the panel")
        wait_until(lambda: near(shell.pixel(window, 600, 10), SKIN_DARK), 10, "the main window drawn again")
        self.assertEqual(len(self.panel.items()), 1, "the icon stays in the panel")
        # The menu handed to the panel still pops up from the options button, in the program's own look.
        shell.click(window, *OPTIONS_BUTTON)
        menu = shell.wait_for_new_window([window], what="the options menu")
        wait_until(lambda: drawn_in_menu_look(shell.screenshot("options-menu", menu)), 10, "the menu in the menu look")

    def test_the_right_button_shows_the_programs_menu_drawn_by_the_panel_and_its_command_runs(self):
        shell = self.start_shell()
        window = self.wait_for_main_window(shell)
        x, y = self.close_to_the_panel(shell, window)
        known = set(self.display.windows())
        self.display.click(x, y, button=3)

        def panel_menu():
            new = [w for w in self.display.windows() if w not in known and w not in shell.windows()]
            return next((w for w in new if self.display.geometry(w).height > 60), None)

        menu = wait_until(panel_menu, 10, "a menu of the panel's", detail=lambda: self.display.windows())
        picture = shell.screenshot("panel-menu", menu)
        top = [picture.pixel(px, py) for px in range(picture.width) for py in range(0, 30)]
        bottom = [picture.pixel(px, py) for px in range(picture.width) for py in range(picture.height - 30,
                                                                                      picture.height)]
        # The options menu's icons: the red ring of "窗口设置" on top, the green arrow of "退出" at the bottom.
        self.assertTrue(any(map(is_red, top)), "no red icon on the menu's first item: not the program's menu")
        self.assertTrue(any(map(is_green, bottom)), "no green icon on the menu's last item")
        self.assertEqual(shell.windows(), [], "the program itself pops up no menu of its own")
        choose_last_item(self.display, menu)
        self.assertEqual(shell.wait_exit(timeout=30), 0, "Exit in the local mode ends the program")


class NoTrayTest(MainWindowChecks, ShellTestCase):
    window_manager = OPENBOX
    tray = None
    config = dict(DEFAULT_CONFIG, Tray="1")
    pages = dict(LOCAL, **{"/": START_PAGE})

    def test_the_close_button_minimizes_to_the_task_list_and_the_window_comes_back(self):
        shell = self.start_shell()
        window = self.wait_for_main_window(shell)
        shell.click(window, *CLOSE_BUTTON)
        wait_until(lambda: self.display.is_minimized(window), 10, "the main window minimized")
        self.assertIn(window, self.display.managed_windows(), "the window stays in the task list")
        self.assertTrue(shell.running())
        self.display.wm_activate(window)
        wait_until(lambda: window in shell.windows() and not self.display.is_minimized(window), 10,
                   "the main window back from the task list")
        wait_until(lambda: near(shell.pixel(window, 600, 10), SKIN_DARK), 10, "the main window drawn again")
        self.close_and_expect_exit(shell, window)

    def test_a_tray_that_comes_later_shows_the_icon_and_the_close_then_hides(self):
        shell = self.start_shell()
        window = self.wait_for_main_window(shell)
        shell.click(window, *CLOSE_BUTTON)
        wait_until(lambda: self.display.is_minimized(window), 10, "the main window minimized")
        self.display.start_tray()
        icon = wait_until(shell.tray_icons, 20, "the icon in the tray that came")
        shell.click(icon[0], 11, 11)
        wait_until(lambda: window in shell.windows() and not self.display.is_minimized(window), 10,
                   "the main window back from the tray")
        shell.click(window, *CLOSE_BUTTON)
        wait_until(lambda: window not in shell.windows(), 10, "the main window to hide")
        self.assertFalse(self.display.is_minimized(window), "hidden to the tray, not minimized")
        self.close_and_expect_exit(shell, window)
