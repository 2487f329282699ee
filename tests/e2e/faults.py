"""What the fault scenarios share: the pages of a working start-up, short fetch time-outs, and the checks that
end every scenario: the program still answers input (or has ended as it should) and Config.ini is whole."""

from harness import (AD_LABEL, BROWSER_POINT, DEFAULT_CONFIG, OFF, ON, START_PAGE, START_PAGE_COLOUR, MainWindowChecks,
                     read_ini, wait_for_start_page, wait_until)
# The start page, its wait and the switch words are the harness's; the fault modules take them from here.

LOCAL_NAME = "维洛影音"            # Name of "Chinese Simplified.db"
UNTITLED = "veloro"                # what the display shows of a window whose title is empty: Qt's program name
CLOSE_BUTTON = (950, 4, 26, 20)    # its mouse-over picture is red, its normal one grey

# A start-up that works, in the local mode (Language 1) and in the server mode.
LOCAL_PAGES = {"/ads/ksqd.html": ON, "/ads/zdylm1.html": ON, "/ads/zdylm2.html": ON, "/ads/wz1kg.html": OFF,
               "/ads/qzsj.html": OFF, "/": START_PAGE}
SERVER_PAGES = dict(LOCAL_PAGES, **{"/ads/ksqd.html": OFF, "/ads/namejt.html": LOCAL_NAME, "/ads/btkg.html": OFF,
                                    "/ads/ytkg.html": OFF})

MARKERS = ("APPWindows", "PlayerWindows", "PlayerOpen", "APPOpen", "Maximize", "APPMaximize", "APPCenterMaximize")


def with_markers(config, value="1"):
    """config with the seven window markers, as every start that passes the network check leaves them."""
    return dict(config, **{marker: value for marker in MARKERS})


def short_timeouts(folder, seconds=1):
    """Fetches that run into their time-out do so after seconds, not the shipped 3 and 8."""
    folder.set_service_value("ConnectTimeout", str(seconds))
    folder.set_service_value("FetchTimeout", str(seconds))


def reddish(picture, region):
    x0, y0, w, h = region
    pixels = [picture.pixel(x, y) for x in range(x0, x0 + w) for y in range(y0, y0 + h)]
    red = sum(p[0] for p in pixels) / len(pixels)
    green = sum(p[1] for p in pixels) / len(pixels)
    return red - green > 60


def shown_title(text):
    return text or UNTITLED


class FaultChecks(MainWindowChecks):
    """Checks for a ShellTestCase."""

    plain_span = range(826, 846)  # title bar columns that show the bare picture, the text advertisement shown or not

    def serve(self, pages):
        for path, body in pages.items():
            self.server.set_page(path, body)

    def click_advertisement(self, shell, window):
        """A click on text advertisement 1 in the title bar."""
        lx, ly, lw, lh = AD_LABEL
        shell.click(window, lx + 20, ly + lh // 2)

    def wait_for_opened_links(self, links, timeout, what):
        """Waits until the link opener has been handed exactly these texts, in this order."""
        wait_until(lambda: self.folder.opened_links() == links, timeout, what,
                   detail=lambda: self.folder.opened_links())

    def assert_repaints_on_hover(self, shell, window):
        """The pointer over the close button shows its mouse-over picture, and off it the normal one again: the
        window handles input and repaints."""
        g = shell.geometry(window)
        x, y, w, h = CLOSE_BUTTON
        shell.display.xdotool("mousemove", g.x + x + w // 2, g.y + y + h // 2)
        wait_until(lambda: reddish(shell.screenshot("hover", window), CLOSE_BUTTON), 20,
                   "the close button's mouse-over picture")
        shell.display.xdotool("mousemove", g.x + 600, g.y + 300)
        wait_until(lambda: not reddish(shell.screenshot("unhover", window), CLOSE_BUTTON), 20,
                   "the close button's normal picture again")

    def assert_answers_then_ends(self, shell, window):
        self.assert_repaints_on_hover(shell, window)
        self.close_and_expect_exit(shell, window)

    def temporaries(self):
        return sorted(p.name for p in self.folder.app.iterdir() if p.name.startswith(".Config.ini."))

    def assert_config(self, expected):
        """Config.ini holds exactly these keys and values, and no temporary file lies beside it."""
        self.assertEqual(read_ini(self.folder.config_path, "Config"), expected)
        self.assertEqual(self.temporaries(), [], "temporary files beside Config.ini")

    def assert_config_bytes(self, expected):
        self.assertEqual(self.folder.config_path.read_bytes(), expected)
        self.assertEqual(self.temporaries(), [], "temporary files beside Config.ini")


DEFAULT_AFTER_START = with_markers(DEFAULT_CONFIG)
