"""The Settings and About pages of the dialog, reached as a user reaches them: the main window's options button,
then the item of the options menu, chosen with the keyboard."""

from harness import DEFAULT_CONFIG, OFF, ON, MainWindowChecks, ShellTestCase, wait_until
from test_exit import choose_from_options_menu

START_PAGE = "<html><body style='margin:0;background:rgb(30,144,255)'></body></html>"
# The local mode with nothing else on: no text advertisement, no upgrade, no pop-ups.
LOCAL_PAGES = {"/ads/ksqd.html": ON, "/ads/zdylm1.html": ON, "/ads/zdylm2.html": ON, "/ads/wz1kg.html": OFF,
               "/ads/qzsj.html": OFF, "/": START_PAGE,
               "/ads/namejt.html": "维洛影音", "/ads/nameft.html": "維洛影音", "/ads/nameyy.html": "Veloro Video"}

# Down presses from the top of each language's options menu (separators are passed over).
SETTINGS_ITEM = {"1": 2, "2": 1, "3": 1}
ABOUT_ITEM = {"1": 5, "2": 4, "3": 4}

DIALOG_SIZE = (552, 352)
SETTINGS_TITLE_SUFFIX = {"1": "设置窗口", "2": "設置窗口", "3": "Settings"}
ABOUT_TITLE = "Veloro网络影音系列关于窗口"

# Controls of the Settings page: x, y, width, height inside it.
BOXES = {"开机启动": (248, 53, 13, 13), "简体": (248, 78, 13, 13), "繁体": (342, 78, 13, 13), "英语": (437, 78, 13, 13),
         "模式1": (248, 120, 13, 13), "模式2": (342, 120, 13, 13), "模式3": (452, 120, 13, 13),
         "屏保选择": (248, 225, 13, 13), "始终置顶4": (248, 250, 13, 13)}
CONFIRM, CANCEL, APPLY = (186, 300, 81, 27), (291, 300, 81, 27), (398, 300, 81, 27)
ABOUT_TAB, OPTIONS_TAB = (10, 73, 102, 36), (10, 36, 102, 36)


def middle(rect):
    x, y, w, h = rect
    return x + w // 2, y + h // 2


class DialogTestCase(MainWindowChecks, ShellTestCase):
    """The local mode against the scenario server; the Settings and About pages opened from the options menu."""

    config = DEFAULT_CONFIG

    def setUp(self):
        super().setUp()
        for path, body in LOCAL_PAGES.items():
            self.server.set_page(path, body)

    def start(self):
        """The shell and its main window once drawn."""
        shell = self.start_shell()
        return shell, self.wait_for_main_window(shell)

    def open_settings(self, shell, main, language="1"):
        choose_from_options_menu(shell, main, SETTINGS_ITEM[language])
        return self.wait_for_page(shell, self.settings_title(language))

    def open_about(self, shell, main, language="1"):
        choose_from_options_menu(shell, main, ABOUT_ITEM[language])
        return self.wait_for_page(shell, ABOUT_TITLE)

    def settings_title(self, language):
        return LOCAL_PAGES[{"1": "/ads/namejt.html", "2": "/ads/nameft.html", "3": "/ads/nameyy.html"}[language]] \
            + SETTINGS_TITLE_SUFFIX[language]

    def wait_for_page(self, shell, title):
        page = shell.wait_for_window(name=title, timeout=20)
        g = shell.geometry(page)
        self.assertEqual((g.width, g.height), DIALOG_SIZE, f"size of {title}")
        return page

    def click_control(self, shell, page, rect):
        shell.click(page, *middle(rect))

    def wait_stored(self, key, value):
        wait_until(lambda: self.folder.read_config().get(key) == value, 10, f"Config.ini to hold {key}={value}",
                   detail=lambda: f"it holds {self.folder.read_config()}")
