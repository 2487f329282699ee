"""The updater for real: the server forces an upgrade, the installed shell starts Update, and apt upgrades the package
from a signed repository on loopback to the newer version, which starts; and when the repository cannot be reached,
its signature does not match or the folder is no package's, the user is told so and the old version starts again.

The two packages (two versions of one build tree) and their repositories are made once for the module. The tests that
install the package need root and put the machine back as it was: the package purged with its source entry and key,
apt's lists of the test repository removed."""

import os
import shutil
import subprocess
import tempfile
import unittest
from pathlib import Path

import x11
from signing import Gpg
from harness import ISOLATED_NETWORK, OFF, ON, ScenarioServer, ShellTestCase, no_session_bus, wait_until

SOURCE_TREE = Path(__file__).resolve().parents[2]
OLD, NEW = "1.0.1303.21", "1.0.1303.22"
# The shipped Service.ini points at 127.0.0.1:8731; the tests serve it inside their own network namespace, where no
# other test shares the loopback, and the repository beside it.
SERVICE_PORT, REPOSITORY_PORT = 8731, 8732
REPOSITORY = f"http://127.0.0.1:{REPOSITORY_PORT}/repo/"
INSTALLED = Path("/usr/lib/veloro")
SOURCE_ENTRY = Path("/etc/apt/sources.list.d/veloro.sources")
KEYRING = Path("/etc/apt/keyrings/veloro-archive-keyring.gpg")
APT_LISTS = Path("/var/lib/apt/lists")
APT_ARCHIVES = Path("/var/cache/apt/archives")
PACKAGE = "veloro"
ARCH = subprocess.run(["dpkg", "--print-architecture"], capture_output=True, text=True, timeout=30).stdout.strip()

START_PAGE = "<html><body style='margin:0;background:#1e90ff'></body></html>"
PAGES = {"/ads/ksqd.html": OFF, "/ads/namejt.html": "维洛影音", "/ads/zdylm1.html": ON, "/ads/zdylm2.html": ON,
         "/ads/wz1kg.html": OFF, "/ads/btkg.html": OFF, "/ads/ytkg.html": OFF, "/": START_PAGE,
         # The upgrade is forced on the older version alone.
         "/ads/qzsj.html": ON, f"/ads/{OLD}.html": ON, f"/ads/{NEW}.html": OFF}
PROGRAM_NAME = "维洛影音"
WARNING, UPDATER = "警告", "软件升级"
FAILED = "升级失败"
WEBSITE_TEXT = "新版本已在网站上发布"
WEBSITE = "https://www.veloro.example/download/"
NOBODY = (65534, 65534)

# A system bus of the test's own in a mount namespace of its own, with polkitd and packagekitd on it; polkit lets
# the user who runs the updater use PackageKit and the updater's own action (nothing else that pkexec could run), as
# an administrator's password would. Private there: /run/dbus,
# polkit's rules, and apt's sources, lists and caches (PackageKit refreshes every source, and the machine's own
# cannot be reached from the test's network; the machine's lists stay as they were). The packages installed
# are the machine's. $1 the bus configuration, $2 the rule, $3 "packagekit" to run packagekitd or "pkexec" for a
# desktop without it, then the updater's command.
USER_DESKTOP = r"""set -e
bus_config=$1 rule=$2 packagekit=$3; shift 3
entry=$(cat /etc/apt/sources.list.d/veloro.sources)
for private in /run/dbus /etc/polkit-1/rules.d /etc/apt/sources.list.d /var/lib/apt/lists /var/cache/apt \
               /var/lib/PackageKit; do
  mount -t tmpfs tmpfs "$private"
done
printf '%s\n' "$entry" > /etc/apt/sources.list.d/veloro.sources
install -d -o _apt -m 700 /var/lib/apt/lists/partial /var/cache/apt/archives/partial
cp "$rule" /etc/polkit-1/rules.d/50-veloro-test.rules
# The bus, polkitd and packagekitd end with this script (sh's jobs -p lists nothing inside $(...)), and stay in its
# process group, which the test's cleanup ends when the script itself does not.
dbus-daemon --config-file="$bus_config" --nofork --nopidfile &
daemons=$!
trap 'kill $daemons 2>/dev/null || true' EXIT
owned() {
  timeout 30 sh -c "until gdbus call --system --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
    --method org.freedesktop.DBus.NameHasOwner $1 2>/dev/null | grep -q true; do sleep 0.1; done"
}
owned org.freedesktop.DBus
/usr/lib/polkit-1/polkitd --no-debug &
daemons="$daemons $!"
owned org.freedesktop.PolicyKit1
if [ "$packagekit" = packagekit ]; then
  /usr/libexec/packagekitd &
  daemons="$daemons $!"
  owned org.freedesktop.PackageKit
fi
"$@"
"""
SYSTEM_BUS_CONFIG = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:path=/run/dbus/system_bus_socket</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <allow own="*"/>
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
  </policy>
  <includedir>/usr/share/dbus-1/system.d</includedir>
</busconfig>
"""
POLKIT_RULE = """polkit.addRule(function(action, subject) {
    if ((action.id.indexOf("org.freedesktop.packagekit.") == 0 || action.id == "example.veloro.Shell.update")
        && subject.user == "nobody") return polkit.Result.YES;
});
"""


def run(command, timeout=600, **kwargs):
    done = subprocess.run([str(c) for c in command], capture_output=True, timeout=timeout, **kwargs)
    if done.returncode != 0:
        raise AssertionError(f"{' '.join(map(str, command))} failed with {done.returncode}: "
                             f"{done.stdout.decode(errors='replace')}{done.stderr.decode(errors='replace')}")
    return done.stdout.decode()


def installed_version():
    done = subprocess.run(["dpkg-query", "-W", "-f=${db:Status-Status} ${Version}", PACKAGE], capture_output=True,
                          text=True, timeout=30)
    state, _, version = done.stdout.partition(" ")
    return version if done.returncode == 0 and state == "installed" else None


class Packages:
    """Two versions of the package, built with the test repository's address and key, and two repositories of them:
    one signed with that key, one with a stranger's."""

    def __init__(self, folder):
        self.folder = folder
        keys = {name: Gpg(folder, name) for name in ("operator", "stranger")}
        for key in keys.values():
            key.close()

        build = folder / "build"
        self.debs = {}
        for version in (OLD, NEW):  # one build tree: the second version rebuilds what names the version
            out = run([SOURCE_TREE / "scripts/package", "--version", version, "--repository", REPOSITORY,
                       "--key", keys["operator"].public, "--build-folder", build, "--package-only"], timeout=900)
            self.debs[version] = Path(out.strip().splitlines()[-1])
            if not self.debs[version].is_file():
                raise AssertionError(f"scripts/package printed {out!r}")
            keep = folder / self.debs[version].name
            shutil.copy2(self.debs[version], keep)
            self.debs[version] = keep
        self.repositories = {}
        for name in ("operator", "stranger"):
            self.repositories[name] = folder / f"repository-{name}"
            run([SOURCE_TREE / "scripts/repo", "--key", keys[name].secret, self.repositories[name],
                 self.debs[OLD], self.debs[NEW]], timeout=120)


_packages = None


def packages():
    global _packages
    if _packages is None:
        folder = Path(tempfile.mkdtemp(prefix=f"veloro-e2e-{os.getpid()}-update-"))
        unittest.addModuleCleanup(shutil.rmtree, folder, ignore_errors=True)
        _packages = Packages(folder)
    return _packages


class UpdaterChecks:
    pages = PAGES

    def updater_window(self):
        return wait_until(lambda: next(iter(self.display.windows(name=UPDATER)), None), 60,
                          f"the updater's window {UPDATER!r}")

    def own_processes(self):
        """This test's programs still alive, found by the home folder it gave them (the updater and the shells it
        starts leave the first shell's process group)."""
        mine = f"HOME={self.folder.home}".encode()
        found = []
        for entry in os.listdir("/proc"):
            if entry.isdigit():
                try:
                    if mine in Path("/proc", entry, "environ").read_bytes().split(b"\0"):
                        found.append(int(entry))
                except OSError:
                    pass
        return found

    def end_own_processes(self):
        for pid in self.own_processes():
            try:
                os.kill(pid, 9)
            except ProcessLookupError:
                pass
        wait_until(lambda: not self.own_processes(), 20, "this test's programs to end")

    def expect_old_version_starts_again(self, updater):
        """The user confirms the message; the version that is there starts (and, still forced, warns again)."""
        self.display.xdotool("key", "--window", str(updater), "Return")
        wait_until(lambda: not self.display.windows(name=UPDATER), 30, "the updater's window to close")
        wait_until(lambda: self.display.windows(name=WARNING), 60, "the old version's upgrade warning again")


@unittest.skipUnless(os.geteuid() == 0, "apt installs the package: root only")
class InstalledUpdateTest(UpdaterChecks, ShellTestCase):
    network = ISOLATED_NETWORK
    server_port = SERVICE_PORT

    def setUp(self):
        if installed_version() is not None or SOURCE_ENTRY.exists():
            self.skipTest(f"{PACKAGE} is installed on this machine: the test would replace it")
        self.packages = packages()
        super().setUp()
        self.addCleanup(self.put_machine_back)
        run(["apt-get", "install", "-y", "-q", self.packages.debs[OLD]], env=dict(os.environ, DEBIAN_FRONTEND="noninteractive"))
        self.assertEqual(installed_version(), OLD)
        self.folder.app = INSTALLED

    def put_machine_back(self):
        self.end_own_processes()
        # A plain removal keeps the source entry and its key together (both conffiles): a source left without its
        # key would make every later apt update fail.
        subprocess.run(["apt-get", "remove", "-y", "-q", PACKAGE], capture_output=True, timeout=300,
                       env=dict(os.environ, DEBIAN_FRONTEND="noninteractive"))
        left_by_removal = SOURCE_ENTRY.exists(), KEYRING.exists()
        subprocess.run(["apt-get", "purge", "-y", "-q", PACKAGE], capture_output=True, timeout=300,
                       env=dict(os.environ, DEBIAN_FRONTEND="noninteractive"))
        for listed in [*APT_LISTS.glob(f"127.0.0.1:{REPOSITORY_PORT}_*"),
                       *(APT_LISTS / "partial").glob(f"127.0.0.1:{REPOSITORY_PORT}_*"),
                       *APT_ARCHIVES.glob(f"{PACKAGE}_*.deb"), *(APT_ARCHIVES / "partial").glob(f"{PACKAGE}_*.deb")]:
            listed.unlink()
        self.assertIsNone(installed_version())
        self.assertEqual(left_by_removal, (True, True), "the removal keeps the source entry with its key")
        self.assertFalse(SOURCE_ENTRY.exists(), "the purge removes the source entry")
        self.assertFalse(KEYRING.exists(), "the purge removes the key")
        self.assertFalse(INSTALLED.exists(), "the program folder is gone")

    def serve_repository(self, name):
        repository = self.enterContext(ScenarioServer(namespace=self.namespace, port=REPOSITORY_PORT))
        for file in sorted(self.packages.repositories[name].rglob("*")):
            if file.is_file():
                relative = file.relative_to(self.packages.repositories[name]).as_posix()
                repository.set_page(f"/repo/{relative}", file.read_bytes())
        return repository

    def start_forced_shell(self):
        shell = self.start_shell()
        box = shell.wait_for_window(name=WARNING)
        shell.key("Return", window=box)
        self.assertEqual(shell.wait_exit(timeout=30), 0)
        return shell

    def test_package_installs_its_repository_and_key(self):
        entry = dict(line.split(": ", 1) for line in SOURCE_ENTRY.read_text().splitlines() if ": " in line)
        self.assertEqual(entry, {"Types": "deb", "URIs": REPOSITORY, "Suites": "stable", "Components": "main",
                                 "Signed-By": str(KEYRING)})
        self.assertEqual(KEYRING.read_bytes(), (self.packages.folder / "operator.public").read_bytes())
        self.assertTrue((INSTALLED / "Update").is_file())

    def test_polkit_knows_the_updaters_action_and_its_helper(self):
        # pkaction asks polkitd, which reads the actions the package installed, on a system bus of the test's own.
        root = self.folder.root
        (root / "system-bus.conf").write_text(SYSTEM_BUS_CONFIG)
        (root / "polkit.rules").write_text(POLKIT_RULE)
        out = run(["unshare", "--mount", "--propagation", "private", "sh", "-c", USER_DESKTOP, "sh",
                   root / "system-bus.conf", root / "polkit.rules", "none",
                   "pkaction", "--action-id", "example.veloro.Shell.update", "--verbose"], timeout=120)
        self.assertIn("org.freedesktop.policykit.exec.path -> /usr/lib/veloro/veloro-update-helper", out)
        self.assertIn("Authentication is required to upgrade Veloro", out)
        helper = INSTALLED / "veloro-update-helper"
        status = helper.stat()
        self.assertEqual((status.st_uid, status.st_gid, oct(status.st_mode & 0o7777)), (0, 0, "0o755"),
                         "root's, written by no one else")

    def test_forced_upgrade_installs_the_newer_version_and_starts_it(self):
        repository = self.serve_repository("operator")
        old_shell = self.start_forced_shell()
        updater = self.updater_window()
        # The progress window during the upgrade, kept with the test's screenshots, once it is drawn: its skin's
        # background and the bar.
        def drawn():
            shot = old_shell.screenshot("update-progress", updater)
            return shot if shot.pixel(276, 60)[:3] != (0, 0, 0) and shot.pixel(140, 210)[:3] != (0, 0, 0) else None

        shot = wait_until(drawn, 30, "the progress window drawn")
        self.assertEqual((shot.width, shot.height), (552, 352))

        wait_until(lambda: installed_version() == NEW, 240, f"apt to upgrade {PACKAGE} to {NEW}",
                   detail=lambda: old_shell.output()[-3000:])
        self.assertTrue([t for t in repository.targets() if t.endswith(f"/veloro_{NEW}_{ARCH}.deb")],
                        f"the newer package came from the repository: {repository.targets()}")
        wait_until(lambda: self.display.windows(name=PROGRAM_NAME), 60, "the newer version's main window",
                   detail=lambda: old_shell.output()[-3000:])
        # The window is up, named, while the steering answers still travel: its own upgrade check comes after.
        wait_until(lambda: self.server.count(f"/ads/{NEW}.html") >= 1, 30, "the newer version to check its own page")
        # The backdrop switch is asked for only once the upgrade check has let the start-up go on.
        wait_until(lambda: self.server.count("/ads/btkg.html") >= 1, 30, "the newer version's start-up to go on")
        self.assertEqual(self.display.windows(name=WARNING), [], "the newer version is not asked to upgrade")
        wait_until(lambda: not self.display.windows(name=UPDATER), 30, "the updater to end")

    def test_unreachable_repository_says_so_and_starts_the_old_version(self):
        shell = self.start_shell()
        box = shell.wait_for_window(name=WARNING)
        # Installed, every window of the program carries the icon theme's icon, in sizes that only the theme has.
        sizes = x11.icon_sizes(self.display.name, box)
        self.assertIsNotNone(sizes, "_NET_WM_ICON on the upgrade warning")
        self.assertIn((128, 128), sizes)
        shell.key("Return", window=box)
        self.assertEqual(shell.wait_exit(timeout=30), 0)
        updater = self.updater_window()
        wait_until(lambda: FAILED in shell.output(), 120, "the updater's failure message",
                   detail=lambda: shell.output()[-3000:])
        self.expect_old_version_starts_again(updater)
        self.assertEqual(installed_version(), OLD)

    def test_repository_signed_by_another_key_says_so_and_starts_the_old_version(self):
        repository = self.serve_repository("stranger")
        shell = self.start_forced_shell()
        updater = self.updater_window()
        wait_until(lambda: FAILED in shell.output(), 120, "the updater's failure message",
                   detail=lambda: shell.output()[-3000:])
        self.assertTrue([t for t in repository.targets() if "InRelease" in t], "apt asked the repository")
        self.assertFalse([t for t in repository.targets() if t.endswith(".deb")], "nothing unsigned was fetched")
        self.expect_old_version_starts_again(updater)
        self.assertEqual(installed_version(), OLD)


    def test_as_a_user_the_upgrade_goes_through_packagekit(self):
        self.upgrade_as_user("packagekit")

    def test_as_a_user_without_packagekit_the_upgrade_goes_through_pkexec(self):
        self.upgrade_as_user("pkexec")

    def upgrade_as_user(self, way):
        """The updater run by a user on a desktop with a system bus and polkit, and PackageKit or not."""
        repository = self.serve_repository("operator")
        # PackageKit refreshes nothing while the system seems offline: a default route into the namespace's
        # dead end makes it online, and still nothing beyond loopback answers.
        run(["ip", "-n", self.namespace.name, "route", "add", "default", "via", "10.255.0.2",
             "dev", self.namespace.UPLINK])
        root = self.folder.root
        (root / "system-bus.conf").write_text(SYSTEM_BUS_CONFIG)
        (root / "polkit.rules").write_text(POLKIT_RULE)
        root.chmod(0o755)
        for path in [self.folder.home, *self.folder.home.rglob("*")]:
            os.lchown(path, *NOBODY)
        # The user's Config.ini, made on this first start, takes the locale's language: the shipped one here.
        user_env = [f"DISPLAY={self.display.name}", f"HOME={self.folder.home}", "PATH=/usr/bin:/bin", "LANG=zh_CN.UTF-8",
                    "no_proxy=127.0.0.1", f"DBUS_SESSION_BUS_ADDRESS={no_session_bus(self.folder.root)}"]
        updater = ["setpriv", f"--reuid={NOBODY[0]}", f"--regid={NOBODY[1]}", "--clear-groups", "--",
                   "env", "-i", *user_env, INSTALLED / "Update"]
        command = self.namespace.command(["unshare", "--mount", "--propagation", "private", "sh", "-c",
                                          USER_DESKTOP, "sh", root / "system-bus.conf", root / "polkit.rules",
                                          way, *updater])
        with open(self.folder.output / "user-desktop.log", "wb") as log:
            desktop = subprocess.Popen([str(c) for c in command], stdout=log, stderr=subprocess.STDOUT,
                                       stdin=subprocess.DEVNULL, start_new_session=True)
        self.addCleanup(lambda: desktop.poll() is None and os.killpg(desktop.pid, 9))
        log_text = lambda: (self.folder.output / "user-desktop.log").read_text(errors="replace")[-3000:]

        self.updater_window()
        wait_until(lambda: desktop.poll() is not None, 240, "the updater to end", detail=log_text)
        self.assertEqual(desktop.returncode, 0, log_text())
        self.assertEqual(installed_version(), NEW)
        self.assertTrue([t for t in repository.targets() if t.endswith(f"/veloro_{NEW}_{ARCH}.deb")],
                        f"{way} fetched the newer package from the repository: {repository.targets()}")
        wait_until(lambda: self.display.windows(name=PROGRAM_NAME), 60, "the newer version's main window, as the user",
                   detail=log_text)


class FolderNotAPackageTest(UpdaterChecks, ShellTestCase):
    def setUp(self):
        super().setUp()
        self.addCleanup(self.end_own_processes)
        self.folder.point_at(self.server.url, website=WEBSITE)

    def test_sends_the_user_to_the_web_site_and_starts_the_version_there(self):
        shell = self.start_shell()
        box = shell.wait_for_window(name=WARNING)
        shell.key("Return", window=box)
        self.assertEqual(shell.wait_exit(timeout=30), 0)
        updater = self.updater_window()
        wait_until(lambda: WEBSITE_TEXT in shell.output(), 30, "the updater's message")
        self.assertIn(WEBSITE, shell.output())
        wait_until(lambda: self.folder.opened_links(), 30, "the web site opened in the browser")
        self.assertEqual(self.folder.opened_links(), [WEBSITE])
        self.expect_old_version_starts_again(updater)


if __name__ == "__main__":
    unittest.main()
