"""The scenario server: the service's web server on a free loopback port, every request recorded."""

import contextlib
import dataclasses
import http.server
import socket
import sys
import threading
import time
from pathlib import Path

from .processes import wait_until

@dataclasses.dataclass(frozen=True)
class Request:
    method: str
    target: str         # as sent: path and query
    time: float         # time.monotonic() on arrival
    headers: dict
    body: bytes
    connection: int     # which TCP connection carried it (numbered from 1 in order of acceptance)
    number: int = 0     # its place in the log, from 0 in order of arrival

    @property
    def path(self):
        """The target without its query."""
        return self.target.split("?", 1)[0]

    def matches(self, path):
        """Whether this request is for path: the full target when path has a query, else the path alone."""
        return self.target == path if "?" in path else self.path == path


@dataclasses.dataclass(frozen=True)
class Delayed:
    """A page-table entry answered seconds after its request arrived (any other entry as response)."""
    seconds: float
    response: object


# Content types of a site's files, and whether they are text with the address placeholder.
_SITE_TYPES = {".html": ("text/html", True), ".css": ("text/css", True), ".js": ("text/javascript", True),
               ".txt": ("text/plain", True), ".webm": ("video/webm", False), ".png": ("image/png", False),
               ".jpg": ("image/jpeg", False), ".gif": ("image/gif", False), ".ico": ("image/x-icon", False),
               ".svg": ("image/svg+xml", False)}


class _ServerHandler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"   # keep-alive unless the client says otherwise
    disable_nagle_algorithm = True  # TCP_NODELAY on every connection
    timeout = 60                    # an idle kept-alive connection ends after this
    server_version = "ScenarioServer"

    def setup(self):
        super().setup()
        self.connection_number = self.server.owner._connected(self.connection)

    def finish(self):
        try:
            super().finish()
        finally:
            self.server.owner._disconnected(self.connection)

    def _serve(self):
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length) if length else b""
        owner = self.server.owner
        request, delay, (status, headers, payload) = owner._answer(
            self.command, self.path, dict(self.headers.items()), body, self.connection_number)
        # Only this connection's thread waits: the server's other answers go on meanwhile.
        owner._stopping.wait(max(0.0, request.time + delay - time.monotonic()))
        # Noted before a byte goes out: while a request is pending, its client cannot have the answer.
        owner._sent(request)
        self.send_response(status)
        for name, value in headers.items():
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(payload)))
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(payload)

    do_GET = do_POST = do_HEAD = do_PUT = do_DELETE = _serve

    def log_message(self, format, *args):
        pass


class _ThreadingServer(http.server.ThreadingHTTPServer):
    daemon_threads = True
    block_on_close = False

    def handle_error(self, request, client_address):
        if isinstance(sys.exc_info()[1], ConnectionError):
            return  # the program dropped the connection, as it does when it ends
        super().handle_error(request, client_address)


class ScenarioServer:
    """The service's web server for one test, on 127.0.0.1 and a free port.

    pages maps a path ("/ads/x.asp", or with a query to match that exactly) to what is served:
      str                       encoded to GBK, status 200
      bytes                     as they are, status 200
      (status, body)            body as above; (status, body, headers) adds headers
      callable(request)         any of the above, computed per request
      Delayed(seconds, page)    page (any of the above), answered seconds after the request arrived
    Anything else is answered 404. delay (seconds) holds every answer that long after its request arrived, and
    adds to a Delayed page's time; only the request's own connection waits. Every request is recorded in order of
    arrival, and when its answer was sent (answered(), pending()).
    """

    def __init__(self, pages=None, namespace=None, port=0, delay=0.0):
        self._pages = dict(pages or {})
        self._namespace = namespace
        self._port = port
        self.delay = delay
        self._lock = threading.Lock()
        self._stopping = threading.Event()
        self._requests = []
        self._answered = {}  # request number -> time.monotonic() when its answer was sent
        self._connections = {}
        self._connection_count = 0
        self._server = None
        self._thread = None

    def __enter__(self):
        return self.start()

    def __exit__(self, *exc):
        self.stop()

    def start(self):
        def make():
            return _ThreadingServer(("127.0.0.1", self._port), _ServerHandler)

        self._server = self._namespace.call_inside(make) if self._namespace else make()
        self._server.owner = self
        self.port = self._server.server_address[1]
        self._thread = threading.Thread(target=self._server.serve_forever, kwargs={"poll_interval": 0.1},
                                        name=f"scenario server {self.port}", daemon=True)
        self._thread.start()
        return self

    def stop(self):
        if self._server is None:
            return
        self._stopping.set()
        self._server.shutdown()
        self._server.server_close()
        with self._lock:
            connections = list(self._connections.values())
        for connection in connections:
            with contextlib.suppress(OSError):
                connection.shutdown(socket.SHUT_RDWR)
        self._thread.join(timeout=10)
        self._server = None

    @property
    def url(self):
        return f"http://127.0.0.1:{self.port}/"

    # The table

    def set_page(self, path, response):
        with self._lock:
            self._pages[path] = response

    def serve_site(self, root=None, placeholder="{{BASE}}"):
        """Serves every file under root (the demo site by default) at its path, as the demo service does: text
        files with placeholder replaced by this server's address, a folder's index.html at the folder's path.
        Pages set later, or before for other paths, are kept; a file's own page replaces one set before."""
        root = Path(root) if root else Path(__file__).resolve().parents[3] / "demo" / "site"
        for file in sorted(root.rglob("*")):
            if not file.is_file():
                continue
            body = file.read_bytes()
            kind = _SITE_TYPES.get(file.suffix.lower(), ("application/octet-stream", False))
            if kind[1]:
                body = body.replace(placeholder.encode(), self.url.encode())
            path = "/" + file.relative_to(root).as_posix()
            response = (200, body, {"Content-Type": kind[0]})
            self.set_page(path, response)
            if file.name == "index.html":
                self.set_page(path[:-len("index.html")], response)

    def page(self, path):
        """What is served at path now (as set), or None."""
        with self._lock:
            return self._pages.get(path)

    def remove_page(self, path):
        with self._lock:
            self._pages.pop(path, None)

    # The request log

    def requests(self, path=None):
        """The requests so far, in order of arrival; only those for path when given."""
        with self._lock:
            requests = list(self._requests)
        return [r for r in requests if path is None or r.matches(path)]

    def targets(self):
        """The targets requested so far, in order: easy to compare with an expected list."""
        return [r.target for r in self.requests()]

    def answered(self, request):
        """When the answer to request began to be sent (time.monotonic()), None while it is still held."""
        with self._lock:
            return self._answered.get(request.number)

    def pending(self, path=None):
        """The requests (for path when given) that arrived and whose answers have not been sent yet."""
        with self._lock:
            return [r for r in self._requests
                    if r.number not in self._answered and (path is None or r.matches(path))]

    def count(self, path):
        return len(self.requests(path))

    def wait_for(self, path, times=1, timeout=20.0):
        """Waits until path has been requested at least times times; returns those requests."""
        return wait_until(lambda: self.requests(path) if self.count(path) >= times else None, timeout,
                          f"{times} request(s) for {path}", detail=lambda: f"requests so far: {self.targets()}")

    def log_text(self):
        requests = self.requests()
        start = requests[0].time if requests else 0.0
        def answer(r):
            sent = self.answered(r)
            return "  (not answered)" if sent is None else f"  (answered after {sent - r.time:.3f} s)"

        return "".join(f"{r.time - start:9.3f} s  #{r.connection}  {r.method} {r.target}{answer(r)}\n"
                       for r in requests)

    # Called by the handler threads

    def _connected(self, connection):
        with self._lock:
            self._connection_count += 1
            self._connections[self._connection_count] = connection
            return self._connection_count

    def _disconnected(self, connection):
        with self._lock:
            for number, known in list(self._connections.items()):
                if known is connection:
                    del self._connections[number]

    def _sent(self, request):
        with self._lock:
            self._answered[request.number] = time.monotonic()

    def _answer(self, method, target, headers, body, connection):
        """The request as recorded, how long to hold its answer, and the answer (status, headers, body)."""
        with self._lock:
            request = Request(method, target, time.monotonic(), headers, body, connection, len(self._requests))
            self._requests.append(request)
            response = self._pages.get(target)
            if response is None and "?" in target:
                response = self._pages.get(request.path)
            delay = self.delay
        if isinstance(response, Delayed):
            delay += response.seconds
            response = response.response
        return request, delay, self._response(request, response)

    @staticmethod
    def _response(request, response):
        if response is None:
            return 404, {"Content-Type": "text/html"}, b"Not Found"
        if callable(response):
            response = response(request)
        status, headers = 200, {"Content-Type": "text/html"}
        if isinstance(response, tuple):
            status, response, *extra = response
            if extra:
                headers.update(extra[0])
        if isinstance(response, str):
            response = response.encode("gbk")
        return status, headers, bytes(response or b"")
