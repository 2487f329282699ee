"""A drag on the main window's title bar moves the window: on bare X the window follows the pointer itself; under a
window manager the manager takes the drag, and so holds the window at the screen's edge as it holds its own
windows."""

import x11
from harness import LOCAL, OPENBOX, PLAIN_SPAN, START_PAGE, TITLE_BAR_ROW, MainWindowChecks, ShellTestCase, wait_until

MOVE_POINTER = "fleur"  # openbox's pointer while it moves a window


class WindowMoveCase(MainWindowChecks, ShellTestCase):
    pages = dict(LOCAL, **{"/": START_PAGE})

    def drag_title_bar(self, shell, window, by):
        start = shell.geometry(window)
        x, y = start.x + PLAIN_SPAN.start + 60, start.y + TITLE_BAR_ROW
        self.display.xdotool("mousemove", x, y, "mousedown", 1)
        if self.window_manager:
            # The window manager shows its move pointer once it holds the drag; moves before that are not its.
            wait_until(lambda: x11.pointer_shape(self.display.name)[0] == MOVE_POINTER, 10,
                       "the window manager to take the drag", detail=lambda: x11.pointer_shape(self.display.name)[0])
        for step in range(1, 6):
            self.display.xdotool("mousemove", x + by[0] * step // 5, y + by[1] * step // 5)
        self.display.xdotool("mouseup", 1)
        return start

    def wait_for_place(self, shell, window, wanted, what):
        wait_until(lambda: (shell.geometry(window).x, shell.geometry(window).y) == wanted, 10, what,
                   detail=lambda: f"it is at {shell.geometry(window)}")


class BareDisplayMoveTest(WindowMoveCase):
    def test_the_window_follows_a_drag_past_the_screens_edge(self):
        shell = self.start_shell()
        window = self.wait_for_main_window(shell)
        start = self.drag_title_bar(shell, window, (120, 70))
        self.wait_for_place(shell, window, (start.x + 120, start.y + 70), "the window to follow the drag")

        # Nothing holds it at the edge: it goes where the pointer takes it.
        start = self.drag_title_bar(shell, window, (-start.x - 120 - 6, 0))
        self.wait_for_place(shell, window, (-6, start.y), "the window to follow the drag past the left edge")
        self.close_and_expect_exit(shell, window)


class WindowManagerMoveTest(WindowMoveCase):
    window_manager = OPENBOX

    def test_the_window_manager_moves_the_window_and_holds_it_at_the_screens_edge(self):
        shell = self.start_shell()
        window = self.wait_for_main_window(shell)
        start = self.drag_title_bar(shell, window, (120, 70))
        self.wait_for_place(shell, window, (start.x + 120, start.y + 70), "the window to follow the drag")

        # A drag that would put the window a few pixels past the left edge leaves it at the edge: the window
        # manager's resistance, which a window moving itself would not meet.
        start = shell.geometry(window)
        start = self.drag_title_bar(shell, window, (-start.x - 6, 0))
        self.wait_for_place(shell, window, (0, start.y), "the window held at the left edge")

        # Moved by the window manager, the window still answers its own title bar's buttons.
        self.close_and_expect_exit(shell, window)


if __name__ == "__main__":
    import unittest
    unittest.main()
