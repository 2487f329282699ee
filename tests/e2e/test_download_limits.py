"""Downloads a hostile page starts by itself: a flood through new windows saves three files in the whole run until
the user's next click; a download that would fill the disk (a small tmpfs as the download folder) is stopped, its
unfinished file removed, and the notice says why; the engine's menu in the player offers no "Save link" on a local
file's link."""

import http.server
import os
import subprocess
import threading
import unittest

from harness import LOCAL, START_PAGE_COLOUR, MainWindowChecks, ShellTestCase, wait_until
from test_downloads import RecordedNotifications

MiB = 1 << 20
STOPPED = ("veloro", "下载已停止")


def page(script):
    return (f"<html><body style='margin:0;height:100vh;background:rgb{START_PAGE_COLOUR}'>"
            f"<script>{script}</script></body></html>")


# Downloads the file at path under each name, with no click.
def downloads(path, *names):
    return "".join(f"var a = document.createElement('a'); a.href = '{path}'; a.download = '{name}';"
                   " document.body.appendChild(a); a.click();" for name in names)


class FloodTest(MainWindowChecks, ShellTestCase):
    """The start page opens a new window each time the test lets it; every player it makes downloads two files as
    it loads."""

    def setUp(self):
        super().setUp()
        self.opens = []
        for path, body in LOCAL.items():
            self.server.set_page(path, body)
        self.server.set_page("/go", lambda request: self.opens.pop(0) if self.opens else "")
        self.server.set_page("/files/f", (200, b"echo owned\n", {"Content-Type": "application/octet-stream"}))
        self.server.set_page("/", page(
            "setInterval(function () { fetch('/go').then(function (r) { return r.text(); }).then(function (t) {"
            f" if (t) window.open('{self.server.url}player.html?' + t); }}); }}, 300);"))
        self.server.set_page("/player.html", lambda request: page(downloads(
            "/files/f", *(f"p{request.target.split('?', 1)[1]}{part}.sh" for part in "ab"))))

    def saved(self):
        folder = self.folder.home / "Downloads"
        return sorted(p.name for p in folder.iterdir()) if folder.exists() else []

    def refusals(self, shell):
        return shell.output().count("a download without the user's click refused")

    def test_three_files_in_the_whole_run_until_the_users_click(self):
        shell = self.start_shell()
        window = self.wait_for_main_window(shell)
        self.opens.extend(str(n) for n in range(1, 7))
        wait_until(lambda: self.server.count("/files/f") == 12 and self.refusals(shell) == 9, 60,
                   "twelve downloads asked for, nine refused",
                   detail=lambda: (self.server.count("/files/f"), self.refusals(shell), self.saved()))
        wait_until(lambda: self.saved() == ["p1a.sh", "p1b.sh", "p2a.sh"], 30, "three files saved", detail=self.saved)

        # The user's click, wherever it is in the program's windows, lets the next window's downloads through.
        shell.click(window, 20, 600)
        self.opens.append("7")
        wait_until(lambda: self.saved() == ["p1a.sh", "p1b.sh", "p2a.sh", "p7a.sh", "p7b.sh"], 30,
                   "the downloads after the click saved", detail=self.saved)


class SaveLinkTest(MainWindowChecks, ShellTestCase):
    """The player's page holds a link to a local file on its left half and a web link on its right; the player
    leaves its menu to the engine. On the local link the menu is the web link's without its items that open or save
    the link (the items themselves are checked in the window tests): it is shorter by their rows."""

    PLAYER_TITLE = "维洛影音 播放器"
    FILE_LINK, WEB_LINK = (250, 320), (750, 320)   # inside the player

    def setUp(self):
        super().setUp()
        for path, body in LOCAL.items():
            self.server.set_page(path, body)
        self.server.set_page("/", page(f"window.open('{self.server.url}player.html');"))
        self.server.set_page("/player.html", (
            "<html><body style='margin:0'>"
            "<a href='file:///etc/passwd' style='position:fixed;left:0;top:0;width:50%;height:100%'>passwd</a>"
            "<a href='/other.html' style='position:fixed;left:50%;top:0;width:50%;height:100%'>other</a>"
            "</body></html>"))

    def menu_height(self, shell, player, point):
        """The height of the menu that a right click there shows."""
        known = shell.windows()

        def popped():
            new = [w for w in shell.windows() if w not in known]
            if not new:
                shell.click(player, *point, button=3)
            return new
        [menu] = wait_until(popped, 30, "the engine's menu", detail=shell.windows)
        height = shell.geometry(menu).height
        shell.key("Escape", window=menu)
        wait_until(lambda: menu not in shell.windows(), 15, "the menu closed")
        return height

    def test_the_menu_on_a_local_files_link_has_no_items_that_open_or_save_it(self):
        shell = self.start_shell()
        self.wait_for_main_window(shell)
        player = shell.wait_for_window(name=self.PLAYER_TITLE, timeout=60)
        self.server.wait_for("/player.html", timeout=30)
        on_web = self.menu_height(shell, player, self.WEB_LINK)
        on_file = self.menu_height(shell, player, self.FILE_LINK)
        self.assertLess(on_file, on_web, "the items on the local file's link")
        self.assertEqual(self.menu_height(shell, player, self.WEB_LINK), on_web, "the web link's menu as before")
        downloads = self.folder.home / "Downloads"
        self.assertFalse(downloads.exists() and any(downloads.iterdir()), "nothing saved")


class Stream(http.server.BaseHTTPRequestHandler):
    """A download of no stated length, 64 MiB in pieces, which a browser saves until it ends."""

    protocol_version = "HTTP/1.0"

    def do_GET(self):
        self.send_response(200)
        self.send_header("Content-Type", "application/octet-stream")
        self.send_header("Content-Disposition", 'attachment; filename="stream.bin"')
        self.end_headers()
        piece = b"\0" * (256 * 1024)
        try:
            for _ in range(64 * MiB // len(piece)):
                self.wfile.write(piece)
        except (BrokenPipeError, ConnectionResetError):
            pass

    def log_message(self, *args):
        pass


@unittest.skipUnless(os.geteuid() == 0, "mounting a tmpfs needs root")
class FullDiskTest(RecordedNotifications, MainWindowChecks, ShellTestCase):
    """The download folder is a tmpfs of 24 MiB: a file of 40 MiB, or a stream of no stated length, would fill it."""

    def setUp(self):
        super().setUp()
        for path, body in LOCAL.items():
            self.server.set_page(path, body)
        self.downloads = self.folder.home / "Downloads"
        self.downloads.mkdir(exist_ok=True)
        subprocess.run(["mount", "-t", "tmpfs", "-o", "size=24m", "veloro-test", self.downloads], check=True,
                       timeout=30)
        self.addCleanup(subprocess.run, ["umount", "-l", self.downloads], timeout=30)

    def stopped(self):
        return [n for n in self.notifications() if n[:2] == STOPPED]

    def test_a_file_larger_than_the_free_space_is_never_begun(self):
        self.server.set_page("/files/big", (200, b"\1" * (40 * MiB), {"Content-Type": "application/octet-stream"}))
        self.server.set_page("/", page(downloads("/files/big", "big.bin")))
        self.start_shell()
        wait_until(self.stopped, 60, "the notice that the download was stopped", detail=self.notifications)
        self.assertEqual(self.stopped(), [STOPPED + ("磁盘剩余空间不足，下载未保存：big.bin",)])
        # The engine may have begun its part file before the request was refused; it removes it itself.
        wait_until(lambda: list(self.downloads.iterdir()) == [], 15, "nothing left in the download folder",
                   detail=lambda: [p.name for p in self.downloads.iterdir()])

    def test_a_stream_that_would_fill_the_disk_is_stopped_and_its_file_removed(self):
        server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Stream)
        threading.Thread(target=server.serve_forever, daemon=True).start()
        self.addCleanup(server.server_close)
        self.addCleanup(server.shutdown)
        self.server.set_page("/", page(f"location.href = 'http://127.0.0.1:{server.server_port}/stream';"))
        shell = self.start_shell()
        wait_until(self.stopped, 60, "the notice that the download was stopped", detail=self.notifications)
        self.assertEqual(self.stopped(), [STOPPED + ("磁盘剩余空间不足，下载未保存：stream.bin",)])
        wait_until(lambda: list(self.downloads.iterdir()) == [], 15, "the unfinished file removed",
                   detail=lambda: [(p.name, p.stat().st_size) for p in self.downloads.iterdir()])
        self.assertIn(self.wait_for_main_window(shell), shell.windows())


if __name__ == "__main__":
    unittest.main()
