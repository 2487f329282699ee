"""On a screen of two pixels per point (QT_SCALE_FACTOR=2) the skin is drawn from its twice-size pictures: the
caption buttons' glyphs and the logo have edges finer than a point, where a plain picture doubled would show
nothing but 2 x 2 blocks of one colour."""

from harness import LOCAL, START_PAGE, MainWindowChecks, ShellTestCase

SCALE = 2
# Rectangles in the main window, in points.
CAPTION_BUTTONS = {"close": (950, 4, 26, 20), "maximize": (922, 4, 26, 20), "minimize": (892, 4, 26, 20),
                   "options": (847, 4, 44, 26)}
LOGO = (6, 3, 22, 26)


def made_of_doubled_pixels(screen, x0, y0, width, height):
    for y in range(y0, y0 + height, 2):
        for x in range(x0, x0 + width, 2):
            p = screen.pixel(x, y)
            if screen.pixel(x + 1, y) != p or screen.pixel(x, y + 1) != p or screen.pixel(x + 1, y + 1) != p:
                return False
    return True


class HighDensityTest(MainWindowChecks, ShellTestCase):
    screen = "2400x1500x24"
    pages = dict(LOCAL, **{"/": START_PAGE})

    def test_caption_buttons_and_logo_are_drawn_from_the_twice_size_pictures(self):
        shell = self.start_shell(env={"QT_SCALE_FACTOR": str(SCALE)})

        def skin_drawn(window):
            """its close button's glyph on the screen"""
            g = shell.geometry(window)
            if g.width != 984 * SCALE:
                return False
            x, y, w, h = (v * SCALE for v in CAPTION_BUTTONS["close"])
            screen = shell.screenshot("close-button")
            return any(screen.pixel(g.x + x + i, g.y + y + h // 2)[0] > 140 for i in range(w))

        window = shell.wait_for_window(ready=skin_drawn)
        g = shell.geometry(window)
        self.assertEqual((g.width, g.height), (984 * SCALE, 624 * SCALE))
        screen = shell.screenshot("skin")
        for name, (x, y, w, h) in dict(CAPTION_BUTTONS, logo=LOGO).items():
            self.assertFalse(made_of_doubled_pixels(screen, g.x + x * SCALE, g.y + y * SCALE, w * SCALE, h * SCALE),
                             f"the {name} picture is a plain one doubled")
        self.close_and_expect_exit(shell, window)
