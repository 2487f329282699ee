"""The program's warnings are kept for a fault report in a log file of the user's state folder, the last run's
beside the current one, while standard error says what it always said."""

import socket
import stat

from harness import START_SWITCH_PAGE, MainWindowChecks, ShellTestCase, wait_until


def closed_port():
    with socket.create_server(("127.0.0.1", 0)) as s:
        return s.getsockname()[1]


class RunLogTest(MainWindowChecks, ShellTestCase):
    session_bus = True

    def default_folder(self):
        return self.folder.home / ".local/state/veloro"

    def start_against_a_closed_port(self, env=None):
        """A run whose steering fetches fail: (the run, its main window, the warning its start-up switch gave)."""
        port = closed_port()
        self.folder.point_at(f"http://127.0.0.1:{port}/")
        shell = self.start_shell(env=env)
        window = self.wait_for_main_window(shell)
        warning = f"veloro.fetch: http://127.0.0.1:{port}{START_SWITCH_PAGE} failed after "
        wait_until(lambda: warning in shell.output(), 20, "the failed fetch on standard error", detail=shell.output)
        return shell, window, warning

    def test_a_failed_fetch_lands_in_the_log_and_the_next_run_keeps_it_beside_its_own(self):
        state = self.folder.home / "state-home"
        folder = state / "veloro"
        log, last = folder / "log.txt", folder / "log.1.txt"
        warnings = []
        for _ in range(2):
            shell, window, warning = self.start_against_a_closed_port(env={"XDG_STATE_HOME": str(state)})
            wait_until(lambda: log.is_file() and warning in log.read_text(), 20, f"the warning in {log}",
                       detail=lambda: log.read_text() if log.exists() else "no file")
            self.close_and_expect_exit(shell, window)
            warnings.append(warning)
        first, second = warnings
        self.assertIn(second, log.read_text())
        self.assertNotIn(first, log.read_text())
        self.assertIn(first, last.read_text(), "the first run's log beside the second's")
        self.assertNotIn(second, last.read_text())
        self.assertEqual(sorted(p.name for p in folder.iterdir()), ["log.1.txt", "log.txt"])
        self.assertFalse(self.default_folder().exists(), "only where XDG_STATE_HOME says")
        for line in log.read_text().splitlines():
            self.assertRegex(line, r"^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3}Z veloro\.\w+: ")

    def test_a_second_start_leaves_the_running_copys_log_alone(self):
        shell, window, warning = self.start_against_a_closed_port()
        log = self.default_folder() / "log.txt"
        wait_until(lambda: log.is_file() and warning in log.read_text(), 20, f"the warning in {log}")
        self.assertEqual(stat.S_IMODE(log.stat().st_mode), 0o600, "the user's alone")
        second = self.start_shell()
        self.assertEqual(second.wait_exit(timeout=30), 0, "the second start hands over and ends")
        self.assertIn(warning, log.read_text())
        self.assertFalse((self.default_folder() / "log.1.txt").exists(), "the running copy's log was not moved")
        self.close_and_expect_exit(shell, window)

    def test_a_state_folder_that_cannot_be_written_costs_nothing(self):
        blocked = self.folder.home / "blocked"
        blocked.write_text("a file where the state folder should be")
        shell, window, _ = self.start_against_a_closed_port(env={"XDG_STATE_HOME": str(blocked)})
        self.assertEqual(blocked.read_text(), "a file where the state folder should be")
        self.close_and_expect_exit(shell, window)


if __name__ == "__main__":
    import unittest
    unittest.main()
