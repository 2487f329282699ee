"""The Settings page opened from the options menu: its title, its boxes as Config.ini has them, the switch to
About and back, and a drag that moves it."""

from dialogs import ABOUT_TAB, ABOUT_TITLE, BOXES, CANCEL, OPTIONS_TAB, DialogTestCase, middle
from harness import DEFAULT_CONFIG, wait_until

PANEL = (38, 40, 46)          # the background picture's page colour
BACKGROUND_POINT = (135, 200)  # on the page, clear of every control


class SettingsDialogTest(DialogTestCase):
    config = dict(DEFAULT_CONFIG, Language="1", Start="1", Rendering="3", Screen="0", Tray="1")

    def test_title_and_ticked_boxes_as_stored(self):
        shell, main = self.start()
        page = self.open_settings(shell, main)
        self.assertEqual(self.display.window_name(page), "维洛影音设置窗口")
        shot = shell.screenshot("settings", page)
        self.assertEqual(shot.pixel(*BACKGROUND_POINT), PANEL, "the background picture is drawn")
        self.assertEqual(shot.pixel(200, 0), (51, 51, 51), "the frame's outer line")

        def box(name):
            x, y, w, h = BOXES[name]
            return [shot.pixel(x + i, y + j) for j in range(h) for i in range(w)]

        ticked = ["开机启动", "简体", "模式3", "始终置顶4"]
        cleared = ["繁体", "英语", "模式1", "模式2", "屏保选择"]
        for name in ticked[1:]:
            self.assertEqual(box(name), box(ticked[0]), f"{name} is drawn ticked like 开机启动")
        for name in cleared[1:]:
            self.assertEqual(box(name), box(cleared[0]), f"{name} is drawn cleared like 繁体")
        self.assertNotEqual(box(ticked[0]), box(cleared[0]), "ticked and cleared boxes look different")
        self.assertEqual(self.folder.read_config().get("First"), "1")

        self.click_control(shell, page, CANCEL)
        wait_until(lambda: not shell.windows(name="维洛影音设置窗口"), 10, "Cancel to close the page")
        self.close_and_expect_exit(shell, main)

    def test_the_tabs_switch_pages_and_a_drag_moves_the_page(self):
        shell, main = self.start()
        page = self.open_settings(shell, main)
        self.click_control(shell, page, ABOUT_TAB)
        about = self.wait_for_page(shell, ABOUT_TITLE)
        self.assertEqual(shell.windows(name="维洛影音设置窗口"), [], "the Settings page closed before About opened")
        self.click_control(shell, about, OPTIONS_TAB)
        page = self.wait_for_page(shell, "维洛影音设置窗口")
        self.assertEqual(shell.windows(name=ABOUT_TITLE), [])

        start = shell.geometry(page)
        x, y = start.x + BACKGROUND_POINT[0], start.y + BACKGROUND_POINT[1]
        self.display.xdotool("mousemove", x, y, "mousedown", 1)
        for step in range(1, 6):
            self.display.xdotool("mousemove", x + 24 * step, y + 14 * step)
        self.display.xdotool("mouseup", 1)
        wait_until(lambda: (shell.geometry(page).x, shell.geometry(page).y) == (start.x + 120, start.y + 70), 10,
                   "the page to follow the drag", detail=lambda: f"it is at {shell.geometry(page)}, was {start}")
        self.click_control(shell, page, CANCEL)
        wait_until(lambda: not shell.windows(name="维洛影音设置窗口"), 10, "Cancel to close the page")
        self.close_and_expect_exit(shell, main)


if __name__ == "__main__":
    import unittest
    unittest.main()
