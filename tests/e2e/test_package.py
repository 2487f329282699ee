"""The Debian package as a user installs it: what it holds, and the program run from an installed,
read-only program folder, which keeps its settings in the user's configuration folder."""

import os
import shutil
import struct
import subprocess
import tempfile
import unittest
from pathlib import Path

from harness import OFF, ON, MainWindowChecks, ShellTestCase, program_folder_source, read_ini, wait_until

VERSION = "1.0.1303.21"
INSTALL_FOLDER = "opt/veloro"
LAUNCHER = "usr/share/applications/veloro.desktop"
ICON = "usr/share/icons/hicolor/64x64/apps/veloro.png"
NOBODY = (65534, 65534)
MARKERS = ("APPWindows", "PlayerWindows", "PlayerOpen", "APPOpen", "Maximize", "APPMaximize", "APPCenterMaximize")
PAGES = {"/ads/ksqd.html": OFF, "/ads/namejt.html": "维洛影音", "/ads/zdylm1.html": ON, "/ads/zdylm2.html": ON,
         "/ads/wz1kg.html": OFF, "/ads/qzsj.html": OFF, "/ads/btkg.html": OFF, "/ads/ytkg.html": OFF,
         "/": "<html><body style='margin:0;background:#1e90ff'></body></html>"}


def run(command, **kwargs):
    done = subprocess.run([str(c) for c in command], capture_output=True, timeout=300, **kwargs)
    if done.returncode != 0:
        raise AssertionError(f"{' '.join(map(str, command))} failed with {done.returncode}: "
                             f"{done.stdout.decode(errors='replace')}{done.stderr.decode(errors='replace')}")
    return done.stdout.decode()


def make_package(folder):
    """The package made from the build (the program folder's build tree) into folder, as scripts/package makes
    it; its path."""
    build = program_folder_source().parent
    run(["cpack", "-G", "DEB", "--config", build / "CPackConfig.cmake", "-B", folder])
    arch = run(["dpkg", "--print-architecture"]).strip()
    package = Path(folder) / f"veloro_{VERSION}_{arch}.deb"
    if not package.is_file():
        raise AssertionError(f"cpack made {sorted(p.name for p in Path(folder).iterdir())}, not {package.name}")
    return package


def png_size(path):
    data = Path(path).read_bytes()
    if data[:8] != b"\x89PNG\r\n\x1a\n" or data[12:16] != b"IHDR":
        raise AssertionError(f"{path} is not a PNG picture")
    return struct.unpack(">II", data[16:24])


class PackageTest(MainWindowChecks, ShellTestCase):
    pages = PAGES

    @classmethod
    def setUpClass(cls):
        cls.package_folder = Path(tempfile.mkdtemp(prefix=f"veloro-e2e-{os.getpid()}-package-"))
        cls.addClassCleanup(shutil.rmtree, cls.package_folder, ignore_errors=True)
        cls.package = make_package(cls.package_folder)

    def unpack(self):
        root = self.folder.root / "installed"
        run(["dpkg-deb", "-x", self.package, root])
        self.addCleanup(lambda: run(["chmod", "-R", "u+w", root]))  # so that the test's folder can go
        return root

    def test_package_holds_the_program_folder_launcher_and_icon(self):
        names = {line.split()[-1].removeprefix("./") for line in run(["dpkg-deb", "-c", self.package]).splitlines()
                 if "->" not in line}
        for needed in (f"{INSTALL_FOLDER}/veloro", f"{INSTALL_FOLDER}/veloro-encipher", f"{INSTALL_FOLDER}/Update",
                       f"{INSTALL_FOLDER}/Config.ini",
                       f"{INSTALL_FOLDER}/Service.ini", f"{INSTALL_FOLDER}/Skins/Default/TopBackground.gif",
                       f"{INSTALL_FOLDER}/Icon/TrayLOGO.ico", f"{INSTALL_FOLDER}/Html/Loading.html", LAUNCHER, ICON):
            self.assertIn(needed, names)
        for absent in ("demo-server", "veloro-pages", "tests", "demo/", "etc/apt", "usr/share/keyrings"):
            self.assertFalse([n for n in names if absent in n], f"{absent} is in the package")

        depends = run(["dpkg-deb", "-f", self.package, "Depends"])
        for library in ("libqt6webenginewidgets6", "libqt6widgets6", "libcurl4", "libssl3", "libx11-6"):
            self.assertIn(library, depends, "dependencies are computed from the binaries")
        self.assertEqual(run(["dpkg-deb", "-f", self.package, "Version"]).strip(), VERSION)

        root = self.unpack()
        run(["desktop-file-validate", root / LAUNCHER])
        launcher = dict(line.split("=", 1) for line in (root / LAUNCHER).read_text("utf-8").splitlines() if "=" in line)
        self.assertEqual(launcher["Exec"], f"/{INSTALL_FOLDER}/veloro")
        self.assertEqual(launcher["Icon"], Path(ICON).stem)
        self.assertEqual(png_size(root / ICON), (64, 64))
        self.assertEqual(os.readlink(root / "usr/bin/veloro"), f"/{INSTALL_FOLDER}/veloro")

    def test_installed_read_only_program_keeps_its_settings_in_the_users_folder(self):
        root = self.unpack()
        program = root / INSTALL_FOLDER
        shipped = (program / "Config.ini").read_bytes()
        self.folder.app = program  # the harness points this folder
        self.folder.point_at(self.server.url)
        run(["chmod", "-R", "a-w", program])
        user = None
        if os.geteuid() == 0:
            # Root writes through any permission: the program runs as a user without rights instead.
            user = NOBODY
            self.folder.root.chmod(0o755)
            (self.folder.calls_log).chmod(0o666)
            run(["chown", "-R", f"{NOBODY[0]}:{NOBODY[1]}", self.folder.home])
        else:
            self.assertFalse(os.access(program, os.W_OK), "the program folder is still writable")

        # Started as the menu and the PATH start it, through a link: it still finds its own folder.
        launcher = self.folder.root / "usr-bin"
        launcher.mkdir()
        (launcher / "veloro").symlink_to(program / "veloro")
        self.folder.app = launcher
        shell = self.start_shell(user=user)
        window = self.assert_main_window_shown(shell)
        self.server.wait_for("/ads/ksqd.html")
        settings = self.folder.config_home / "veloro" / "Config.ini"
        wait_until(lambda: settings.is_file() and all(read_ini(settings, "Config").get(k) == "1" for k in MARKERS),
                   30, f"the start-up markers in {settings}",
                   detail=lambda: settings.read_bytes() if settings.exists() else "no file")
        values = read_ini(settings, "Config")
        for key, value in read_ini(program / "Config.ini", "Config").items():
            self.assertEqual(values.get(key), value, f"{key} copied from the shipped Config.ini")
        self.assertEqual((program / "Config.ini").read_bytes(), shipped, "the shipped Config.ini is untouched")
        self.assertEqual(self.display.window_name(window), "维洛影音")
        self.close_and_expect_exit(shell, window)


if __name__ == "__main__":
    unittest.main()
