"""Checks the test modules share: the main window as every start-up shows it, the start page in view, the end of
a run, a window passed over the main window."""

import x11

from .pages import START_PAGE_COLOUR
from .processes import HarnessError, wait_until

MAIN_WINDOW = (50, 50, 984, 624)   # x, y, width, height on the screen
SKIN_DARK = (39, 41, 47)           # the title bar picture's colour about its middle row
TOLERANCE = 10                     # per channel
TITLE_BAR_ROW = 10
PLAIN_SPAN = range(470, 840)       # title bar columns with nothing on the picture (the hidden text advert's place)
FIRST_COLUMN_LABEL = (103, 8, 60, 16)  # "影视片库", drawn green on the title bar
BROWSER_POINT = (492, 320)          # inside the browser area of the main window
AD_LABEL = (464, 4, 360, 24)        # text advertisement 1 in the title bar

COVER_COLOUR = (255, 0, 255)       # a plain window of another program
TITLE_BAR_COVER = (PLAIN_SPAN.start + 20, 3, 200, 22)  # inside the main window, on the bare title bar picture

MOTIF_DECORATIONS_FLAG = 0x2       # _MOTIF_WM_HINTS: the decorations field is given


def near(colour, expected, tolerance=TOLERANCE):
    return all(abs(a - b) <= tolerance for a, b in zip(colour, expected))


class MainWindowChecks:
    """What every start-up shows: the one main window, skinned and frameless, at its place."""

    plain_span = PLAIN_SPAN  # title bar columns that show the bare picture once the window is drawn

    def wait_for_main_window(self, shell):
        """The main window once a user can see it."""
        def drawn(window):
            """its title bar picture on the screen"""
            return self._drawn(shell, window)

        return shell.wait_for_window(ready=drawn)

    def main_window_drawn(self, shell):
        """The main window if a user sees it now, else None."""
        shown = shell.windows()
        if not shown:
            return None
        try:
            return shown[0] if self._drawn(shell, shown[0]) and shell.windows()[:1] == shown[:1] else None
        except HarnessError:  # it went away meanwhile
            return None

    def _drawn(self, shell, window):
        g = shell.geometry(window)
        screen = shell.screenshot("title-bar")
        y = g.y + TITLE_BAR_ROW
        return all(0 <= g.x + x < screen.width and 0 <= y < screen.height
                   and near(screen.pixel(g.x + x, y), SKIN_DARK) for x in self.plain_span)

    def assert_main_window_shown(self, shell):
        window = self.wait_for_main_window(shell)
        self.assertEqual(shell.windows(), [window], "the program shows one window")
        g = shell.geometry(window)
        self.assertEqual((g.x, g.y, g.width, g.height), MAIN_WINDOW, "main window position and size")

        hints = self.display.property(window, "_MOTIF_WM_HINTS")
        self.assertIsNotNone(hints, "the window tells window managers how to decorate it")
        self.assertTrue(hints[0] & MOTIF_DECORATIONS_FLAG, f"_MOTIF_WM_HINTS {hints} give no decorations")
        self.assertEqual(hints[2], 0, f"_MOTIF_WM_HINTS {hints}: the window asks for decorations")

        self.assert_title_bar(shell.screenshot("main-window"))
        return window

    def assert_title_bar(self, screen):
        x0, y0 = MAIN_WINDOW[:2]
        # The picture fills the window's top rows (below the one-pixel edge), and nothing of it lies outside.
        column = x0 + 600
        for y in range(2, 27):
            self.assertTrue(near(screen.pixel(column, y0 + y), SKIN_DARK),
                            f"title bar row {y} at column 600 is {screen.pixel(column, y0 + y)}")
        self.assertFalse(near(screen.pixel(column, y0 - 3), SKIN_DARK), "title bar drawn above the window")
        self.assertFalse(near(screen.pixel(x0 - 3, y0 + TITLE_BAR_ROW), SKIN_DARK),
                         "title bar drawn left of the window")
        # The first column's caption is drawn in its green (anti-aliased text reaches the full colour).
        lx, ly, lw, lh = FIRST_COLUMN_LABEL
        greenest = max(screen.pixel(x0 + x, y0 + y)[1] - screen.pixel(x0 + x, y0 + y)[2]
                       for x in range(lx, lx + lw) for y in range(ly, ly + lh))
        self.assertGreaterEqual(greenest, 100, "the first column label is not drawn in green")

    def close_and_expect_exit(self, shell, window):
        """Ends the run as the desktop does at logout. (The window manager's close of the main window does what
        its close button does: with Tray "1" it hides the window.)"""
        self.assertIn(window, shell.windows(visible=False))
        shell.end_session()
        self.assertEqual(shell.wait_exit(timeout=30), 0, "exit code after the end of the session")
        self.assertEqual(self.display.windows(window_class="veloro"), [], "windows left after the exit")
        wait_until(lambda: not shell.processes(), 20, "the program's helper processes to end",
                   detail=lambda: f"still running: {shell.processes()}")


def wait_for_start_page(shell, window, timeout=30):
    """Waits until the start page is in view in the main window's browser area."""
    x, y = BROWSER_POINT
    wait_until(lambda: near(shell.pixel(window, x, y), START_PAGE_COLOUR), timeout, "the start page in view",
               detail=lambda: shell.pixel(window, x, y))


def assert_same_fetches(test, asked, expected):
    """The pages of a start-up: the start-up switch first, since every other question waits for its
    answer; the rest travel side by side, so each is asked as often as expected, in any order."""
    test.assertEqual(asked[:1], expected[:1], "the start-up switch is asked first")
    test.assertEqual(sorted(asked), sorted(expected))


def shell_fetches(server):
    """The switch and text pages the shell fetched itself, in order."""
    return [t for t in server.targets() if t.startswith("/ads/") and not t.endswith(("youtan.html", "tuitan.html"))]


def pass_window_over(shell, window, place=TITLE_BAR_COVER, colour=COVER_COLOUR):
    """Maps another program's plain window over a place of the window (x, y, width, height inside it), waits
    until it is on the screen, and takes it away again; returns points of that place on the screen to look at."""
    g = shell.geometry(window)
    x, y, width, height = place
    points = [(g.x + x + dx, g.y + y + dy) for dx in (2, width // 2, width - 3) for dy in (2, height - 3)]
    with x11.Cover(shell.display.name, g.x + x, g.y + y, width, height, colour):
        wait_until(lambda: all(near(c, colour) for c in screen_pixels(shell, points)), 10,
                   "another window over the main window")
    return points


def screen_pixels(shell, points):
    screen = shell.screenshot("points")
    return [screen.pixel(*p) for p in points]
