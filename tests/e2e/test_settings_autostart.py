"""Apply on the Settings page with automatic start ticked puts the program's XDG autostart entry in place;
unticked, it takes it away."""

import shutil
import subprocess

from dialogs import APPLY, BOXES, CANCEL, DialogTestCase, middle
from harness import wait_until


class AutostartTest(DialogTestCase):

    def test_apply_creates_and_removes_the_autostart_entry(self):
        entry = self.folder.config_home / "autostart" / "veloro.desktop"
        shell, main = self.start()
        page = self.open_settings(shell, main)
        shell.click(page, *middle(BOXES["开机启动"]))
        shell.click(page, *middle(APPLY))
        wait_until(entry.exists, 10, f"the autostart entry {entry}")
        text = entry.read_text()
        self.assertIn("\nExec=\"" + str(self.folder.app / "veloro") + "\"\n", text)
        # The session skips an entry whose program has been removed.
        self.assertIn("\nTryExec=" + str(self.folder.app / "veloro") + "\n", text)
        self.assertIn("\nName=veloro\n", text)
        validator = shutil.which("desktop-file-validate")
        self.assertIsNotNone(validator, "desktop-file-validate (desktop-file-utils) is needed")
        checked = subprocess.run([validator, str(entry)], capture_output=True, text=True, timeout=30)
        self.assertEqual((checked.returncode, checked.stdout + checked.stderr), (0, ""))
        self.wait_stored("Start", "1")
        self.assertEqual(shell.windows(name=self.settings_title("1")), [page], "Apply leaves the page open")

        shell.click(page, *middle(BOXES["开机启动"]))
        shell.click(page, *middle(APPLY))
        wait_until(lambda: not entry.exists(), 10, "the autostart entry to go")
        self.wait_stored("Start", "0")
        self.assertEqual(list(entry.parent.iterdir()), [], "nothing else is left in the autostart folder")

        shell.click(page, *middle(CANCEL))
        wait_until(lambda: not shell.windows(name=self.settings_title("1")), 10, "Cancel to close the page")
        self.close_and_expect_exit(shell, main)


if __name__ == "__main__":
    import unittest
    unittest.main()
