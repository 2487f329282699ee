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
the processor), and that ratio is printed too. There the shell also starts without X11's
OpenGL, which the engine's OpenGL context would load for nothing; the bare view is run that
way as well, and that ratio is printed beside the others.
"""

import os
import statistics

from benchsupport import (ARRIVED, CHROMIUM, MAPPED, PEER, SHELL_DRAWING, SHELL_WITHOUT_OPENGL, Bench, arguments,
                          peer_missing, peer_started, report_times, result, started)

DEFAULT_DRAWING = "bare, Qt's default drawing"
NO_OPENGL = "no-gl, the bare view without X11's OpenGL, as the shell starts"
OTHER = "other, another build's shell"


def main():
    parser = arguments()
    parser.add_argument("--runs", type=int, default=9)
    parser.add_argument("--side-popup", action="store_true", help="the side pop-up as the demo service has it")
    parser.add_argument("--delay-ms", type=int, default=50, help="the slow service's delay of every answer")
    parser.add_argument("--other", help="another build's program folder, whose shell starts in turn with the two")
    args = parser.parse_args()
    print("load average %.2f at the start" % os.getloadavg()[0])
    if peer_missing():
        print(peer_missing())

    pages = None if args.side_popup else {"ytkg.html": "关"}
    for delay in (0, args.delay_ms):
        contenders = [("shell", True), ("bare", True)] + ([(PEER, True)] if CHROMIUM else []) + \
            ([(OTHER, True)] if args.other else [])
        if SHELL_DRAWING and delay == 0:
            contenders.append((DEFAULT_DRAWING, False))
        if SHELL_WITHOUT_OPENGL:
            contenders.append((NO_OPENGL, True))
        name = "startup" if delay == 0 else "startup-slow"
        print("the demo service answering %s:" % ("at once" if delay == 0 else "every request %d ms late" % delay))
        with Bench(args.program_folder, args.demo_server, args.site, pages=pages, delay_ms=delay) as bench:
            times = {who: [] for who, _ in contenders}
            marks = {who: {} for who, _ in contenders}
            other = bench.other_shell(args.other) if args.other else None
            for _ in range(args.runs):
                for who, shell_drawing in contenders:
                    command = {"shell": [bench.shell], OTHER: [other]}.get(who, [args.baseline, bench.start_page])
                    seen = {}
                    env = bench.environment(shell_drawing, without_opengl=who == NO_OPENGL)
                    run = peer_started(bench, bench.start_page, marks=seen) if who == PEER else \
                        started(command, env, marks=seen, bench=bench)
                    with run as (_, elapsed):
                        times[who].append(elapsed)
                    for mark, at in seen.items():
                        marks[who].setdefault(mark, []).append(at)
        print_marks(marks)
        print("load average %.2f" % os.getloadavg()[0])
        report_times(name, "start-up to start page completed", times["shell"], times["bare"], times.get(PEER))
        for mark, suffix in ((MAPPED, "mapped"), (ARRIVED, "asked")):
            shell, bare, peer = marks["shell"].get(mark), marks["bare"].get(mark), marks.get(PEER, {}).get(mark)
            if shell and bare and len(shell) == len(bare) == args.runs:
                result("%s-%s" % (name, suffix), statistics.median(shell) * 1000, statistics.median(bare) * 1000,
                       "ms", peer=statistics.median(peer) * 1000 if peer and len(peer) == args.runs else None)
        if OTHER in times:
            print("beside the other build's shell:")
            report_times(name + "-other", "start-up to start page completed", times["shell"], times[OTHER])
        if DEFAULT_DRAWING in times:
            print("beside the bare view drawing as Qt starts it:")
            report_times("startup-default-drawing", "start-up to start page completed", times["shell"],
                         times[DEFAULT_DRAWING])
        if NO_OPENGL in times:
            print("beside the bare view started without OpenGL as the shell is:")
            report_times(name + "-no-opengl", "start-up to start page completed", times["shell"], times[NO_OPENGL])
            shell, bare = marks["shell"].get(MAPPED), marks[NO_OPENGL].get(MAPPED)
            if shell and bare and len(shell) == len(bare) == args.runs:
                result(name + "-no-opengl-mapped", statistics.median(shell) * 1000, statistics.median(bare) * 1000, "ms")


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
        print("  (* %s)" % ", ".join(who.split(", ", 1)[1] for who in marks if "," in who))


if __name__ == "__main__":
    main()
