"""The harness itself: what the e2e tests rely on must hold, or their verdicts mean nothing."""

import http.client
import os
import signal
import socket
import subprocess
import sys
import threading
import unittest

import x11
from harness import (COVER_COLOUR, LOCAL, OFF, OFF_GBK, ON, ON_GBK, OPENBOX, SKIN_DARK, START_PAGE, STATUS_NOTIFIER,
                     STATUS_NOTIFIER_WATCHER, XFWM4, Delayed, Display, MainWindowChecks, NetworkNamespace,
                     ProgramFolder, ScenarioServer, SessionBus, Shell, ShellTestCase, WaitTimeout, near,
                     pass_window_over, read_ini, screen_pixels, wait_until)


def fetch(connection, target, method="GET", body=None):
    connection.request(method, target, body=body)
    response = connection.getresponse()
    return response.status, response.read()


class WaitUntilTest(unittest.TestCase):

    def test_returns_the_condition_value(self):
        values = iter([None, 0, "ready"])
        self.assertEqual(wait_until(lambda: next(values), 5, "the third value", interval=0.001), "ready")

    def test_names_what_was_awaited(self):
        with self.assertRaises(WaitTimeout) as caught:
            wait_until(lambda: False, 0.05, "the impossible", detail=lambda: "state: none")
        self.assertIn("the impossible", str(caught.exception))
        self.assertIn("state: none", str(caught.exception))


class ScenarioServerTest(unittest.TestCase):

    def setUp(self):
        self.server = self.enterContext(ScenarioServer({
            "/ads/switch.asp": ON,
            "/ads/raw.asp": b"\x00\xff",
            "/ads/gone.asp": (500, OFF),
            "/ads/q.asp?id=2": "two",
            "/ads/q.asp": "any",
            "/ads/echo.asp": lambda request: (201, request.body, {"X-Echo": request.method}),
        }))
        self.connection = http.client.HTTPConnection("127.0.0.1", self.server.port, timeout=10)
        self.addCleanup(self.connection.close)

    def test_bodies_statuses_and_not_found(self):
        self.assertEqual(fetch(self.connection, "/ads/switch.asp"), (200, ON_GBK))
        self.assertEqual(fetch(self.connection, "/ads/raw.asp"), (200, b"\x00\xff"))
        self.assertEqual(fetch(self.connection, "/ads/gone.asp"), (500, OFF_GBK))
        self.assertEqual(fetch(self.connection, "/ads/q.asp?id=2"), (200, b"two"))
        self.assertEqual(fetch(self.connection, "/ads/q.asp?id=3"), (200, b"any"))
        self.assertEqual(fetch(self.connection, "/ads/missing.asp")[0], 404)
        self.assertEqual(fetch(self.connection, "/ads/echo.asp", "POST", b"a=1"), (201, b"a=1"))

    def test_records_requests_in_order_on_one_kept_connection(self):
        for target in ("/b", "/a?x=1", "/b"):
            fetch(self.connection, target)
        self.assertEqual(self.server.targets(), ["/b", "/a?x=1", "/b"])
        self.assertEqual([r.method for r in self.server.requests()], ["GET"] * 3)
        self.assertEqual({r.connection for r in self.server.requests()}, {1}, "keep-alive")
        times = [r.time for r in self.server.requests()]
        self.assertEqual(times, sorted(times))
        self.assertEqual(self.server.count("/b"), 2)
        self.assertEqual(self.server.count("/a"), 1)
        self.assertEqual(self.server.count("/a?x=2"), 0)

    def test_nodelay_on_served_connections(self):
        fetch(self.connection, "/b")
        [served] = self.server._connections.values()
        self.assertTrue(served.getsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY))

    def test_wait_for_a_count(self):
        fetch(self.connection, "/c")
        self.assertEqual(len(self.server.wait_for("/c", 1, timeout=5)), 1)
        with self.assertRaises(WaitTimeout) as caught:
            self.server.wait_for("/c", 2, timeout=0.2)
        self.assertIn("/c", str(caught.exception))

    def test_a_delayed_answer_holds_its_own_connection_alone(self):
        # A delay longer than the test: stopping the server lets it go.
        self.server.set_page("/slow", Delayed(120, ON))
        results = []
        slow = threading.Thread(target=lambda: results.append(fetch(self.connection, "/slow")), daemon=True)
        slow.start()
        [held] = self.server.wait_for("/slow", timeout=5)
        other = http.client.HTTPConnection("127.0.0.1", self.server.port, timeout=10)
        self.addCleanup(other.close)
        self.assertEqual(fetch(other, "/ads/switch.asp"), (200, ON_GBK), "another connection is answered meanwhile")
        self.assertEqual(self.server.pending(), [held], "the delayed answer is still held")
        self.assertIsNone(self.server.answered(held))
        self.assertIsNotNone(self.server.answered(self.server.requests("/ads/switch.asp")[0]))
        self.assertEqual(results, [])
        self.server.stop()
        slow.join(timeout=10)
        self.assertFalse(slow.is_alive(), "stopping the server ends a held answer")

    def test_delays_of_a_page_and_of_every_answer_add_up(self):
        cases = [(0.0, Delayed(0.3, ON), 0.3), (0.2, ON, 0.2), (0.2, Delayed(0.3, ON), 0.5)]
        for every, page, least in cases:
            with self.subTest(every=every, page=page):
                self.server.delay = every
                self.server.set_page("/d", page)
                self.assertEqual(fetch(self.connection, "/d"), (200, ON_GBK))
                request = self.server.requests("/d")[-1]
                self.assertGreaterEqual(self.server.answered(request) - request.time, least)
                self.assertEqual(self.server.pending(), [])

    def test_pages_change_while_running(self):
        self.server.set_page("/later", ON)
        self.assertEqual(fetch(self.connection, "/later"), (200, ON_GBK))
        self.server.remove_page("/later")
        self.assertEqual(fetch(self.connection, "/later")[0], 404)


class ProgramFolderTest(unittest.TestCase):

    def setUp(self):
        self.folder = self.enterContext(ProgramFolder(config={"Language": "2", "名称": ON},
                                                      server="http://127.0.0.1:1/"))

    def test_is_a_private_copy(self):
        self.assertNotEqual(self.folder.app.resolve(), self.folder.source.resolve())
        self.assertTrue(os.access(self.folder.executable, os.X_OK))
        self.assertNotEqual(self.folder.config_path.read_bytes(), (self.folder.source / "Config.ini").read_bytes())
        self.assertEqual(os.stat(self.folder.runtime_dir).st_mode & 0o777, 0o700)

    def test_config_in_gbk(self):
        self.assertEqual(self.folder.config_path.read_bytes(),
                         b"[Config]\nLanguage=2\n\xc3\xfb\xb3\xc6=" + ON_GBK + b"\n")
        self.assertEqual(self.folder.read_config(), {"Language": "2", "名称": ON})

    def test_server_pointed_at_with_the_key_kept(self):
        source = (self.folder.source / "Service.ini").read_bytes().split(b"\n")
        copy = self.folder.service_path.read_bytes().split(b"\n")
        self.assertEqual(len(copy), len(source))
        changed = [(a, b) for a, b in zip(source, copy) if a != b]
        self.assertEqual(len(changed), 1, "only the Server line changes")
        self.assertRegex(changed[0][1], rb"^Server=[0-9A-F]+$")
        # Whether the program deciphers it to the scenario server shows in the e2e tests' request logs.

    def test_stand_in_records_each_call_exactly(self):
        env = dict(os.environ, PATH=f"{self.folder.bin}{os.pathsep}{os.environ['PATH']}")
        for args in (["http://127.0.0.1/a b?c=开"], [""], ["one", "two"]):
            subprocess.run(["xdg-open", *args], env=env, check=True)
        self.folder.add_stand_in("Update", self.folder.app)
        subprocess.run([self.folder.app / "Update", "-s"], check=True)
        self.assertEqual(self.folder.started("xdg-open"), [("http://127.0.0.1/a b?c=开",), ("",), ("one", "two")])
        self.assertEqual(self.folder.started("Update"), [("-s",)])
        with self.assertRaises(AssertionError):
            self.folder.opened_links()

    def test_read_ini_sections(self):
        path = self.folder.root / "x.ini"
        path.write_bytes(b"; note\n[A]\nk=1\n[Config]\nk=" + OFF_GBK + b"\n")
        self.assertEqual(read_ini(path, "Config"), {"k": OFF})


class DisplayAndShellTest(unittest.TestCase):

    def test_tray_and_socket(self):
        display = self.enterContext(Display("640x480x24"))
        self.assertTrue(display.socket.exists())
        self.assertNotEqual(display.tray_window(), 0)
        self.assertEqual(display.xdotool("getdisplaygeometry").stdout.split(), [b"640", b"480"])

    def test_parallel_displays_differ(self):
        first = self.enterContext(Display("640x480x24", tray=False))
        second = self.enterContext(Display("640x480x24", tray=False))
        self.assertNotEqual(first.name, second.name)

    def test_the_stand_in_program_runs_and_is_ended(self):
        display = self.enterContext(Display("640x480x24", tray=False))
        folder = self.enterContext(ProgramFolder(config=None))
        folder.executable.unlink()
        # A program that starts a helper in its group and then stays: stop() must end both.
        folder.executable.write_text("#!/bin/sh\necho \"$@\" \"$XDG_RUNTIME_DIR\"\nsleep 600 &\nexec sleep 600\n")
        folder.executable.chmod(0o755)
        shell = Shell(display, folder, ["a b", "c"]).start()
        wait_until(lambda: len(shell.processes()) == 2, 10, "both processes")
        shell.stop()
        self.assertEqual(shell.processes(), [])
        self.assertEqual(shell.output(), f"a b c {folder.runtime_dir}\n")

    def test_session_bus_is_private_and_given_to_the_program(self):
        display = self.enterContext(Display("640x480x24", tray=False))
        bus = self.enterContext(SessionBus(display))
        other = self.enterContext(SessionBus(display))
        bus.start_daemon(["dunst"], "dunst", owns="org.freedesktop.Notifications")
        self.assertTrue(bus.has_owner("org.freedesktop.Notifications"))
        self.assertFalse(other.has_owner("org.freedesktop.Notifications"))
        folder = self.enterContext(ProgramFolder(config=None))
        folder.executable.unlink()
        folder.executable.write_text("#!/bin/sh\necho \"$DBUS_SESSION_BUS_ADDRESS\"\n")
        folder.executable.chmod(0o755)
        shell = Shell(display, folder, bus=bus).start()
        shell.wait_exit(10)
        self.assertEqual(shell.output(), f"{bus.address}\n")


class StoppedProgramTest(MainWindowChecks, ShellTestCase):
    """The checks of a window that answers while the program waits tell it from one whose program is stopped."""

    pages = dict(LOCAL, **{"/": START_PAGE})

    def test_a_stopped_program_neither_repaints_nor_answers_a_ping(self):
        shell = self.start_shell()
        window = self.wait_for_main_window(shell)
        self.assertTrue(x11.ping(self.display.name, window, timeout=10), "a running program answers")
        os.kill(shell.pid, signal.SIGSTOP)
        try:
            self.assertFalse(x11.ping(self.display.name, window, timeout=2), "a stopped program answered a ping")
            points = pass_window_over(shell, window)
            self.assertTrue(all(not near(c, SKIN_DARK) for c in screen_pixels(shell, points)),
                            "the title bar came back with its program stopped: the check could not fail")
            # The screen shows either what the other window left or the window's background: never the skin.
            shell.screenshot("stopped-after-cover")
        finally:
            os.kill(shell.pid, signal.SIGCONT)
        wait_until(lambda: all(near(c, SKIN_DARK) for c in screen_pixels(shell, points)), 10,
                   "the title bar drawn again once the program runs")
        self.assertTrue(x11.ping(self.display.name, window, timeout=10), "the program answers again")
        self.close_and_expect_exit(shell, window)


class WindowManagerChecks:
    """A window manager runs on the display: it names itself, lists a client's window for task lists and closes
    it when asked as a task list's Close asks."""

    name = None

    def test_the_window_manager_manages_and_closes_a_window(self):
        self.assertEqual(self.display.window_manager_name(), self.name)
        client = subprocess.Popen(["xmessage", "a window"], env=self.display.env(os.environ),
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.addCleanup(client.kill)
        window = wait_until(lambda: next(iter(self.display.windows(window_class="Xmessage")), None), 20,
                            "the client's window")
        wait_until(lambda: window in self.display.managed_windows(), 20, "the window in the window manager's list")
        self.assertFalse(self.display.is_embedded(window), "a framed top-level window is no tray icon")
        self.assertIsNone(client.poll())
        self.display.wm_close(window)
        client.wait(timeout=20)  # xmessage ends when its window is closed
        self.assertNotIn(window, self.display.managed_windows())


class OpenboxDesktopTest(WindowManagerChecks, ShellTestCase):
    window_manager = OPENBOX
    name = "Openbox"


class XfwmDesktopTest(WindowManagerChecks, ShellTestCase):
    window_manager = XFWM4
    name = "Xfwm4"


class StatusNotifierDesktopTest(ShellTestCase):
    window_manager = OPENBOX
    tray = STATUS_NOTIFIER

    def test_the_panel_hosts_status_notifier_items_along_the_bottom(self):
        self.assertIsNotNone(self.bus, "the panel brings a session bus, given to the program")
        self.assertTrue(self.bus.has_owner(STATUS_NOTIFIER_WATCHER))
        self.assertTrue(self.panel.hosts_status_notifiers())
        self.assertEqual(self.panel.items(), [])
        g = self.display.geometry(self.panel.window())
        self.assertEqual((g.x, g.width, g.y + g.height), (0, 1366, 768))
        self.assertIsNone(self.panel.icon_at(self.folder.root / "panel.png"), "an empty panel shows no icon")


class NoTrayDesktopTest(ShellTestCase):
    tray = None

    def test_no_tray_host_and_no_window_manager(self):
        self.assertEqual(self.display.tray_window(), 0)
        self.assertIsNone(self.display.window_manager_name())
        self.assertIsNone(self.bus)


@unittest.skipUnless(NetworkNamespace.available(), "a network namespace needs root")
class NetworkNamespaceTest(unittest.TestCase):

    def setUp(self):
        self.namespace = self.enterContext(NetworkNamespace())
        self.inside = self.enterContext(ScenarioServer({"/p": "inside"}, namespace=self.namespace))
        self.outside = self.enterContext(ScenarioServer({"/p": "outside"}))

    def fetch_inside(self, port):
        code = ("import http.client,sys\n"
                "c=http.client.HTTPConnection('127.0.0.1',int(sys.argv[1]),timeout=5)\n"
                "try:\n c.request('GET','/p'); print(c.getresponse().read().decode())\n"
                "except OSError as e: print(type(e).__name__)\n")
        done = subprocess.run(self.namespace.command([sys.executable, "-c", code, port]), capture_output=True,
                              check=True, timeout=30)
        return done.stdout.decode().strip()

    def test_only_the_server_inside_is_reachable_from_inside(self):
        self.assertEqual(self.fetch_inside(self.inside.port), "inside")
        # The two may share a port number, each in its own network; never does one side reach the other's.
        self.assertIn(self.fetch_inside(self.outside.port), ("ConnectionRefusedError", "inside"))
        try:
            body = fetch(http.client.HTTPConnection("127.0.0.1", self.inside.port, timeout=5), "/p")[1]
        except ConnectionRefusedError:
            body = None
        self.assertIn(body, (None, b"outside"))

    def test_uplink_gives_an_addressed_interface_only_when_asked(self):
        def addresses(namespace):
            done = subprocess.run(["ip", "-n", namespace.name, "-o", "addr", "show", "up"], capture_output=True,
                                  check=True, timeout=30)
            return {line.split()[1] for line in done.stdout.decode().splitlines() if " inet" in line}

        self.assertEqual(addresses(self.namespace), {"lo"})
        with NetworkNamespace(uplink=True) as other:
            self.assertIn(NetworkNamespace.UPLINK, addresses(other))

    def test_display_reachable_from_inside(self):
        display = self.enterContext(Display("640x480x24", tray=False))
        done = subprocess.run(self.namespace.command(["env", f"DISPLAY={display.name}", "xdotool",
                                                      "getdisplaygeometry"]), capture_output=True, timeout=30)
        self.assertEqual(done.returncode, 0, done.stderr.decode())
        self.assertEqual(done.stdout.split(), [b"640", b"480"])


if __name__ == "__main__":
    unittest.main()
