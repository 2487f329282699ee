"""Video in the player as a viewer expects it: the play page's clip starts by itself, with sound; the video's
own full screen fills the screen, and Esc brings the player back to its place and size; while it plays, the
desktop's screen saver is held off."""

from browsing import FIRST_CARD, PLAYER_TITLE, DemoSiteCase, warm
from harness import ScreenSaverDaemon, wait_until
from test_exit import CLOSE_BUTTON

FULL_SCREEN_BUTTON = (608, 418)   # of the play page's video controls, inside the player
PAGE_LOGO = (31, 25)              # the play page's logo, on a page that fills the screen


class PlayingCase(DemoSiteCase):
    def open_play_page(self):
        self.probe_play_page("/play/1.html")
        shell, main = self.start_on_start_page()
        shell.click(main, *FIRST_CARD)
        return shell, self.wait_for_player(shell)

    def playing_state(self, after=0.0):
        return next((s for s in reversed(self.video_states())
                     if not s["paused"] and not s["muted"] and s["time"] > after), None)


class VideoWakeLockTest(PlayingCase):
    """The browser engine itself asks the desktop's screen-saver daemon to stay off while a video plays (a wake
    lock through org.freedesktop.ScreenSaver), whatever the Screen setting (the shipped "0" here)."""

    session_bus = True

    def test_the_screen_saver_is_held_off_while_the_video_plays(self):
        daemon = self.enterContext(ScreenSaverDaemon(self.bus, self.display))
        shell, player = self.open_play_page()
        wait_until(lambda: self.playing_state(0.2), 30, "the video playing")
        [(kind, cookie, reason)] = wait_until(lambda: daemon.events("veloro"), 15, "an inhibit while playing",
                                              detail=daemon.log_tail)
        self.assertEqual(kind, "inhibit")
        self.assertEqual(self.folder.read_config()["Screen"], "0", "not the settings' hold")

        shell.click(player, *CLOSE_BUTTON)
        wait_until(lambda: not shell.windows(name=PLAYER_TITLE), 10, "the player to close")
        wait_until(lambda: daemon.events("veloro")[1:] == [("uninhibit", cookie, reason)], 15,
                   "the inhibit given back with the video gone", detail=daemon.log_tail)


class VideoTest(PlayingCase):

    def test_the_clip_plays_with_sound_without_a_click(self):
        shell, player = self.open_play_page()
        first = wait_until(lambda: self.playing_state(0.2), 30, "the video playing, unmuted",
                           detail=lambda: self.video_states()[-3:])
        wait_until(lambda: self.playing_state(first["time"] + 0.5), 30, "the video's time advancing",
                   detail=lambda: self.video_states()[-3:])

    def test_the_videos_full_screen_fills_the_screen_and_esc_brings_the_player_back(self):
        shell, player = self.open_play_page()
        wait_until(lambda: self.playing_state(0.2), 30, "the video playing")
        before = shell.geometry(player)
        config = self.folder.read_config()
        full = self.enter_full_screen(shell, player)
        shell.screenshot("full-screen")

        shell.key("Escape", window=full)
        self.assert_player_back(shell, player, before)
        self.assertEqual(self.folder.read_config(), config, "no Config.ini key changes")

        # Closed from outside, as a window manager would, the full screen ends the same way.
        full = self.enter_full_screen(shell, player)
        shell.close_window(full)
        self.assert_player_back(shell, player, before)

    def assert_player_back(self, shell, player, before):
        wait_until(lambda: player in shell.windows(), 30, "the player back", detail=lambda: shell.windows())
        self.assertEqual(shell.geometry(player), before, "the player's place and size")
        wait_until(lambda: not self.video_states()[-1]["full"], 10, "the page out of its full screen")
        self.assertEqual(shell.windows(name=PLAYER_TITLE), [player])

    def enter_full_screen(self, shell, player):
        """Clicks the video's full-screen button; returns the window that then covers the screen."""
        g = shell.geometry(player)
        x, y = FULL_SCREEN_BUTTON
        # A move over the video brings its controls into view.
        self.display.xdotool("mousemove", g.x + x - 40, g.y + y - 40, "mousemove", g.x + x, g.y + y)

        def button_shown():
            shot = shell.screenshot("controls", player)
            return any(min(shot.pixel(x + dx, y + dy)) > 200 for dx in range(-8, 9) for dy in range(-8, 9))

        wait_until(button_shown, 20, "the video's controls under the pointer")
        shell.click(player, x, y)
        full = wait_until(lambda: [w for w in shell.windows(name=PLAYER_TITLE)
                                   if (shell.geometry(w).width, shell.geometry(w).height) == (1366, 768)], 30,
                          "the video over the whole screen", detail=lambda: [shell.geometry(w) for w in shell.windows()])
        wait_until(lambda: self.video_states()[-1]["full"] and self.video_states()[-1]["width"] == 1366, 10,
                   "the video over the whole width", detail=lambda: self.video_states()[-1])
        self.assertNotIn(player, shell.windows(), "the player's window hides behind the full screen")
        # On the screen the video has taken the page's place: its header with the logo is gone.
        wait_until(lambda: not warm(shell.pixel(full[0], *PAGE_LOGO)), 20, "the video over the page on the screen",
                   detail=lambda: shell.pixel(full[0], *PAGE_LOGO))
        return full[0]
