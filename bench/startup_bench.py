"""Start-up time of the shell against the demo service, beside a bare browser view.

Both load the same start page from the demo service on loopback in the same virtual display;
each run is timed from process start to the start page's document completed. The side pop-up
is off unless asked for, so that each opens the one page. Prints the start-up marks of both,
the medians and their ratio, with two marks seen from outside: the first window mapped (the X
server's MapNotify) and the start page's request at the demo service (its log). All of it
twice: with the service answering at once, and with every answer held 50 ms (--delay-ms), as
on a slow line, where the shell's steering fetches come before the start page.

The bare view draws as the shell does. On a machine without a graphics device the shell draws
with Qt Quick's software renderer; the bare view then also runs as Qt starts it (OpenGL on
the processor), and that ratio is printed too.
"""

import statistics

from benchsupport import ARRIVED, MAPPED, SHELL_DRAWING, Bench, arguments, report_times, result, started

DEFAULT_DRAWING = "bare, Qt's default drawing"


def main():
    parser = arguments()
    parser.add_argument("--runs", type=int, default=9)
    parser.add_argument("--side-popup", action="store_true", help="the side pop-up as the demo service has it")
    parser.add_argument("--delay-ms", type=int, default=50, help="the slow service's delay of every answer")
    args = parser.parse_args()

    pages = None if args.side_popup else {"ytkg.html": "关"}
    for delay in (0, args.delay_ms):
        contenders = [("shell", True), ("bare", True)]
        if SHELL_DRAWING and delay == 0:
            contenders.append((DEFAULT_DRAWING, False))
        name = "startup" if delay == 0 else "startup-slow"
        print("the demo service answering %s:" % ("at once" if delay == 0 else "every request %d ms late" % delay))
        with Bench(args.program_folder, args.demo_server, args.site, pages=pages, delay_ms=delay) as bench:
            times = {who: [] for who, _ in contenders}
            marks = {who: {} for who, _ in contenders}
            for _ in range(args.runs):
                for who, shell_drawing in contenders:
                    command = [bench.shell] if who == "shell" else [args.baseline, bench.start_page]
                    seen = {}
                    with started(command, bench.environment(shell_drawing), marks=seen, bench=bench) as (_, elapsed):
                        times[who].append(elapsed)
                    for mark, at in seen.items():
                        marks[who].setdefault(mark, []).append(at)
        print_marks(marks)
        report_times(name, "start-up to start page completed", times["shell"], times["bare"])
        for mark, suffix in ((MAPPED, "mapped"), (ARRIVED, "asked")):
            shell, bare = marks["shell"].get(mark), marks["bare"].get(mark)
            if shell and bare and len(shell) == len(bare) == args.runs:
                result("%s-%s" % (name, suffix), statistics.median(shell) * 1000, statistics.median(bare) * 1000,
                       "ms")
        if DEFAULT_DRAWING in times:
            print("beside the bare view drawing as Qt starts it:")
            report_times("startup-default-drawing", "start-up to start page completed", times["shell"],
                         times[DEFAULT_DRAWING])


def print_marks(marks):
    """The start-up marks of each, medians in ms from process start, in the order the shell reaches them."""
    def median(who, mark):
        times = marks[who].get(mark)
        return "%8.0f" % (statistics.median(times) * 1000) if times else "       —"
    order = sorted(marks["shell"], key=lambda mark: statistics.median(marks["shell"][mark]))
    print("start-up marks, median ms from process start:")
    print("  %-28s" % "" + "".join(" %8s" % who.split(",")[0] + ("*" if "," in who else "") for who in marks))
    for mark in order:
        print("  %-28s" % mark + "".join(" " + median(who, mark) for who in marks))
    if len(marks) > 2:
        print("  (* the bare view drawing as Qt starts it)")


if __name__ == "__main__":
    main()
