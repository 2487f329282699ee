"""A slow server as a user meets it. Every answer, the start page's among them, comes 2 s after its request:
while the start-up waits for its steering pages, the main window is on the screen, repaints what another window
passed over, follows a drag of its title bar and answers the window manager's ping; the start-up then ends with
the same windows and texts as against a quick server; a forced upgrade's message comes before any of the start
page is seen. A column's address page comes 2 s late: the pointer shows busy meanwhile, and a column pressed while
it waits runs after it. An exit that waits for its pages is the last thing the program does: a column pressed
meanwhile never opens."""

import x11
from browsing import COLUMN_LABELS, LOGO, PROGRAM_NAME, ColumnCase, warm
from harness import (BROWSER_POINT, DEFAULT_CONFIG, LOCAL, OFF, ON, PLAIN_SPAN, SERVER, SKIN_DARK, START_PAGE,
                     START_PAGE_COLOUR, TITLE_BAR_ROW, Delayed, HarnessError, MainWindowChecks, ShellTestCase,
                     assert_same_fetches, near, pass_window_over, screen_pixels, shell_fetches, wait_for_start_page,
                     wait_until)

SLOW = 2.0
PAGES = dict(LOCAL, **{"/": START_PAGE, "/ads/zdylm1.html": OFF, "/ads/zdylm2.html": ON})
FETCHES = ["/ads/ksqd.html", "/ads/zdylm1.html", "/ads/zdylm2.html", "/ads/wz1kg.html", "/ads/wz1kg.html",
           "/ads/qzsj.html"]
COLUMN_CAPTIONS = {2: (173, 8, 60, 16), 3: (243, 8, 60, 16), 4: (313, 8, 60, 16), 5: (383, 4, 60, 24)}
DRAG = (120, 70)
ATTEMPTS = 4  # held fetches an observation may take: one that ended while it ran, or a window replaced meanwhile,
              # proves nothing


def steering_fetches_held(server):
    """The shell's own fetches whose answers the server still holds."""
    return [r for r in server.pending() if r.path.startswith("/ads/")]


def caption_drawn(screen, window_geometry, label):
    """Whether a column's caption is drawn: the white or light grey of its text inside the label's place."""
    x, y, width, height = label
    return any(min(screen.pixel(window_geometry.x + x + dx, window_geometry.y + y + dy)) > 180
               for dx in range(width) for dy in range(height))


class StartUpEnd(MainWindowChecks):
    """How the start-up ends, whatever the server's speed."""

    def assert_start_up_ended(self, shell):
        window = self.assert_main_window_shown(shell)
        wait_for_start_page(shell, window, timeout=60)
        self.server.wait_for("/ads/qzsj.html", timeout=60)
        self.assertEqual(self.display.window_name(window), PROGRAM_NAME)
        screen = shell.screenshot("captions")
        g = shell.geometry(window)
        self.assertEqual({n: caption_drawn(screen, g, label) for n, label in COLUMN_CAPTIONS.items()},
                         {2: True, 3: True, 4: False, 5: True}, "column captions, column 4 hidden by its switch")
        assert_same_fetches(self, shell_fetches(self.server), FETCHES)
        self.assertEqual(shell.windows(), [window], "the main window alone, as in the local mode")
        return window


class QuickServerTest(StartUpEnd, ShellTestCase):
    """The reference: the same pages answered at once."""

    pages = PAGES

    def test_the_start_up_ends_with_its_windows_and_texts(self):
        shell = self.start_shell()
        window = self.assert_start_up_ended(shell)
        self.close_and_expect_exit(shell, window)


class SlowServerTest(StartUpEnd, ShellTestCase):
    pages = PAGES
    server_delay = SLOW

    def while_a_fetch_is_held(self, shell, observe, what):
        """Runs observe() on the main window shown while the start-up waits for a steering page, until one run
        began and ended inside the same held fetch; returns the window and what observe() returned."""
        problem = None
        for _ in range(ATTEMPTS):
            def held_and_drawn():
                """the main window drawn while a steering fetch is held"""
                held = steering_fetches_held(self.server)
                window = self.main_window_drawn(shell) if held else None
                return (held[0], window) if window and held[0] in self.server.pending() else None

            held, window = wait_until(held_and_drawn, 30, f"the main window on the screen while a steering fetch is "
                                      f"held, to see {what}", detail=lambda: self.server.log_text())
            try:
                result = observe(window)
            except (HarnessError, x11.XError) as e:
                problem = e  # the window was replaced by another meanwhile (its native window re-created)
                continue
            if held in self.server.pending() and window in shell.windows():
                return window, result
        self.fail(f"every held fetch ended, or the window changed ({problem}), while checking {what}:\n"
                  f"{self.server.log_text()}")

    # One check per run: the start-up holds its steering fetches in two rounds of 2 s, and a check that takes
    # longer than its round (a slow machine) needs the other one.
    def test_the_main_window_repaints_while_the_start_up_waits(self):
        shell = self.start_shell()

        def passed_over(window):
            points = pass_window_over(shell, window)
            wait_until(lambda: all(near(c, SKIN_DARK) for c in screen_pixels(shell, points)), 10,
                       "the title bar drawn again where the other window was",
                       detail=lambda: screen_pixels(shell, points))

        self.while_a_fetch_is_held(shell, passed_over, "a repaint")
        window = self.assert_start_up_ended(shell)
        self.close_and_expect_exit(shell, window)

    def test_the_main_window_answers_pings_while_the_start_up_waits(self):
        shell = self.start_shell()
        _, answered = self.while_a_fetch_is_held(
            shell, lambda window: x11.ping(self.display.name, window, timeout=10), "a ping")
        self.assertTrue(answered, "the program answers the window manager's ping while a fetch waits")
        window = self.assert_start_up_ended(shell)
        self.close_and_expect_exit(shell, window)

    def test_a_drag_moves_the_main_window_while_the_start_up_waits(self):
        shell = self.start_shell()

        def dragged(window):
            start = shell.geometry(window)
            x, y = start.x + PLAIN_SPAN.start + 60, start.y + TITLE_BAR_ROW
            self.display.xdotool("mousemove", x, y, "mousedown", 1)
            for step in range(1, 6):
                self.display.xdotool("mousemove", x + DRAG[0] * step // 5, y + DRAG[1] * step // 5)
            self.display.xdotool("mouseup", 1)
            wanted = (start.x + DRAG[0], start.y + DRAG[1])
            wait_until(lambda: (shell.geometry(window).x, shell.geometry(window).y) == wanted, 10,
                       "the main window to follow the drag", detail=lambda: f"at {shell.geometry(window)}, was {start}")
            return wanted

        window, place = self.while_a_fetch_is_held(shell, dragged, "a drag")
        wait_for_start_page(shell, window, timeout=60)
        self.server.wait_for("/ads/qzsj.html", timeout=60)
        g = shell.geometry(window)
        self.assertEqual((g.x, g.y), place, "the start-up's end leaves the window where the user put it")
        assert_same_fetches(self, shell_fetches(self.server), FETCHES)
        self.close_and_expect_exit(shell, window)

    def test_the_start_up_ends_with_the_same_windows_and_texts(self):
        shell = self.start_shell()
        window = self.assert_start_up_ended(shell)
        self.close_and_expect_exit(shell, window)


COLUMN_4_ADDRESS, COLUMN_5_ADDRESS = "/ads/zdylm1dz.html", "/ads/zdylm2dz.html"
BUSY_POINTERS = {"left_ptr_watch", "half-busy", "progress", "watch", "wait"}  # the cursor themes' names


def steady_pointer(display_name):
    """The pointer's shape once two looks in a row agree; None while it changes."""
    first = x11.pointer_shape(display_name)
    return first if x11.pointer_shape(display_name) == first else None


class ColumnDuringFetchTest(ColumnCase):
    """Column 4's address page answers 2 s late."""

    def setUp(self):
        super().setUp()
        self.server.set_page(COLUMN_4_ADDRESS, Delayed(SLOW, self.server.url + "games/index.html"))
        self.server.set_page(COLUMN_5_ADDRESS, self.server.url + "featured/index.html")

    def test_a_column_pressed_while_column_4_waits_runs_after_it(self):
        shell, main = self.start_on_start_page()
        # The later column, its name, and the first request its procedure makes.
        cases = [(2, "电视直播", "/ads/tv.html"), (5, "官方推荐", COLUMN_5_ADDRESS)]
        for later, name, first_request in cases:
            with self.subTest(later=later):
                known = len(self.server.requests())
                shell.click(main, *COLUMN_LABELS[4])
                [held] = wait_until(lambda: self.server.pending(COLUMN_4_ADDRESS), 10,
                                    "column 4's address page asked for and held")
                shell.click(main, *COLUMN_LABELS[later])
                self.assertIn(held, self.server.pending(), "the second press came after the answer: nothing shown")

                window = shell.wait_for_window(name=f"{PROGRAM_NAME} {name}", timeout=30)
                wait_until(lambda: warm(shell.pixel(window, *LOGO)), 30, f"the {name} page in the application window",
                           detail=lambda: shell.pixel(window, *LOGO))
                answer = self.server.answered(held)
                self.assertIsNotNone(answer)
                later_request = next(r for r in self.server.requests()[known:] if r.matches(first_request))
                self.assertGreaterEqual(later_request.time, answer,
                                        f"column {later}'s procedure asked for {first_request} before column 4's "
                                        f"address page was answered:\n{self.server.log_text()}")
                self.assertEqual(shell.windows(name=f"{PROGRAM_NAME} {name}"), [window],
                                 "the application window keeps the later column's title")
                self.assertEqual(len(shell.windows()), 2, "the main and the application window alone")

    def test_the_pointer_shows_busy_while_a_column_waits(self):
        shell, main = self.start_on_start_page()
        # The pointer as it is over column 4 with nothing under way. An animated cursor (the theme's
        # busy arrow) may come without its theme name: then its picture tells it from this one.
        g = shell.geometry(main)
        self.display.xdotool("mousemove", g.x + COLUMN_LABELS[4][0], g.y + COLUMN_LABELS[4][1])
        idle = wait_until(lambda: steady_pointer(self.display.name), 10, "the pointer over column 4")

        def busy(shape):
            return shape[0] in BUSY_POINTERS or (shape[0] == "" and shape != idle)

        shell.click(main, *COLUMN_LABELS[4])
        [held] = wait_until(lambda: self.server.pending(COLUMN_4_ADDRESS), 10, "column 4's address page held")

        def busy_or_answered():
            if held not in self.server.pending():
                return "the answer came first"
            return "busy" if busy(x11.pointer_shape(self.display.name)) else None

        self.assertEqual(wait_until(busy_or_answered, 10, "a busy pointer over the main window"), "busy",
                         "the pointer over the main window shows busy while column 4's page is awaited")
        shell.wait_for_window(name=f"{PROGRAM_NAME} 玩玩游戏", timeout=30)
        self.display.xdotool("mousemove", g.x + COLUMN_LABELS[4][0], g.y + COLUMN_LABELS[4][1])
        wait_until(lambda: not busy(x11.pointer_shape(self.display.name)), 10,
                   "the pointer to show no longer busy once the procedure is done",
                   detail=lambda: x11.pointer_shape(self.display.name)[:4])

class ForcedUpgradeAtASlowServerTest(ShellTestCase):
    """Every answer 2 s late, and this version must upgrade."""

    server_delay = SLOW

    def setUp(self):
        super().setUp()
        pages = dict(LOCAL, **{"/": START_PAGE, "/ads/qzsj.html": ON, "/ads/1.0.1303.21.html": ON,
                               "/ads/wz1kg.html": ON, "/ads/ads1rn.html": "新片"})
        for path, body in pages.items():
            self.server.set_page(path, body)
        self.folder.add_stand_in("Update", self.folder.app)

    def test_the_message_comes_before_any_of_the_start_page_is_seen(self):
        shell = self.start_shell()
        seen = []

        def message_box():
            """the upgrade message, looking at the main window until it comes"""
            boxes = shell.windows(name="警告")
            if boxes:
                return boxes[0]
            for window in shell.windows():
                try:
                    if near(shell.pixel(window, *BROWSER_POINT), START_PAGE_COLOUR):
                        seen.append(window)
                except (HarnessError, x11.XError):
                    pass  # the window went meanwhile
            return None

        box = wait_until(message_box, 60, "the upgrade message", detail=lambda: self.server.log_text())
        self.assertEqual(seen, [], "the start page was on the screen before the upgrade message")
        self.assertIn("/", self.server.targets(), "the start page was asked for while the steering pages travelled")
        shell.key("Return", window=box)
        self.assertEqual(shell.wait_exit(timeout=30), 0)
        self.assertEqual(self.folder.started("Update"), [()], "the updater, once")


CLOSE_BUTTON = (950 + 13, 4 + 10)
EXIT_POPUP = "Veloro网络影音系列退弹广告"
EXIT_POPUP_CLOSE = (281 + 25, 10)


class ExitDuringFetchTest(MainWindowChecks, ShellTestCase):
    """The exit's pages answer 2 s late, and it ends with the exit pop-up; the close button exits (Tray "2")."""

    config = dict(DEFAULT_CONFIG, Tray="2")
    pages = dict(SERVER, **{"/": START_PAGE, "/ads/ttkg.html": Delayed(SLOW, ON), "/ads/rjyyqz.html": OFF,
                            "/ads/tuitan.html": START_PAGE})

    def test_a_column_pressed_while_the_exit_waits_never_opens(self):
        shell = self.start_shell()
        window = self.wait_for_main_window(shell)
        wait_for_start_page(shell, window)
        shell.click(window, *CLOSE_BUTTON)
        [held] = wait_until(lambda: self.server.pending("/ads/ttkg.html"), 10, "the exit's first page held")
        shell.click(window, *COLUMN_LABELS[2])
        self.assertIn(held, self.server.pending(), "the press came after the answer: it proves nothing")
        popup = shell.wait_for_window(name=EXIT_POPUP, timeout=30)
        # The pop-up's own switch, asked again: once it is answered, a column that waited would open.
        wait_until(lambda: len(self.server.requests("/ads/ttkg.html")) == 2 and not self.server.pending(), 30,
                   "the exit pop-up's own switch answered", detail=lambda: self.server.log_text())
        wait_until(lambda: warm_or_start_page(shell, popup), 15, "the exit advertisement in the pop-up")
        self.assertEqual(shell.windows(name=f"{PROGRAM_NAME} 电视直播"), [], "the column opened after the exit")
        shell.click(popup, *EXIT_POPUP_CLOSE)
        self.assertEqual(shell.wait_exit(timeout=30), 0)
        targets = self.server.targets()
        self.assertNotIn("/ads/tv.html", targets, "the column's page was asked for after the exit")
        self.assertNotIn("/ads/wz3kg.html", targets, "the application window opened after the exit")


def warm_or_start_page(shell, popup):
    """The pop-up shows its page (the start page's colour)."""
    try:
        return near(shell.pixel(popup, 166, 138), START_PAGE_COLOUR)
    except (HarnessError, x11.XError):
        return False


if __name__ == "__main__":
    import unittest
    unittest.main()
