"""Time from a column click to the application window shown with its page completed, against the
demo service, beside a bare browser view opening the same page in a new view, in one run.

The shell starts, shows its start page, and then column 2 (live TV) is clicked in the virtual
display; the time runs from the click (once xdotool has sent it) to the application window's page
completed. The bare view
starts on the start page too, then opens the TV page in a new view on a line from its input; the
time runs from that line to the page completed. Prints the medians and their ratio.
"""
import os
import subprocess
import time

from benchsupport import Bench, arguments, end_run, report_times

COLUMN_2 = (50 + 203, 50 + 16)   # the main window's design place plus the label's centre


def read_until(proc, mark, start, limit=60.0, buffer=b""):
    while mark not in buffer:
        if time.monotonic() - start > limit:
            raise RuntimeError("no %r within %.0f s" % (mark, limit))
        chunk = os.read(proc.stderr.fileno(), 4096)
        if not chunk:
            raise RuntimeError("ended before %r:\n%s" % (mark, buffer.decode(errors="replace")))
        buffer += chunk
    return buffer[buffer.index(mark) + len(mark):]



def shell_run(command, env):
    proc = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                            start_new_session=True)
    try:
        rest = read_until(proc, b"start page completed", time.monotonic())
        subprocess.run(["xdotool", "mousemove", str(COLUMN_2[0]), str(COLUMN_2[1])], env=env, check=True)
        # xdotool takes some 100 ms to start and sends the click at its end: the clock starts when it
        # has sent it.
        subprocess.run(["xdotool", "click", "1"], env=env, check=True)
        start = time.monotonic()
        read_until(proc, b"column page completed", start, buffer=rest)
        return time.monotonic() - start
    finally:
        end_run(proc)


def bare_run(command, env, address):
    proc = subprocess.Popen(command + ["--then-stdin"], env=env, stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                            stderr=subprocess.PIPE, start_new_session=True)
    try:
        rest = read_until(proc, b"start page completed", time.monotonic())
        start = time.monotonic()
        proc.stdin.write(address.encode() + b"\n")
        proc.stdin.flush()
        read_until(proc, b"page completed", start, buffer=rest)
        return time.monotonic() - start
    finally:
        end_run(proc)


def main():
    parser = arguments()
    parser.add_argument("--runs", type=int, default=5)
    args = parser.parse_args()
    with Bench(args.program_folder, args.demo_server, args.site) as bench:
        shell, bare = [], []
        for _ in range(args.runs):
            env = dict(bench.environment(), QT_LOGGING_RULES="veloro.startup.info=true;veloro.columns.info=true")
            shell.append(shell_run([bench.shell], env))
            bare.append(bare_run([args.baseline, bench.start_page], bench.environment(), bench.start_page + "ads/tv.html"))
        report_times("column", "column click to page completed", shell, bare)


if __name__ == "__main__":
    main()
