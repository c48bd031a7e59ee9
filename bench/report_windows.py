"""The Windows build under Wine next to the Linux build, in one table:
work | measured | goal | met?

Called by scripts/bench windows after both builds, with DISPLAY set to a
private X server and WINEPREFIX to the build's own prefix, whose server is
kept running. Every ratio compares two figures measured in the same run,
interleaved, so that a busy machine slows both sides alike.
"""
import argparse
import os
import statistics
import subprocess
import sys

from report import median_ms, parse_fields, print_table, qt_env, time_process


def keystrokes(argv, env, cwd=None):
    """{cpp_lines: median ms} from a window benchmark's output."""
    out = subprocess.run(argv, check=True, capture_output=True, text=True, env=env, cwd=cwd,
                         timeout=900).stdout
    medians = {}
    for line in out.splitlines():
        if line.startswith("keystroke "):
            f = parse_fields(line)
            medians[int(f["cpp_lines"])] = (float(f["median_ms"]), int(f["n"]))
    return medians


def keystroke_rows(args, keys):
    wine = [args.wine, os.path.join(args.windows_bin, "win32_window_bench.exe"), "."]
    windows, linux = {}, {}
    # Alternated, so that neither side has the machine to itself.
    for round_ in range(2):
        order = [("linux", linux), ("windows", windows)][:: 1 if round_ % 2 else -1]
        for side, into in order:
            if side == "linux":
                got = keystrokes([os.path.join(args.linux_bin, "window_bench"), args.templates,
                                  str(keys)], qt_env(args.tmp))
            else:
                got = keystrokes(wine + [str(keys)], dict(os.environ), cwd=args.templates)
            for lines, (ms, n) in got.items():
                into.setdefault(lines, []).append((ms, n))

    def median(side, lines):
        return statistics.median(ms for ms, _ in side[lines])

    small_w, small_l = median(windows, 300), median(linux, 300)
    ratio = small_w / small_l
    big_w, big_l = median(windows, 100_000), median(linux, 100_000)
    return [
        ("keystroke in Edit1, 300+100 lines, until both memos hold it (Wine vs Linux window)",
         f"{ratio:.1f} x Linux ({small_w:.1f} vs {small_l:.2f} ms)", "<= 2 x Linux", ratio <= 2),
        ("keystroke in Edit1, 100,000+33,333 lines, until both memos hold it, under Wine",
         f"{big_w:.0f} ms (Linux window {big_l:.1f} ms)",
         "state it; over 100 ms: see docs/windows.md", big_w <= 100),
    ]


def generator_rows(args, runs):
    """tcollection-gen.exe under Wine against the Linux build, whole processes."""
    template = os.path.join(args.tmp, "dense.txt")
    subprocess.run([os.path.join(args.linux_bin, "make-bench-template"), "dense", "100", template],
                   check=True, capture_output=True, text=True)
    output = os.path.join(args.tmp, "out.txt")
    linux = [os.path.join(args.linux_bin, "tcollection-gen"), template, "TMyItem"]
    # A relative name: the Windows program resolves it in the current folder.
    windows = [args.wine, os.path.join(args.windows_bin, "tcollection-gen.exe"), "dense.txt",
               "TMyItem"]
    # What Wine's start of a process costs alone, for the reader of the ratio.
    start = windows[:2] + ["--version"]
    os.chdir(args.tmp)
    time_process(linux, output)  # warm the page cache and the binaries
    time_process(windows, output)
    linux_times, windows_times, start_times = [], [], []
    for i in range(runs):
        for argv, times in ([(linux, linux_times), (windows, windows_times)][::1 if i % 2 else -1]):
            times.append(time_process(argv, output))
        start_times.append(time_process(start, output))
    os.remove(template)
    os.remove(output)
    ratio = statistics.median(windows_times) / statistics.median(linux_times)
    return [("tcollection-gen.exe under Wine, 100 MiB dense, whole process, stdout to a file",
             f"{ratio:.2f} x Linux build ({median_ms(windows_times):.0f} vs "
             f"{median_ms(linux_times):.0f} ms; Wine's start alone {median_ms(start_times):.0f} ms)",
             "<= 1.5 x Linux build", ratio <= 1.5)]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--linux-bin", required=True, help="the release build's bin/ folder")
    parser.add_argument("--windows-bin", required=True, help="the Windows build's bin/ folder")
    parser.add_argument("--wine", default="wine")
    parser.add_argument("--tmp", required=True, help="a scratch folder with room for 250 MB")
    parser.add_argument("--templates", required=True, help="the sample templates' folder")
    parser.add_argument("--quick", action="store_true", help="fewer repetitions")
    args = parser.parse_args()
    args.templates = os.path.abspath(args.templates)
    rows = []
    rows += keystroke_rows(args, 21 if args.quick else 61)
    rows += generator_rows(args, 5 if args.quick else 11)
    print_table(rows)
    return 0 if all(ok for *_, ok in rows) else 1


if __name__ == "__main__":
    try:
        sys.exit(main())
    except subprocess.CalledProcessError as failure:
        detail = (failure.stderr or "").strip().splitlines()
        program = next((a for a in failure.cmd if a.endswith(".exe")), failure.cmd[0])
        sys.exit(f"report_windows.py: {os.path.basename(program)} failed with status "
                 f"{failure.returncode}" + (f": {detail[-1]}" if detail else ""))
    except subprocess.TimeoutExpired as failure:
        sys.exit(f"report_windows.py: {os.path.basename(failure.cmd[0])} did not finish in "
                 f"{failure.timeout:g} s")
