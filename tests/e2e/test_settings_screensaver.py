"""Apply on the Settings page with the screen-saver box ticked turns the X server's screen saver off; unticked,
it turns it back on with the server's own time-out."""

import re
import shutil
import subprocess

from dialogs import APPLY, BOXES, CANCEL, DialogTestCase, middle
from harness import wait_until


class ScreenSaverTest(DialogTestCase):

    def screen_saver_timeout(self):
        """The X server's screen-saver time-out in seconds, as `xset q` reports it (0: off)."""
        xset = shutil.which("xset")
        self.assertIsNotNone(xset, "xset (x11-xserver-utils) is needed")
        done = subprocess.run([xset, "-display", self.display.name, "q"], capture_output=True, text=True, timeout=30)
        match = re.search(r"timeout:\s+(\d+)", done.stdout)
        self.assertIsNotNone(match, f"xset q says: {done.stdout}{done.stderr}")
        return int(match.group(1))

    def test_apply_turns_the_screen_saver_off_and_on(self):
        default = self.screen_saver_timeout()
        self.assertGreater(default, 0, "the display starts with its screen saver on")
        shell, main = self.start()
        page = self.open_settings(shell, main)
        shell.click(page, *middle(BOXES["屏保选择"]))
        shell.click(page, *middle(APPLY))
        wait_until(lambda: self.screen_saver_timeout() == 0, 10, "the screen saver to be off",
                   detail=lambda: f"time-out {self.screen_saver_timeout()}")
        self.wait_stored("Screen", "1")

        shell.click(page, *middle(BOXES["屏保选择"]))
        shell.click(page, *middle(APPLY))
        wait_until(lambda: self.screen_saver_timeout() == default, 10, "the screen saver to be on again",
                   detail=lambda: f"time-out {self.screen_saver_timeout()}")
        self.wait_stored("Screen", "0")

        shell.click(page, *middle(CANCEL))
        wait_until(lambda: not shell.windows(name=self.settings_title("1")), 10, "Cancel to close the page")
        self.close_and_expect_exit(shell, main)


if __name__ == "__main__":
    import unittest
    unittest.main()
