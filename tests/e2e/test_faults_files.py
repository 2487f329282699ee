"""The program folder in trouble: Config.ini read-only together with its folder, the skin folder missing, two
instances started side by side on the same Config.ini."""

import shutil

from faults import (BROWSER_POINT, DEFAULT_AFTER_START, LOCAL_NAME, LOCAL_PAGES, ON, START_PAGE_COLOUR,
                    FaultChecks, with_markers, wait_for_start_page)
from harness import DEFAULT_CONFIG, SKIN_DARK, ShellTestCase, near

NOBODY = (65534, 65534)  # permission bits do not stop root, so this run is another user's


class ProgramFolderFaultTest(FaultChecks, ShellTestCase):

    def setUp(self):
        super().setUp()
        self.serve(LOCAL_PAGES)

    def test_read_only_config_and_folder_change_nothing_and_start_up_goes_on(self):
        before = with_markers(DEFAULT_CONFIG, "2")  # left by a run that ended with its windows open
        self.folder.write_config(before)
        content = self.folder.config_path.read_bytes()
        self.folder.hand_to(*NOBODY)
        self.folder.config_path.chmod(0o444)
        self.folder.app.chmod(0o555)
        self.addCleanup(self.folder.app.chmod, 0o755)
        # The engine's sandbox is beside the point here, and a machine may not let another user set it up. The
        # user's own Config.ini, made on this first start, takes the language of the locale.
        shell = self.start_shell(user=NOBODY, env={"QTWEBENGINE_DISABLE_SANDBOX": "1", "LANG": "zh_CN.UTF-8"})
        window = self.wait_for_main_window(shell)
        wait_for_start_page(shell, window)
        self.assertEqual(self.display.window_name(window), LOCAL_NAME)
        self.assert_answers_then_ends(shell, window)
        self.assert_config_bytes(content)  # the writes failed unseen; the old values stay

    def test_without_the_skin_folder_the_window_works_unskinned(self):
        shutil.rmtree(self.folder.app / "Skins")
        self.serve({"/ads/wz1kg.html": ON, "/ads/ads1rn.html": "新片速递", "/ads/ads1dz.html": "http://example.test/"})
        shell = self.start_shell()

        def start_page_shown(window):
            """the start page in view"""
            return near(shell.pixel(window, *BROWSER_POINT), START_PAGE_COLOUR)

        window = shell.wait_for_window(ready=start_page_shown)
        self.assertFalse(near(shell.pixel(window, 600, 10), SKIN_DARK), "a title bar picture without its file")
        self.assertEqual(self.display.window_name(window), LOCAL_NAME)
        self.click_advertisement(shell, window)
        self.wait_for_opened_links(["http://example.test/"], 20, "the advertisement's address")
        self.close_and_expect_exit(shell, window)
        self.assert_config(DEFAULT_AFTER_START)

    def test_two_instances_side_by_side_share_config_ini(self):
        first, second = self.start_shell(), self.start_shell()
        windows = [self.wait_for_main_window(shell) for shell in (first, second)]
        self.assertEqual(self.server.count("/ads/ksqd.html"), 2)
        for shell, window in zip((first, second), windows):
            wait_for_start_page(shell, window)
            self.assertEqual(self.display.window_name(window), LOCAL_NAME)
        self.assert_repaints_on_hover(second, windows[1])  # the one on top
        second.end_session()
        self.assertEqual(second.wait_exit(), 0)
        self.assertEqual(first.windows(), [windows[0]], "the first instance runs on")
        self.assert_answers_then_ends(first, windows[0])
        self.assert_config(DEFAULT_AFTER_START)

