"""The program's own pages out of a web page's reach, tried as a hostile page would: a page that goes back in
history into the unreachable page finds a page that waits for the user's press, and a page that sends itself to
qrc:, file: or the program's own scheme stays where it is; the File System Access pickers open nothing, while a
file input still opens its chooser."""

import socket

from harness import LOCAL, MainWindowChecks, ScenarioServer, ShellTestCase, WaitTimeout, near, wait_until

NOTICE_COLOUR = (32, 34, 39)    # the unreachable page's background
BROWSER_MIDDLE = 492
PAGE_COLOUR = (30, 144, 255)


def page(script):
    return f"<html><body style='margin:0;background:rgb{PAGE_COLOUR}'><script>{script}</script></body></html>"


def closed_port():
    with socket.create_server(("127.0.0.1", 0)) as s:
        return s.getsockname()[1]


class HistoryBackTest(MainWindowChecks, ShellTestCase):
    def setUp(self):
        super().setUp()
        self.port = closed_port()
        self.folder.point_at(f"http://127.0.0.1:{self.port}/")

    def notice_shown(self, shell, window):
        return near(shell.pixel(window, BROWSER_MIDDLE, 120), NOTICE_COLOUR)

    def test_back_into_the_unreachable_page_it_tries_nothing_by_itself(self):
        shell = self.start_shell()
        window = self.wait_for_main_window(shell)
        wait_until(lambda: self.notice_shown(shell, window), 30, "the unreachable page")
        # The service comes back; its start page, once shown, goes back in history at once.
        server = self.enterContext(ScenarioServer(dict(LOCAL, **{"/": page(
            "setTimeout(function () { new Image().src = '/going-back'; history.back(); }, 500);")}), port=self.port))
        server.wait_for("/going-back", timeout=60)
        wait_until(lambda: self.notice_shown(shell, window), 30, "the unreachable page back from history")
        asked = server.count("/")
        # Nothing to wait for but time: past the page's own first try, nothing is asked again.
        with self.assertRaises(WaitTimeout):
            wait_until(lambda: server.count("/") > asked, 8, "the start page asked again")
        self.assertTrue(self.notice_shown(shell, window))
        self.close_and_expect_exit(shell, window)


class OtherSchemesTest(MainWindowChecks, ShellTestCase):
    TARGETS = ("qrc:///", "file:///etc/hostname", "veloro:loading", "veloro:retry", "ftp://127.0.0.1/")

    def test_a_page_that_sends_itself_elsewhere_stays(self):
        script = "var targets = %s; var n = 0; function next() {" \
                 " if (n == targets.length) return; var t = targets[n++];" \
                 " location.href = t; setTimeout(function () { new Image().src = '/still-here-' + n; next(); }, 700); }" \
                 " setTimeout(next, 300);" % repr(list(self.TARGETS)).replace("'", '"')
        self.server.set_page("/", page(script))
        for path, body in LOCAL.items():
            self.server.set_page(path, body)
        shell = self.start_shell()
        window = self.wait_for_main_window(shell)
        for n, target in enumerate(self.TARGETS, start=1):
            self.server.wait_for(f"/still-here-{n}", timeout=30)
        self.assertEqual(self.server.count("/"), 1, "the page never left")
        self.assertTrue(near(shell.pixel(window, BROWSER_MIDDLE, 120), PAGE_COLOUR))
        self.close_and_expect_exit(shell, window)


class PickersTest(MainWindowChecks, ShellTestCase):
    PICKERS = ("showSaveFilePicker", "showOpenFilePicker", "showDirectoryPicker")
    # Each click on the upper half runs the next picker and reports how it ended; the lower half is a file input.
    SCRIPT = ("var pickers = %s; var n = 0;"
              " document.getElementById('all').onclick = function () {"
              " var k = n++ %% pickers.length + 1; var picker = window[pickers[k - 1]];"
              " function report(what) { new Image().src = '/ended-' + k + '-' + what; }"
              " if (typeof picker !== 'function') { report('absent'); return; }"
              " try { picker().then(function () { report('granted'); }, function () { report('refused'); }); }"
              " catch (e) { report('refused'); } };")

    def test_the_pickers_open_nothing_and_a_file_input_opens_its_chooser(self):
        self.server.set_page("/", "<html><body style='margin:0'><input type='file' style='position:fixed;left:0;"
                                  "top:50%;width:100%;height:50%'><div id='all' style='position:fixed;left:0;top:0;"
                                  "width:100%;height:50%;background:rgb(30,144,255)'></div><script>"
                             + self.SCRIPT % repr(list(self.PICKERS)).replace("'", '"') + "</script></body></html>")
        for path, body in LOCAL.items():
            self.server.set_page(path, body)
        shell = self.start_shell()
        window = self.wait_for_main_window(shell)
        wait_until(lambda: near(shell.pixel(window, BROWSER_MIDDLE, 120), PAGE_COLOUR), 30, "the page in view")
        known = shell.windows()

        def ended(n):
            return [t for t in self.server.targets() if t.startswith(f"/ended-{n}-")]
        for n in range(1, len(self.PICKERS) + 1):
            # A click just after the page came can go unseen by it; the user clicks again.
            found = wait_until(lambda: ended(n) or shell.click(window, BROWSER_MIDDLE, 150), 30,
                               f"the page to report how {self.PICKERS[n - 1]} ended")
            self.assertNotIn(f"/ended-{n}-granted", found)
        self.assertFalse([t for t in self.server.targets() if t.endswith("-granted")])
        self.assertEqual(shell.windows(), known, "no file dialog")
        shell.click(window, BROWSER_MIDDLE, 480)
        shell.wait_for_new_window(known, timeout=30, what="the file input's chooser")


if __name__ == "__main__":
    import unittest
    unittest.main()
