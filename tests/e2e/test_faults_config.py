"""Config.ini in odd shapes: binary garbage, 1 MiB long, without a final line break, with its section twice.
Start-up reads what it can, writes its seven markers, and keeps every other byte of the file as it was."""

import random

from faults import LOCAL_NAME, LOCAL_PAGES, MARKERS, UNTITLED, FaultChecks, wait_for_start_page
from harness import ShellTestCase

SETTINGS = b"Language=1\nTray=1\nStart=0\nScreen=0\nRendering=3"


def marker_lines(eol=b"\n"):
    return b"".join(m.encode() + b"=1" + eol for m in MARKERS)


class ConfigShapeTest(FaultChecks, ShellTestCase):

    def setUp(self):
        super().setUp()
        self.serve(LOCAL_PAGES)

    def start_with(self, config_bytes, title=LOCAL_NAME):
        self.folder.config_path.write_bytes(config_bytes)
        shell = self.start_shell()
        window = self.wait_for_main_window(shell)
        if title != UNTITLED:
            wait_for_start_page(shell, window)
        self.assertEqual(self.display.window_name(window), title)
        self.assert_answers_then_ends(shell, window)

    def test_binary_garbage_is_kept_and_the_section_added_after_it(self):
        garbage = bytes(b for b in random.Random(7).randbytes(4096) if b not in b"\r\n[")
        self.start_with(garbage, title=UNTITLED)  # no language: the design look
        self.assert_config_bytes(garbage + b"\n[Config]\n" + marker_lines())

    def test_one_mib_long(self):
        head = b"[Config]\r\n" + SETTINGS.replace(b"\n", b"\r\n") + b"\r\n"
        head += b"".join(m.encode() + b"=2\r\n" for m in MARKERS)
        filler = b"".join(b"Key%06d=value %06d\r\n" % (i, i) for i in range(45000))
        self.assertGreater(len(filler), 1024 * 1024)
        tail = b"[Other]\r\nx=1\r\n"
        self.start_with(head + filler + tail)
        self.assert_config_bytes(head.replace(b"=2\r\n", b"=1\r\n") + filler + tail)

    def test_without_a_final_line_break(self):
        self.start_with(b"[Config]\n" + SETTINGS)
        self.assert_config_bytes(b"[Config]\n" + SETTINGS + b"\n" + marker_lines())

    def test_its_section_twice_the_first_counts(self):
        second = b"[Other]\nx=1\n[Config]\nLanguage=3\nMaximize=2\n"
        self.start_with(b"[Config]\n" + SETTINGS + b"\n" + second)
        self.assert_config_bytes(b"[Config]\n" + SETTINGS + b"\n" + marker_lines() + second)
