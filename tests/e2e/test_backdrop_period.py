"""A backdrop period page that asks for a loop: "0.001" seconds. A positive period under a second counts as one
second, so the period page is asked for once a second at most, and a backdrop window the user closes comes back
at the next tick, not the instant it is closed. The test waits the real minute of the first opening."""

from harness import ON, SERVER, START_PAGE, MainWindowChecks, ShellTestCase, wait_until

TITLE = "维洛影音 背投广告"
CLOSE_BUTTON = (567 + 13, 4 + 10)
PERIOD_PAGE = "/ads/btsj.html"
TICKS = 4
SHORTEST_GAP = 0.9  # seconds: a one-second timer, give or take the timer's slack


class BackdropPeriodFloorTest(MainWindowChecks, ShellTestCase):
    pages = dict(SERVER, **{"/ads/namejt.html": "维洛影音", "/": START_PAGE, "/ads/btkg.html": ON,
                            PERIOD_PAGE: "0.001", "/ads/beitou.html": START_PAGE})

    def test_a_period_under_a_second_counts_as_one_second(self):
        shell = self.start_shell()
        window = self.wait_for_main_window(shell)
        shell.wait_for_window(name=TITLE, timeout=90)
        wait_until(lambda: self.server.count(PERIOD_PAGE) >= TICKS, 20, f"{TICKS} ticks of the backdrop timer",
                   detail=lambda: self.server.log_text())
        times = [r.time for r in self.server.requests(PERIOD_PAGE)]
        gaps = [later - earlier for earlier, later in zip(times, times[1:])]
        self.assertGreaterEqual(min(gaps), SHORTEST_GAP, f"the period page asked for in a loop: gaps {gaps}")
        # Closed, it stays closed until the next tick, and comes back then.
        [backdrop] = shell.windows(name=TITLE)
        shell.click(backdrop, *CLOSE_BUTTON)
        wait_until(lambda: not shell.windows(name=TITLE), 10, "the backdrop window to close")
        shell.wait_for_window(name=TITLE, timeout=20)
        self.close_and_expect_exit(shell, window)


if __name__ == "__main__":
    import unittest
    unittest.main()
