"""The right-click menu of the main window's browser as a user meets it: in the language of Config.ini, drawn in
the menu look, and its Back item takes the page back."""

from browsing import DemoSiteCase
from harness import DEFAULT_CONFIG, near, wait_until

FIRST_COLOUR, SECOND_COLOUR = (200, 60, 40), (40, 120, 200)
FIRST = ("<html><body style='margin:0;background:rgb{}'><a href='/second.html' style='display:block;height:596px'>"
         "next</a></body></html>").format(FIRST_COLOUR)
SECOND = "<html><body style='margin:0;background:rgb{}'></body></html>".format(SECOND_COLOUR)
POINT = (600, 400)                 # inside the main window's browser
MENU_BACKGROUND = (249, 248, 247)  # the first colour of the menu look
BACK_ITEM = (40, 14)               # inside the menu


class ContextMenuTest(DemoSiteCase):
    config = dict(DEFAULT_CONFIG, Language="3")

    def test_the_menu_of_the_language_and_its_back_item(self):
        self.server.set_page("/", FIRST)
        self.server.set_page("/second.html", SECOND)
        shell = self.start_shell()
        main = self.wait_for_main_window(shell)
        wait_until(lambda: near(shell.pixel(main, *POINT), FIRST_COLOUR), 60, "the first page")
        shell.click(main, *POINT)
        wait_until(lambda: near(shell.pixel(main, *POINT), SECOND_COLOUR), 30, "the second page")

        english = self.open_menu(shell, main)
        english_width = shell.geometry(english).width
        shell.key("Escape")
        wait_until(lambda: english not in shell.windows(), 10, "the menu closed by Esc")
        # Config.ini is read at every right click: now the Simplified Chinese menu.
        self.folder.write_config(dict(self.config, Language="1"))
        menu = self.open_menu(shell, main)
        self.assertNotEqual(shell.geometry(menu).width, english_width, "the captions of another language")
        shell.click(menu, *BACK_ITEM)
        wait_until(lambda: near(shell.pixel(main, *POINT), FIRST_COLOUR), 30, "the page back at the first one",
                   detail=lambda: shell.pixel(main, *POINT))

    def open_menu(self, shell, main):
        """A right click on the browser; returns the menu that pops up, after checking its look."""
        shown = set(shell.windows())
        shell.click(main, *POINT, button=3)
        menu = wait_until(lambda: [w for w in shell.windows() if w not in shown], 10, "the context menu")[0]
        g = shell.geometry(menu)
        self.assertTrue(near(shell.pixel(menu, g.width // 2, g.height - 4), MENU_BACKGROUND),
                        "the menu is drawn in the menu look")
        self.assertGreater(g.height, 6 * 16, "six items: Back, Forward, Reload, Stop and two separators")
        shot = shell.screenshot("menu", menu)
        self.assertTrue(any(max(shot.pixel(x, y)) < 80 for x in range(20, 80) for y in range(6, 22)),
                        "the Back item carries a caption")
        return menu
