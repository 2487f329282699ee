"""Start-up time of the shell against the demo service, beside a bare browser view.

Both load the same start page from the demo service on loopback in the same virtual display;
each run is timed from process start to the start page's document completed. The side pop-up
is off unless asked for, so that each opens the one page. Prints the start-up marks of both,
the medians and their ratio.

The bare view draws as the shell does. On a machine without a graphics device the shell draws
with Qt Quick's software renderer; the bare view then also runs as Qt starts it (OpenGL on
the processor), and that ratio is printed too.
"""

import statistics

from benchsupport import SHELL_DRAWING, Bench, arguments, report_times, started

DEFAULT_DRAWING = "bare, Qt's default drawing"


def main():
    parser = arguments()
    parser.add_argument("--runs", type=int, default=9)
    parser.add_argument("--side-popup", action="store_true", help="the side pop-up as the demo service has it")
    args = parser.parse_args()

    pages = None if args.side_popup else {"ytkg.html": "关"}
    contenders = [("shell", True), ("bare", True)]
    if SHELL_DRAWING:
        contenders.append((DEFAULT_DRAWING, False))
    with Bench(args.program_folder, args.demo_server, args.site, pages=pages) as bench:
        times = {who: [] for who, _ in contenders}
        marks = {who: {} for who, _ in contenders}
        for _ in range(args.runs):
            for who, shell_drawing in contenders:
                command = [bench.shell] if who == "shell" else [args.baseline, bench.start_page]
                seen = {}
                with started(command, bench.environment(shell_drawing), marks=seen) as (_, elapsed):
                    times[who].append(elapsed)
                for mark, at in seen.items():
                    marks[who].setdefault(mark, []).append(at)
        print_marks(marks)
        report_times("startup", "start-up to start page completed", times["shell"], times["bare"])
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
    print("  %-24s" % "" + "".join(" %8s" % who.split(",")[0] + ("*" if "," in who else "") for who in marks))
    for mark in order:
        print("  %-24s" % mark + "".join(" " + median(who, mark) for who in marks))
    if len(marks) > 2:
        print("  (* the bare view drawing as Qt starts it)")


if __name__ == "__main__":
    main()
