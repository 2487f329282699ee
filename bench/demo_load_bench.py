"""The demo service under load: its memory while clients that read nothing hold answers of a large file, and an
ordinary request's time while many clients send their request heads slowly.

  - 20 clients ask for a 50 MB file and read none of it; the service's peak resident memory before and after.
  - 150 clients each send a header line every half second and never end their heads; meanwhile an ordinary request
    for a small page is timed, several times (its median and its worst), with the same request alone beside it.

With --before, a second demo service (another build of it) is measured the same way, in turn with this one.
"""
import argparse
import contextlib
import os
import socket
import statistics
import subprocess
import tempfile
import threading
import time

from benchsupport import free_port, result, wait_for_port

BIG = 50 * 1024 * 1024


def peak_kib(pid):
    for line in open("/proc/%d/status" % pid):
        if line.startswith("VmHWM:"):
            return int(line.split()[1])
    return 0


@contextlib.contextmanager
def service(program, root):
    port = free_port()
    proc = subprocess.Popen([program, "--port", str(port), "--root", root], stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    try:
        wait_for_port(port)
        yield proc, port
    finally:
        proc.terminate()
        proc.wait()


def connect(port):
    s = socket.create_connection(("127.0.0.1", port))
    s.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4096)
    return s


def ordinary_request(port):
    """Seconds from connecting to the whole answer of a small page."""
    start = time.monotonic()
    with socket.create_connection(("127.0.0.1", port)) as s:
        s.settimeout(120)
        s.sendall(b"GET /page.txt HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n")
        while s.recv(65536):
            pass
    return time.monotonic() - start


def stalled_readers(program, root, clients):
    """The service's peak resident memory in MiB, before and once every client's answer has begun."""
    with service(program, root) as (proc, port):
        before = peak_kib(proc.pid)
        sockets = [connect(port) for _ in range(clients)]
        for s in sockets:
            s.sendall(b"GET /big.bin HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n")
        end = time.monotonic() + 30
        for s in sockets:
            s.settimeout(max(0.1, end - time.monotonic()))
            with contextlib.suppress(OSError):
                s.recv(1, socket.MSG_PEEK)
        time.sleep(1)  # what each answer takes stays taken while its client reads nothing
        after = peak_kib(proc.pid)
        for s in sockets:
            s.close()
    return before / 1024, after / 1024


def slow_heads(program, root, clients, requests):
    """Seconds of each ordinary request alone, and with clients sending their heads a line every half second."""
    with service(program, root) as (_, port):
        alone = [ordinary_request(port) for _ in range(requests)]
        sockets = []
        for _ in range(clients):
            s = socket.create_connection(("127.0.0.1", port))
            s.sendall(b"GET /page.txt HTTP/1.1\r\n")
            sockets.append(s)
        sending = threading.Event()
        sending.set()

        def lines():
            n = 0
            while sending.is_set():
                for s in sockets:
                    with contextlib.suppress(OSError):
                        s.sendall(b"X-Line-%d: a\r\n" % n)
                n += 1
                time.sleep(0.5)

        sender = threading.Thread(target=lines)
        sender.start()
        time.sleep(1)  # every slow client has sent a line or two
        loaded = []
        for _ in range(requests):
            loaded.append(ordinary_request(port))
            time.sleep(0.2)
        sending.clear()
        sender.join()
        for s in sockets:
            s.close()
    return alone, loaded


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--demo-server", required=True)
    parser.add_argument("--before", help="another build of the demo service, measured beside it")
    parser.add_argument("--clients", type=int, default=20, help="clients that read nothing of the large file")
    parser.add_argument("--slow-clients", type=int, default=150)
    parser.add_argument("--requests", type=int, default=7, help="ordinary requests timed under the slow clients")
    args, _ = parser.parse_known_args()

    programs = [("service", args.demo_server)] + ([("before", args.before)] if args.before else [])
    with tempfile.TemporaryDirectory(prefix="veloro-bench-demo-") as root:
        with open(os.path.join(root, "page.txt"), "w") as f:
            f.write("x" * 1000)
        with open(os.path.join(root, "big.bin"), "wb") as f:
            f.truncate(BIG)
        memory, times = {}, {}
        for who, program in programs:
            memory[who] = stalled_readers(program, root, args.clients)
            print("%-7s %d clients reading nothing of a 50 MB file: peak resident %.0f MiB before, %.0f MiB with them"
                  % (who, args.clients, *memory[who]), flush=True)
        for who, program in programs:
            alone, loaded = slow_heads(program, root, args.slow_clients, args.requests)
            times[who] = (alone, loaded)
            print("%-7s ordinary request alone: median %.1f ms; beside %d slow heads: median %.1f ms, worst %.1f ms"
                  % (who, statistics.median(alone) * 1000, args.slow_clients, statistics.median(loaded) * 1000,
                     max(loaded) * 1000), flush=True)
    # The peak with the stalled clients against the service's own before them; the slowest request beside the slow
    # heads (the first one waits longest where they hold the workers) against the slowest alone.
    for who, suffix in (("service", ""), ("before", "-before")):
        if who in memory:
            result("demo-stalled-memory" + suffix, memory[who][1], memory[who][0], "MiB")
            result("demo-slow-heads" + suffix, max(times[who][1]) * 1000, max(times[who][0]) * 1000, "ms")


if __name__ == "__main__":
    main()
