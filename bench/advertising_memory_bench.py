"""Memory of the shell through an hour of its advertising, beside a bare browser view showing the same start page.

The shell runs in the demo service's server mode with the side pop-up and the backdrop advertisement, its period
one second, and the backdrop window is closed with its button every minute, as a viewer would, so that it
comes back; the bare view (and, where the shell starts without X11's OpenGL, the bare view started that way too)
shows the start page alone, all at the same time in one virtual display. The main process's resident memory and
the process tree's PSS of each are sampled 5 s after the start page and then every few minutes; running at once,
the programs share the libraries' pages, so each PSS is below its figure alone. Not part of bench/run: it takes as
long as asked (--minutes, an hour unless told).

    python3 bench/advertising_memory_bench.py --program-folder build/app --baseline build/bench/baseline-browser \\
        --demo-server build/tools/veloro-demo-server --site demo/site [--minutes 60] [--every 5]
"""
import contextlib
import subprocess
import time

from benchsupport import SHELL_WITHOUT_OPENGL, Bench, arguments, result, started
from idle_bench import resident_kib, tree_pss_kib

BACKDROP_CLOSE_BUTTON = ("580", "14")  # in the backdrop window, whose title ends with its name


def close_backdrop(display):
    """Closes the backdrop window with its close button, as a viewer would; its timer then brings it back."""
    found = subprocess.run(["xdotool", "search", "--name", "背投广告$"], env={"DISPLAY": display},
                           capture_output=True, text=True).stdout.split()
    for window in found:
        subprocess.run(["xdotool", "mousemove", "--window", window, *BACKDROP_CLOSE_BUTTON, "click", "1"],
                       env={"DISPLAY": display}, capture_output=True)
    return len(found)


def main():
    parser = arguments()
    parser.add_argument("--minutes", type=float, default=60.0)
    parser.add_argument("--every", type=float, default=5.0, help="minutes between samples")
    args = parser.parse_args()

    with Bench(args.program_folder, args.demo_server, args.site, pages={"btsj.html": "1"}) as bench, \
            contextlib.ExitStack() as runs:
        bare = [args.baseline, bench.start_page, "--stay"]
        contenders = [("shell", [bench.shell], False), ("bare", bare, False)]
        if SHELL_WITHOUT_OPENGL:
            contenders.append(("no-gl", bare, True))
        pids = {}
        for name, command, without_opengl in contenders:
            proc, _ = runs.enter_context(started(command, bench.environment(without_opengl=without_opengl)))
            pids[name] = proc.pid
        time.sleep(5)
        began = time.monotonic()
        samples = {name: [] for name in pids}
        closed, next_sample = 0, 0.0
        while True:
            minute = (time.monotonic() - began) / 60
            if minute >= next_sample or minute >= args.minutes:
                for name, pid in pids.items():
                    samples[name].append((resident_kib(pid) / 1024, tree_pss_kib(pid) / 1024))
                print("%5.1f min: " % minute + "; ".join("%s resident %.0f MiB, tree PSS %.0f MiB"
                                                        % (name, *samples[name][-1]) for name in pids), flush=True)
                next_sample += args.every
            if minute >= args.minutes:
                break
            time.sleep(max(0.0, min(1.0, args.minutes - minute) * 60))  # a minute, or what is left
            closed += close_backdrop(bench.display)
        with bench.arrivals_lock:
            asked = [path for path, _ in bench.arrivals]
        print("the backdrop closed %d times; the service was asked for the backdrop page %d times, the side pop-up %d"
              % (closed, *(sum(path.endswith(page) for path in asked) for page in ("beitou.html", "youtan.html"))))
        for name in pids:
            (rss0, pss0), (rss1, pss1) = samples[name][0], samples[name][-1]
            print("%s: resident %.0f -> %.0f MiB, tree PSS %.0f -> %.0f MiB" % (name, rss0, rss1, pss0, pss1))
        for name, suffix in (("bare", ""), ("no-gl", "-no-opengl")):
            if name in pids:
                result("advertising-memory" + suffix, samples["shell"][-1][0], samples[name][-1][0], "MiB")
                result("advertising-memory-pss" + suffix, samples["shell"][-1][1], samples[name][-1][1], "MiB")


if __name__ == "__main__":
    main()
