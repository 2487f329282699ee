"""Start-up time of the shell against the demo service, beside a bare browser view.

Both load the same start page from the demo service on loopback in the same virtual display;
each run is timed from process start to the start page's document completed. Prints the
medians and their ratio.
"""
import argparse
import contextlib
import os
import shutil
import signal
import socket
import statistics
import subprocess
import sys
import tempfile
import time

MARK = b"start page completed"


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def start_display():
    read_fd, write_fd = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1366x768x24", "-nolisten", "tcp"],
                            pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_fd)
    with os.fdopen(read_fd) as f:
        number = f.readline().strip()
    return xvfb, ":" + number


def wait_for_port(port, limit=10.0):
    end = time.monotonic() + limit
    while time.monotonic() < end:
        try:
            socket.create_connection(("127.0.0.1", port), timeout=0.2).close()
            return
        except OSError:
            time.sleep(0.02)
    sys.exit("demo service did not start")


def timed_run(command, env, limit=60.0):
    start = time.monotonic()
    proc = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    buffer = b""
    try:
        while MARK not in buffer:
            if time.monotonic() - start > limit:
                raise RuntimeError("no completed start page within %.0f s: %s" % (limit, command[0]))
            chunk = os.read(proc.stderr.fileno(), 4096)
            if not chunk:
                raise RuntimeError("%s ended before its start page completed:\n%s" % (command[0], buffer.decode(errors="replace")))
            buffer += chunk
        return time.monotonic() - start
    finally:
        proc.send_signal(signal.SIGKILL)
        proc.wait()


def point_at(folder, port):
    tool = os.path.join(folder, "veloro-encipher")
    service = os.path.join(folder, "Service.ini")
    hex_text = subprocess.check_output([tool, "http://127.0.0.1:%d/" % port, "--service", service]).strip()
    lines = open(service, "rb").read().split(b"\n")
    lines = [b"Server=" + hex_text if l.startswith(b"Server=") else l for l in lines]
    open(service, "wb").write(b"\n".join(lines))


def arguments():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program-folder", required=True)
    parser.add_argument("--baseline", required=True)
    parser.add_argument("--demo-server", required=True)
    parser.add_argument("--site", required=True)
    parser.add_argument("--runs", type=int, default=5)
    return parser.parse_args()


@contextlib.contextmanager
def demo_service_and_display(args):
    """The demo service on a free port, a virtual display, and a copy of the program folder pointed at the
    service; yields (work folder, program folder copy, service address, display name)."""
    work = tempfile.mkdtemp(prefix="veloro-bench-")
    port = free_port()
    server = subprocess.Popen([args.demo_server, "--port", str(port), "--root", args.site],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    xvfb, display = start_display()
    try:
        wait_for_port(port)
        folder = os.path.join(work, "app")
        shutil.copytree(args.program_folder, folder)
        point_at(folder, port)
        yield work, folder, "http://127.0.0.1:%d/" % port, display
    finally:
        server.terminate()
        xvfb.terminate()
        server.wait()
        xvfb.wait()
        shutil.rmtree(work, ignore_errors=True)


def run_environment(home, display, logging_rules):
    """A fresh home for one run; the shell's Config.ini is put back by the caller."""
    return dict(os.environ, DISPLAY=display, HOME=home, no_proxy="127.0.0.1,localhost",
                XDG_CONFIG_HOME=home + "/config", XDG_DATA_HOME=home + "/data", XDG_CACHE_HOME=home + "/cache",
                QT_LOGGING_RULES=logging_rules)


def report(what, shell, bare):
    s, b = statistics.median(shell), statistics.median(bare)
    print("shell, %s: median %.0f ms (runs: %s)" % (what, s * 1000, ", ".join("%.0f" % (x * 1000) for x in shell)))
    print("bare browser view, same page: median %.0f ms (runs: %s)" % (b * 1000, ", ".join("%.0f" % (x * 1000) for x in bare)))
    print("ratio shell / bare: %.2f" % (s / b))


def main():
    args = arguments()
    with demo_service_and_display(args) as (work, folder, address, display):
        shell, bare = [], []
        for i in range(args.runs):
            env = run_environment(os.path.join(work, "run%d" % i), display, "veloro.startup.info=true")
            shutil.copy(os.path.join(args.program_folder, "Config.ini"), folder)
            shell.append(timed_run([os.path.join(folder, "veloro")], env))
            bare.append(timed_run([args.baseline, address], env))
        report("start-up to start page completed", shell, bare)


if __name__ == "__main__":
    main()
