"""Apply on the Settings page with the screen-saver box ticked turns the X server's screen saver off; unticked,
it turns it back on with the server's own time-out. On a desktop whose screen-saver daemon owns
org.freedesktop.ScreenSaver (xscreensaver-systemd here), the program also holds an inhibit of it while the box is
ticked, from every start on, and gives it back with its cookie when the box is cleared and when it ends."""

import re
import shutil
import subprocess

from dialogs import APPLY, BOXES, CANCEL, DialogTestCase, middle
from harness import DEFAULT_CONFIG, ScreenSaverDaemon, wait_until


class XScreenSaverCase(DialogTestCase):

    def screen_saver_timeout(self):
        """The X server's screen-saver time-out in seconds, as `xset q` reports it (0: off)."""
        xset = shutil.which("xset")
        self.assertIsNotNone(xset, "xset (x11-xserver-utils) is needed")
        done = subprocess.run([xset, "-display", self.display.name, "q"], capture_output=True, text=True, timeout=30)
        match = re.search(r"timeout:\s+(\d+)", done.stdout)
        self.assertIsNotNone(match, f"xset q says: {done.stdout}{done.stderr}")
        return int(match.group(1))


class ScreenSaverTest(XScreenSaverCase):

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


class DesktopScreenSaverTest(XScreenSaverCase):
    session_bus = True
    config = dict(DEFAULT_CONFIG, Screen="1")

    def setUp(self):
        super().setUp()
        self.daemon = self.enterContext(ScreenSaverDaemon(self.bus, self.display))

    def wait_events(self, count, what):
        """The program's inhibits once the daemon has logged count of them, as (kind, cookie)."""
        events = lambda: [(kind, cookie) for kind, cookie, _reason in self.daemon.events("veloro")]
        return wait_until(lambda: len(events()) >= count and events(), 15, what, detail=self.daemon.log_tail)

    def test_the_daemon_is_inhibited_while_the_box_is_ticked(self):
        default = self.screen_saver_timeout()
        shell, main = self.start()
        [(kind, first)] = self.wait_events(1, "an inhibit from the start-up")
        self.assertEqual(kind, "inhibit")
        self.assertEqual(self.screen_saver_timeout(), 0, "the X server's saver is off too")

        page = self.open_settings(shell, main)
        shell.click(page, *middle(BOXES["屏保选择"]))
        shell.click(page, *middle(APPLY))
        events = self.wait_events(2, "Apply with the box cleared to give the inhibit back")
        self.assertEqual(events, [("inhibit", first), ("uninhibit", first)])
        self.wait_stored("Screen", "0")
        self.assertEqual(self.screen_saver_timeout(), default)

        shell.click(page, *middle(BOXES["屏保选择"]))
        shell.click(page, *middle(APPLY))
        events = self.wait_events(3, "Apply with the box ticked to inhibit again")
        self.assertEqual(events[2][0], "inhibit")
        again = events[2][1]
        self.wait_stored("Screen", "1")

        shell.click(page, *middle(CANCEL))
        wait_until(lambda: not shell.windows(name=self.settings_title("1")), 10, "Cancel to close the page")
        self.close_and_expect_exit(shell, main)
        events = self.wait_events(4, "the end of the program to give the inhibit back")
        self.assertEqual(events[3], ("uninhibit", again), "given back by the program, not dropped by the daemon")
        self.assertEqual(self.screen_saver_timeout(), default, "the X server's saver works again")


if __name__ == "__main__":
    import unittest
    unittest.main()
