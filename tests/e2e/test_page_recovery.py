"""A page that comes back by itself: the main window's page whose renderer process is killed (as the
out-of-memory killer does) loads again, and killed again within a minute shows the crashed page, whose button
loads it again; with the service's server down at start, the unreachable page tries again by itself and brings
the start page once the server is up, with no press, and at once when NetworkManager says the network is back."""

import os
import signal
import socket
from pathlib import Path

from browsing import FIRST_CARD, LOGO, ColumnCase, warm
from harness import (LOCAL, START_PAGE, MainWindowChecks, ScenarioServer, SessionBus, ShellTestCase, near,
                     stand_in_program, wait_for_start_page, wait_until)

NOTICE_COLOUR = (32, 34, 39)    # the background of the unreachable and crashed pages
BUTTON_COLOUR = (240, 132, 36)
BROWSER_MIDDLE = 492            # the column of the browser area's middle, inside the main window


def renderers(shell):
    """The engine's renderer processes of the run: descendants of the program of the type renderer."""
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            command = Path("/proc", entry, "cmdline").read_bytes()
        except OSError:
            continue
        # A renderer forked from the engine's zygote writes its own command line as one text.
        if b"--type=renderer" in command and descends_from(int(entry), shell.pid):
            found.append(int(entry))
    return found


def descends_from(pid, ancestor):
    while pid > 1:
        try:
            stat = Path("/proc", str(pid), "stat").read_text()
        except OSError:
            return False
        pid = int(stat[stat.rindex(")") + 2:].split()[1])
        if pid == ancestor:
            return True
    return False


def closed_port():
    with socket.create_server(("127.0.0.1", 0)) as s:
        return s.getsockname()[1]


class NoticeChecks:
    def wait_for_notice(self, shell, window, what):
        wait_until(lambda: near(shell.pixel(window, BROWSER_MIDDLE, 120), NOTICE_COLOUR), 30, what,
                   detail=lambda: shell.pixel(window, BROWSER_MIDDLE, 120))

    def button_middle(self, shell, window):
        """The button's middle, found by its colour down the browser area's middle column."""
        image = shell.screenshot("notice", window)
        rows = [y for y in range(200, 500) if near(image.pixel(BROWSER_MIDDLE, y), BUTTON_COLOUR)]
        self.assertTrue(rows, "the button drawn in the middle of the browser area")
        return BROWSER_MIDDLE, (rows[0] + rows[-1]) // 2


def kill_renderers(shell):
    """Every renderer of the run, as the out-of-memory killer would take them one after another."""
    pids = wait_until(lambda: renderers(shell), 30, "a renderer process of the program")
    for pid in pids:
        os.kill(pid, signal.SIGKILL)


class KilledRendererTest(NoticeChecks, MainWindowChecks, ShellTestCase):
    pages = dict(LOCAL, **{"/": START_PAGE})

    def test_the_page_loads_again_then_the_crashed_page_says_so_and_its_button_reloads(self):
        shell = self.start_shell()
        window = self.wait_for_main_window(shell)
        wait_for_start_page(shell, window)
        self.assertEqual(self.server.count("/"), 1)

        kill_renderers(shell)
        self.server.wait_for("/", times=2, timeout=30)
        wait_for_start_page(shell, window)

        kill_renderers(shell)
        self.wait_for_notice(shell, window, "the crashed page")
        self.assertEqual(self.server.count("/"), 2, "the page is not loaded a third time by itself")
        shell.click(window, *self.button_middle(shell, window))
        self.server.wait_for("/", times=3, timeout=30)
        wait_for_start_page(shell, window)
        self.assertTrue(shell.running())
        self.close_and_expect_exit(shell, window)


class SecondaryWindowRendererTest(NoticeChecks, ColumnCase):
    """The player and the application window, on the demo site: each page loads again, then says it stopped."""

    def recovers(self, shell, window, path):
        asked = self.server.count(path)
        kill_renderers(shell)
        self.server.wait_for(path, times=asked + 1, timeout=30)
        wait_until(lambda: warm(shell.pixel(window, *LOGO)), 30, f"{path} loaded again",
                   detail=lambda: shell.pixel(window, *LOGO))
        kill_renderers(shell)
        self.wait_for_notice(shell, window, f"the crashed page in place of {path}")
        self.assertEqual(self.server.count(path), asked + 1)
        shell.click(window, *self.button_middle(shell, window))
        self.server.wait_for(path, times=asked + 2, timeout=30)
        wait_until(lambda: warm(shell.pixel(window, *LOGO)), 30, f"{path} after the button",
                   detail=lambda: shell.pixel(window, *LOGO))

    def test_the_player_page_loads_again_then_says_it_stopped(self):
        shell, main = self.start_on_start_page()
        shell.click(main, *FIRST_CARD)
        player = self.wait_for_player(shell)
        wait_until(lambda: warm(shell.pixel(player, *LOGO)), 30, "the play page in the player",
                   detail=lambda: shell.pixel(player, *LOGO))
        self.recovers(shell, player, "/play/1.html")
        self.assertIn(main, shell.windows(), "the main window goes on")

    def test_the_application_page_loads_again_then_says_it_stopped(self):
        shell, main = self.start_on_start_page()
        window = self.open_column(shell, main, 2, "电视直播")
        self.recovers(shell, window, "/ads/tv.html")
        self.assertIn(main, shell.windows(), "the main window goes on")


class RetryByItselfTest(NoticeChecks, MainWindowChecks, ShellTestCase):
    def setUp(self):
        super().setUp()
        self.port = closed_port()
        self.folder.point_at(f"http://127.0.0.1:{self.port}/")

    def test_the_unreachable_page_brings_the_start_page_once_the_server_is_up(self):
        shell = self.start_shell()
        window = self.wait_for_main_window(shell)
        self.wait_for_notice(shell, window, "the unreachable page")
        # The page's first try finds the service still down (the start-up switch asked again): the
        # page waits, and tries once more, later, by itself.
        switch_failed = f"veloro.fetch: http://127.0.0.1:{self.port}/ads/ksqd.html failed after "
        wait_until(lambda: shell.output().count(switch_failed) >= 2, timeout=30,
                   what="the start-up switch asked again by the page's first try")
        server = self.enterContext(ScenarioServer(dict(LOCAL, **{"/": START_PAGE}), port=self.port))
        # No press: the page's own next try.
        wait_for_start_page(shell, window, timeout=60)
        self.assertIn("/", server.targets())
        self.close_and_expect_exit(shell, window)


class NetworkReturnTest(NoticeChecks, MainWindowChecks, ShellTestCase):
    """NetworkManager, a stand-in on a private system bus, says the network is connected: the page tries at
    once. Its own first try is put off beyond the test (VELORO_TEST_RETRY_WAIT_MS, for tests alone)."""

    def setUp(self):
        super().setUp()
        self.port = closed_port()
        self.folder.point_at(f"http://127.0.0.1:{self.port}/")
        self.system_bus = SessionBus(self.display).start()
        self.addCleanup(self.system_bus.stop)
        self.on_system_bus = {"DBUS_SYSTEM_BUS_ADDRESS": self.system_bus.address}
        self.system_bus.start_daemon([stand_in_program("networkmanager")], "networkmanager",
                                     owns="org.freedesktop.NetworkManager", env=self.on_system_bus)

    def test_the_network_back_brings_the_start_page_at_once(self):
        shell = self.start_shell(env=dict(self.on_system_bus, VELORO_TEST_RETRY_WAIT_MS="600000"))
        window = self.wait_for_main_window(shell)
        self.wait_for_notice(shell, window, "the unreachable page")
        server = self.enterContext(ScenarioServer(dict(LOCAL, **{"/": START_PAGE}), port=self.port))
        self.system_bus.call("org.freedesktop.NetworkManager", "/test", "org.veloro.test.NetworkManager.Connect")
        wait_for_start_page(shell, window, timeout=30)
        self.assertIn("/", server.targets())
        self.close_and_expect_exit(shell, window)


if __name__ == "__main__":
    import unittest
    unittest.main()
