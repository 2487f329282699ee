"""The program folder: a private copy with its Config.ini and Service.ini, and stand-ins that record what the
program runs."""

import dataclasses
import os
import re
import shlex
import shutil
import tempfile
from pathlib import Path

from .namespace import _sweep_leftovers
from .processes import HarnessError, _run

PROGRAM_FOLDER_VARIABLE = "VELORO_PROGRAM_FOLDER"

# The program folder's settings as shipped: Chinese Simplified, tray icon on, no autostart.
DEFAULT_CONFIG = {"Language": "1", "Tray": "1", "Start": "0", "Screen": "0", "Rendering": "3"}


def program_folder_source():
    """The built program folder: $VELORO_PROGRAM_FOLDER, else build/app of this source tree."""
    configured = os.environ.get(PROGRAM_FOLDER_VARIABLE)
    folder = Path(configured) if configured else Path(__file__).resolve().parents[3] / "build" / "app"
    missing = [name for name in ("veloro", "veloro-encipher", "Service.ini")
               if not (folder / name).is_file()]
    if missing:
        raise HarnessError(f"the program folder {folder} lacks {', '.join(missing)}: build the program first "
                           f"(cmake --build build) or set {PROGRAM_FOLDER_VARIABLE}")
    return folder


STANDINS_VARIABLE = "VELORO_E2E_STANDINS"


def stand_in_program(name):
    """A built stand-in of tests/e2e/standins: in $VELORO_E2E_STANDINS, else build/tests/e2e/standins of this
    source tree."""
    configured = os.environ.get(STANDINS_VARIABLE)
    folder = Path(configured) if configured else Path(__file__).resolve().parents[3] / "build" / "tests" / "e2e" / "standins"
    if not (folder / name).is_file():
        raise HarnessError(f"the stand-in {folder / name} is not built (cmake --build build)")
    return folder / name


@dataclasses.dataclass(frozen=True)
class Call:
    """One run of a stand-in: which program the shell started, with which arguments (exactly as passed)."""
    program: str
    args: tuple


_STAND_IN = """#!/bin/sh
# Stands in for {name}: records the call (name, argument count, arguments, each ended by NUL){hold_note}, then
# ends with {exit_code}.
printf '%s\\0' {name} "$#" "$@" >> {log}
{hold}exit {exit_code}
"""
# Waits for the file to exist, two minutes at most.
_HOLD = """i=0
while [ ! -e {path} ] && [ $i -lt 1200 ]; do sleep 0.1; i=$((i + 1)); done
"""


class ProgramFolder:
    """A private copy of the program folder in a fresh temporary folder, removed by remove().

    Layout of root: app/ (the copy), bin/ (stand-ins put first on PATH), home/ (HOME and the XDG folders),
    calls.log (what the stand-ins recorded), output/ (the program's output), screenshots/.
    """

    def __init__(self, config=DEFAULT_CONFIG, server=None, website=None, source=None):
        self.source = Path(source) if source else program_folder_source()
        _sweep_leftovers()
        self.root = Path(tempfile.mkdtemp(prefix=f"veloro-e2e-{os.getpid()}-"))
        try:
            self.app = self.root / "app"
            shutil.copytree(self.source, self.app, symlinks=True)
            self.bin = self.root / "bin"
            self.bin.mkdir()
            self.calls_log = self.root / "calls.log"
            self.calls_log.touch()
            self.home = self.root / "home"
            for folder in (self.config_home, self.data_home, self.cache_home):
                folder.mkdir(parents=True)
            self.runtime_dir.mkdir(mode=0o700, parents=True)
            self.runtime_dir.chmod(0o700)
            self.output = self.root / "output"
            self.output.mkdir()
            self.screenshots = self.root / "screenshots"
            self.screenshots.mkdir()
            self.add_stand_in("xdg-open")
            if config is not None:
                self.write_config(config)
            if server is not None:
                self.point_at(server, website)
        except BaseException:
            self.remove()
            raise

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.remove()

    def remove(self):
        shutil.rmtree(self.root, ignore_errors=True)

    # Paths

    @property
    def executable(self):
        return self.app / "veloro"

    @property
    def encipher_tool(self):
        return self.app / "veloro-encipher"

    @property
    def config_path(self):
        return self.app / "Config.ini"

    @property
    def service_path(self):
        return self.app / "Service.ini"

    @property
    def config_home(self):
        return self.home / "config"

    @property
    def data_home(self):
        return self.home / "data"

    @property
    def cache_home(self):
        return self.home / "cache"

    @property
    def runtime_dir(self):
        return self.home / "runtime"

    # Config.ini

    def write_config(self, values, section="Config"):
        """Writes Config.ini anew: [section] and key=text lines, in GBK."""
        text = f"[{section}]\n" + "".join(f"{key}={value}\n" for key, value in values.items())
        self.config_path.write_bytes(text.encode("gbk"))

    def read_config(self, section="Config"):
        """The keys of Config.ini's section as a dict of key -> text (the file decoded as GBK)."""
        return read_ini(self.config_path, section)

    # Service.ini

    def encipher(self, text):
        """text enciphered with this copy's Service.ini key, as the copy's own tool gives it."""
        done = _run([self.encipher_tool, text, "--service", self.service_path])
        hex_text = done.stdout.decode("ascii").strip()
        if not re.fullmatch(r"[0-9A-F]+", hex_text):
            raise HarnessError(f"veloro-encipher printed {hex_text!r}, not upper-case hex")
        return hex_text

    def set_service_value(self, key, value):
        """Replaces the value of key= in Service.ini; every other byte of the file stays as it is."""
        raw = self.service_path.read_bytes()
        pattern = re.compile(rb"^(" + re.escape(key.encode("ascii")) + rb"=)[^\r\n]*", re.MULTILINE)
        replaced, count = pattern.subn(lambda m: m.group(1) + value.encode("ascii"), raw)
        if count != 1:
            raise HarnessError(f"{self.service_path} has {count} lines {key}=, not one")
        self.service_path.write_bytes(replaced)

    def point_at(self, server, website=None):
        """Points Server= (and Website=, if given) at the given addresses."""
        self.server_address = server
        self.set_service_value("Server", self.encipher(server))
        if website is not None:
            self.set_service_value("Website", self.encipher(website))

    def hand_to(self, uid, gid):
        """Gives the program folder's copy, HOME and the records to another user, for a run as that user
        (Shell(user=...)): permission bits then count, as they do not for root."""
        self.root.chmod(0o755)
        for top in (self.app, self.home, self.calls_log):
            for path in [top, *(top.rglob("*") if top.is_dir() else [])]:
                os.lchown(path, uid, gid)

    # What the program started or opened

    def add_stand_in(self, name, folder=None, exit_code=0, hold=None):
        """Puts a recording stand-in for the program name into folder (bin/, which comes first on PATH,
        unless told otherwise: add_stand_in("Update", folder.app) for the updater beside the program).

        It ends with exit_code; with hold (a path), only once that file exists, so that a test can see it
        outlive the program (running_stand_ins)."""
        path = Path(folder or self.bin) / name
        wait = _HOLD.format(path=shlex.quote(str(hold))) if hold is not None else ""
        path.write_text(_STAND_IN.format(name=shlex.quote(name), log=shlex.quote(str(self.calls_log)),
                                         exit_code=int(exit_code), hold=wait,
                                         hold_note=", waits for a file" if hold is not None else ""))
        path.chmod(0o755)
        return path

    def running_stand_ins(self, name, folder=None):
        """The pids of the runs of the stand-in program name that have not ended yet."""
        path = os.fsencode(Path(folder or self.bin) / name)
        pids = []
        for entry in os.listdir("/proc"):
            if not entry.isdigit():
                continue
            try:
                args = Path("/proc", entry, "cmdline").read_bytes().split(b"\0")
                state = Path("/proc", entry, "stat").read_text().rsplit(")", 1)[1].split()[0]
            except (OSError, IndexError):
                continue
            if path in args[:2] and state not in ("Z", "X"):
                pids.append(int(entry))
        return pids

    def calls(self):
        """Every recorded call of a stand-in, in order."""
        fields = self.calls_log.read_bytes().split(b"\0")
        calls, i = [], 0
        while i + 1 < len(fields):
            name, count = os.fsdecode(fields[i]), int(fields[i + 1])
            args = tuple(os.fsdecode(arg) for arg in fields[i + 2:i + 2 + count])
            if len(args) != count:
                raise HarnessError(f"{self.calls_log} ends inside a record of {name}")
            calls.append(Call(name, args))
            i += 2 + count
        return calls

    def started(self, program):
        """The argument lists of every recorded run of the stand-in program, in order."""
        return [call.args for call in self.calls() if call.program == program]

    def opened_links(self):
        """What the program asked xdg-open to open, one entry per call, in order."""
        links = []
        for args in self.started("xdg-open"):
            if len(args) != 1:
                raise AssertionError(f"xdg-open was called with {len(args)} arguments, not one: {args!r}")
            links.append(args[0])
        return links


def read_ini(path, section):
    """key -> text of one section of a GBK INI file (comments and blank lines skipped)."""
    values, current = {}, None
    for line in Path(path).read_bytes().decode("gbk").splitlines():
        line = line.strip()
        if not line or line.startswith(";"):
            continue
        if line.startswith("[") and line.endswith("]"):
            current = line[1:-1]
        elif current == section and "=" in line:
            key, value = line.split("=", 1)
            values[key] = value
    return values
