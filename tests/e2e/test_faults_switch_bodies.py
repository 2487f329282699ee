"""Switch pages answering bodies that are neither "开" nor "关": 10 MiB, binary, invalid GBK, an HTML error page with
status 200, "开" with a byte-order mark, empty. Each switch is then neither on nor off and its feature stays as
it was; the program keeps answering input and Config.ini stays whole."""

from bodies import one_test_per_body
from faults import (DEFAULT_AFTER_START, LOCAL_NAME, LOCAL_PAGES, ON, UNTITLED, FaultChecks,
                    wait_for_start_page)
from harness import ShellTestCase, assert_same_fetches

SWITCHES_AFTER_THE_START_UP_SWITCH = ("/ads/zdylm1.html", "/ads/zdylm2.html", "/ads/wz1kg.html", "/ads/qzsj.html")


@one_test_per_body
class SwitchBodyTest(FaultChecks, ShellTestCase):

    def run_with(self, body):
        # As the start-up switch: neither mode, so nothing more is asked and no page is shown.
        self.serve(dict(LOCAL_PAGES, **{"/ads/ksqd.html": body}))
        shell = self.start_shell()
        window = self.wait_for_main_window(shell)
        self.assertEqual(self.display.window_name(window), UNTITLED)
        # The start page may have set out while the switch travelled; nothing more is asked.
        self.assertEqual([t for t in self.server.targets() if t != "/"], ["/ads/ksqd.html"])
        self.assert_answers_then_ends(shell, window)
        self.assert_config(DEFAULT_AFTER_START)

        # As every later switch: columns 4 and 5 stay shown, the advertisement hidden, no upgrade check.
        asked_before = len(self.server.requests())
        self.serve(dict(LOCAL_PAGES, **{"/ads/ksqd.html": ON}, **{p: body for p in SWITCHES_AFTER_THE_START_UP_SWITCH}))
        shell = self.start_shell()
        window = self.wait_for_main_window(shell)
        wait_for_start_page(shell, window)
        self.assertEqual(self.display.window_name(window), LOCAL_NAME)
        fetched = [t for t in self.server.targets()[asked_before:] if t.startswith("/ads/")]
        assert_same_fetches(self, fetched, ["/ads/ksqd.html", "/ads/zdylm1.html", "/ads/zdylm2.html",
                                            "/ads/wz1kg.html", "/ads/wz1kg.html", "/ads/qzsj.html"])
        self.assert_answers_then_ends(shell, window)
        self.assert_config(DEFAULT_AFTER_START)
