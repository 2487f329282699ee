"""A page's own full screen, tried as a hostile page would: one that asks for the screen again as soon as the user
leaves it, and a second later, gets it back only after the user's next click in it; and a page that opens a new
window while the player fills the screen closes that player without ending the program."""

from harness import (BROWSER_POINT, LOCAL, START_PAGE_COLOUR, MainWindowChecks, ShellTestCase, wait_for_start_page,
                     wait_until)

SCREEN = (1366, 768)
PLAYER_TITLE = "维洛影音 播放器"
PAGE_POINT = (492, 320)   # inside the browser area of a secondary window

# Every request for the screen is reported to the server (/asked?why), and what came of it where the page learns
# it (/got?granted&why or /got?refused&why), with whether the page fills the screen then.
ASK = ("function report(path, why) { new Image().src = path + why + '&full=' + (document.fullscreenElement ? 1 : 0); }"
       "function ask(why) { report('/asked?', why); document.documentElement.requestFullscreen()"
       ".then(function () { report('/got?granted&', why); })"
       ".catch(function () { report('/got?refused&', why); }); }"
       "document.body.onclick = function () { ask('click'); };")

# Asks again the moment the user leaves the full screen, and once more a second later.
CLINGING = ASK + ("document.onfullscreenchange = function () { if (document.fullscreenElement) return;"
                  " ask('at-once'); setTimeout(function () { ask('later'); }, 1000); };")


def page(script, colour=START_PAGE_COLOUR):
    return (f"<html><body style='margin:0;height:100vh;background:rgb{colour}'>"
            f"<script>{script}</script></body></html>")


class FullScreenCase(MainWindowChecks, ShellTestCase):
    def over_the_screen(self, shell):
        return [w for w in shell.windows() if (shell.geometry(w).width, shell.geometry(w).height) == SCREEN]

    def click_into_full_screen(self, shell, window, point):
        def clicked():
            # A click just after the page came can go unseen by it; the user clicks again.
            if not self.over_the_screen(shell):
                shell.click(window, *point)
            return self.over_the_screen(shell)
        return wait_until(clicked, 30, "the page over the whole screen",
                          detail=lambda: [shell.geometry(w) for w in shell.windows()])[0]

    def asked(self, why):
        return [r for r in self.server.requests("/asked") if r.target.startswith(f"/asked?{why}&")]

    def answers(self, why):
        """What came of each request of that kind, as the page saw it: granted or refused, and whether it filled
        the screen then."""
        return [tuple(r.target.split("?", 1)[1].split("&")[0:3:2]) for r in self.server.requests("/got")
                if r.target.split("&")[1] == why]


class ClingingPageTest(FullScreenCase):
    pages = dict(LOCAL, **{"/": page(CLINGING), "/asked": "", "/got": ""})

    def test_a_page_that_asks_again_gets_the_screen_only_after_the_next_click(self):
        shell = self.start_shell()
        window = self.wait_for_main_window(shell)
        wait_for_start_page(shell, window)
        full = self.click_into_full_screen(shell, window, BROWSER_POINT)

        for time in (1, 2):
            shell.key("Escape", window=full)
            wait_until(lambda: len(self.asked("later")) >= time and self.answers("later"), 30,
                       "the page to ask again a second later", detail=lambda: self.server.targets())
            self.assertGreaterEqual(len(self.asked("at-once")), time)
            self.assertEqual(self.over_the_screen(shell), [], "the screen given back")
            self.assertIn(window, shell.windows(), "the main window back")
            if time == 1:
                # The user's next click is the page's again: it may take the screen, and Esc leaves once more.
                full = self.click_into_full_screen(shell, window, BROWSER_POINT)
                wait_until(lambda: self.answers("click")[-1:] == [("granted", "full=1")], 10, "the page told",
                           detail=lambda: self.server.targets())


class PlayerClosedWhileFullScreenTest(FullScreenCase):
    """The start page opens the player; once the player's page fills the screen, the start page asks for another
    new window, which closes that player and opens a new one."""

    def setUp(self):
        super().setUp()
        self.opens = ["open"]
        for path, body in LOCAL.items():
            self.server.set_page(path, body)
        self.server.set_page("/go", lambda request: self.opens.pop() if self.opens else "")
        self.server.set_page("/asked", "")
        self.server.set_page("/got", "")
        self.server.set_page("/", page(
            "setInterval(function () { fetch('/go').then(function (r) { return r.text(); }).then(function (t) {"
            f" if (t == 'open') window.open('{self.server.url}player.html'); }}); }}, 300);"))
        self.server.set_page("/player.html", page(ASK, (230, 90, 20)))

    def test_the_program_runs_on_with_a_new_player(self):
        shell = self.start_shell()
        self.wait_for_main_window(shell)
        player = shell.wait_for_window(name=PLAYER_TITLE, timeout=60)
        self.server.wait_for("/player.html", timeout=30)
        self.click_into_full_screen(shell, player, PAGE_POINT)

        self.opens.append("open")
        wait_until(lambda: self.server.count("/player.html") == 2, 30, "the second player's page asked for",
                   detail=lambda: self.server.targets())
        new = wait_until(lambda: [w for w in shell.windows(name=PLAYER_TITLE) if w != player
                                  and (shell.geometry(w).width, shell.geometry(w).height) != SCREEN], 30,
                         "a new player", detail=lambda: [(w, shell.geometry(w)) for w in shell.windows()])
        wait_until(lambda: not self.over_the_screen(shell), 30, "the full screen gone with its player",
                   detail=lambda: [shell.geometry(w) for w in shell.windows()])
        self.assertTrue(shell.running(), "the program still runs")
        self.assertEqual(len(new), 1)


if __name__ == "__main__":
    import unittest
    unittest.main()
