"""A screen reader's view of the program: the AT-SPI stack on a test's session bus, and a small client.

    bus = AccessibilityBus.start(self.bus)         # at-spi-bus-launcher on the test's SessionBus
    shell = self.start_shell(env=ACCESSIBLE)       # Qt's accessibility on, whatever the desktop says
    tree = wait_for_tree(bus, shell, lambda t: t.find("push button", "关闭"))
    press(bus, shell, "push button", "关闭")       # AT-SPI's action, as a screen reader does it

The client runs as a process of its own (Debian's python3 with python3-pyatspi) for every question, with the
test's bus as its session bus: pyatspi keeps one bus per process, and every answer is fresh.
"""

import json
import subprocess
import sys
from pathlib import Path

from harness import wait_until

LAUNCHER = "/usr/libexec/at-spi-bus-launcher"
ACCESSIBLE = {"QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"}
CLIENT = Path(__file__).with_name("atspi_client.py")


class Node:
    """One accessible object: role (AT-SPI's role name), name, states, actions, children."""

    def __init__(self, data):
        self.role = data["role"]
        self.name = data["name"]
        self.states = set(data["states"])
        self.actions = data["actions"]
        self.children = [Node(c) for c in data["children"]]

    def walk(self):
        yield self
        for child in self.children:
            yield from child.walk()

    def find(self, role, name=None):
        """The first node of the role (and name) below and including this one, or None."""
        return next((n for n in self.walk() if n.role == role and (name is None or n.name == name)), None)

    def all(self, role):
        return [n for n in self.walk() if n.role == role]

    def window(self, name):
        """The top-level window (frame or dialog) of that name, or None."""
        return next((c for c in self.children if c.name == name), None)

    def __repr__(self):
        return self.text()

    def text(self, depth=0):
        line = "  " * depth + f"{self.role} {self.name!r} {sorted(self.actions)}"
        return "\n".join([line] + [c.text(depth + 1) for c in self.children])


class AccessibilityBus:
    """at-spi-bus-launcher on a SessionBus: the accessibility bus that Qt and the client find through it."""

    @staticmethod
    def start(session_bus):
        session_bus.start_daemon([LAUNCHER, "--launch-immediately"], "at-spi-bus-launcher", owns="org.a11y.Bus")
        wait_until(lambda: session_bus.call("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus.GetAddress",
                                            check=False).returncode == 0,
                   20, "the accessibility bus's address")
        return AccessibilityBus(session_bus)

    def __init__(self, session_bus):
        self.session_bus = session_bus

    def client(self, *args, timeout=30):
        """Runs the client; its JSON answer, or None when it failed (the program not registered yet)."""
        done = subprocess.run([sys.executable, "-B", str(CLIENT), *map(str, args)], env=self.session_bus.env(),
                              capture_output=True, timeout=timeout)
        if done.returncode != 0:
            self.last_error = done.stderr.decode(errors="replace")[-2000:]
            return None
        return json.loads(done.stdout)


def tree(bus, shell):
    """The program's application node (its children are the windows), or None while it is not registered."""
    data = bus.client("tree", shell.pid)
    return Node(data) if data is not None else None


def wait_for_tree(bus, shell, condition, timeout=60, what="the accessibility tree"):
    """Asks for the tree until condition(tree) holds; returns that tree."""
    found = []

    def holds():
        t = tree(bus, shell)
        if t is not None and condition(t):
            found.append(t)
            return True
        return False

    wait_until(holds, timeout, what, detail=lambda: tree(bus, shell) or getattr(bus, "last_error", "no tree"))
    return found[0]


def press(bus, shell, window, role, name, action="Press"):
    """Carries out the action of the node of that role and name in the window named window."""
    if bus.client("act", shell.pid, window, role, name, action) is None:
        raise AssertionError(f"no action {action!r} on {role} {name!r} in {window!r}: {bus.last_error}")
