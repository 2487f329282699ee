"""Idle cost of the shell beside a bare browser view.

Both show the same start page of the demo service (its pop-ups off) in the same virtual display. Each start is
left to settle after its start page has completed, then measured over a window of real time: the CPU share of one
core of the main process (and of its busiest thread, which names the engine's compositor thread when that is the
one at work), of the whole process tree, and the main process's resident memory at the end. The two programs
start in turn, several times each, and the medians are printed.
"""
import os
import statistics
import time

from benchsupport import Bench, arguments, result, started

TICKS = os.sysconf("SC_CLK_TCK")
PAGE_SIZE = os.sysconf("SC_PAGE_SIZE")


def stat_fields(path):
    text = open(path).read()
    close = text.rindex(")")
    return text[text.index("(") + 1:close], text[close + 2:].split()


def cpu_ticks(fields):
    return int(fields[11]) + int(fields[12])  # utime, stime


def tree(pid):
    """pid and every process below it."""
    children = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                _, fields = stat_fields("/proc/%s/stat" % entry)
            except OSError:
                continue
            children.setdefault(int(fields[1]), []).append(int(entry))
    found, todo = [], [pid]
    while todo:
        p = todo.pop()
        found.append(p)
        todo += children.get(p, [])
    return found


def sample(pid):
    """CPU ticks of the main process, of each of its threads (by id: name, ticks) and of the tree."""
    threads = {}
    for tid in os.listdir("/proc/%d/task" % pid):
        try:
            name, fields = stat_fields("/proc/%d/task/%s/stat" % (pid, tid))
        except OSError:
            continue
        threads[tid] = (name, cpu_ticks(fields))
    total = 0
    for p in tree(pid):
        try:
            total += cpu_ticks(stat_fields("/proc/%d/stat" % p)[1])
        except OSError:
            pass
    return cpu_ticks(stat_fields("/proc/%d/stat" % pid)[1]), threads, total


def resident_kib(pid):
    return int(open("/proc/%d/statm" % pid).read().split()[1]) * PAGE_SIZE // 1024


def measure(pid, seconds):
    main0, threads0, tree0 = sample(pid)
    start = time.monotonic()
    time.sleep(seconds)
    main1, threads1, tree1 = sample(pid)
    elapsed = time.monotonic() - start
    share = lambda ticks: 100.0 * ticks / TICKS / elapsed
    busiest = max(threads1.items(), key=lambda t: t[1][1] - threads0.get(t[0], ("", 0))[1])
    busy_ticks = busiest[1][1] - threads0.get(busiest[0], ("", 0))[1]
    return {"main": share(main1 - main0), "tree": share(tree1 - tree0), "rss": resident_kib(pid),
            "thread": busiest[1][0] if busy_ticks else "-", "thread_share": share(busy_ticks)}


def main():
    parser = arguments()
    parser.add_argument("--runs", type=int, default=5, help="starts of each program")
    parser.add_argument("--settle", type=float, default=5.0, help="seconds from the start page to the measurement")
    parser.add_argument("--seconds", type=float, default=30.0, help="length of the measurement")
    args = parser.parse_args()

    # The side pop-up off: it would show and close inside the measurement.
    with Bench(args.program_folder, args.demo_server, args.site, pages={"ytkg.html": "关"}) as bench:
        results = {"shell": [], "bare": []}
        commands = {"shell": [bench.shell], "bare": [args.baseline, bench.start_page, "--stay"]}
        for i in range(args.runs):
            for name in ("shell", "bare"):
                with started(commands[name], bench.environment()) as (proc, _):
                    time.sleep(args.settle)
                    r = measure(proc.pid, args.seconds)
                results[name].append(r)
                print("%-5s start %d: main %.2f %% (busiest thread %s %.2f %%), tree %.2f %%, resident %d MiB"
                      % (name, i + 1, r["main"], r["thread"], r["thread_share"], r["tree"], r["rss"] // 1024),
                      flush=True)
        print("idle over %.0f s, %.0f s after the start page, %d starts each (medians):" % (args.seconds, args.settle,
                                                                                          args.runs))
        median = lambda name, key: statistics.median(r[key] for r in results[name])
        for name, label in (("shell", "shell"), ("bare", "bare browser view")):
            print("  %-18s main process %.2f %% of a core (starts: %s), process tree %.2f %%, resident %.0f MiB"
                  % (label, median(name, "main"), ", ".join("%.2f" % r["main"] for r in results[name]),
                     median(name, "tree"), median(name, "rss") / 1024))
        busy = sum(1 for r in results["shell"] if r["main"] > 0.3)
        print("  busy shell starts (main process above 0.3 %%): %d of %d" % (busy, args.runs))
        starts = lambda key, scale=1: tuple([r[key] / scale for r in results[name]] for name in ("shell", "bare"))
        for key, unit in (("main", "%core"), ("tree", "%core")):
            result("idle-" + key, median("shell", key), median("bare", key), unit, starts(key))
        result("memory", median("shell", "rss") / 1024, median("bare", "rss") / 1024, "MiB", starts("rss", 1024))


if __name__ == "__main__":
    main()
