"""The service's server misbehaving: refusing connections, accepting and never answering, dying while the
program runs. The program keeps answering input and Config.ini stays whole."""

import contextlib
import re
import socket
import threading

from faults import (DEFAULT_AFTER_START, LOCAL_NAME, LOCAL_PAGES, ON, FaultChecks, UNTITLED,
                    short_timeouts, wait_for_start_page)
from harness import START_SWITCH_PAGE, ShellTestCase, assert_same_fetches, wait_until

LOADING_DARK = 60  # the loading page: every channel below this


class SilentServer:
    """Accepts connections on a loopback port and never answers on them."""

    def __init__(self):
        self.listener = socket.create_server(("127.0.0.1", 0))
        self.port = self.listener.getsockname()[1]
        self.accepted = []
        threading.Thread(target=self._accept, daemon=True).start()

    def _accept(self):
        with contextlib.suppress(OSError):
            while True:
                self.accepted.append(self.listener.accept()[0])

    def close(self):
        self.listener.close()
        for connection in self.accepted:
            connection.close()


class Held:
    """A page answered only when the test ends: the program's fetch runs into its time-out first."""

    def __init__(self):
        self.released = threading.Event()

    def __call__(self, request):
        self.released.wait(timeout=120)
        return ""


def closed_port():
    with socket.create_server(("127.0.0.1", 0)) as s:
        return s.getsockname()[1]


class ServerFaultTest(FaultChecks, ShellTestCase):

    def test_refused_connections_leave_the_design_look_and_a_working_window(self):
        self.folder.point_at(f"http://127.0.0.1:{closed_port()}/")
        shell = self.start_shell()
        window = self.wait_for_main_window(shell)
        self.assertEqual(self.display.window_name(window), UNTITLED, "no title without the start-up switch")
        self.assertEqual(self.server.requests(), [])
        self.assert_answers_then_ends(shell, window)
        self.assert_config(DEFAULT_AFTER_START)

    def test_each_failed_steering_fetch_is_one_line_on_standard_error(self):
        port = closed_port()
        self.folder.point_at(f"http://127.0.0.1:{port}/")
        shell = self.start_shell()
        self.wait_for_main_window(shell)
        line = re.compile(rf"^veloro\.fetch: http://127\.0\.0\.1:{port}(/\S*) failed after \d+ ms: \S.*$", re.M)
        wait_until(lambda: START_SWITCH_PAGE in line.findall(shell.output()), 20, "the start-up switch's line",
                   detail=shell.output)
        self.assertEqual(line.findall(shell.output()).count(START_SWITCH_PAGE), 1, shell.output())

    def test_a_server_that_never_answers_costs_one_time_out_then_the_window_works(self):
        silent = SilentServer()
        self.addCleanup(silent.close)
        self.folder.point_at(f"http://127.0.0.1:{silent.port}/")
        short_timeouts(self.folder)
        shell = self.start_shell()
        window = self.wait_for_main_window(shell)
        self.assertGreaterEqual(len(silent.accepted), 1, "the start-up switch was asked for")
        self.assertEqual(self.display.window_name(window), UNTITLED)
        self.assert_answers_then_ends(shell, window)
        self.assert_config(DEFAULT_AFTER_START)

    def test_every_fetch_after_the_start_up_switch_runs_into_its_time_out_then_the_window_works(self):
        held = Held()
        self.addCleanup(held.released.set)
        self.server.set_page("/ads/ksqd.html", ON)
        for path in ("/ads/zdylm1.html", "/ads/zdylm2.html", "/ads/wz1kg.html", "/ads/qzsj.html", "/"):
            self.server.set_page(path, held)
        short_timeouts(self.folder)
        shell = self.start_shell()
        window = self.wait_for_main_window(shell)
        self.assertEqual(self.display.window_name(window), LOCAL_NAME)
        self.server.wait_for("/ads/qzsj.html")
        # The advertisement's switch is asked again once its first answer (here its time-out) is in.
        self.server.wait_for("/ads/wz1kg.html", times=2)
        shell_fetches = [t for t in self.server.targets() if t.startswith("/ads/")]
        assert_same_fetches(self, shell_fetches, ["/ads/ksqd.html", "/ads/zdylm1.html", "/ads/zdylm2.html",
                                                  "/ads/wz1kg.html", "/ads/wz1kg.html", "/ads/qzsj.html"])
        # The start page never comes: the loading page stays in its place.
        x, y = 492, 320
        wait_until(lambda: all(c < LOADING_DARK for c in shell.pixel(window, x, y)), 30, "the loading page in view")
        self.assert_answers_then_ends(shell, window)
        self.assert_config(DEFAULT_AFTER_START)

    def test_the_server_dying_before_a_click_on_the_text_advertisement(self):
        self.serve(dict(LOCAL_PAGES, **{"/ads/wz1kg.html": ON, "/ads/ads1rn.html": "新片速递",
                                        "/ads/ads1dz.html": "http://example.test/"}))
        short_timeouts(self.folder)
        shell = self.start_shell()
        window = self.wait_for_main_window(shell)
        wait_for_start_page(shell, window)
        self.server.stop()
        self.click_advertisement(shell, window)
        # The address page cannot be fetched: its empty text is no web address, and nothing is opened. The
        # procedures run in the order asked for, so the end comes after the click's.
        self.assert_answers_then_ends(shell, window)
        self.assertEqual(self.folder.opened_links(), [])
        self.assert_config(DEFAULT_AFTER_START)
