"""Settings that cannot be saved: a home the program may not write, and a full one. The run goes on with the
program folder's settings in memory, a warning on standard error names the file and the reason, the main
window's close button and options menu answer, and Settings' Confirm tells the user once that the choices last
only until the program ends."""

import os
import subprocess

from dialogs import BOXES, CONFIRM, DialogTestCase, middle
from faults import CLOSE_BUTTON, FaultChecks
from harness import DEFAULT_CONFIG, wait_for_start_page, wait_until
from notifications import NotificationRecord
from test_exit import choose_from_options_menu
from test_settings_restart import RestartedShell

ENGLISH_NAME = "Veloro"  # Name in the shipped English.db: the locale of the runs is C.UTF-8
CHINESE_NAME = "维洛影音"  # Name in "Chinese Simplified.db"
SETTINGS_ITEM = 1        # in the English options menu
SUMMARY = "Settings not saved"
LASTS = ": your choices last only until the program ends."
AS_ROOT = os.geteuid() == 0


def mount(test, source, target, *options):
    """A mount for the test's life. Root is stopped by a read-only or full file system, not by permission bits."""
    subprocess.run(["mount", *options, source, str(target)], check=True, timeout=30)
    test.addCleanup(subprocess.run, ["umount", "--lazy", str(target)], check=True, timeout=30)


def read_only(test, folder):
    """The folder as the user running the program cannot change it."""
    if AS_ROOT:
        mount(test, str(folder), folder, "--bind")
        subprocess.run(["mount", "-o", "remount,bind,ro", str(folder)], check=True, timeout=30)
    else:
        folder.chmod(0o555)
        test.addCleanup(folder.chmod, 0o755)


class UnsavedSettingsCase(FaultChecks, DialogTestCase):
    session_bus = True
    # Shipped as installed: the close button hides to the tray. The user's file is made from this one.
    config = dict(DEFAULT_CONFIG, Language="1", Tray="1")

    def setUp(self):
        super().setUp()
        self.dunst = NotificationRecord(self)
        self.user_config = self.folder.config_home / "veloro" / "Config.ini"
        read_only(self, self.folder.app)  # as a package installs it

    def start_as_user(self):
        shell = self.start_shell()
        window = self.wait_for_main_window(shell)
        wait_for_start_page(shell, window)
        self.assertEqual(self.display.window_name(window), ENGLISH_NAME)
        return shell, window

    def assert_one_warning(self, shell, reason):
        expected = f"veloro.config: {self.user_config} cannot be written ({reason})"
        wait_until(lambda: expected in shell.output(), 20, "the warning that names the file",
                   detail=shell.output)
        self.assertEqual([line for line in shell.output().splitlines() if "veloro.config" in line],
                         [expected + ": the settings of this run are kept until it ends"])

    def confirm(self, shell, window, *boxes):
        """Ticks or clears the boxes on the Settings page, then Confirm."""
        choose_from_options_menu(shell, window, SETTINGS_ITEM)
        page = self.wait_for_page(shell, self.settings_title("3"))
        for box in boxes:
            shell.click(page, *middle(BOXES[box]))
        shell.click(page, *middle(CONFIRM))
        wait_until(lambda: not shell.windows(name=self.settings_title("3")), 10, "Confirm to close the page")

    def assert_close_button_ends_the_run(self, shell, window):
        """The choice kept in memory counts: the close button now ends the program."""
        x, y, w, h = CLOSE_BUTTON
        shell.click(window, x + w // 2, y + h // 2)
        self.assertEqual(shell.wait_exit(timeout=30), 0)


class ReadOnlyHomeTest(UnsavedSettingsCase):

    def test_the_run_works_in_memory_and_confirm_tells_the_user_once(self):
        for folder in (self.folder.config_home, self.folder.data_home, self.folder.cache_home):
            read_only(self, folder)
        shell, window = self.start_as_user()
        self.assert_repaints_on_hover(shell, window)
        reason = "Read-only file system" if AS_ROOT else "Permission denied"
        self.assert_one_warning(shell, reason)

        # The close button ends the program from now on; automatic start at logon.
        self.confirm(shell, window, "开机启动", "始终置顶4")
        self.dunst.wait_for([("veloro", SUMMARY, f"{self.user_config} cannot be written{LASTS}")])
        self.confirm(shell, window)  # told once in the run: a second Confirm adds nothing
        self.assert_close_button_ends_the_run(shell, window)
        self.assertEqual(len(self.dunst.shown()), 1, self.dunst.shown())
        self.assertFalse((self.folder.config_home / "veloro").exists())
        self.assertFalse((self.folder.config_home / "autostart").exists())


    def test_a_language_change_restarts_the_program_in_the_new_language(self):
        for folder in (self.folder.config_home, self.folder.data_home, self.folder.cache_home):
            read_only(self, folder)
        shell, window = self.start_as_user()
        choose_from_options_menu(shell, window, SETTINGS_ITEM)
        page = self.wait_for_page(shell, self.settings_title("3"))
        shell.click(page, *middle(BOXES["简体"]))
        shell.click(page, *middle(CONFIRM))
        self.assertEqual(shell.wait_exit(timeout=30), 0, "the old process ends with 0")
        found = wait_until(lambda: self.display.windows(name=CHINESE_NAME), 30, "a main window in Simplified Chinese")
        restarted = RestartedShell(self.display, self.folder, self.display.property(found[0], "_NET_WM_PID")[0])
        self.addCleanup(restarted.stop)
        new_main = self.wait_for_main_window(restarted)
        self.assertEqual(self.display.window_name(new_main), CHINESE_NAME)
        # The new copy writes where the old one did, and warns again; it tells the user, in the new language, what
        # the old one ended too soon to tell.
        wait_until(lambda: "the run before this one could not write it" in shell.output(), 20,
                   "the new copy's warning", detail=shell.output)
        self.dunst.wait_for([("veloro", "设置未能保存", f"无法写入 {self.user_config}，所做的设置只保留到程序退出。")])
        self.assertFalse((self.folder.config_home / "veloro").exists())


class FullHomeTest(UnsavedSettingsCase):
    """The user's configuration folder on a small file system that is full."""

    def setUp(self):
        super().setUp()
        if not AS_ROOT:
            self.skipTest("a file system of the test's own needs root")
        mount(self, "veloro-full-home", self.folder.config_home, "-t", "tmpfs", "-o", "size=64k,mode=0755")

    def fill(self):
        """Fills the file system up to its last byte."""
        with open(self.folder.config_home / "filler", "wb", buffering=0) as filler:
            try:
                while True:
                    filler.write(b"\0" * 4096)
            except OSError:
                pass

    def test_a_file_that_cannot_be_rewritten_keeps_its_values_and_confirm_tells_the_user_once(self):
        self.user_config.parent.mkdir()
        # Left by an earlier run: English, the close button hides to the tray, no markers yet.
        content = b"[Config]\nLanguage=3\nTray=1\nStart=0\nScreen=0\nRendering=3\n"
        self.user_config.write_bytes(content)
        self.fill()
        shell, window = self.start_as_user()
        self.assert_repaints_on_hover(shell, window)
        self.assert_one_warning(shell, "No space left on device")

        self.confirm(shell, window, "开机启动", "始终置顶4")
        self.dunst.wait_for([("veloro", SUMMARY, f"{self.user_config} cannot be written{LASTS}")])
        self.assert_close_button_ends_the_run(shell, window)
        self.assertEqual(self.user_config.read_bytes(), content, "the file is whole, as it was")
        self.assertEqual(sorted(p.name for p in self.user_config.parent.iterdir()), ["Config.ini"])
        self.assertFalse((self.folder.config_home / "autostart").exists(), "no empty autostart folder left")

    def test_a_first_start_that_cannot_make_the_file_runs_on_the_shipped_settings(self):
        self.fill()
        shell, window = self.start_as_user()
        self.assert_one_warning(shell, "No space left on device")
        choose_from_options_menu(shell, window, SETTINGS_ITEM)
        self.wait_for_page(shell, self.settings_title("3"))
        self.assertFalse(self.user_config.exists())
        self.close_and_expect_exit(shell, window)


if __name__ == "__main__":
    import unittest
    unittest.main()
