"""The first start of an installed program speaks the user's language: the user's Config.ini, made from the
program folder's, takes its Language from the locale. A file that exists is never changed, and a program folder
that keeps its own Config.ini keeps the value it ships."""

from dialogs import BOXES, CANCEL, DialogTestCase, middle
from harness import DEFAULT_CONFIG, read_ini, wait_for_start_page, wait_until
from test_faults_unsaved_settings import read_only

# The title of the main window in the local mode is the language file's Name.
FIRST_STARTS = (("en_US.UTF-8", "3", "Veloro"), ("zh_TW.UTF-8", "2", "維洛影音"), ("zh_CN.UTF-8", "1", "维洛影音"))


class FirstStartTest(DialogTestCase):
    config = dict(DEFAULT_CONFIG, Language="1")  # as shipped

    def setUp(self):
        super().setUp()
        self.user_config = self.folder.config_home / "veloro" / "Config.ini"

    def start_under(self, locale):
        shell = self.start_shell(env={"LANG": locale})
        window = self.wait_for_main_window(shell)
        wait_for_start_page(shell, window)
        return shell, window

    def user_language(self):
        return read_ini(self.user_config, "Config").get("Language")


class InstalledFirstStartTest(FirstStartTest):

    def setUp(self):
        super().setUp()
        read_only(self, self.folder.app)  # as a package installs it

    def test_the_main_window_comes_up_in_the_language_of_the_locale(self):
        for locale, code, title in FIRST_STARTS:
            with self.subTest(locale=locale):
                self.user_config.unlink(missing_ok=True)
                shell, window = self.start_under(locale)
                self.assertEqual(self.display.window_name(window), title)
                self.assertEqual(self.user_language(), code)
                self.close_and_expect_exit(shell, window)
        self.assertEqual(read_ini(self.folder.config_path, "Config")["Language"], "1", "the shipped file is as it was")

    def test_a_second_start_keeps_the_language_chosen_in_settings(self):
        shell, window = self.start_under("zh_TW.UTF-8")
        self.assertEqual(self.display.window_name(window), "維洛影音")
        page = self.open_settings(shell, window, "2")
        shell.click(page, *middle(BOXES["英语"]))  # stored at the click
        wait_until(lambda: self.user_language() == "3", 10, "the user's Config.ini to hold Language=3")
        shell.click(page, *middle(CANCEL))
        self.close_and_expect_exit(shell, window)

        shell, window = self.start_under("zh_TW.UTF-8")
        self.assertEqual(self.display.window_name(window), "Veloro")
        self.assertEqual(self.user_language(), "3")
        self.close_and_expect_exit(shell, window)


class ProgramFolderOfItsOwnTest(FirstStartTest):

    def test_a_writable_program_folder_keeps_the_language_it_ships(self):
        shell, window = self.start_under("en_US.UTF-8")
        self.assertEqual(self.display.window_name(window), "维洛影音")
        self.close_and_expect_exit(shell, window)
        self.assertEqual(read_ini(self.folder.config_path, "Config")["Language"], "1")
        self.assertFalse(self.user_config.exists())


if __name__ == "__main__":
    import unittest
    unittest.main()
