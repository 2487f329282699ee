"""A change of language on the Settings page and Apply restart the program: a new process comes up with its main
window in the new language, and the old process is gone."""

import contextlib
import os
import signal
from pathlib import Path

from dialogs import APPLY, BOXES, DialogTestCase, middle
from harness import DEFAULT_CONFIG, Shell, wait_until

COLUMNS = (100, 2, 350, 26)  # the title bar strip that holds the five column labels
ENGLISH_NAME = "Veloro"     # Name in the shipped English.db
CHINESE_NAME = "维洛影音"


def _state(pid):
    try:
        stat = Path(f"/proc/{pid}/stat").read_text()
    except OSError:
        return None
    return stat[stat.rindex(")") + 2:].split()[0]


def alive(pid):
    return _state(pid) not in (None, "Z", "X")


class RestartedShell(Shell):
    """The run that the program started itself: not a child of the test, found by its window's _NET_WM_PID."""

    def __init__(self, display, folder, pid):
        super().__init__(display, folder)
        self._pid = pid

    @property
    def pid(self):
        return self._pid

    def running(self):
        return alive(self._pid)

    def stop(self):
        with contextlib.suppress(ProcessLookupError):
            os.killpg(os.getpgid(self._pid), signal.SIGKILL)
        with contextlib.suppress(ProcessLookupError):
            os.kill(self._pid, signal.SIGKILL)
        wait_until(lambda: not self.running() and not self.processes(), 20,
                   f"the restarted veloro (pid {self._pid}) and its helpers to end")


class LanguageRestartTest(DialogTestCase):
    config = dict(DEFAULT_CONFIG, Language="1")

    def columns_picture(self, shell, window):
        shot = shell.screenshot("columns", window)
        x0, y0, w, h = COLUMNS
        return [shot.pixel(x, y) for y in range(y0, y0 + h) for x in range(x0, x0 + w)]

    def programs_of_this_folder(self):
        """Every live process running this test's copy of the program."""
        found = []
        for entry in os.listdir("/proc"):
            if entry.isdigit():
                with contextlib.suppress(OSError):
                    if os.readlink(f"/proc/{entry}/exe") == str(self.folder.executable) and alive(int(entry)):
                        found.append(int(entry))
        return found

    def end_leftover_programs(self):
        for pid in self.programs_of_this_folder():
            with contextlib.suppress(ProcessLookupError):
                os.killpg(os.getpgid(pid), signal.SIGKILL)

    def test_a_language_change_and_apply_restart_the_program_in_the_new_language(self):
        self.addCleanup(self.end_leftover_programs)
        # How a start in English looks, for comparison.
        self.folder.write_config(dict(self.config, Language="3"))
        reference = self.start_shell()
        english_main = self.wait_for_main_window(reference)
        self.assertEqual(self.display.window_name(english_main), ENGLISH_NAME)
        english_columns = self.columns_picture(reference, english_main)
        self.close_and_expect_exit(reference, english_main)

        self.folder.write_config(dict(self.config, Language="1", Tray="1"))
        shell, main = self.start()
        self.assertEqual(self.display.window_name(main), CHINESE_NAME)
        self.assertNotEqual(self.columns_picture(shell, main), english_columns, "the Chinese columns look different")
        page = self.open_settings(shell, main)
        shell.click(page, *middle(BOXES["英语"]))
        self.wait_stored("Language", "3")
        shell.click(page, *middle(BOXES["始终置顶4"]))
        shell.click(page, *middle(APPLY))

        self.assertEqual(shell.wait_exit(timeout=30), 0, "the old process ends with 0")
        wait_until(lambda: not shell.processes(), 20, "the old process's helpers to end",
                   detail=lambda: f"still running: {shell.processes()}")
        stored = self.folder.read_config()
        self.assertEqual((stored.get("Language"), stored.get("Tray")), ("3", "2"), "the settings were stored first")
        window = wait_until(lambda: self.display.windows(name=ENGLISH_NAME), 30, "a main window in English")[0]
        pid = self.display.property(window, "_NET_WM_PID")[0]
        restarted = RestartedShell(self.display, self.folder, pid)
        self.addCleanup(restarted.stop)
        self.assertNotEqual(pid, shell.pid)
        self.assertEqual(self.programs_of_this_folder(), [pid], "one program runs: the new one")
        new_main = self.wait_for_main_window(restarted)
        self.assertEqual(self.display.window_name(new_main), ENGLISH_NAME)
        self.assertEqual(restarted.windows(), [new_main], "the new run shows its main window alone")
        self.assertEqual(self.columns_picture(restarted, new_main), english_columns,
                         "the new run's columns are those of a start in English")
        self.assertEqual(self.folder.started("veloro"), [], "the program itself was started, not a stand-in")


if __name__ == "__main__":
    import unittest
    unittest.main()
