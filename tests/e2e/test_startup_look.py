"""What the main window shows while a slow server (every answer a second late) steers the start-up, looked at in
its first frame and then every few hundred milliseconds: the loading page from the first frame until the start page
replaces it, never a flat empty body; the column captions of the language file from the first look, never the
design's samples; the program name once its page has come."""

from harness import (BROWSER_POINT, DEFAULT_CONFIG, PLAIN_SPAN, SERVER, SKIN_DARK, START_PAGE, START_PAGE_COLOUR,
                     TITLE_BAR_ROW, HarnessError, MainWindowChecks, ShellTestCase, near, wait_until)

import x11

SLOW = 1.0
SERVER_NAME = "Veloro Server"
LOADING_DARK = 60  # the loading page: every channel below this
COLUMN_LABELS = [(103, 8, 60, 16), (173, 8, 60, 16), (243, 8, 60, 16), (313, 8, 60, 16), (383, 4, 60, 24)]
MAIN_WIDTH = 984
FEWEST_LOOKS = 3   # while the steering answers travel


def captions(picture):
    """The pixels of the five column labels' places."""
    return [[picture.pixel(x + dx, y + dy) for dx in range(w) for dy in range(h)] for x, y, w, h in COLUMN_LABELS]


def same_captions(seen, final):
    return all(near(a, b) for label_seen, label_final in zip(seen, final) for a, b in zip(label_seen, label_final))


class SlowStartUpLookTest(MainWindowChecks, ShellTestCase):
    config = dict(DEFAULT_CONFIG, Language="3")
    pages = dict(SERVER, **{"/": START_PAGE, "/ads/nameyy.html": SERVER_NAME})
    server_delay = SLOW

    def test_the_loading_page_and_the_languages_captions_from_the_first_frame_on(self):
        with x11.FirstFrame(self.display.name, MAIN_WIDTH) as first_frame:
            shell = self.start_shell()
            title_bar = [(x, TITLE_BAR_ROW) for x in (PLAIN_SPAN.start, PLAIN_SPAN.stop - 1)]
            first_look, = first_frame.look(title_bar, lambda p: near(p, SKIN_DARK), [BROWSER_POINT])
        looks = []  # (browser area's colour, captions) while the start page is not in view

        def look():
            """the start page in view, looking at the main window every few hundred milliseconds"""
            shown = shell.windows()
            if not shown:
                return None
            try:
                picture = shell.screenshot("look", shown[0])
            except (HarnessError, x11.XError):
                return None  # the window was replaced meanwhile
            if not all(near(picture.pixel(x, TITLE_BAR_ROW), SKIN_DARK) for x in PLAIN_SPAN):
                return None  # not drawn yet
            colour = picture.pixel(*BROWSER_POINT)
            if near(colour, START_PAGE_COLOUR):
                return shown[0]
            looks.append((colour, captions(picture)))
            return None

        self.assertTrue(all(c < LOADING_DARK for c in first_look),
                        f"the first frame shows {first_look} in the browser area, not the loading page")
        window = wait_until(look, 60, "the start page", interval=0.2, detail=lambda: self.server.log_text())
        final = captions(shell.screenshot("final", window))
        self.assertEqual(self.display.window_name(window), SERVER_NAME)
        for number, (colour, seen) in enumerate(looks):
            self.assertTrue(all(c < LOADING_DARK for c in colour),
                            f"look {number} of {len(looks)}: the browser area shows {colour}, not the loading page")
            self.assertTrue(same_captions(seen, final),
                            f"look {number} of {len(looks)}: the column captions are not the English ones")
        self.assertGreaterEqual(len(looks), FEWEST_LOOKS, "too few looks while the steering answers travelled")
        self.close_and_expect_exit(shell, window)


if __name__ == "__main__":
    import unittest
    unittest.main()
