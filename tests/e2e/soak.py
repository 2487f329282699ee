"""The soak run: the program against the demo service in the server mode for ten minutes (or
$VELORO_SOAK_MINUTES), used the way a busy viewer uses it. The backdrop advertisement comes back every second
once closed, a column is clicked and a film opened in the player every few seconds, the side pop-up shows at
start-up and the exit pop-up ends the run. At the end the main process's resident memory is within 10 % of its
value after the first minute; the program never ended on its own; each secondary window existed once at most,
a window that closed is gone, and no page opened a browser window of the engine's own."""

import os
import sys
import time
import unittest
from pathlib import Path
from statistics import median

from browsing import COLUMN_LABELS, FIRST_CARD_PLANET, LOGO, PLAYER_TITLE, PROGRAM_NAME, warm
from harness import DEFAULT_CONFIG, MainWindowChecks, ShellTestCase, wait_until

MINUTES_VARIABLE = "VELORO_SOAK_MINUTES"
PACE = 3.0                  # seconds from the start of one user action to the next
GROWTH_LIMIT = 1.10         # resident memory at the end against after the first minute
FIRST_MINUTE = 60.0
SAMPLES = 5                 # memory samples (one a round) taken together at each end
BACKDROP_EVERY = 5          # rounds (a column click and a player opening) between closings of the backdrop
APP_WINDOW_EVERY = 7        # rounds between closings of the application window

BACKDROP_TITLE = PROGRAM_NAME + " 背投广告"
SIDE_POPUP_TITLE = "广告组件"
EXIT_POPUP_TITLE = "Veloro网络影音系列退弹广告"
COLUMN_TITLES = {2: "电视直播", 3: "应用中心", 4: "玩玩游戏", 5: "官方推荐"}
APP_TITLES = {column: f"{PROGRAM_NAME} {name}" for column, name in COLUMN_TITLES.items()}
COLUMN_PAGES = {2: "/ads/tv.html", 3: "/ads/app.html", 4: "/games/index.html", 5: "/featured/index.html"}
CARDS = [(135 + 238 * k, 240) for k in range(4)]  # the first row of film cards, inside the main window: play/1..4
KNOWN_TITLES = {PROGRAM_NAME, PLAYER_TITLE, BACKDROP_TITLE, SIDE_POPUP_TITLE, *APP_TITLES.values()}

MAIN_CLOSE_BUTTON = (950 + 13, 4 + 10)
FRAME_CLOSE_BUTTON = (951 + 13, 4 + 10)      # the application window's
BACKDROP_CLOSE_BUTTON = (567 + 13, 4 + 10)
EXIT_POPUP_CLOSE_BUTTON = (281 + 25, 10)
TITLE_BAR_PLAIN_SPAN = range(826, 846)       # between text advertisement 1 and the options button


def resident_kib(pid):
    """VmRSS of a process, in KiB."""
    for line in Path(f"/proc/{pid}/status").read_text().splitlines():
        if line.startswith("VmRSS:"):
            return int(line.split()[1])
    raise AssertionError(f"no VmRSS for process {pid}")


class SoakTest(MainWindowChecks, ShellTestCase):
    config = dict(DEFAULT_CONFIG, Tray="2")  # the close button exits, through the exit pop-up
    plain_span = TITLE_BAR_PLAIN_SPAN

    def setUp(self):
        super().setUp()
        self.server.serve_site()
        # The demo's values, but the backdrop every second, and the custom columns on this server.
        self.server.set_page("/ads/btsj.html", "1")
        self.server.set_page("/ads/zdylm1dz.html", self.server.url + "games/index.html")
        self.server.set_page("/ads/zdylm2dz.html", self.server.url + "featured/index.html")
        self.counts = {"column clicks": 0, "player openings": 0, "backdrop openings": 0, "backdrop closings": 0,
                       "application window closings": 0}
        self.samples = []  # (seconds since start, main process KiB, helpers KiB, helper count)

    # What a user does

    def raise_window(self, window):
        """As a window manager raises the window that the user clicks."""
        self.display.xdotool("windowraise", window)

    def click_column(self, shell, main, column, app, player):
        page = COLUMN_PAGES[column]
        before = self.server.count(page)
        self.raise_window(main)
        shell.click(main, *COLUMN_LABELS[column])
        window = shell.wait_for_window(name=APP_TITLES[column])
        self.server.wait_for(page, before + 1, timeout=30)
        if window == app:
            # An open application window loads the page where it lies, behind the main window: the user brings
            # it forward with a click on its edge.
            self.raise_window(window)
        wait_until(lambda: warm(shell.pixel(window, *LOGO)), 30, f"the page of column {column}",
                   detail=lambda: shell.pixel(window, *LOGO))
        if player is not None:
            wait_until(lambda: player not in shell.windows(visible=False), 10,
                       "the player to close at the column click", detail=lambda: self.window_names(shell))
        self.counts["column clicks"] += 1
        return window

    def open_player(self, shell, main, card, player):
        page = f"/play/{card + 1}.html"
        before = self.server.count(page)
        self.raise_window(main)
        shell.click(main, *CARDS[card])
        self.server.wait_for(page, before + 1, timeout=30)
        opened = wait_until(lambda: [w for w in shell.windows(name=PLAYER_TITLE) if w != player], 30,
                            "the player to open", detail=lambda: self.window_names(shell))
        self.assertEqual(len(opened), 1, "one player")
        wait_until(lambda: warm(shell.pixel(opened[0], *LOGO)), 30, "the play page in the player",
                   detail=lambda: shell.pixel(opened[0], *LOGO))
        self.counts["player openings"] += 1
        return opened[0]

    def close_with_button(self, shell, window, button, what):
        """Closes the window with its close button; the window is then gone, not merely hidden."""
        self.raise_window(window)
        shell.click(window, *button)
        wait_until(lambda: window not in shell.windows(visible=False), 10, f"the {what} to close",
                   detail=lambda: self.window_names(shell))
        self.counts[f"{what} closings"] += 1

    def wait_for_new_backdrop(self, shell, old, timeout):
        backdrop = wait_until(lambda: next((w for w in shell.windows(name=BACKDROP_TITLE) if w != old), None),
                              timeout, "the backdrop advertisement", detail=lambda: self.window_names(shell))
        self.counts["backdrop openings"] += 1
        return backdrop

    # What is checked throughout

    def window_names(self, shell, visible=True):
        return {w: self.display.window_name(w) for w in shell.windows(visible=visible)}

    def assert_windows(self, shell, side_popup_over):
        self.assertTrue(shell.running(), f"the program ended with {shell.process.poll()}")
        shown = self.window_names(shell)
        strays = {w: name for w, name in shown.items() if name not in KNOWN_TITLES}
        self.assertEqual(strays, {}, "windows of no kind of the program's (a browser window of the engine's own)")
        kinds = {"main": [PROGRAM_NAME], "player": [PLAYER_TITLE], "backdrop": [BACKDROP_TITLE],
                 "application": list(APP_TITLES.values()), "side pop-up": [SIDE_POPUP_TITLE]}

        def counts(names):
            return {kind: sum(1 for name in names.values() if name in titles) for kind, titles in kinds.items()}

        self.assertLessEqual(max(counts(shown).values()), 1, f"windows shown: {shown}")
        # Windows that closed are gone, unmapped ones included.
        wait_until(lambda: max(counts(self.window_names(shell, visible=False)).values()) <= 1, 10,
                   "every window kind to exist once at most", detail=lambda: self.window_names(shell, False))
        if side_popup_over:
            self.assertNotIn(SIDE_POPUP_TITLE, self.window_names(shell, visible=False).values(),
                             "the side pop-up closes itself 20 s after start-up")

    def sample_memory(self, shell):
        helpers = [pid for pid in shell.processes() if pid != shell.pid]
        helper_kib = 0
        for pid in helpers:
            try:
                helper_kib += resident_kib(pid)
            except (OSError, AssertionError):
                pass  # it ended meanwhile
        sample = (time.monotonic() - shell.started_at, resident_kib(shell.pid), helper_kib, len(helpers))
        self.samples.append(sample)
        return sample

    # The run

    def test_ten_minutes_of_columns_players_and_advertisements(self):
        minutes = float(os.environ.get(MINUTES_VARIABLE, "10"))
        shell = self.start_shell()
        main = self.wait_for_main_window(shell)
        wait_until(lambda: warm(shell.pixel(main, *FIRST_CARD_PLANET)), 60, "the demo start page in the main window",
                   detail=lambda: shell.pixel(main, *FIRST_CARD_PLANET))
        shell.wait_for_window(name=SIDE_POPUP_TITLE, timeout=30)
        deadline = shell.started_at + minutes * 60

        player = app = backdrop = None
        first = None
        rounds = 0
        next_action = time.monotonic()

        def pace():
            nonlocal next_action
            wait_until(lambda: time.monotonic() >= next_action, PACE + 1, "the next action")
            next_action = max(next_action + PACE, time.monotonic())

        while time.monotonic() < deadline or first is None or len(self.samples) < first + 2 * SAMPLES:
            elapsed = time.monotonic() - shell.started_at
            if backdrop is None and elapsed > FIRST_MINUTE - 10:
                # Its first opening, a minute after start-up, would land on top of a click.
                backdrop = self.wait_for_new_backdrop(shell, None, FIRST_MINUTE + 30 - elapsed)
            pace()
            app = self.click_column(shell, main, 2 + rounds % 4, app, player)
            player = None
            self.assert_windows(shell, elapsed > 25)
            pace()
            player = self.open_player(shell, main, rounds % len(CARDS), player)
            self.assert_windows(shell, elapsed > 25)
            # Memory is sampled in one state: main window, application window, player and backdrop.
            sample = self.sample_memory(shell)
            if first is None and backdrop is not None and sample[0] >= FIRST_MINUTE:
                first = len(self.samples) - 1
            rounds += 1
            if backdrop is not None and rounds % BACKDROP_EVERY == 0:
                self.close_with_button(shell, backdrop, BACKDROP_CLOSE_BUTTON, "backdrop")
                backdrop = self.wait_for_new_backdrop(shell, backdrop, 10)  # the next tick, a second later
            if rounds % APP_WINDOW_EVERY == 0:
                self.close_with_button(shell, app, FRAME_CLOSE_BUTTON, "application window")
                app = None

        # A few samples at each end, as one sample depends on what the engine is doing at that moment.
        after_first_minute = median(s[1] for s in self.samples[first:first + SAMPLES])
        at_end = median(s[1] for s in self.samples[-SAMPLES:])
        self.raise_window(main)
        shell.click(main, *MAIN_CLOSE_BUTTON)
        popup = shell.wait_for_window(name=EXIT_POPUP_TITLE, timeout=15)
        self.assertNotIn(main, shell.windows(), "the main window is hidden behind the exit pop-up")
        shell.click(popup, *EXIT_POPUP_CLOSE_BUTTON)
        self.assertEqual(shell.wait_exit(timeout=30), 0, "exit code after the exit pop-up")
        self.assertEqual(self.display.windows(window_class="veloro"), [], "windows left after the exit")
        wait_until(lambda: not shell.processes(), 20, "the program's helper processes to end",
                   detail=lambda: f"still running: {shell.processes()}")

        self.report(self.samples[first][0], after_first_minute, at_end)
        self.assertLessEqual(at_end, after_first_minute * GROWTH_LIMIT,
                             f"the main process grew from {after_first_minute} KiB after the first minute "
                             f"to {at_end} KiB")

    def report(self, first_time, after_first_minute, at_end):
        last = self.samples[-1]
        lines = [f"soak: {last[0] / 60:.1f} min; " + ", ".join(f"{n} {what}" for what, n in self.counts.items()),
                 f"soak: main process VmRSS (median of {SAMPLES} samples) {after_first_minute / 1024:.1f} MiB "
                 f"from {first_time:.0f} s, {at_end / 1024:.1f} MiB at the end: ratio {at_end / after_first_minute:.3f}",
                 "soak: seconds, main MiB, helpers MiB, helpers"]
        step = max(1, len(self.samples) // 20)
        for t, main_kib, helper_kib, helpers in self.samples[::step] + [last]:
            lines.append(f"soak: {t:7.0f} {main_kib / 1024:8.1f} {helper_kib / 1024:8.1f} {helpers:4d}")
        print("\n".join(lines), file=sys.stderr)


if __name__ == "__main__":
    unittest.main()
