"""A download of the application centre as a user expects it: saved into the download folder of the user's home,
never overwriting a file there, never opened or run, with a notice saying where it went."""

import stat

from browsing import ColumnCase
from harness import wait_until

DOWNLOAD_BUTTON = (865, 53)   # in the application centre's header, inside the application window
FILE = "VeloroPlayerSetup.exe"
NOTICE = "下载 Download"


class DownloadTest(ColumnCase):
    def test_the_installer_is_saved_in_the_download_folder_and_never_run(self):
        content = self.server.page("/downloads/" + FILE)[1]
        shell, main = self.start_on_start_page()
        window = self.open_column(shell, main, 3, "应用中心")
        folder = self.folder.home / "Downloads"

        shell.click(window, *DOWNLOAD_BUTTON)
        saved = folder / FILE
        wait_until(lambda: saved.is_file() and saved.read_bytes() == content, 30, "the installer in ~/Downloads",
                   detail=lambda: sorted(p.name for p in folder.iterdir()) if folder.exists() else "no folder")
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
