"""The test case that puts the pieces together, and keeps the diagnostics of a failed test."""

import contextlib
import os
import shlex
import shutil
import sys
import tempfile
import unittest
from pathlib import Path

from .bus import SessionBus
from .desktop import Panel, start_xfwm4
from .display import STATUS_NOTIFIER, XEMBED, XFWM4, Display
from .folder import DEFAULT_CONFIG, ProgramFolder
from .namespace import HOST_NETWORK, ISOLATED_NETWORK, NetworkNamespace
from .processes import isolate
from .server import ScenarioServer
from .shell import Shell

ARTIFACTS_VARIABLE = "VELORO_E2E_ARTIFACTS"
KEEP_VARIABLE = "VELORO_E2E_KEEP"  # set to 1 to keep the diagnostics of passed tests too


class ShellTestCase(unittest.TestCase):
    """A test with its own display, scenario server and program folder; start_shell() runs the program.

    Class attributes to adjust: screen (Xvfb screen), config (Config.ini), pages (the scenario server's table),
    network: HOST_NETWORK (the test machine's), NO_NETWORK (a namespace with loopback alone: the program finds
    no network) or ISOLATED_NETWORK (a namespace with loopback and a dead-end interface); in a namespace the
    scenario server listens inside it, next to the program; server_port: the port it listens on (a free one when
    0; a fixed one only inside a namespace, where no other test shares the loopback). The desktop: window_manager
    (None, OPENBOX or XFWM4) and tray (XEMBED: trayer; STATUS_NOTIFIER: the Xfce panel, self.panel, on a session
    bus; None: no tray at all).
    A failed test leaves screenshots, the program's output and the request log in a folder it prints. A test
    fails, too, when a process it started is still running once everything it set up has been taken down.
    """

    screen = "1366x768x24"
    config = DEFAULT_CONFIG
    pages = {}
    network = HOST_NETWORK
    server_port = 0
    server_delay = 0.0  # seconds the scenario server holds every answer (ScenarioServer.delay)
    session_bus = False  # True: a private session bus (self.bus), which the program is given
    bus_activation = True  # False: the session bus starts no service on demand
    window_manager = None  # OPENBOX or XFWM4 (on a session bus, which it brings): that window manager
    tray = XEMBED  # the tray host: XEMBED (trayer), STATUS_NOTIFIER (the Xfce panel, on a session bus) or None

    def setUp(self):
        # The first cleanup runs last, once everything the test set up has been taken down.
        self.addCleanup(self._fail_on_leftovers, isolate.live_descendants())
        self.shells = []
        self.namespace = None
        self.bus = None
        self.panel = None
        xfwm4 = self.window_manager == XFWM4
        self.display = self.enterContext(Display(self.screen, tray=self.tray == XEMBED,
                                                 window_manager=None if xfwm4 else self.window_manager))
        if self.session_bus or self.tray == STATUS_NOTIFIER or xfwm4:
            self.bus = self.enterContext(SessionBus(self.display, activation=self.bus_activation))
        if xfwm4:
            start_xfwm4(self.bus)
        if self.tray == STATUS_NOTIFIER:
            self.panel = self.enterContext(Panel(self.bus))
        if self.network != HOST_NETWORK:
            if not NetworkNamespace.available():
                self.skipTest("a network namespace needs root")
            self.namespace = self.enterContext(NetworkNamespace(uplink=self.network == ISOLATED_NETWORK))
        self.server = self.enterContext(ScenarioServer(self.pages, namespace=self.namespace, port=self.server_port,
                                                            delay=self.server_delay))
        self.folder = self.enterContext(ProgramFolder(config=self.config, server=self.server.url))

    def start_shell(self, *args, env=None, user=None):
        """Starts the program; user (uid, gid) runs it as another user (see ProgramFolder.hand_to)."""
        shell = Shell(self.display, self.folder, args, namespace=self.namespace, env=env, user=user, bus=self.bus)
        self.shells.append(shell)
        return self.enterContext(shell)

    def tearDown(self):
        self._keep_diagnostics()

    def _fail_on_leftovers(self, known):
        """Fails the test when a process it started (or one of theirs) is still running: each is named and
        killed, so that the next test starts clean."""
        left = isolate.end_leftovers(known)
        if left:
            self.fail(f"{len(left)} process(es) left running by the test, now killed: " + "; ".join(left))

    # Diagnostics: always gathered before the cleanups stop everything, kept only when the test failed.

    def _diagnostics_folder(self):
        root = Path(os.environ.get(ARTIFACTS_VARIABLE) or Path(tempfile.gettempdir()) / "veloro-e2e-artifacts")
        return root / f"{self.id()}-{os.getpid()}"

    def _keep_diagnostics(self):
        folder = self._diagnostics_folder()
        shutil.rmtree(folder, ignore_errors=True)
        folder.mkdir(parents=True)
        notes = []
        with contextlib.suppress(Exception):
            self.display.screenshot(folder / "screen-at-end.png")
        for name in ("screenshots", "output"):
            with contextlib.suppress(OSError):
                shutil.copytree(self.folder.root / name, folder / name)
        with contextlib.suppress(OSError):
            shutil.copy2(self.folder.config_path, folder / "Config.ini")
        (folder / "requests.txt").write_text(self.server.log_text())
        with contextlib.suppress(Exception):
            notes += [f"call: {call.program} {list(call.args)!r}" for call in self.folder.calls()]
        for shell in self.shells:
            notes.append(f"run {shell.serial}: {shlex.join(shell.args)} pid {shell.pid} "
                         f"exit {shell.process.poll()}")
        with contextlib.suppress(OSError):
            shutil.copytree(self.display.logs, folder / "display")
        if self.bus is not None:
            with contextlib.suppress(OSError):
                shutil.copytree(self.bus.folder, folder / "bus", ignore=shutil.ignore_patterns("bus"))
        (folder / "notes.txt").write_text("\n".join(notes) + "\n")

    def run(self, result=None):
        if result is None:
            result = self.defaultTestResult()
            result.startTestRun()
            try:
                return self.run(result)
            finally:
                result.stopTestRun()
        problems = len(result.failures) + len(result.errors)
        outcome = super().run(result)
        folder = self._diagnostics_folder()
        if len(result.failures) + len(result.errors) == problems:
            if os.environ.get(KEEP_VARIABLE) == "1":
                print(f"\n{self.id()}: diagnostics kept in {folder}", file=sys.stderr)
            else:
                shutil.rmtree(folder, ignore_errors=True)
        elif folder.exists():
            outputs = sorted((folder / "output").glob("*.log"))
            shown = "".join(f"\n--- {log.name} ---\n{log.read_text(errors='replace')[-6000:]}" for log in outputs)
            print(f"\n{self.id()}: screenshots, program output and request log kept in {folder}{shown}",
                  file=sys.stderr)
        return outcome
