"""The skinned windows as a screen reader and a keyboard user meet them: the real AT-SPI stack on the test's
session bus reads the windows' controls with their names and roles in the language set, presses them, and the
keyboard moves through the title bar with a focus ring in the skin's look."""

from atspi import ACCESSIBLE, AccessibilityBus, press, tree, wait_for_tree
from dialogs import LOCAL_PAGES, DialogTestCase
from harness import DEFAULT_CONFIG, OFF, ON, near, wait_until

AD_CAPTION = "今晚首映"
# The local mode with column 4 switched off and text advertisement 1 on.
PAGES = {**LOCAL_PAGES, "/ads/zdylm1.html": OFF, "/ads/wz1kg.html": ON, "/ads/ads1rn.html": AD_CAPTION}

# What each language calls things: the program and columns from its language file, the controls from the program.
NAMES = {
    "1": {"program": "维洛影音", "columns": ["影视片库", "电视直播", "应用中心", "玩玩游戏", "官方推荐"],
          "caption": ["选项", "最小化", "最大化", "关闭"], "restore": "还原",
          "dialog": ["关闭", "软件设置", "关于软件", "确定", "取消", "应用"],
          "boxes": ["开机自动运行本程序", "中文简体", "中文繁體", "English", "VMR9(窗口)", "VMR9(无窗口)", "EVR",
                    "播放时禁用屏幕保护（仅对XP有效）", "勾选是否托盘关闭程序"]},
    "2": {"program": "維洛影音", "columns": ["影視片庫", "電視直播", "應用中心", "玩玩遊戲", "官方推薦"],
          "caption": ["選項", "最小化", "最大化", "關閉"], "restore": "還原",
          "dialog": ["關閉", "軟件設置", "關於軟件", "確定", "取消", "應用"],
          "boxes": ["開機自動運行本程序", "中文简体", "中文繁體", "English", "VMR9(窗口)", "VMR9(无窗口)", "EVR",
                    "播放時禁用屏幕保護（僅對XP有效）", "勾選是否托盤關閉程序"]},
    "3": {"program": "Veloro", "columns": ["Films", "Live TV", "Apps", "Games", "Featured"],
          "caption": ["Options", "Minimize", "Maximize", "Close"], "restore": "Restore",
          "dialog": ["Close", "Settings", "About", "OK", "Cancel", "Apply"],
          "boxes": ["Boot the computer automatic operation", "中文简体", "中文繁體", "English", "VMR9(A)", "VMR9(B)",
                    "EVR", "Disable screen saver when playing XP", "Check whether the tray close program"]},
}

COLUMN_2 = (173, 8, 60, 16)        # inside the main window
FOCUS_RING = (145, 187, 0)         # the skin's green, that of the first column's caption


def shape(node):
    """(role, name) of a node's children."""
    return [(c.role, c.name) for c in node.children]


def focused_controls(window):
    """The title bar's controls that have the keyboard focus."""
    bar = window.find("tool bar")
    return [c.name for c in bar.children if "focused" in c.states] if bar else []


def focused_in_dialog(dialog):
    return [n.name for n in dialog.walk() if n.role in ("push button", "check box") and "focused" in n.states]


class AccessibleCase(DialogTestCase):
    session_bus = True
    plain_span = range(826, 846)  # between the advertisement and the options button

    def setUp(self):
        super().setUp()
        for path, body in PAGES.items():
            self.server.set_page(path, body)
        self.accessibility = AccessibilityBus.start(self.bus)

    def start_shell(self, *args, env=None, **kwargs):
        return super().start_shell(*args, env={**ACCESSIBLE, **(env or {})}, **kwargs)

    def window_tree(self, shell, title, control):
        """The window's node once it is in the tree with that control."""
        t = wait_for_tree(self.accessibility, shell,
                          lambda t: t.window(title) is not None and t.window(title).find("push button", control),
                          what=f"the window {title!r} with {control!r} in the accessibility tree")
        return t.window(title)


class NamesInTheLanguage:
    """The main window and the Settings page as a screen reader reads them, in the language of config."""

    def test_controls_are_named_and_decorations_left_out(self):
        language = self.config["Language"]
        names = NAMES[language]
        shell, main = self.start()
        window = self.window_tree(shell, names["program"], names["caption"][3])
        self.assertEqual(window.role, "frame")

        bar = window.find("tool bar")
        columns = names["columns"]
        self.assertEqual(shape(bar), [("label", names["program"]), ("label", columns[0]),
                                      ("push button", columns[1]), ("push button", columns[2]),
                                      ("push button", columns[4]), ("link", AD_CAPTION),
                                      *[("push button", n) for n in names["caption"]]],
                         f"column 4 is switched off and not in the tree:\n{window.text()}")
        for control in bar.children[2:]:
            self.assertIn("Press", control.actions, f"{control.role} {control.name!r} can be pressed")
        self.assertEqual(window.all("image"), [], "pictures that only decorate are left out")
        self.assertNotIn("透明标签", window.text(), "no design caption is read")

        page = self.open_settings(shell, main, language)
        title = self.settings_title(language)
        dialog = self.window_tree(shell, title, names["dialog"][0])
        self.assertEqual(dialog.role, "dialog")
        self.assertEqual([b.name for b in dialog.all("push button")], names["dialog"])
        self.assertEqual([b.name for b in dialog.all("check box")], names["boxes"])
        self.assertEqual(dialog.all("image"), [], "the frame strips are left out")
        shell.key("Escape", window=page)
        wait_until(lambda: page not in shell.windows(), 10, "Escape to close Settings")


class SimplifiedChineseNamesTest(NamesInTheLanguage, AccessibleCase):
    config = dict(DEFAULT_CONFIG, Language="1")


class TraditionalChineseNamesTest(NamesInTheLanguage, AccessibleCase):
    config = dict(DEFAULT_CONFIG, Language="2")


class EnglishNamesTest(NamesInTheLanguage, AccessibleCase):
    config = dict(DEFAULT_CONFIG, Language="3")


class ScreenReaderPressTest(AccessibleCase):
    names = NAMES["1"]

    def test_a_column_pressed_by_the_screen_reader_opens_the_application_window(self):
        shell, main = self.start()
        program, columns = self.names["program"], self.names["columns"]
        self.window_tree(shell, program, columns[1])
        press(self.accessibility, shell, program, "push button", columns[1])
        title = f"{program} {columns[1]}"
        shell.wait_for_window(name=title, timeout=30)
        self.assertIn("/ads/tv.html", self.server.targets())

        app = self.window_tree(shell, title, "关闭")
        self.assertEqual(shape(app.find("tool bar"))[-3:],
                         [("push button", "最小化"), ("push button", "最大化"), ("push button", "关闭")],
                         f"the hidden options button is not in the tree:\n{app.text()}")
        press(self.accessibility, shell, title, "push button", "最大化")
        self.window_tree(shell, title, self.names["restore"])
        wait_until(lambda: self.folder.read_config().get("APPCenterMaximize") == "2", 10, "the full-screen layout")

    def test_the_first_column_only_names_its_section(self):
        shell, main = self.start()
        window = self.window_tree(shell, self.names["program"], "关闭")
        first = window.find("label", self.names["columns"][0])
        self.assertIsNotNone(first, window.text())
        self.assertEqual(first.actions, [])


class CloseToTrayTest(AccessibleCase):
    config = dict(DEFAULT_CONFIG, Tray="1")

    def test_the_close_buttons_action_hides_to_the_tray(self):
        shell, main = self.start()
        self.window_tree(shell, "维洛影音", "关闭")
        press(self.accessibility, shell, "维洛影音", "push button", "关闭")
        wait_until(lambda: main not in shell.windows(), 10, "the main window to hide")
        wait_until(shell.tray_icons, 10, "the tray icon")
        self.assertTrue(shell.running())


class CloseToExitTest(AccessibleCase):
    config = dict(DEFAULT_CONFIG, Tray="2")

    def test_the_close_buttons_action_runs_the_exit(self):
        shell, main = self.start()
        self.window_tree(shell, "维洛影音", "关闭")
        press(self.accessibility, shell, "维洛影音", "push button", "关闭")
        self.assertEqual(shell.wait_exit(timeout=30), 0, "the local mode's exit ends the program")


class KeyboardTest(AccessibleCase):
    names = NAMES["1"]

    def focused(self, shell):
        return focused_controls(tree(self.accessibility, shell).window(self.names["program"]))

    def tab(self, shell, main, key="Tab"):
        shell.key(key, window=main)

    def ring_pixels(self, picture):
        x, y, _, h = COLUMN_2
        return [picture.pixel(x, y + h // 2), picture.pixel(x + 3, y), picture.pixel(x + 3, y + h - 1)]

    def test_tab_moves_through_the_title_bar_and_enter_presses(self):
        shell, main = self.start()
        columns, caption = self.names["columns"], self.names["caption"]
        self.window_tree(shell, self.names["program"], caption[3])
        before = shell.screenshot("before-tab", main)
        self.assertFalse(any(near(p, FOCUS_RING) for p in self.ring_pixels(before)), "no ring before the keyboard")

        # The start page has nothing to focus: Tab leaves it for the first control of the title bar.
        order = [columns[1], columns[2], columns[4], AD_CAPTION, *caption]
        self.tab(shell, main)
        wait_until(lambda: self.focused(shell) == order[:1], 10, "Tab to reach the first column",
                   detail=lambda: self.focused(shell))
        ring = shell.screenshot("focus-ring", main)
        self.assertTrue(all(near(p, FOCUS_RING) for p in self.ring_pixels(ring)),
                        f"the ring around the focused column: {self.ring_pixels(ring)}")
        for name in order[1:]:
            self.tab(shell, main)
            wait_until(lambda: self.focused(shell) == [name], 10, f"Tab to reach {name!r}",
                       detail=lambda: self.focused(shell))
        self.tab(shell, main)
        wait_until(lambda: self.focused(shell) == [], 10, "Tab to go on into the page",
                   detail=lambda: self.focused(shell))
        for name in reversed(order):
            self.tab(shell, main, "shift+Tab")
            wait_until(lambda: self.focused(shell) == [name], 10, f"Shift+Tab to reach {name!r}",
                       detail=lambda: self.focused(shell))

        shell.key("Return", window=main)
        shell.wait_for_window(name=f"{self.names['program']} {columns[1]}", timeout=30)
        self.assertIn("/ads/tv.html", self.server.targets())


class DialogKeyboardTest(AccessibleCase):
    names = NAMES["1"]

    def test_tab_reaches_the_boxes_space_ticks_and_enter_confirms(self):
        shell, main = self.start()
        page = self.open_settings(shell, main)
        title = self.settings_title("1")
        self.window_tree(shell, title, "确定")

        def dialog():
            return tree(self.accessibility, shell).window(title)

        def tab_to(name, key="Tab"):
            shell.key(key, window=page)
            wait_until(lambda: focused_in_dialog(dialog()) == [name], 10, f"{key} to reach {name!r}",
                       detail=lambda: focused_in_dialog(dialog()))

        buttons, boxes = self.names["dialog"], self.names["boxes"]
        tab_to(buttons[1])
        tab_to(buttons[2])
        tab_to(boxes[0])
        shell.key("space", window=page)
        wait_until(lambda: "checked" in dialog().find("check box", boxes[0]).states, 10, "Space to tick the box")
        tab_to(buttons[2], "shift+Tab")
        tab_to(boxes[0])
        for name in [*boxes[1:], *buttons[3:]]:
            tab_to(name)
        for name in reversed(buttons[3:5]):
            tab_to(name, "shift+Tab")
        shell.key("Return", window=page)
        self.wait_stored("Start", "1")
        wait_until(lambda: page not in shell.windows(), 10, "Enter on OK to close Settings")
