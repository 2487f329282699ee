"""The options button pops up the options menu of the language in force, at the mouse pointer, in the
program's menu look."""

from harness import DEFAULT_CONFIG, LOCAL, MAIN_WINDOW, START_PAGE, MainWindowChecks, ShellTestCase, near, wait_until
from test_exit import OPTIONS_BUTTON

MENU_BACKGROUND = (249, 248, 247)
ICON_COLUMNS = range(2, 30)         # where the items' icons are drawn
ROW = 28                            # rows from the menu's top or bottom that hold its first or last item


def is_red(c):
    return c[0] > 170 and c[1] < 90 and c[2] < 90


def is_green(c):
    return c[1] > 130 and c[0] < 100 and c[2] < 120


def drawn_in_menu_look(picture):
    """The picture when most of it is the menu look's background, else None."""
    pixels = [picture.pixel(x, y) for x in range(0, picture.width, 2) for y in range(0, picture.height, 2)]
    return picture if sum(near(c, MENU_BACKGROUND, 6) for c in pixels) > len(pixels) // 2 else None


class OptionsMenuTest(MainWindowChecks, ShellTestCase):
    pages = dict(LOCAL, **{"/": START_PAGE})

    def pop_up(self, shell, window, language):
        config = self.folder.read_config()
        config["Language"] = language  # read at each pop-up
        self.folder.write_config(config)
        shell.click(window, *OPTIONS_BUTTON)
        menu = shell.wait_for_new_window([window], what=f"the options menu of language {language}")
        g = shell.geometry(menu)
        picture = wait_until(lambda: drawn_in_menu_look(shell.screenshot(f"menu-{language}", menu)), 10,
                             "the menu drawn in the menu look")
        shell.key("Escape")
        wait_until(lambda: menu not in shell.windows(), 10, "the menu to close")
        return g, picture

    def assert_icons(self, g, picture, language):
        top = [picture.pixel(x, y) for x in ICON_COLUMNS for y in range(0, ROW)]
        bottom = [picture.pixel(x, y) for x in ICON_COLUMNS for y in range(g.height - ROW, g.height)]
        self.assertTrue(any(map(is_red, top)), f"language {language}: no red icon on the first item")
        self.assertTrue(any(map(is_green, bottom)), f"language {language}: no green icon on the exit item")

    def test_each_language_has_its_menu_at_the_pointer(self):
        shell = self.start_shell()
        window = self.wait_for_main_window(shell)
        pointer = (MAIN_WINDOW[0] + OPTIONS_BUTTON[0], MAIN_WINDOW[1] + OPTIONS_BUTTON[1])
        menus = {}
        for language in ("1", "2", "3"):
            g, picture = self.pop_up(shell, window, language)
            self.assertEqual((g.x, g.y), pointer, f"language {language}: the menu opens at the pointer")
            self.assert_icons(g, picture, language)
            menus[language] = (g, picture)
        # Simplified Chinese has one item more ("窗口设置" with its sub-menu) than the other two.
        (g1, _), (g2, p2), (g3, p3) = menus["1"], menus["2"], menus["3"]
        self.assertGreater(g1.height, g2.height)
        self.assertEqual(g2.height, g3.height)
        self.assertNotEqual([p2.pixel(x, y) for x in range(min(g2.width, g3.width)) for y in range(g2.height)],
                            [p3.pixel(x, y) for x in range(min(g2.width, g3.width)) for y in range(g3.height)],
                            "the Traditional Chinese and English menus show other captions")

        # No language, no menu: the next click finds the button free and pops up the English menu.
        config = self.folder.read_config()
        config["Language"] = "0"
        self.folder.write_config(config)
        shell.click(window, *OPTIONS_BUTTON)
        g, _ = self.pop_up(shell, window, "3")
        self.assertEqual(g.height, g3.height)
        self.close_and_expect_exit(shell, window)
