"""The cost of playing a video: the shell's main window showing a looping clip of the demo service, beside a bare
browser view and chromium --app playing the same page.

The demo site is copied with its first play page (a looping VP9 clip) as the start page, so that each program opens
it at start. Each start settles, then its CPU is measured over a window of real time: the main process's share of
one core (and its busiest thread's), and the whole process tree's. The programs start in turn, several times each.
"""
import os
import shutil
import statistics
import tempfile
import time

from benchsupport import CHROMIUM, PEER, Bench, arguments, peer_missing, peer_started, result, started
from idle_bench import measure

# The shell lets its pages play without a gesture (platform/web/browser.cpp); so do the two others, here.
AUTOPLAY = "--autoplay-policy=no-user-gesture-required"


def playing_site(site, folder):
    """A copy of site whose start page is its first play page."""
    root = os.path.join(folder, "site")
    shutil.copytree(site, root)
    shutil.copy(os.path.join(root, "play", "1.html"), os.path.join(root, "index.html"))
    return root


def main():
    parser = arguments()
    parser.add_argument("--runs", type=int, default=3, help="starts of each program")
    parser.add_argument("--settle", type=float, default=5.0, help="seconds from the start page to the measurement")
    parser.add_argument("--seconds", type=float, default=20.0, help="length of the measurement")
    args = parser.parse_args()
    if peer_missing():
        print(peer_missing())
    contenders = ("shell", "bare") + ((PEER,) if CHROMIUM else ())
    with tempfile.TemporaryDirectory(prefix="veloro-bench-play-") as folder:
        site = playing_site(args.site, folder)
        # The side pop-up off: it would show and close inside the measurement.
        with Bench(args.program_folder, args.demo_server, site, pages={"ytkg.html": "关"}) as bench:
            results = {name: [] for name in contenders}
            commands = {"shell": [bench.shell], "bare": [args.baseline, bench.start_page, "--stay"]}
            for i in range(args.runs):
                for name in contenders:
                    environment = bench.environment()
                    if name == "bare":
                        environment["QTWEBENGINE_CHROMIUM_FLAGS"] = AUTOPLAY
                    run = peer_started(bench, bench.start_page, extra=[AUTOPLAY]) if name == PEER else \
                        started(commands[name], environment)
                    with run as (proc, _):
                        time.sleep(args.settle)
                        r = measure(proc.pid, args.seconds)
                    results[name].append(r)
                    print("%-8s start %d: main %.2f %%, tree %.2f %%; the main process's threads: %s"
                          % (name, i + 1, r["main"], r["tree"],
                             ", ".join("%s %.2f" % item for item in r["threads"][:8])), flush=True)
    median = lambda name, key: statistics.median(r[key] for r in results[name])
    print("playing over %.0f s, %.0f s after the start page, %d starts each (medians):"
          % (args.seconds, args.settle, args.runs))
    for name in contenders:
        print("  %-8s main process %.2f %% of a core, process tree %.2f %%" % (name, median(name, "main"),
                                                                             median(name, "tree")))
    starts = lambda key: tuple([r[key] for r in results[name]] for name in ("shell", "bare"))
    for key in ("main", "tree"):
        result("playback-" + key, median("shell", key), median("bare", key), "%core", starts(key),
               median(PEER, key) if PEER in results else None)


if __name__ == "__main__":
    main()
