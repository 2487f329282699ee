"""A download of the application centre as a user expects it: saved into the download folder of the user's home,
never overwriting a file there, never opened or run, with a notice saying where it went: through the desktop's
notification daemon, whose action opens the folder, or, with no session bus, in the screen's corner."""

import os
import stat
import subprocess

from browsing import ColumnCase
from harness import wait_until
from notifications import NotificationRecord

DOWNLOAD_BUTTON = (865, 53)   # in the application centre's header, inside the application window
FILE = "VeloroPlayerSetup.exe"
NOTICE = "下载 Download"


class DownloadCase(ColumnCase):
    def download_installer(self):
        """Downloads the installer in the application centre; returns the shell, the window and the saved file."""
        content = self.server.page("/downloads/" + FILE)[1]
        shell, main = self.start_on_start_page()
        window = self.open_column(shell, main, 3, "应用中心")
        folder = self.folder.home / "Downloads"
        shell.click(window, *DOWNLOAD_BUTTON)
        saved = folder / FILE
        wait_until(lambda: saved.is_file() and saved.read_bytes() == content, 30, "the installer in ~/Downloads",
                   detail=lambda: sorted(p.name for p in folder.iterdir()) if folder.exists() else "no folder")
        return shell, window, saved


class DownloadTest(DownloadCase):
    def test_the_installer_is_saved_in_the_download_folder_and_never_run(self):
        shell, window, saved = self.download_installer()
        content, folder = saved.read_bytes(), saved.parent
        shell.wait_for_window(name=NOTICE)
        shell.screenshot("notice")
        self.assertIn(window, shell.windows(), "the notice leaves the window in view")

        shell.click(window, *DOWNLOAD_BUTTON)
        again = folder / "VeloroPlayerSetup (1).exe"
        wait_until(lambda: again.is_file() and again.read_bytes() == content, 30, "the second download beside the first",
                   detail=lambda: sorted(p.name for p in folder.iterdir()))
        self.assertEqual(saved.read_bytes(), content)
        for file in (saved, again):
            self.assertFalse(file.stat().st_mode & (stat.S_IXUSR | stat.S_IXGRP | stat.S_IXOTH), f"{file} executable")
        self.assertEqual(self.folder.calls(), [], "nothing opened or started")


class RecordedNotifications:
    """dunst on the test's session bus, recording every notification it shows."""

    session_bus = True

    def setUp(self):
        super().setUp()
        self.dunst = NotificationRecord(self)

    def notifications(self):
        return self.dunst.shown()


class DesktopNotificationTest(RecordedNotifications, DownloadCase):
    def test_the_notice_goes_through_the_daemon_and_its_action_opens_the_folder(self):
        shell, _window, saved = self.download_installer()
        expected = ("veloro", "下载完成 Download complete", f"已保存到 Saved to:\n{saved}")
        wait_until(lambda: self.notifications() == [expected], 30, "dunst to show the notice",
                   detail=self.notifications)
        self.assertEqual(shell.windows(name=NOTICE), [], "no corner notice besides the desktop's")
        self.assertEqual(self.folder.calls(), [], "nothing opened before the user asks")

        subprocess.run(["dunstctl", "action", "0"], env=self.bus.env(os.environ), check=True, timeout=30)
        wait_until(lambda: self.folder.opened_links() == [str(saved.parent)], 15, "the folder to reach xdg-open",
                   detail=self.folder.opened_links)


class NoNotificationServiceTest(DownloadCase):
    """A session bus where nothing owns org.freedesktop.Notifications, nor can be started for it."""

    session_bus = True
    bus_activation = False

    def test_the_notice_shows_in_the_corner(self):
        shell, window, _saved = self.download_installer()
        shell.wait_for_window(name=NOTICE)
        self.assertFalse(self.bus.has_owner("org.freedesktop.Notifications"))
