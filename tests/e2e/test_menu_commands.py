"""The options menu's commands: Upgrade starts the updater and ends the program, whatever else is open;
Contact support hands the messenger link to the desktop's link opener, and says so when nothing handles it."""

from harness import ON, POPUP_PAGE, SERVER, START_PAGE, MainWindowChecks, ShellTestCase, wait_until
from test_exit import choose_from_options_menu

DOWN_TO_CONTACT, DOWN_TO_UPGRADE = 3, 4   # in the Simplified Chinese menu
SIDE_POPUP = "广告组件"


class MenuCommandsTest(MainWindowChecks, ShellTestCase):
    NAME = "Veloro 影音"   # a blank and Chinese characters, to reach the link unescaped

    pages = dict(SERVER, **{"/ads/namejt.html": NAME, "/": START_PAGE, "/ads/kefuqq.html": "80012345"})

    def setUp(self):
        super().setUp()
        self.folder.add_stand_in("Update", self.folder.app)

    def test_upgrade_starts_the_updater_once_and_ends_the_program_with_the_side_popup_open(self):
        self.server.set_page("/ads/ytkg.html", ON)
        self.server.set_page("/ads/youtan.html", POPUP_PAGE)
        shell = self.start_shell()
        window = self.wait_for_main_window(shell)
        shell.wait_for_window(name=SIDE_POPUP, timeout=30)
        choose_from_options_menu(shell, window, DOWN_TO_UPGRADE)
        self.assertEqual(shell.wait_exit(timeout=30), 0)
        self.assertEqual(self.folder.started("Update"), [()], "the updater, once, without arguments")
        self.assertNotIn("/ads/ttkg.html", self.server.targets(), "none of the exit steps run")
        self.assertEqual(self.display.windows(window_class="veloro"), [], "windows left: the side pop-up among them?")

    def test_contact_support_hands_the_link_byte_for_byte_to_the_link_opener(self):
        shell = self.start_shell()
        window = self.wait_for_main_window(shell)
        choose_from_options_menu(shell, window, DOWN_TO_CONTACT)
        link = f"tencent://message/?uin=80012345&Site={self.NAME}&Menu=yes"
        wait_until(lambda: self.folder.opened_links() == [link], 10, "the link opener to get the chat link",
                   detail=lambda: self.folder.opened_links())
        self.assertEqual(self.server.count("/ads/kefuqq.html"), 1)
        self.assertEqual(shell.windows(), [window], "no error shown")
        self.close_and_expect_exit(shell, window)


class ContactWithoutHandlerTest(MainWindowChecks, ShellTestCase):
    pages = dict(SERVER, **{"/ads/namejt.html": "维洛影音", "/": START_PAGE, "/ads/kefuqq.html": "80012345"})

    def setUp(self):
        super().setUp()
        # xdg-open's exit code when no method is available for the link
        self.folder.add_stand_in("xdg-open", exit_code=3)

    def test_a_message_box_says_that_nothing_opens_the_chat_link(self):
        shell = self.start_shell()
        window = self.wait_for_main_window(shell)
        choose_from_options_menu(shell, window, DOWN_TO_CONTACT)
        box = shell.wait_for_window(name="联系客服", timeout=15)
        self.assertEqual(self.folder.opened_links(), ["tencent://message/?uin=80012345&Site=维洛影音&Menu=yes"])
        shell.key("Return", window=box)
        wait_until(lambda: not shell.windows(name="联系客服"), 10, "the message box to go")
        self.close_and_expect_exit(shell, window)
