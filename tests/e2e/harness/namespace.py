"""A network namespace of its own for the program and the scenario server; the sweep of what killed runs left."""

import ctypes
import os
import re
import shutil
import tempfile
import threading
from pathlib import Path

from .processes import HarnessError, _alive, _run, _serial

HOST_NETWORK, NO_NETWORK, ISOLATED_NETWORK = "host", "none", "isolated"


_LEFTOVER = re.compile(r"veloro-e2e-(?:display-|bus-)?(\d+)-")
_swept = False


def _sweep_leftovers():
    """Removes the temporary folders and network namespaces of harness runs that were killed."""
    global _swept
    if _swept:
        return
    _swept = True
    for entry in Path(tempfile.gettempdir()).glob("veloro-e2e-*"):
        match = _LEFTOVER.match(entry.name)
        if match and entry.is_dir() and not _alive(int(match.group(1))):
            shutil.rmtree(entry, ignore_errors=True)
    if NetworkNamespace.available() and NetworkNamespace.RUN_FOLDER.is_dir():
        for entry in NetworkNamespace.RUN_FOLDER.iterdir():
            match = _LEFTOVER.match(entry.name)
            if match and not _alive(int(match.group(1))):
                _run(["ip", "netns", "delete", entry.name], check=False)


_CLONE_NEWNET = 0x40000000


class NetworkNamespace:
    """A network namespace of its own (needs root, ip netns): loopback, up, and nothing reaching further.

    With uplink, it also has an interface with an address (one end of a veth pair whose other end stays in the
    namespace), so that a program finds "a network" there, yet reaches nothing beyond loopback. Without it,
    a program finds no network at all.
    """

    RUN_FOLDER = Path("/run/netns")  # where ip netns keeps the namespaces it names
    UPLINK, UPLINK_PEER, UPLINK_ADDRESS = "uplink0", "uplink1", "10.255.0.1/30"

    def __init__(self, uplink=False):
        self.name = f"veloro-e2e-{os.getpid()}-{next(_serial)}"
        self.uplink = uplink
        self._added = False

    @staticmethod
    def available():
        return os.geteuid() == 0 and shutil.which("ip") is not None

    def __enter__(self):
        return self.start()

    def __exit__(self, *exc):
        self.stop()

    def start(self):
        if not self.available():
            raise HarnessError("network namespaces need root and ip (iproute2)")
        _sweep_leftovers()
        _run(["ip", "netns", "add", self.name])
        self._added = True
        _run(["ip", "-n", self.name, "link", "set", "lo", "up"])
        if self.uplink:
            _run(["ip", "-n", self.name, "link", "add", self.UPLINK, "type", "veth", "peer", "name", self.UPLINK_PEER])
            _run(["ip", "-n", self.name, "addr", "add", self.UPLINK_ADDRESS, "dev", self.UPLINK])
            for device in (self.UPLINK, self.UPLINK_PEER):
                _run(["ip", "-n", self.name, "link", "set", device, "up"])
        return self

    def command(self, command):
        """command run inside the namespace."""
        return ["ip", "netns", "exec", self.name, *map(str, command)]

    def call_inside(self, function):
        """function() run by a thread that has entered the namespace; sockets it makes belong to it."""
        outcome = {}

        def enter_and_call():
            try:
                libc = ctypes.CDLL(None, use_errno=True)
                with open(self.RUN_FOLDER / self.name) as handle:
                    if libc.setns(handle.fileno(), _CLONE_NEWNET) != 0:
                        error = ctypes.get_errno()
                        raise OSError(error, f"setns into {self.name}: {os.strerror(error)}")
                outcome["value"] = function()
            except BaseException as e:
                outcome["error"] = e

        thread = threading.Thread(target=enter_and_call, name=f"enter {self.name}")
        thread.start()
        thread.join()
        if "error" in outcome:
            raise outcome["error"]
        return outcome["value"]

    def stop(self):
        if self._added:
            _run(["ip", "netns", "delete", self.name], check=False)
            self._added = False
