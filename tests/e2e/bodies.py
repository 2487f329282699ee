"""Server bodies that are not what a page should hold, and the text the program makes of each."""

from harness import ON_GBK

BODIES = {
    "ten_mib": b"<p>" + b"x" * (10 * 1024 * 1024),
    "binary": b"BIN\x00" + bytes(range(256)) * 16,
    "invalid_gbk": b"ab\x81\x30\xffcd",
    "html_error_page": ("<html><head><title>500 Internal Server Error</title></head>"
                        "<body><h1>Internal Server Error</h1></body></html>").encode("gbk"),
    "on_with_byte_order_mark": b"\xef\xbb\xbf" + ON_GBK,
    "empty": b"",
}

BODY_CAP = 1024 * 1024  # a longer body is not read at all


def text_of(body):
    """The text the program reads from a body: GBK up to the first zero byte; nothing from an oversized one."""
    if len(body) > BODY_CAP:
        return ""
    return body.split(b"\0", 1)[0].decode("gbk", errors="replace")


def one_test_per_body(cls):
    """Adds test_<body name>, running cls.run_with(body), for every body above."""
    for name, body in BODIES.items():
        setattr(cls, f"test_{name}", lambda self, body=body: self.run_with(body))
    return cls
