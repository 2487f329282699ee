"""Start-up time of the shell against the demo service, beside a bare browser view.

Both load the same start page from the demo service on loopback in the same virtual display;
each run is timed from process start to the start page's document completed. Prints the
medians and their ratio.
"""

from benchsupport import Bench, arguments, report_times, started


def main():
    parser = arguments()
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--no-side-popup", action="store_true", help="the side pop-up switch off")
    args = parser.parse_args()

    pages = {"ytkg.html": "关"} if args.no_side_popup else None
    with Bench(args.program_folder, args.demo_server, args.site, pages=pages) as bench:
        shell, bare = [], []
        for _ in range(args.runs):
            for times, command in ((shell, [bench.shell]), (bare, [args.baseline, bench.start_page])):
                with started(command, bench.environment()) as (_, elapsed):
                    times.append(elapsed)
        report_times("startup", "start-up to start page completed", shell, bare)


if __name__ == "__main__":
    main()
