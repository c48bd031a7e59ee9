"""The Windows build under Wine next to the Linux build, in one table:
work | measured | goal | met?

Called by scripts/bench windows after both builds, with DISPLAY set to a
private X server and WINEPREFIX to the build's own prefix, whose server is
kept running. Every ratio compares two figures measured in the same run,
interleaved, so that a busy machine slows both sides alike.
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys

from report import median_ms, parse_fields, print_table, qt_env, start_process, time_process


def window_lines(argv, env, cwd=None):
    """{(kind, cpp_lines): fields} from a window benchmark's output."""
    out = subprocess.run(argv, check=True, capture_output=True, text=True, env=env, cwd=cwd,
                         timeout=900).stdout
    found = {}
    for line in out.splitlines():
        kind = line.split(" ", 1)[0]
        if kind in ("keystroke", "burst"):
            f = parse_fields(line)
            found[(kind, int(f["cpp_lines"]))] = f
    return found


KEYSTROKE_SIZES = [(300, "300+100"), (10_000, "10,000+3,333"), (100_000, "100,000+33,333")]


def keystroke_rows(args, keys):
    wine = [args.wine, os.path.join(args.windows_bin, "win32_window_bench.exe"), "."]
    windows, linux = {}, {}
    # Alternated, so that neither side has the machine to itself.
    for round_ in range(2):
        order = [("linux", linux), ("windows", windows)][:: 1 if round_ % 2 else -1]
        for side, into in order:
            if side == "linux":
                got = window_lines([os.path.join(args.linux_bin, "window_bench"), args.templates,
                                    str(keys)], qt_env(args.tmp))
            else:
                got = window_lines(wine + [str(keys)], dict(os.environ), cwd=args.templates)
            for key, fields in got.items():
                into.setdefault(key, []).append(fields)

    def median(side, kind, lines, field):
        return statistics.median(float(f[field]) for f in side[(kind, lines)])

    rows = []
    for lines, label in KEYSTROKE_SIZES:
        w = median(windows, "keystroke", lines, "median_ms")
        lx = median(linux, "keystroke", lines, "median_ms")
        rows.append((f"keystroke in Edit1, {label} lines, until both memos are painted "
                     "(Wine vs Linux window)",
                     f"{w / lx:.1f} x Linux ({w:.2f} vs {lx:.2f} ms)", "<= 2 x Linux",
                     w <= 2 * lx))
    # A burst costs what the edit box takes for its keys (the one-line
    # templates' burst) and two regenerations, each at most a keystroke at
    # the burst's longer name.
    floor = median(windows, "burst", 1, "idle_ms")
    for lines, label in KEYSTROKE_SIZES:
        idle = median(windows, "burst", lines, "idle_ms")
        key = median(windows, "burst", lines, "long_key_ms")
        goal = floor + 2 * key
        rows.append((f"50 keys with no delay, {label} lines, until idle and painted, under Wine",
                     f"{idle:.1f} ms (1-line burst {floor:.1f} ms, keystroke at the longer "
                     f"name {key:.2f} ms)",
                     f"<= 1-line burst + 2 keystrokes ({goal:.1f} ms)", idle <= goal))
    return rows


def write_short_lines(folder, templates, size):
    """CPP.txt of the sample's short lines over and over, just past `size` bytes, written a
    chunk at a time; H.txt the sample's. Returns CPP.txt's size."""
    os.makedirs(folder, exist_ok=True)
    shutil.copy(os.path.join(templates, "H.txt"), folder)
    with open(os.path.join(templates, "CPP.txt"), "rb") as f:
        sample = f.read()
    copies = size // len(sample) + 1
    per_chunk = 8 * 1024 * 1024 // len(sample)
    with open(os.path.join(folder, "CPP.txt"), "wb") as f:
        for at in range(0, copies, per_chunk):
            f.write(sample * min(per_chunk, copies - at))
    return copies * len(sample)


# What win32_window_bench --startup times: the process up to main, the
# application object, the form with its templates read, the first
# regeneration, and showing and painting.
STARTUP_PHASES = ("main", "app", "form", "show", "paint")


def windows_startup(args, folder):
    """The Windows window's start-up fields: startup_ms (from the process's creation, as
    Windows records it, to the paint), its phases, peak_kb and the count of error boxes."""
    windows = [args.wine, os.path.join(args.windows_bin, "win32_window_bench.exe"), "--startup"]
    out = subprocess.run(windows, cwd=folder, check=True, capture_output=True, text=True,
                         timeout=600).stdout
    return parse_fields(out.splitlines()[-1])


def startup_rows(args, runs):
    """The window shown on a 50 MB template of short lines, from each process's start to the
    first paint: the Linux window from its launch, the Windows one from its creation."""
    folder = os.path.join(args.tmp, "startup-50mb")
    write_short_lines(folder, args.templates, 50 * 1024 * 1024)
    linux = os.path.join(args.linux_bin, "startup_window")

    def linux_startup():
        return start_process(linux, folder, qt_env(args.tmp))[0]

    linux_startup()  # warm the page cache and the binaries
    windows_startup(args, folder)
    times = {"linux": [], "windows": []}
    phases = {}
    for i in range(runs):
        for side in ["linux", "windows"][::1 if i % 2 else -1]:
            if side == "linux":
                times[side].append(linux_startup())
                continue
            f = windows_startup(args, folder)
            times[side].append(float(f["startup_ms"]))
            for phase in STARTUP_PHASES:
                phases.setdefault(phase, []).append(float(f[phase + "_ms"]))
    shutil.rmtree(folder)
    w, lx = statistics.median(times["windows"]), statistics.median(times["linux"])
    spent = ", ".join(f"{phase} {statistics.median(phases[phase]):.0f}" for phase in STARTUP_PHASES)
    return [("start-up to the painted window, 50 MB template of short lines (Wine vs Linux)",
             f"{w / lx:.2f} x Linux ({w:.0f} vs {lx:.0f} ms; Wine's {spent})", "<= 2 x Linux",
             w <= 2 * lx)]


GIB = 1 << 30


def gib_startup_rows(args, runs):
    """The window on a 1 GiB template of short lines: shown, or its error box, within 3 x the
    Linux window's time, with the Wine process's peak working set (Wine's peak resident set)
    at most 2.5 x the template. A start of each takes a few seconds, and the file as long."""
    work = "start-up to the painted window (or an error box), 1 GiB template of short lines"
    memory = "peak memory of the Wine process to the painted window, 1 GiB template"
    need = GIB + 64 * 1024 * 1024
    free = shutil.disk_usage(args.tmp).free
    if free < need:
        why = f"not run: {free / GIB:.1f} GiB free in {args.tmp}, {need / GIB:.1f} GiB needed"
        print(f"report_windows.py: the 1 GiB row is {why}", file=sys.stderr)
        return [(work, why, "<= 3 x Linux", None), (memory, why, "<= 2.5 x the template", None)]
    folder = os.path.join(args.tmp, "startup-1gib")
    size = write_short_lines(folder, args.templates, GIB)
    linux = os.path.join(args.linux_bin, "startup_window")
    times = {"linux": [], "windows": []}
    peaks, boxes = [], 0
    try:
        for i in range(runs):
            for side in ["linux", "windows"][::1 if i % 2 else -1]:
                if side == "linux":
                    times[side].append(start_process(linux, folder, qt_env(args.tmp))[0])
                    continue
                f = windows_startup(args, folder)
                times[side].append(float(f["startup_ms"]))
                peaks.append(int(f["peak_kb"]) * 1024)
                boxes = max(boxes, int(f["boxes"]))
    finally:
        shutil.rmtree(folder)
    w, lx = statistics.median(times["windows"]), statistics.median(times["linux"])
    peak = max(peaks)
    # The box's text is on the Windows program's standard error.
    shown = f"{boxes} error box(es), then the window" if boxes else "the window"
    return [(work, f"{w / lx:.2f} x Linux ({w:.0f} vs {lx:.0f} ms; {shown})", "<= 3 x Linux",
             w <= 3 * lx),
            (memory, f"{peak / size:.2f} x the template ({peak / GIB:.2f} GiB at most)",
             "<= 2.5 x the template", peak <= 2.5 * size)]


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
    parser.add_argument("--tmp", required=True,
                        help="a scratch folder with room for 250 MB, and 1.1 GiB for the 1 GiB row")
    parser.add_argument("--templates", required=True, help="the sample templates' folder")
    parser.add_argument("--quick", action="store_true", help="fewer repetitions")
    args = parser.parse_args()
    args.templates = os.path.abspath(args.templates)
    rows = []
    rows += keystroke_rows(args, 21 if args.quick else 61)
    rows += startup_rows(args, 3 if args.quick else 7)
    rows += gib_startup_rows(args, 1 if args.quick else 3)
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
