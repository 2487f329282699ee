"""Idle cost of the shell beside a bare browser view.

Both show the same start page of the demo service (its pop-ups off) in the same virtual display. Each start is
left to settle after its start page has completed, then measured over a window of real time: the CPU share of one
core of the main process (and of its busiest thread, which names the engine's compositor thread when that is the
one at work), of the whole process tree, and the main process's resident memory at the end. The two programs
start in turn, several times each, and the medians are printed. Where the shell starts without X11's OpenGL (it draws
with the software renderer), the bare view started that way too is a third contender.
"""
import os
import statistics
import time

from benchsupport import (CHROMIUM, PEER, SHELL_WITHOUT_OPENGL, Bench, arguments, peer_missing, peer_started, result,
                          started)

NO_OPENGL = "no-gl"  # the bare view started without X11's OpenGL, as the shell is where it draws in software

TICKS = os.sysconf("SC_CLK_TCK")
PAGE_SIZE = os.sysconf("SC_PAGE_SIZE")


def stat_fields(path):
    text = open(path).read()
    close = text.rindex(")")
    return text[text.index("(") + 1:close], text[close + 2:].split()


def cpu_seconds(task, fields):
    """The CPU time of a process or thread: task its /proc folder, fields those of its stat file."""
    try:
        return int(open(task + "/schedstat").read().split()[0]) / 1e9
    except (OSError, ValueError, IndexError):
        return (int(fields[11]) + int(fields[12])) / TICKS  # utime, stime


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


def thread_seconds(pid):
    """CPU seconds of each running thread of a process: (pid, thread id) -> (name, seconds)."""
    threads = {}
    for tid in os.listdir("/proc/%d/task" % pid):
        task = "/proc/%d/task/%s" % (pid, tid)
        try:
            name, fields = stat_fields(task + "/stat")
            threads[(pid, tid)] = (name, cpu_seconds(task, fields))
        except OSError:
            continue
    return threads


def sample(pid):
    """CPU seconds of every running thread of the tree, keyed by (pid, thread id): the main process's have its pid."""
    threads = {}
    for p in tree(pid):
        try:
            threads.update(thread_seconds(p))
        except OSError:
            pass
    return threads


def resident_kib(pid):
    return int(open("/proc/%d/statm" % pid).read().split()[1]) * PAGE_SIZE // 1024


def tree_pss_kib(pid):
    """The proportional set size of the whole process tree: each shared page counted once across it."""
    total = 0
    for p in tree(pid):
        try:
            for line in open("/proc/%d/smaps_rollup" % p):
                if line.startswith("Pss:"):
                    total += int(line.split()[1])
        except OSError:
            pass
    return total


def measure(pid, seconds):
    before = sample(pid)
    start = time.monotonic()
    time.sleep(seconds)
    after = sample(pid)
    elapsed = time.monotonic() - start
    # Per thread: a thread started meanwhile counts from 0, one that ended meanwhile is left out.
    used = {key: (name, spent - before.get(key, ("", 0.0))[1]) for key, (name, spent) in after.items()}
    share = lambda seconds: 100.0 * seconds / elapsed
    own = {key: value for key, value in used.items() if key[0] == pid}
    name, busy = max(own.values(), key=lambda value: value[1])
    by_name = {}
    for thread, spent in own.values():
        by_name[thread] = by_name.get(thread, 0.0) + share(spent)
    return {"main": share(sum(s for _, s in own.values())), "tree": share(sum(s for _, s in used.values())),
            "rss": resident_kib(pid), "pss": tree_pss_kib(pid), "thread": name if busy > 0 else "-",
            "thread_share": share(busy), "threads": sorted(by_name.items(), key=lambda item: -item[1])}


def main():
    parser = arguments()
    parser.add_argument("--runs", type=int, default=5, help="starts of each program")
    parser.add_argument("--settle", type=float, default=5.0, help="seconds from the start page to the measurement")
    parser.add_argument("--seconds", type=float, default=30.0, help="length of the measurement")
    args = parser.parse_args()

    if peer_missing():
        print(peer_missing())
    contenders = ("shell", "bare") + ((PEER,) if CHROMIUM else ()) + ((NO_OPENGL,) if SHELL_WITHOUT_OPENGL else ())
    # The side pop-up off: it would show and close inside the measurement.
    with Bench(args.program_folder, args.demo_server, args.site, pages={"ytkg.html": "关"}) as bench:
        results = {name: [] for name in contenders}
        commands = {"shell": [bench.shell], "bare": [args.baseline, bench.start_page, "--stay"]}
        commands[NO_OPENGL] = commands["bare"]
        for i in range(args.runs):
            for name in contenders:
                run = peer_started(bench, bench.start_page) if name == PEER else \
                    started(commands[name], bench.environment(without_opengl=name == NO_OPENGL))
                with run as (proc, _):
                    time.sleep(args.settle)
                    r = measure(proc.pid, args.seconds)
                results[name].append(r)
                print("%-8s start %d: main %.3f %% (busiest thread %s %.3f %%), tree %.3f %%, resident %d MiB, "
                      "tree PSS %d MiB" % (name, i + 1, r["main"], r["thread"], r["thread_share"], r["tree"],
                                           r["rss"] // 1024, r["pss"] // 1024), flush=True)
        print("idle over %.0f s, %.0f s after the start page, %d starts each (medians):" % (args.seconds, args.settle,
                                                                                          args.runs))
        median = lambda name, key: statistics.median(r[key] for r in results[name])
        peer = lambda key, scale=1: median(PEER, key) / scale if PEER in results else None
        for name, label in (("shell", "shell"), ("bare", "bare browser view"), (PEER, "chromium --app"),
                            (NO_OPENGL, "bare, no OpenGL")):
            if name not in results:
                continue
            print("  %-18s main process %.3f %% of a core (starts: %s), process tree %.3f %%, resident %.0f MiB, "
                  "tree PSS %.0f MiB" % (label, median(name, "main"), ", ".join("%.3f" % r["main"] for r in results[name]),
                                         median(name, "tree"), median(name, "rss") / 1024, median(name, "pss") / 1024))
        busy = sum(1 for r in results["shell"] if r["main"] > 0.3)
        print("  busy shell starts (main process above 0.3 %%): %d of %d" % (busy, args.runs))
        starts = lambda key, scale=1: tuple([r[key] / scale for r in results[name]] for name in ("shell", "bare"))
        for key, unit in (("main", "%core"), ("tree", "%core")):
            result("idle-" + key, median("shell", key), median("bare", key), unit, starts(key), peer(key))
        result("memory", median("shell", "rss") / 1024, median("bare", "rss") / 1024, "MiB", starts("rss", 1024),
               peer("rss", 1024))
        result("memory-pss", median("shell", "pss") / 1024, median("bare", "pss") / 1024, "MiB", starts("pss", 1024),
               peer("pss", 1024))
        if NO_OPENGL in results:
            for key, name in (("rss", "memory-no-opengl"), ("pss", "memory-pss-no-opengl")):
                result(name, median("shell", key) / 1024, median(NO_OPENGL, key) / 1024, "MiB")


if __name__ == "__main__":
    main()
