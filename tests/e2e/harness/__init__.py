"""Real-display harness for the Veloro shell's end-to-end tests.

Each test gets its own pieces, so that several tests may run at once:

  Display          an Xvfb server on a free display number, with trayer in it as the system tray, and a window
                   manager if asked for (display)
  SessionBus       a private session bus and the daemons a test starts on it (bus)
  Panel            an Xfce panel whose notification area is a StatusNotifier host, on a session bus (desktop)
  ScenarioServer   the service's web server on a free loopback port: pages from a table, every request recorded
                   (server)
  ProgramFolder    a private copy of the program folder, its Config.ini written and its Service.ini pointed at
                   the scenario server; stand-ins record what the program opens with xdg-open or starts (folder)
  NetworkNamespace (root only) a network of its own for the program and the scenario server: loopback alone
                   ("no network"), or loopback and an addressed interface that leads nowhere (namespace)
  Shell            one run of the program on the display, with its own XDG folders; windows, input, screenshots
                   (shell)

Every run of the harness runs below tests/support/isolate.py (started by hand, it starts itself again below it):
no display, session bus or folder of the caller's session reaches a test, and a process left running at a test's
end fails it (ShellTestCase) or the module's run (the launcher).

ShellTestCase (testcase) puts them together for a unittest test and keeps screenshots and the program's output
of a failed test for diagnosis; wait_until (processes) is how a test waits. What many tests share: the switch
words and usual page tables (pages), the main window's checks (checks).
"""

from .processes import run_isolated

run_isolated()

from .bus import ScreenSaverDaemon, SessionBus  # noqa: E402
from .checks import (AD_LABEL, BROWSER_POINT, COVER_COLOUR, FIRST_COLUMN_LABEL, MAIN_WINDOW, MOTIF_DECORATIONS_FLAG,
                     PLAIN_SPAN, SKIN_DARK, TITLE_BAR_COVER, TITLE_BAR_ROW, TOLERANCE, MainWindowChecks,
                     assert_same_fetches, near, pass_window_over, screen_pixels, shell_fetches, wait_for_start_page)
from .desktop import PANEL_SETTINGS, STATUS_NOTIFIER_WATCHER, Panel, start_xfwm4
from .display import (OPENBOX, STATUS_NOTIFIER, TRAY_SELECTION, WINDOW_MANAGERS, X_SOCKET_FOLDER, XEMBED, XFWM4,
                      Display, Geometry)
from .folder import (DEFAULT_CONFIG, PROGRAM_FOLDER_VARIABLE, STANDINS_VARIABLE, Call, ProgramFolder,
                     program_folder_source, read_ini, stand_in_program)
from .namespace import HOST_NETWORK, ISOLATED_NETWORK, NO_NETWORK, NetworkNamespace
from .pages import (LOCAL, OFF, OFF_GBK, ON, ON_GBK, POPUP_COLOUR, POPUP_PAGE, SERVER, START_PAGE, START_PAGE_COLOUR,
                    START_SWITCH_PAGE)
from .processes import HarnessError, WaitTimeout, isolate, no_session_bus, wait_until
from .server import Delayed, Request, ScenarioServer
from .shell import Shell
from .testcase import ARTIFACTS_VARIABLE, KEEP_VARIABLE, ShellTestCase
