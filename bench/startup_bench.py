"""Start-up time of the shell against the demo service, beside a bare browser view.

Both load the same start page from the demo service on loopback in the same virtual display;
each run is timed from process start to the start page's document completed. The side pop-up
is off unless asked for, so that each opens the one page. Prints the start-up marks of both,
the medians and their ratio.

On a machine without a graphics device the shell draws its browser views with Qt Quick's
software renderer; the bare view then runs twice, as Qt starts it and drawing as the shell
does, and both ratios are printed.
"""

import glob
import os
import statistics

from benchsupport import Bench, arguments, report_times, started

SOFTWARE_DRAWING = {"QT_QUICK_BACKEND": "software"}


def shell_draws_in_software():
    """The shell's own rule (platform/web/engineoptions.cpp): no render node and no NVIDIA device."""
    return not glob.glob("/dev/dri/renderD*") and not os.path.exists("/dev/nvidia0") and \
        not os.environ.get("QT_QUICK_BACKEND") and not os.environ.get("QSG_RHI_BACKEND")


def main():
    parser = arguments()
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--side-popup", action="store_true", help="the side pop-up as the demo service has it")
    args = parser.parse_args()

    pages = None if args.side_popup else {"ytkg.html": "关"}
    contenders = [("shell", {}), ("bare", {})]
    if shell_draws_in_software():
        contenders.append(("bare, software drawing", SOFTWARE_DRAWING))
    with Bench(args.program_folder, args.demo_server, args.site, pages=pages) as bench:
        times = {who: [] for who, _ in contenders}
        marks = {who: {} for who, _ in contenders}
        for _ in range(args.runs):
            for who, extra in contenders:
                command = [bench.shell] if who == "shell" else [args.baseline, bench.start_page]
                seen = {}
                with started(command, dict(bench.environment(), **extra), marks=seen) as (_, elapsed):
                    times[who].append(elapsed)
                for mark, at in seen.items():
                    marks[who].setdefault(mark, []).append(at)
        print_marks(marks)
        report_times("startup", "start-up to start page completed", times["shell"], times["bare"])
        if "bare, software drawing" in times:
            print("beside the bare view drawing as the shell does:")
            report_times("startup-same-drawing", "start-up to start page completed", times["shell"],
                         times["bare, software drawing"])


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
        print("  (* the bare view drawing as the shell does)")


if __name__ == "__main__":
    main()
