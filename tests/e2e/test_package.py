"""The Debian package as a user and Debian's tools meet it: lintian's verdict, what it installs where (the program
folder, its links and conffiles, the debug symbols, the desktop's files, the manual page, the updater's root helper
and its polkit action), the program run from an installed, read-only program folder, which keeps its settings in the
user's configuration folder and shows its icon on its window; and what scripts/package and scripts/repo refuse to
publish and how long a repository's signature holds.

The package is built once for the module by scripts/package (debhelper, in a build folder of the module's own), with
a repository and a throwaway key, so that the repository's source entry and key are in it too."""

import email.utils
import gzip
import os
import re
import shutil
import struct
import subprocess
import tempfile
import time
import unittest
import xml.etree.ElementTree as ElementTree
from pathlib import Path

import x11
from signing import Gpg
from harness import OFF, ON, MainWindowChecks, ShellTestCase, read_ini, wait_until

SOURCE_TREE = Path(__file__).resolve().parents[2]
VERSION = "1.0.1303.21"
PROGRAM_FOLDER = "usr/lib/veloro"
DATA_FOLDER = "usr/share/veloro"
PROGRAM_ID = "example.veloro.Shell"
LAUNCHER = f"usr/share/applications/{PROGRAM_ID}.desktop"
METAINFO = f"usr/share/metainfo/{PROGRAM_ID}.metainfo.xml"
POLICY = "usr/share/polkit-1/actions/example.veloro.Shell.update.policy"
HELPER = f"{PROGRAM_FOLDER}/veloro-update-helper"
ACTION = "example.veloro.Shell.update"
ICON_SIZES = (16, 22, 24, 32, 48, 64, 128, 256, 512)
REPOSITORY = "http://127.0.0.1:9/repo/"
# Debian 12's desktop-file-validate predates version 1.5 of the launcher format, which brought SingleMainWindow.
VALIDATOR_PREDATES = ('value "1.5" for key "Version"', 'key "SingleMainWindow"')
# What appstreamcli says of the program's id, which is also its bus name: not a domain it knows, and a capital.
ID_HINTS = {"cid-maybe-not-rdns", "cid-contains-uppercase-letter"}
LANG = "{http://www.w3.org/XML/1998/namespace}lang"
CJK_FONTS = "fonts-noto-cjk | fonts-wqy-microhei | fonts-wqy-zenhei"
NOBODY = (65534, 65534)
MARKERS = ("APPWindows", "PlayerWindows", "PlayerOpen", "APPOpen", "Maximize", "APPMaximize", "APPCenterMaximize")
PAGES = {"/ads/ksqd.html": OFF, "/ads/namejt.html": "维洛影音", "/ads/zdylm1.html": ON, "/ads/zdylm2.html": ON,
         "/ads/wz1kg.html": OFF, "/ads/qzsj.html": OFF, "/ads/btkg.html": OFF, "/ads/ytkg.html": OFF,
         "/": "<html><body style='margin:0;background:#1e90ff'></body></html>"}
MAN_PAGES = {"veloro": None,  # in the package
             "veloro-pages": SOURCE_TREE / "tools/pages/veloro-pages.1",
             "veloro-demo-server": SOURCE_TREE / "tools/demo-server/veloro-demo-server.1"}


def run(command, timeout=300, check=True, **kwargs):
    done = subprocess.run([str(c) for c in command], capture_output=True, timeout=timeout, **kwargs)
    if check and done.returncode != 0:
        raise AssertionError(f"{' '.join(map(str, command))} failed with {done.returncode}: "
                             f"{done.stdout.decode(errors='replace')}{done.stderr.decode(errors='replace')}")
    return done if not check else done.stdout.decode()


def png_size(path):
    data = Path(path).read_bytes()
    if data[:8] != b"\x89PNG\r\n\x1a\n" or data[12:16] != b"IHDR":
        raise AssertionError(f"{path} is not a PNG picture")
    return struct.unpack(">II", data[16:24])


def package_entries(package):
    """{path: (mode string, owner, link target or None)} of the package's files, as dpkg-deb lists them."""
    entries = {}
    for line in run(["dpkg-deb", "--contents", package]).splitlines():
        mode, owner, _size, _day, _time, rest = line.split(None, 5)
        path, _, target = rest.partition(" -> ")
        entries[path.removeprefix("./").rstrip("/")] = (mode, owner, target or None)
    return entries


_built = None


def built():
    """The module's package, built once: (folder, .deb, .changes, the key it was built with)."""
    global _built
    if _built is None:
        folder = Path(tempfile.mkdtemp(prefix=f"veloro-e2e-{os.getpid()}-package-"))
        unittest.addModuleCleanup(shutil.rmtree, folder, ignore_errors=True)
        key = Gpg(folder, "operator")
        unittest.addModuleCleanup(key.close)
        out = run([SOURCE_TREE / "scripts/package", "--package-only", "--build-folder", folder / "build",
                   "--repository", REPOSITORY, "--key", key.public], timeout=1800)
        deb = Path(out.strip().splitlines()[-1])
        arch = run(["dpkg", "--print-architecture"]).strip()
        if deb != folder / "build" / f"veloro_{VERSION}_{arch}.deb" or not deb.is_file():
            raise AssertionError(f"scripts/package printed {out[-2000:]!r}")
        _built = (folder, deb, deb.with_suffix(".changes"), key)
    return _built


def unpack(package, root):
    run(["dpkg-deb", "-x", package, root])
    return root


class PackageContentsTest(unittest.TestCase):
    """What the package holds, read from the .deb and its unpacked tree."""

    @classmethod
    def setUpClass(cls):
        cls.folder, cls.package, cls.changes, cls.key = built()
        cls.entries = package_entries(cls.package)
        cls.root = unpack(cls.package, Path(tempfile.mkdtemp(prefix=f"veloro-e2e-{os.getpid()}-unpacked-")))
        cls.addClassCleanup(shutil.rmtree, cls.root, ignore_errors=True)

    def field(self, name, package=None):
        return run(["dpkg-deb", "--field", package or self.package, name]).strip()

    def test_lintian_finds_nothing(self):
        # Every tag lintian knows, down to the pedantic and experimental ones; the package's own overrides hide the
        # few it explains.
        done = run(["lintian", "-EvIL", "+pedantic", "--color", "never", self.changes], check=False, timeout=600)
        output = done.stdout.decode(errors="replace") + done.stderr.decode(errors="replace")
        tags = [line for line in output.splitlines() if re.match(r"^[EWIPXCO]: ", line)]
        self.assertEqual(tags, [], output)
        self.assertIn(done.returncode, (0,), output)
        overridden = run(["lintian", "-EvIL", "+pedantic", "--show-overrides", "--color", "never", self.package],
                         check=False, timeout=600).stdout.decode(errors="replace")
        self.assertIn("O: veloro: executable-in-usr-lib", overridden, "lintian reads the package's overrides")

    def test_program_folder_in_usr_lib_with_its_links(self):
        for program in ("veloro", "veloro-encipher", "Update", "veloro-update-helper"):
            mode, owner, _ = self.entries[f"{PROGRAM_FOLDER}/{program}"]
            self.assertEqual((mode, owner), ("-rwxr-xr-x", "root/root"), program)
        for shipped in ("Config.ini", "Skins/Default/TopBackground.gif", "Icon/TrayLOGO.ico", "Html/Loading.html",
                        "Language/English.db"):
            self.assertTrue((self.root / PROGRAM_FOLDER / shipped).is_file(), f"{shipped} through the program folder")
            self.assertIn(f"{DATA_FOLDER}/{shipped}", self.entries)
        for absent in ("demo-server", "veloro-pages", "tests", "demo/", "opt/", "usr/share/keyrings"):
            self.assertEqual([n for n in self.entries if absent in n], [], f"{absent} is in the package")

        # veloro on the PATH is a link into the program folder: the program finds its folder through its own
        # executable, whose link the kernel resolves.
        link = self.root / "usr/bin/veloro"
        self.assertTrue(link.is_symlink())
        self.assertEqual(link.resolve(), (self.root / PROGRAM_FOLDER / "veloro").resolve())
        # Service.ini is the administrator's conffile in /etc, which the program folder's Service.ini names.
        self.assertEqual(os.readlink(self.root / PROGRAM_FOLDER / "Service.ini"), "/etc/veloro/Service.ini")
        self.assertEqual((self.root / "etc/veloro/Service.ini").read_bytes(),
                         (SOURCE_TREE / "data/Service.ini").read_bytes())

    def test_conffiles_are_the_administrators_files_in_etc(self):
        control = Path(tempfile.mkdtemp(prefix=f"veloro-e2e-{os.getpid()}-control-"))
        self.addCleanup(shutil.rmtree, control, ignore_errors=True)
        run(["dpkg-deb", "--control", self.package, control])
        conffiles = sorted((control / "conffiles").read_text().split())
        self.assertEqual(conffiles, ["/etc/apt/keyrings/veloro-archive-keyring.gpg",
                                     "/etc/apt/sources.list.d/veloro.sources", "/etc/veloro/Service.ini"])
        entry = dict(line.split(": ", 1) for line in
                     (self.root / "etc/apt/sources.list.d/veloro.sources").read_text().splitlines() if ": " in line)
        self.assertEqual(entry["URIs"], REPOSITORY)
        self.assertEqual(entry["Signed-By"], "/etc/apt/keyrings/veloro-archive-keyring.gpg")
        self.assertEqual((self.root / entry["Signed-By"].lstrip("/")).read_bytes(), self.key.public.read_bytes())

    def test_dependencies_and_debug_symbols(self):
        depends = self.field("Depends")
        for library in ("libqt6webenginewidgets6", "libqt6widgets6", "libqt6network6", "libgcrypt20", "libx11-6",
                        "libqt6webenginecore6-bin"):
            self.assertIn(library, depends, "dependencies are computed from the binaries")
        self.assertNotIn("libcurl", depends, "the shipped programs fetch through Qt's network stack")
        self.assertNotIn("libssl", depends, "the cipher is libgcrypt's, which the engine's libraries load anyway")
        self.assertIn(CJK_FONTS, [d.strip() for d in depends.split(",")], "a CJK font for the interface's texts")
        self.assertEqual(self.field("Version"), VERSION)

        # Every binary's debug symbols are in veloro-dbgsym under its build id, where gdb looks for them.
        dbgsym = self.package.with_name(self.package.name.replace("veloro_", "veloro-dbgsym_"))
        self.assertEqual(self.field("Package", dbgsym), "veloro-dbgsym")
        debug_files = package_entries(dbgsym)
        for program in ("veloro", "veloro-encipher", "Update"):
            notes = run(["readelf", "--notes", self.root / PROGRAM_FOLDER / program])
            build_id = re.search(r"Build ID: ([0-9a-f]+)", notes).group(1)
            self.assertIn(f"usr/lib/debug/.build-id/{build_id[:2]}/{build_id[2:]}.debug", debug_files, program)
            self.assertNotIn(".debug_info", run(["readelf", "--sections", self.root / PROGRAM_FOLDER / program]),
                             f"{program} is stripped")

    def launcher(self):
        return dict(line.split("=", 1) for line in (self.root / LAUNCHER).read_text("utf-8").splitlines()
                    if "=" in line)

    def test_launcher(self):
        done = run(["desktop-file-validate", self.root / LAUNCHER], check=False)
        complaints = [line for line in done.stdout.decode().splitlines()
                      if line.strip() and not any(known in line for known in VALIDATOR_PREDATES)]
        self.assertEqual(complaints, [], done.stdout.decode())
        launcher = self.launcher()
        self.assertEqual(launcher["Version"], "1.5", "the format's version that has SingleMainWindow")
        expected = {"Exec": "veloro", "Icon": "veloro", "StartupNotify": "true", "StartupWMClass": "veloro",
                    "SingleMainWindow": "true", "X-GNOME-UsesNotifications": "true"}
        self.assertEqual({key: launcher.get(key) for key in expected}, expected)
        for key in ("Name", "Comment", "Keywords"):
            for language in ("", "[zh_CN]", "[zh_TW]"):
                self.assertTrue(launcher.get(key + language), f"{key}{language} in the launcher")
        self.assertEqual(launcher["Name[zh_CN]"], "维洛影音")
        self.assertEqual(launcher["Name[zh_TW]"], "維洛影音")
        self.assertEqual([n for n in self.entries if n.startswith("usr/share/applications/")],
                         [LAUNCHER], "one launcher, named by the program's id")

    def test_icons(self):
        for size in ICON_SIZES:
            self.assertEqual(png_size(self.root / f"usr/share/icons/hicolor/{size}x{size}/apps/veloro.png"),
                             (size, size))
        svg = ElementTree.parse(self.root / "usr/share/icons/hicolor/scalable/apps/veloro.svg").getroot()
        self.assertEqual(svg.tag, "{http://www.w3.org/2000/svg}svg")

    def test_metainfo(self):
        done = run(["appstreamcli", "validate", "--no-net", "--pedantic", self.root / METAINFO], check=False)
        output = done.stdout.decode() + done.stderr.decode()
        self.assertEqual(done.returncode, 0, output)
        hints = set(re.findall(r"^[EWIP]: [^:]*:\d*: (\S+)", output, re.M))
        self.assertLessEqual(hints, ID_HINTS, output)

        metainfo = ElementTree.parse(self.root / METAINFO).getroot()
        self.assertEqual(metainfo.findtext("id"), PROGRAM_ID)
        self.assertEqual(metainfo.find("launchable").text, Path(LAUNCHER).name)
        self.assertEqual([i.text for i in metainfo.findall("provides/id")], ["veloro.desktop"],
                         "software centres know the launcher by its earlier name too")
        self.assertEqual(metainfo.find("releases/release").get("version"), VERSION)
        self.assertTrue(metainfo.find("screenshots/screenshot/image").text.startswith("https://"))
        self.assertTrue((SOURCE_TREE / "packaging/screenshots/veloro-main-window.png").is_file(),
                        "the screenshot the metainfo's address is to serve")

        # The service's pages and its advertising windows show advertising and sell its offers.
        rating = metainfo.find("content_rating")
        self.assertEqual(rating.get("type"), "oars-1.1")
        self.assertEqual({a.get("id"): a.text for a in rating.findall("content_attribute")},
                         {"money-advertising": "intense", "money-purchasing": "intense"})
        urls = {u.get("type"): u.text for u in metainfo.findall("url")}
        self.assertEqual(sorted(urls), ["bugtracker", "help", "homepage"])
        for kind, address in urls.items():
            self.assertRegex(address, r"^https://www\.veloro\.example/", kind)

        # The same keywords as the launcher's, in each of the three languages.
        launcher = self.launcher()
        for language in (None, "zh_CN", "zh_TW"):
            keywords = [k.text for k in metainfo.findall("keywords/keyword") if k.get(LANG) == language]
            named = launcher["Keywords" + (f"[{language}]" if language else "")]
            self.assertEqual(keywords, named.rstrip(";").split(";"), language)

        # A display that holds the main window, 984 x 624; keyboard and pointer.
        lengths = {(d.get("side"), d.get("compare")): int(d.text) for d in metainfo.findall("requires/display_length")}
        self.assertEqual(lengths, {("longest", "ge"): 984, ("shortest", "ge"): 624})
        self.assertEqual(sorted(c.text for c in metainfo.findall("supports/control")), ["keyboard", "pointing"])

    def test_manual_pages(self):
        self.assertIn("usr/share/man/man1/veloro.1.gz", self.entries)
        page = self.folder / "veloro.1"
        page.write_bytes(gzip.decompress((self.root / "usr/share/man/man1/veloro.1.gz").read_bytes()))
        for name, path in MAN_PAGES.items():
            with self.subTest(name):
                # man's own check: groff's warnings about the page's markup go to standard error.
                done = run(["man", "--warnings", "-E", "UTF-8", "-l", path or page], check=False,
                           env=dict(os.environ, MANWIDTH="80", MAN_KEEP_FORMATTING="", LC_ALL="C.UTF-8"))
                text = done.stdout.decode()
                self.assertEqual((done.returncode, done.stderr.decode()), (0, ""))
                self.assertRegex(text, rf"NAME\s+{re.escape(name)}\s+-\s")
                for option in ("--help", "--version"):
                    self.assertIn(option, text)
        text = run(["man", "-l", page], env=dict(os.environ, MANWIDTH="200", MAN_KEEP_FORMATTING="", LC_ALL="C.UTF-8"))
        for log in ("log.txt", "log.1.txt"):
            self.assertIn(f"$XDG_STATE_HOME/veloro/{log}", text)
        self.assertRegex(text, r"\nBUGS\n\s+Report\s+faults\s+to\s+the\s+Veloro\s+service[^\n]*reportbug\s+veloro")

    def test_fault_reports_go_to_the_service_with_the_programs_facts(self):
        control = (self.root / "usr/share/bug/veloro/control").read_text()
        # reportbug writes to submit@ the host that Send-To names: the service's, not Debian's.
        self.assertEqual(control, "Send-To: bugs.veloro.example\n")
        script = self.root / "usr/share/bug/veloro/script"
        self.assertEqual(self.entries["usr/share/bug/veloro/script"][:2], ("-rwxr-xr-x", "root/root"))

        home = Path(tempfile.mkdtemp(prefix=f"veloro-e2e-{os.getpid()}-home-"))
        self.addCleanup(shutil.rmtree, home, ignore_errors=True)
        logs = home / ".local/state/veloro"
        logs.mkdir(parents=True)
        (logs / "log.1.txt").write_text("".join(f"earlier run {n}\n" for n in range(1, 6)))
        (logs / "log.txt").write_text("".join(f"this run {n}\n" for n in range(1, 101)))
        env = {"HOME": str(home), "PATH": os.environ["PATH"], "XDG_CURRENT_DESKTOP": "XFCE", "XDG_SESSION_TYPE": "x11"}
        # reportbug reads what the script writes to its file descriptor 3.
        report_file = home / "report"
        done = run(["sh", "-c", '"$0" 3>"$1"', script, report_file], env=env, check=False)
        self.assertEqual((done.returncode, done.stdout, done.stderr), (0, b"", b""))
        report = report_file.read_text()
        self.assertTrue(report.startswith(f"veloro {VERSION}\n"), report)
        self.assertIn("Desktop: XFCE (session x11", report)
        for package in ("libqt6core6", "libqt6webenginecore6"):
            self.assertIn(f"{package}: {run(['dpkg-query', '-W', '-f', '${Version}', package])}\n", report)
        self.assertIn("earlier run 1\nearlier run 2\n", report)
        self.assertIn("this run 61\n", report)
        self.assertIn("this run 100\n", report)
        self.assertNotIn("this run 60\n", report, "the last lines alone")
        self.assertEqual(run([script], env=env), report, "run by hand, the same on standard output")

    def test_update_helper_and_its_polkit_action(self):
        policy = ElementTree.parse(self.root / POLICY).getroot()
        action = policy.find("action")
        self.assertEqual(action.get("id"), ACTION)
        annotations = {a.get("key"): a.text for a in action.findall("annotate")}
        self.assertEqual(annotations, {"org.freedesktop.policykit.exec.path": f"/{HELPER}"})
        messages = {m.get(LANG): m.text for m in action.findall("message")}
        self.assertEqual(sorted(messages, key=str), sorted([None, "zh_CN", "zh_TW"], key=str))
        self.assertTrue(all(messages.values()))
        self.assertEqual(action.findtext("defaults/allow_active"), "auth_admin_keep")
        self.assertEqual(self.entries[POLICY][:2], ("-rw-r--r--", "root/root"))
        self.assertEqual(self.entries[HELPER][:2], ("-rwxr-xr-x", "root/root"), "root's, written by no one else")
        updater = (self.root / PROGRAM_FOLDER / "Update").read_bytes()
        self.assertIn(f"/{HELPER}".encode("utf-16-le"), updater, "the updater runs the installed helper")

    def test_update_helper_refuses_every_other_argument(self):
        # Refused before anything runs: an accepted call would refresh apt's lists.
        for arguments in ([], ["other"], ["veloro", "other"], ["Veloro"], ["veloro;id"], ["--help"], ["veloro "]):
            with self.subTest(arguments=arguments):
                done = run(["sh", self.root / HELPER, *arguments], check=False, timeout=60)
                self.assertEqual(done.returncode, 2)
                self.assertEqual(done.stdout, b"")
                self.assertIn(b"usage: veloro-update-helper veloro", done.stderr)


class PublishingTest(unittest.TestCase):
    """scripts/package and scripts/repo never publish a secret key; a repository's signature holds for a time."""

    @classmethod
    def setUpClass(cls):
        cls.folder = Path(tempfile.mkdtemp(prefix=f"veloro-e2e-{os.getpid()}-publish-"))
        cls.addClassCleanup(shutil.rmtree, cls.folder, ignore_errors=True)
        cls.key = Gpg(cls.folder, "operator")
        cls.addClassCleanup(cls.key.close)

    def small_package(self, name, keyring=None):
        """A small package of its own, holding keyring as its repository key: what scripts/repo checks."""
        tree = Path(tempfile.mkdtemp(prefix="tree-", dir=self.folder))
        (tree / "DEBIAN").mkdir()
        (tree / "DEBIAN/control").write_text(f"Package: veloro\nVersion: {name}\nArchitecture: all\n"
                                             "Maintainer: Test <test@veloro.example>\nDescription: test\n")
        if keyring is not None:
            (tree / "etc/apt/keyrings").mkdir(parents=True)
            shutil.copy(keyring, tree / "etc/apt/keyrings/veloro-archive-keyring.gpg")
        deb = Path(tempfile.mkdtemp(prefix="deb-", dir=self.folder)) / f"veloro_{name}_all.deb"
        run(["dpkg-deb", "--root-owner-group", "--build", tree, deb])
        return deb

    def repo(self, *arguments):
        return run([SOURCE_TREE / "scripts/repo", "--key", self.key.secret, *arguments], check=False, timeout=120)

    def test_package_refuses_a_secret_key_file(self):
        # The armoured one named as a caller in its folder names it: relative to where the caller stands.
        armoured = self.key.armoured_secret
        for secret, named in ((self.key.secret, self.key.secret), (armoured, armoured.name)):
            with self.subTest(secret.name):
                build = self.folder / f"build-{secret.name}"
                done = run([SOURCE_TREE / "scripts/package", "--package-only", "--build-folder", build.name,
                            "--repository", REPOSITORY, "--key", named], check=False, timeout=600, cwd=self.folder)
                self.assertEqual(done.returncode, 1, done.stderr.decode(errors="replace"))
                self.assertIn("holds a secret key", done.stderr.decode())
                self.assertFalse((build / "source").exists(), "refused before anything was built")
                self.assertFalse(list(build.rglob("repository-key")), "the secret key was not copied")

    def test_repo_refuses_a_package_that_holds_a_secret_key(self):
        repository = self.folder / "repository-refused"
        good = self.small_package("1.0.1.1", self.key.public)
        bad = self.small_package("1.0.1.2", self.key.secret)
        done = self.repo(repository, good, bad)
        self.assertEqual(done.returncode, 1)
        self.assertIn(f"{bad} holds a secret key", done.stderr.decode())
        self.assertFalse(list(repository.rglob("*.deb")), "nothing reached the pool")

    def release(self, repository):
        return dict(re.findall(r"^([A-Za-z-]+): (.*)$", (repository / "dists/stable/Release").read_text(), re.M))

    def verify(self, repository):
        keyring = self.folder / "operator.gpg"
        shutil.copy(self.key.public, keyring)
        suite = repository / "dists/stable"
        run(["gpgv", "--keyring", keyring, suite / "InRelease"])
        run(["gpgv", "--keyring", keyring, suite / "Release.gpg", suite / "Release"])

    def test_release_is_valid_for_the_days_given_and_resigning_renews_it(self):
        package = self.small_package("1.0.2.1", self.key.public)
        for days in (30, 3):
            with self.subTest(days=days):
                repository = self.folder / f"repository-{days}"
                arguments = [] if days == 30 else ["--valid-for", str(days)]  # 30 days unless told otherwise
                done = self.repo(*arguments, repository, package)
                self.assertEqual(done.returncode, 0, done.stderr.decode(errors="replace"))
                release = self.release(repository)
                date = email.utils.parsedate_to_datetime(release["Date"])
                valid_until = email.utils.parsedate_to_datetime(release["Valid-Until"])
                self.assertAlmostEqual((valid_until - date).total_seconds(), days * 86400, delta=120)
                self.verify(repository)

        repository = self.folder / "repository-3"
        before = self.release(repository)["Valid-Until"]
        time.sleep(1.1)  # Release's dates count whole seconds: a re-signing a second later has a later date
        done = self.repo("--valid-for", "3", "--resign", repository)
        self.assertEqual(done.returncode, 0, done.stderr.decode(errors="replace"))
        after = self.release(repository)
        self.assertGreater(email.utils.parsedate_to_datetime(after["Valid-Until"]),
                           email.utils.parsedate_to_datetime(before))
        self.assertIn(package.name, (repository / "dists/stable/main/binary-all/Packages").read_text())
        self.verify(repository)

        done = self.repo("--valid-for", "0", "--resign", repository)
        self.assertEqual(done.returncode, 0, done.stderr.decode(errors="replace"))
        self.assertNotIn("Valid-Until", self.release(repository), "0 days: no limit")

    def test_repo_refuses_bad_days_and_an_empty_pool_to_resign(self):
        for arguments in (["--valid-for", "-1"], ["--valid-for", "soon"], ["--valid-for", "99999"]):
            with self.subTest(arguments=arguments):
                done = self.repo(*arguments, self.folder / "repository-bad", self.small_package("1.0.3.1"))
                self.assertEqual(done.returncode, 2)
        done = self.repo("--resign", self.folder / "repository-empty")
        self.assertEqual(done.returncode, 1)
        self.assertIn("no package", done.stderr.decode())


class InstalledProgramTest(MainWindowChecks, ShellTestCase):
    pages = PAGES
    session_bus = True  # never one that D-Bus would start for the program on its own, and leave behind

    def test_installed_read_only_program_keeps_its_settings_in_the_users_folder(self):
        _, package, _, _ = built()
        root = unpack(package, self.folder.root / "installed")
        self.addCleanup(lambda: run(["chmod", "-R", "u+w", root]))  # so that the test's folder can go
        program = root / PROGRAM_FOLDER
        # The program folder's Service.ini names /etc/veloro/Service.ini, which is the machine's: the unpacked
        # tree's own conffile takes the link's place.
        (program / "Service.ini").unlink()
        shutil.copy(root / "etc/veloro/Service.ini", program / "Service.ini")
        shipped = (program / "Config.ini").read_bytes()
        self.folder.app = program  # the harness points this folder
        self.folder.point_at(self.server.url)
        run(["chmod", "-R", "a-w", root])
        user = None
        if os.geteuid() == 0:
            # Root writes through any permission: the program runs as a user without rights instead.
            user = NOBODY
            self.folder.root.chmod(0o755)
            (self.folder.calls_log).chmod(0o666)
            run(["chown", "-R", f"{NOBODY[0]}:{NOBODY[1]}", self.folder.home])
        else:
            self.assertFalse(os.access(program, os.W_OK), "the program folder is still writable")

        # Started as the menu and the PATH start it, through the package's own link.
        # The package's share folder first, as if installed: its icon theme.
        self.folder.app = root / "usr/bin"
        # A user in the locale of the shipped language: the user's Config.ini, made now, takes the locale's.
        shell = self.start_shell(user=user, env={"XDG_DATA_DIRS": f"{root / 'usr/share'}:/usr/share",
                                                 "LANG": "zh_CN.UTF-8"})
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
        # Desktops on X11 match a window to its launcher by the window's class.
        launcher = dict(line.split("=", 1) for line in (root / LAUNCHER).read_text("utf-8").splitlines() if "=" in line)
        xprop = run(["xprop", "-display", self.display.name, "-id", window, "WM_CLASS"])
        self.assertEqual(re.findall(r'"([^"]*)"', xprop)[1:], [launcher["StartupWMClass"]], xprop)

        # The window carries the theme's icon for the task bar and Alt+Tab, up to 128 px: every size up to 512
        # would be more than one X request, and the window would get none.
        sizes = x11.icon_sizes(self.display.name, window)
        self.assertIsNotNone(sizes, "_NET_WM_ICON on the main window")
        # The theme may answer a size with its nearest one (22 px for 24): the smallest and the largest tell.
        self.assertEqual((min(sizes), max(sizes)), ((16, 16), (128, 128)), sizes)
        self.close_and_expect_exit(shell, window)


class ProgramFolderIconTest(MainWindowChecks, ShellTestCase):
    pages = PAGES
    session_bus = True

    def test_without_the_icon_theme_the_window_carries_the_program_folders_icon(self):
        # A build folder or a copied one, on a machine where no icon theme has the program's icon.
        no_theme = self.folder.root / "no-theme"
        no_theme.mkdir()
        shell = self.start_shell(env={"XDG_DATA_DIRS": str(no_theme)})
        window = self.assert_main_window_shown(shell)
        sizes = wait_until(lambda: x11.icon_sizes(self.display.name, window), 10, "_NET_WM_ICON on the main window")
        self.assertEqual(sorted(set(sizes)), [(s, s) for s in (16, 24, 32, 48, 64)], "Icon/TrayLOGO.ico's sizes")
        self.close_and_expect_exit(shell, window)


if __name__ == "__main__":
    unittest.main()
