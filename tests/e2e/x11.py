"""The few X11 requests the harness needs that no command-line tool makes: the owner of a selection,
a window property, a window's parent, the WM_DELETE_WINDOW message a window manager sends when the user closes a window,
the _NET_WM_PING a window manager sends to see whether a program answers, a plain window passed over others, and the
pointer's shape (XFixes).

Talks to libX11 through ctypes, one short-lived connection per call, so that it is safe to use from any thread
and never keeps a display open after the test has stopped it.
"""

import ctypes
import ctypes.util
import threading
import time

_CLIENT_MESSAGE = 33
_NO_EVENT_MASK = 0
_ANY_PROPERTY_TYPE = 0
_CURRENT_TIME = 0
_SUCCESS = 0
_STRUCTURE_NOTIFY_MASK = 1 << 17
_SUBSTRUCTURE_NOTIFY_MASK = 1 << 19
_PROPERTY_CHANGE_MASK = 1 << 22
_CW_OVERRIDE_REDIRECT = 1 << 9


class _ClientMessageEvent(ctypes.Structure):
    _fields_ = [
        ("type", ctypes.c_int),
        ("serial", ctypes.c_ulong),
        ("send_event", ctypes.c_int),
        ("display", ctypes.c_void_p),
        ("window", ctypes.c_ulong),
        ("message_type", ctypes.c_ulong),
        ("format", ctypes.c_int),
        ("l", ctypes.c_long * 5),
    ]


class _Event(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("xclient", _ClientMessageEvent), ("pad", ctypes.c_long * 24)]


class _SetWindowAttributes(ctypes.Structure):
    _fields_ = [
        ("background_pixmap", ctypes.c_ulong),
        ("background_pixel", ctypes.c_ulong),
        ("border_pixmap", ctypes.c_ulong),
        ("border_pixel", ctypes.c_ulong),
        ("bit_gravity", ctypes.c_int),
        ("win_gravity", ctypes.c_int),
        ("backing_store", ctypes.c_int),
        ("backing_planes", ctypes.c_ulong),
        ("backing_pixel", ctypes.c_ulong),
        ("save_under", ctypes.c_int),
        ("event_mask", ctypes.c_long),
        ("do_not_propagate_mask", ctypes.c_long),
        ("override_redirect", ctypes.c_int),
        ("colormap", ctypes.c_ulong),
        ("cursor", ctypes.c_ulong),
    ]


class _CursorImage(ctypes.Structure):
    _fields_ = [
        ("x", ctypes.c_short),
        ("y", ctypes.c_short),
        ("width", ctypes.c_ushort),
        ("height", ctypes.c_ushort),
        ("xhot", ctypes.c_ushort),
        ("yhot", ctypes.c_ushort),
        ("cursor_serial", ctypes.c_ulong),
        ("pixels", ctypes.POINTER(ctypes.c_ulong)),
        ("atom", ctypes.c_ulong),
        ("name", ctypes.c_char_p),
    ]


class _ErrorEvent(ctypes.Structure):
    _fields_ = [
        ("type", ctypes.c_int),
        ("display", ctypes.c_void_p),
        ("resourceid", ctypes.c_ulong),
        ("serial", ctypes.c_ulong),
        ("error_code", ctypes.c_ubyte),
        ("request_code", ctypes.c_ubyte),
        ("minor_code", ctypes.c_ubyte),
    ]


class XError(Exception):
    pass


_lib = None
_xfixes = None
_lib_lock = threading.Lock()
_errors = threading.local()

# Xlib's own error handler ends the process; this one notes the error for the call that caused it.
_ERROR_HANDLER_TYPE = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.POINTER(_ErrorEvent))


def _note_error(_display, event):
    codes = getattr(_errors, "codes", None)
    if codes is not None:
        codes.append((event.contents.error_code, event.contents.request_code))
    return 0


_error_handler = _ERROR_HANDLER_TYPE(_note_error)


def _x11():
    global _lib
    with _lib_lock:
        if _lib is None:
            name = ctypes.util.find_library("X11")
            if not name:
                raise XError("libX11 is not installed")
            lib = ctypes.CDLL(name)
            lib.XOpenDisplay.restype = ctypes.c_void_p
            lib.XOpenDisplay.argtypes = [ctypes.c_char_p]
            lib.XCloseDisplay.argtypes = [ctypes.c_void_p]
            lib.XInternAtom.restype = ctypes.c_ulong
            lib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
            lib.XGetSelectionOwner.restype = ctypes.c_ulong
            lib.XGetSelectionOwner.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
            lib.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                                       ctypes.POINTER(_Event)]
            lib.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
            lib.XGetWindowProperty.argtypes = [
                ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_long, ctypes.c_long, ctypes.c_int,
                ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_int),
                ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_ulong),
                ctypes.POINTER(ctypes.POINTER(ctypes.c_ubyte))]
            lib.XFree.argtypes = [ctypes.c_void_p]
            lib.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                                       ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_void_p),
                                       ctypes.POINTER(ctypes.c_uint)]
            lib.XDefaultRootWindow.restype = ctypes.c_ulong
            lib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
            lib.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
            lib.XPending.argtypes = [ctypes.c_void_p]
            lib.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(_Event)]
            lib.XCreateSimpleWindow.restype = ctypes.c_ulong
            lib.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                                ctypes.c_uint, ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong,
                                                ctypes.c_ulong]
            lib.XChangeWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong,
                                                    ctypes.POINTER(_SetWindowAttributes)]
            lib.XMapRaised.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
            lib.XDestroyWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
            lib.XSetErrorHandler.restype = ctypes.c_void_p
            lib.XSetErrorHandler.argtypes = [_ERROR_HANDLER_TYPE]
            lib.XSetErrorHandler(_error_handler)
            _lib = lib
        return _lib


class _Connection:
    """One connection to a display; raises XError for any protocol error its requests caused."""

    def __init__(self, display_name):
        self.lib = _x11()
        self.name = display_name
        self.handle = self.lib.XOpenDisplay(display_name.encode())
        if not self.handle:
            raise XError(f"cannot open display {display_name}")

    def __enter__(self):
        _errors.codes = []
        return self

    def __exit__(self, *exc):
        try:
            self.lib.XSync(self.handle, 0)
        finally:
            self.lib.XCloseDisplay(self.handle)
            codes, _errors.codes = _errors.codes, None
        if codes and exc[0] is None:
            raise XError(f"X errors on {self.name} (error code, request code): {codes}")

    def atom(self, name):
        return self.lib.XInternAtom(self.handle, name.encode(), 0)

    def check(self):
        self.lib.XSync(self.handle, 0)
        if _errors.codes:
            raise XError(f"X errors on {self.name} (error code, request code): {_errors.codes}")


def selection_owner(display_name, selection):
    """The window that owns the selection (for instance _NET_SYSTEM_TRAY_S0), 0 when nobody does."""
    with _Connection(display_name) as x:
        return x.lib.XGetSelectionOwner(x.handle, x.atom(selection))


def window_property(display_name, window, name, length=1024):
    """A property's 32-bit items (at most length of them) as a list of ints, or None when the window lacks the
    property."""
    with _Connection(display_name) as x:
        actual_type = ctypes.c_ulong()
        actual_format = ctypes.c_int()
        count = ctypes.c_ulong()
        after = ctypes.c_ulong()
        data = ctypes.POINTER(ctypes.c_ubyte)()
        status = x.lib.XGetWindowProperty(x.handle, window, x.atom(name), 0, length, 0, _ANY_PROPERTY_TYPE,
                                          ctypes.byref(actual_type), ctypes.byref(actual_format),
                                          ctypes.byref(count), ctypes.byref(after), ctypes.byref(data))
        x.check()
        if status != _SUCCESS:
            raise XError(f"cannot read {name} of window {window}")
        try:
            if actual_type.value == 0:
                return None
            if actual_format.value != 32:
                raise XError(f"{name} of window {window} has format {actual_format.value}, not 32")
            # Xlib hands 32-bit items out as C longs.
            items = ctypes.cast(data, ctypes.POINTER(ctypes.c_long))
            return [items[i] & 0xFFFFFFFF for i in range(count.value)]
        finally:
            if data:
                x.lib.XFree(data)


def icon_sizes(display_name, window):
    """The (width, height) of each picture in the window's _NET_WM_ICON (what task bars and Alt+Tab show), None
    when the window has no icon."""
    items = window_property(display_name, window, "_NET_WM_ICON", length=1 << 22)
    if items is None:
        return None
    sizes, at = [], 0
    while at + 2 <= len(items):
        width, height = items[at], items[at + 1]
        sizes.append((width, height))
        at += 2 + width * height
    if at != len(items):
        raise XError(f"_NET_WM_ICON of window {window} ends inside a picture")
    return sizes


def root_and_parent(display_name, window):
    """The root window of the window's screen and the window's parent (the root for a top-level window)."""
    with _Connection(display_name) as x:
        root, parent = ctypes.c_ulong(), ctypes.c_ulong()
        children, count = ctypes.c_void_p(), ctypes.c_uint()
        if not x.lib.XQueryTree(x.handle, window, ctypes.byref(root), ctypes.byref(parent), ctypes.byref(children),
                                ctypes.byref(count)):
            raise XError(f"cannot query the tree of window {window}")
        if children:
            x.lib.XFree(children)
        x.check()
        return root.value, parent.value


def send_delete_window(display_name, window):
    """What a window manager sends when the user closes the window: WM_PROTOCOLS / WM_DELETE_WINDOW."""
    with _Connection(display_name) as x:
        event = _Event()
        event.xclient.type = _CLIENT_MESSAGE
        event.xclient.window = window
        event.xclient.message_type = x.atom("WM_PROTOCOLS")
        event.xclient.format = 32
        event.xclient.l[0] = x.atom("WM_DELETE_WINDOW")
        event.xclient.l[1] = _CURRENT_TIME
        if not x.lib.XSendEvent(x.handle, window, 0, _NO_EVENT_MASK, ctypes.byref(event)):
            raise XError(f"cannot send WM_DELETE_WINDOW to window {window}")
        x.check()


_ping_tokens = iter(range(1, 1 << 30))


def ping(display_name, window, timeout):
    """Sends _NET_WM_PING to the window, as a window manager does to tell a program that answers from one that
    hangs; True when the program's answer (the same message, sent to the root window) came within timeout seconds.
    The answer goes to whoever listens for the root window's structure, as this connection does meanwhile."""
    with _Connection(display_name) as x:
        root = x.lib.XDefaultRootWindow(x.handle)
        # Programs send the answer with either mask (Qt's with the structure's).
        x.lib.XSelectInput(x.handle, root, _STRUCTURE_NOTIFY_MASK | _SUBSTRUCTURE_NOTIFY_MASK)
        ping_atom, protocols = x.atom("_NET_WM_PING"), x.atom("WM_PROTOCOLS")
        token = next(_ping_tokens)
        event = _Event()
        event.xclient.type = _CLIENT_MESSAGE
        event.xclient.window = window
        event.xclient.message_type = protocols
        event.xclient.format = 32
        event.xclient.l[0] = ping_atom
        event.xclient.l[1] = token  # the time stamp field: the answer carries it back unchanged
        event.xclient.l[2] = window
        if not x.lib.XSendEvent(x.handle, window, 0, _NO_EVENT_MASK, ctypes.byref(event)):
            raise XError(f"cannot send _NET_WM_PING to window {window}")
        x.check()
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            while x.lib.XPending(x.handle):
                answer = _Event()
                x.lib.XNextEvent(x.handle, ctypes.byref(answer))
                c = answer.xclient
                if (answer.type == _CLIENT_MESSAGE and c.message_type == protocols and c.l[0] == ping_atom
                        and c.l[1] == token and c.l[2] == window):
                    return True
            time.sleep(0.02)
        return False


class _Listening:
    """What listens on a connection of its own (self._x) while open."""

    def close(self):
        if self._x is not None:
            x, self._x = self._x, None
            x.__exit__(None, None, None)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


class StartupMessages(_Listening):
    """Listens, while open, for the startup-notification messages that programs send to the root window (freedesktop
    startup-notification: pieces of 20 bytes, the first of type _NET_STARTUP_INFO_BEGIN, the rest _NET_STARTUP_INFO)
    and gives them whole, for instance 'remove: ID="..."'."""

    def __init__(self, display_name):
        self._x = _Connection(display_name)
        self._x.__enter__()
        lib, handle = self._x.lib, self._x.handle
        lib.XSelectInput(handle, lib.XDefaultRootWindow(handle), _PROPERTY_CHANGE_MASK)
        self._begin, self._more = self._x.atom("_NET_STARTUP_INFO_BEGIN"), self._x.atom("_NET_STARTUP_INFO")
        self._x.check()
        self._pieces = {}  # by the sending window: the message so far
        self._messages = []

    def messages(self):
        """The messages complete so far, in the order they ended."""
        lib, handle = self._x.lib, self._x.handle
        lib.XSync(handle, 0)
        while lib.XPending(handle):
            event = _Event()
            lib.XNextEvent(handle, ctypes.byref(event))
            c = event.xclient
            if event.type != _CLIENT_MESSAGE or c.format != 8 or c.message_type not in (self._begin, self._more):
                continue
            piece = ctypes.string_at(ctypes.addressof(c.l), 20)
            text = (b"" if c.message_type == self._begin else self._pieces.get(c.window, b"")) + piece
            if b"\0" in text:
                self._pieces.pop(c.window, None)
                self._messages.append(text[:text.index(b"\0")].decode(errors="replace"))
            else:
                self._pieces[c.window] = text
        return list(self._messages)


class _MapEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("event", ctypes.c_ulong), ("window", ctypes.c_ulong),
                ("override_redirect", ctypes.c_int)]


_MAP_NOTIFY = 19
_Z_PIXMAP = 2
_ALL_PLANES = 0xFFFFFFFF


class FirstFrame(_Listening):
    """Listens, while open, for the first top-level window of a given width to be mapped, then reads the screen at
    once and again every few milliseconds until the window's first frame is there (drawn(pixel) true for the
    pixels asked for): the look a user has the moment the window appears, which a screenshot taken by another
    program comes too late for."""

    def __init__(self, display_name, width):
        self._x = _Connection(display_name)
        self._x.__enter__()
        lib, handle = self._x.lib, self._x.handle
        lib.XGetImage.restype = ctypes.c_void_p
        lib.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                  ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        lib.XGetPixel.restype = ctypes.c_ulong
        lib.XGetPixel.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
        lib.XTranslateCoordinates.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_int,
                                              ctypes.c_int, ctypes.POINTER(ctypes.c_int),
                                              ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_ulong)]
        lib.XGetGeometry.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong)] + \
            [ctypes.POINTER(ctypes.c_int)] * 2 + [ctypes.POINTER(ctypes.c_uint)] * 4
        self._root = lib.XDefaultRootWindow(handle)
        lib.XSelectInput(handle, self._root, _SUBSTRUCTURE_NOTIFY_MASK)
        self._x.check()
        self._width = width

    def _mapped(self, deadline):
        lib, handle = self._x.lib, self._x.handle
        event = _Event()
        while time.monotonic() < deadline:
            while lib.XPending(handle):
                lib.XNextEvent(handle, ctypes.byref(event))
                m = ctypes.cast(ctypes.byref(event), ctypes.POINTER(_MapEvent)).contents
                if m.type != _MAP_NOTIFY or m.override_redirect:
                    continue
                root, x, y = ctypes.c_ulong(), ctypes.c_int(), ctypes.c_int()
                w, h, border, depth = ctypes.c_uint(), ctypes.c_uint(), ctypes.c_uint(), ctypes.c_uint()
                if not lib.XGetGeometry(handle, m.window, ctypes.byref(root), ctypes.byref(x), ctypes.byref(y),
                                        ctypes.byref(w), ctypes.byref(h), ctypes.byref(border), ctypes.byref(depth)):
                    continue
                if w.value == self._width:
                    return m.window
            time.sleep(0.001)
        raise XError(f"no window {self._width} pixels wide was mapped")

    def _pixel(self, x, y):
        lib, handle = self._x.lib, self._x.handle
        image = lib.XGetImage(handle, self._root, x, y, 1, 1, _ALL_PLANES, _Z_PIXMAP)
        if not image:
            raise XError("the screen cannot be read")
        value = lib.XGetPixel(image, 0, 0)
        lib.XFree(ctypes.c_void_p(image))  # leaves the one pixel's bytes: a test's short connection
        return ((value >> 16) & 255, (value >> 8) & 255, value & 255)

    def look(self, drawn_points, drawn, points, timeout=60):
        """The pixels at points (relative to the window) in the first look where drawn(pixel) holds for every pixel
        at drawn_points: the window's first frame."""
        lib, handle = self._x.lib, self._x.handle
        deadline = time.monotonic() + timeout
        window = self._mapped(deadline)
        x, y, child = ctypes.c_int(), ctypes.c_int(), ctypes.c_ulong()
        lib.XTranslateCoordinates(handle, window, self._root, 0, 0, ctypes.byref(x), ctypes.byref(y),
                                  ctypes.byref(child))
        while time.monotonic() < deadline:
            if all(drawn(self._pixel(x.value + px, y.value + py)) for px, py in drawn_points):
                return [self._pixel(x.value + px, y.value + py) for px, py in points]
            time.sleep(0.002)
        raise XError("the mapped window was never drawn")


class Cover:
    """A plain window of one colour (r, g, b) mapped above the others at a place of the screen until closed, as
    another program's window passed over them; no window manager frames or moves it (override-redirect)."""

    def __init__(self, display_name, x, y, width, height, colour):
        self._x = _Connection(display_name)
        self._x.__enter__()
        lib, handle = self._x.lib, self._x.handle
        r, g, b = colour
        self.window = lib.XCreateSimpleWindow(handle, lib.XDefaultRootWindow(handle), x, y, width, height, 0, 0,
                                              (r << 16) | (g << 8) | b)
        attributes = _SetWindowAttributes(override_redirect=1)
        lib.XChangeWindowAttributes(handle, self.window, _CW_OVERRIDE_REDIRECT, ctypes.byref(attributes))
        lib.XMapRaised(handle, self.window)
        self._x.check()

    def close(self):
        """Takes the window away again: what it covered is exposed."""
        if self._x is None:
            return
        x, self._x = self._x, None
        try:
            x.lib.XDestroyWindow(x.handle, self.window)
        finally:
            x.__exit__(None, None, None)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


def _xfixes_library():
    global _xfixes
    with _lib_lock:
        if _xfixes is None:
            name = ctypes.util.find_library("Xfixes")
            if not name:
                raise XError("libXfixes is not installed")
            lib = ctypes.CDLL(name)
            lib.XFixesQueryVersion.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int),
                                               ctypes.POINTER(ctypes.c_int)]
            lib.XFixesGetCursorImage.restype = ctypes.POINTER(_CursorImage)
            lib.XFixesGetCursorImage.argtypes = [ctypes.c_void_p]
            _xfixes = lib
        return _xfixes


def pointer_shape(display_name):
    """The pointer as the screen shows it now: (name, width, height, hot spot, pixels). The name is the cursor
    theme's ("left_ptr", "watch", ...) where the program loaded its cursor from a theme, else empty."""
    fixes = _xfixes_library()
    with _Connection(display_name) as x:
        major, minor = ctypes.c_int(6), ctypes.c_int(0)
        if not fixes.XFixesQueryVersion(x.handle, ctypes.byref(major), ctypes.byref(minor)):
            raise XError(f"{display_name} has no XFixes")
        image = fixes.XFixesGetCursorImage(x.handle)
        if not image:
            raise XError(f"cannot read the pointer of {display_name}")
        try:
            c = image.contents
            pixels = tuple(c.pixels[i] & 0xFFFFFFFF for i in range(c.width * c.height))
            return ((c.name or b"").decode(errors="replace"), c.width, c.height, (c.xhot, c.yhot), pixels)
        finally:
            x.lib.XFree(image)
