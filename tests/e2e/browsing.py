"""What the browsing tests share: the demo site served in the local mode, the main window on its start page,
the places of things in the windows, and a probe that reports a play page's video state to the server."""

import threading

from harness import OFF, ON, MainWindowChecks, ShellTestCase, near, wait_until

PROGRAM_NAME = "维洛影音"                 # Name of Chinese Simplified.db (the local mode)
PLAYER_TITLE = PROGRAM_NAME + " 播放器"
MAIN_PLACE = (50, 50)                    # the main window's design place; nothing moves it
SECONDARY_SIZE = (984, 624)
FIRST_CARD = (135, 240)                  # the film cards of the demo start page, inside the main window
SECOND_CARD = (373, 240)
FIRST_CARD_PLANET = (186, 215)           # orange on the first card's poster
LOGO = (31, 53)                          # the red logo of a demo page's header, inside a window
COLUMN_LABELS = {n: (173 + 70 * (n - 2) + 30, 16) for n in range(2, 6)}  # centres, inside the main window

LOCAL_MODE = {"/ads/ksqd.html": ON, "/ads/qzsj.html": OFF, "/ads/zdylm1.html": ON, "/ads/zdylm2.html": ON,
              **{f"/ads/wz{n}kg.html": OFF for n in range(1, 5)}}

# Added to a play page: every 200 ms the page tells the server the state of its video.
PROBE = (b"<script>setInterval(function () { var v = document.querySelector('video');"
         b" fetch('/probe?paused=' + v.paused + '&muted=' + v.muted + '&time=' + v.currentTime.toFixed(2)"
         b" + '&full=' + (document.fullscreenElement ? 1 : 0) + '&width=' + Math.round(v.getBoundingClientRect().width));"
         b" }, 200);</script></body>")


def warm(colour):
    """Red or orange: the logo, the planet; never the grey loading page."""
    return colour[0] > 180 and colour[0] - colour[2] > 80


class HeldPage:
    """A page answered only once the test lets it go: until then the loading page is in view."""

    def __init__(self, response):
        self.response = response
        self.released = threading.Event()

    def __call__(self, request):
        self.released.wait(timeout=60)
        return self.response


class DemoSiteCase(MainWindowChecks, ShellTestCase):
    def setUp(self):
        super().setUp()
        self.server.serve_site()
        for path, body in LOCAL_MODE.items():
            self.server.set_page(path, body)
        self.server.set_page("/probe", "")

    def probe_play_page(self, path):
        """Serves the demo's play page at path with the probe added; returns the page's response."""
        status, body, headers = self.server.page(path)
        response = (status, body.replace(b"</body>", PROBE), headers)
        self.server.set_page(path, response)
        return response

    def video_states(self):
        """What the probes reported so far, in order: dicts of paused, muted, time, full (the page's own full screen), width (of the video)."""
        states = []
        for r in self.server.requests("/probe"):
            query = dict(part.split("=", 1) for part in r.target.split("?", 1)[1].split("&"))
            states.append({"paused": query["paused"] == "true", "muted": query["muted"] == "true",
                           "time": float(query["time"]), "full": query["full"] == "1",
                           "width": int(query["width"])})
        return states

    def start_on_start_page(self):
        """The shell, with its main window showing the demo start page."""
        shell = self.start_shell()
        main = self.wait_for_main_window(shell)
        wait_until(lambda: warm(shell.pixel(main, *FIRST_CARD_PLANET)), 60, "the demo start page in the main window", detail=lambda: shell.pixel(main, *FIRST_CARD_PLANET))
        return shell, main

    def wait_for_player(self, shell, timeout=30):
        return shell.wait_for_window(name=PLAYER_TITLE, timeout=timeout)

    def assert_placed_beside(self, shell, window, opener, offset=30):
        g, o = shell.geometry(window), shell.geometry(opener)
        self.assertEqual((g.x, g.y, g.width, g.height), (o.x + offset, o.y + offset, *SECONDARY_SIZE))


class ColumnCase(DemoSiteCase):
    """Opens the application window from a column of the main window."""

    def open_column(self, shell, main, column, title):
        shell.click(main, *COLUMN_LABELS[column])
        window = shell.wait_for_window(name=f"{PROGRAM_NAME} {title}")
        wait_until(lambda: warm(shell.pixel(window, *LOGO)), 30, f"the {title} page in the application window",
                   detail=lambda: shell.pixel(window, *LOGO))
        return window
