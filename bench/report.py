"""Runs the benchmarks and prints one table: work | measured | goal | met?

Called by scripts/bench after a release build. Every ratio compares two
figures measured in the same run, interleaved, so that a busy machine slows
both sides alike.
"""
import argparse
import json
import os
import shutil
import statistics
import subprocess
import sys
import time

import x11_rows
from interleave import turn

MIB = 1 << 20
# The groups of rows, in the order they run.
PARTS = ("generator", "cli", "offscreen", "x11")


def median_ms(runs):
    return statistics.median(runs) * 1000.0


def generator_rows(bin_dir, repetitions):
    """RenderTemplate and LoadTemplate next to memcpy, from generator_bench."""
    out = subprocess.run(
        [os.path.join(bin_dir, "generator_bench"),
         f"--benchmark_repetitions={repetitions}",
         "--benchmark_enable_random_interleaving=true",
         "--benchmark_min_time=0.2",
         "--benchmark_min_warmup_time=0.3",
         "--benchmark_format=json"],
        check=True, capture_output=True, text=True).stdout
    medians = {}
    for b in json.loads(out)["benchmarks"]:
        if b.get("aggregate_name") == "median":
            medians[b["run_name"]] = b["real_time"]  # in the benchmark's unit (ms, us)
    rows = []
    for work, name, memcpy, goal in [
        ("RenderTemplate, 100 MiB dense (placeholder per 40-byte line)",
         "BM_RenderDense", "BM_MemcpyRenderDense", 2.0),
        ("RenderTemplate, 100 MiB sparse (placeholder per 4 KB)",
         "BM_RenderSparse", "BM_MemcpyRenderSparse", 2.0),
        ("LoadTemplate, 100 MiB dense, CR LF breaks",
         "BM_LoadCrLf", "BM_MemcpyLoadCrLf", 6.0),
        ("LoadTemplate, 100 MiB dense, LF breaks",
         "BM_LoadLf", "BM_MemcpyLoadLf", 6.0),
    ]:
        ratio = medians[name] / medians[memcpy]
        rows.append((work,
                     f"{ratio:.2f} x memcpy ({medians[name]:.1f} vs {medians[memcpy]:.1f} ms)",
                     f"<= {goal:g} x memcpy", ratio <= goal))
    # The rendered-text model at a million lines: a whole copy streamed from
    # it against RenderTemplate of the same text, and one keystroke's work.
    ratio = medians["BM_ModelRender1M"] / medians["BM_RenderTemplate1M"]
    rows.append(("Whole text streamed from the model, 1 M lines (copy)",
                 f"{ratio:.2f} x RenderTemplate ({medians['BM_ModelRender1M']:.1f} vs "
                 f"{medians['BM_RenderTemplate1M']:.1f} ms)",
                 "<= 2 x RenderTemplate", ratio <= 2.0))
    keystroke_us = medians["BM_ModelKeystroke1M"]
    rows.append(("New name + 15 lines in sight from the model, 1 M lines",
                 f"{keystroke_us:.1f} us ({keystroke_us / 10 / medians['BM_RenderTemplate1M']:.3f}"
                 " % of RenderTemplate)",
                 "<= 1 % of RenderTemplate",
                 keystroke_us / 1000 <= 0.01 * medians["BM_RenderTemplate1M"]))
    return rows


def copy_rows(bin_dir, tmp, repetitions):
    """Select all and Copy on a view over the million-line model, up to the
    clipboard holding the UTF-8, against RenderTemplate of the same text."""
    out = subprocess.run(
        [os.path.join(bin_dir, "textview_bench"),
         "--benchmark_filter=BM_CopyAllFromModel1M|BM_RenderTemplateOfTheCopy1M",
         f"--benchmark_repetitions={repetitions}",
         "--benchmark_enable_random_interleaving=true",
         "--benchmark_min_time=0.2",
         "--benchmark_format=json"],
        check=True, capture_output=True, text=True, env=qt_env(tmp), timeout=900).stdout
    medians = {b["run_name"]: b["real_time"] for b in json.loads(out)["benchmarks"]
               if b.get("aggregate_name") == "median"}
    copy, render = medians["BM_CopyAllFromModel1M"], medians["BM_RenderTemplateOfTheCopy1M"]
    return [("Copy of the whole 1 M-line text, through the window's view, offscreen",
             f"{copy / render:.2f} x RenderTemplate ({copy:.1f} vs {render:.1f} ms)",
             "<= 2 x RenderTemplate", copy <= 2 * render)]


def time_process(argv, stdout_path):
    with open(stdout_path, "wb") as sink:  # truncated before each run
        start = time.perf_counter()
        subprocess.run(argv, stdout=sink, stderr=subprocess.PIPE, text=True, check=True)
        return time.perf_counter() - start


def cli_rows(bin_dir, tmp, runs):
    """tcollection-gen against python3 bytes.replace and cat, whole processes."""
    template = os.path.join(tmp, "dense.txt")
    subprocess.run([os.path.join(bin_dir, "make-bench-template"), "dense", "100", template],
                   check=True, capture_output=True, text=True)
    output = os.path.join(tmp, "out.txt")
    gen = [os.path.join(bin_dir, "tcollection-gen"), template, "TMyItem"]
    py = [sys.executable, os.path.join(os.path.dirname(__file__), "replace.py"),
          template, "TMyItem"]
    cat = ["cat", template]
    commands = [gen, py, cat]
    times = [[] for _ in commands]
    for argv in commands:
        time_process(argv, output)  # warm the page cache and the binaries
    for i in range(runs):
        for k in turn(range(len(commands)), i):
            times[k].append(time_process(commands[k], output))
    os.remove(template)
    os.remove(output)
    gen_ms, py_ms, cat_ms = (median_ms(t) for t in times)
    to_py, to_cat = gen_ms / py_ms, gen_ms / cat_ms
    work = "tcollection-gen, 100 MiB dense, whole process, stdout to a file"
    return [(work, f"{to_py:.2f} x python3 ({gen_ms:.0f} vs {py_ms:.0f} ms)",
             "<= 0.3 x python3", to_py <= 0.3),
            (work, f"{to_cat:.2f} x cat ({gen_ms:.0f} vs {cat_ms:.0f} ms)",
             "<= 3 x cat", to_cat <= 3.0)]


def qt_env(tmp):
    runtime = os.path.join(tmp, "runtime")
    os.makedirs(runtime, mode=0o700, exist_ok=True)
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen", XDG_RUNTIME_DIR=runtime)
    env.pop("DISPLAY", None)
    return env


def parse_fields(line):
    return dict(f.split("=", 1) for f in line.split() if "=" in f)


KEYSTROKE_GOALS = {300: 1.5, 10_000: 3.0, 100_000: 16.0, 1_000_000: 50.0}


def keystroke_rows(bin_dir, tmp, templates, keystrokes):
    """One keystroke in Edit1 until both memos hold and have painted the text."""
    out = subprocess.run([os.path.join(bin_dir, "window_bench"), templates, str(keystrokes)],
                         check=True, capture_output=True, text=True, env=qt_env(tmp),
                         timeout=900).stdout
    rows = []
    medians = {}
    for line in out.splitlines():
        if not line.startswith("keystroke "):
            continue
        f = parse_fields(line)
        cpp, h = int(f["cpp_lines"]), int(f["h_lines"])
        median, goal = float(f["median_ms"]), KEYSTROKE_GOALS[cpp]
        medians[cpp] = median
        rows.append((f"keystroke in Edit1, {cpp:,}+{h:,} lines, until both memos hold and paint",
                     f"{median:.1f} ms (Memo1 on screen after "
                     f"{float(f['onscreen_median_ms']):.1f}; n={f['n']})",
                     f"<= {goal:g} ms", median <= goal))
    # One line as long as a big template: only the part in sight may be read,
    # so it costs what an ordinary template's keystroke does.
    for line in out.splitlines():
        if not line.startswith("long_line_keystroke "):
            continue
        f = parse_fields(line)
        median, ordinary = float(f["median_ms"]), medians[300]
        rows.append((f"keystroke in Edit1, one {int(f['cpp_bytes']) / 1e6:.0f} MB line with "
                     f"{int(f['placeholders']):,} placeholders",
                     f"{median / ordinary:.2f} x 300+100 lines ({median:.2f} vs {ordinary:.2f} ms;"
                     f" n={f['n']})",
                     "<= 2 x 300+100 lines", median <= 2 * ordinary))
    return rows


def start_process(program, cwd, env):
    env = dict(env, TCOLLECTION_BENCH_LAUNCH_NS=str(time.monotonic_ns()))
    out = subprocess.run([program], cwd=cwd, env=env, check=True, capture_output=True,
                         text=True, timeout=60).stdout
    f = parse_fields(out)
    return float(f["startup_ms"]), int(f["rss_kb"])


def startup_rows(bin_dir, tmp, templates, runs):
    """Start-up to the first paint and resident memory, against a window of
    the same controls in plain Qt and a bare window, offscreen."""
    env = qt_env(tmp)
    programs = {who: os.path.join(bin_dir, name) for who, name in
                (("ours", "startup_window"), ("plain", "startup_plain_qt"),
                 ("bare", "startup_bare"))}
    for program in programs.values():  # warm the caches
        start_process(program, templates, env)
    ms = {who: [] for who in programs}
    rss = {who: [] for who in programs}
    for i in range(runs):
        for who in turn(programs, i):
            t, kb = start_process(programs[who], templates, env)
            ms[who].append(t)
            rss[who].append(kb)
    med = {who: statistics.median(v) for who, v in ms.items()}
    to_plain, to_bare = med["ours"] / med["plain"], med["ours"] / med["bare"]
    extra_mb = (statistics.median(rss["ours"]) - statistics.median(rss["bare"])) / 1024
    work = "start-up to the first painted window, sample templates, offscreen"
    return [
        (work, f"{to_plain:.2f} x plain-Qt window ({med['ours']:.1f} vs {med['plain']:.1f} ms)",
         "<= 1.0 x plain-Qt window", to_plain <= 1.0),
        (work, f"{to_bare:.2f} x bare window ({med['ours']:.1f} vs {med['bare']:.1f} ms)",
         "-", None),
        ("resident memory after the first paint, sample templates",
         f"bare + {extra_mb:.1f} MB ({statistics.median(rss['ours']) / 1024:.1f} vs "
         f"{statistics.median(rss['bare']) / 1024:.1f} MB)",
         "<= bare + 3 MB", extra_mb <= 3),
    ]


# The sizes of the large .cpp templates whose resident memory is measured, in
# MiB; the largest needs a second or two for each start.
BIG_TEMPLATES_MIB = (100, 1024)


def big_memory_row(bin_dir, tmp, templates, runs, mib):
    """Resident memory after the first paint with a large .cpp template,
    against the bare window; None when the scratch folder has no room."""
    need = mib * MIB + 200 * MIB
    free = shutil.disk_usage(tmp).free
    label = f"{mib} MiB" if mib < 1024 else f"{mib // 1024} GiB"
    work = f"resident memory after the first paint, {label} template"
    goal = "<= bare + 1.2 x the template"
    if free < need:
        print(f"report.py: {work}: left out, {free // MIB} MB free in {tmp} "
              f"and {need // MIB} MB needed", file=sys.stderr)
        return (work, f"not measured: {free // MIB} MB free, {need // MIB} MB needed", goal, None)
    env = qt_env(tmp)
    folder = os.path.join(tmp, "big")
    os.makedirs(folder, exist_ok=True)
    subprocess.run([os.path.join(bin_dir, "make-bench-template"), "dense", str(mib),
                    os.path.join(folder, "CPP.txt")], check=True, capture_output=True, text=True)
    shutil.copy(os.path.join(templates, "H.txt"), folder)
    size_mb = os.path.getsize(os.path.join(folder, "CPP.txt")) / MIB
    programs = {"ours": os.path.join(bin_dir, "startup_window"),
                "bare": os.path.join(bin_dir, "startup_bare")}
    rss = {who: [] for who in programs}
    try:
        for i in range(runs):
            for who in turn(programs, i):
                rss[who].append(start_process(programs[who], folder, env)[1])
    finally:
        shutil.rmtree(folder)
    ours, bare_kb = statistics.median(rss["ours"]), statistics.median(rss["bare"])
    extra = (ours - bare_kb) / 1024
    return (work, f"bare + {extra:.0f} MB = {extra / size_mb:.3f} x the template "
            f"({ours / 1024:.0f} vs {bare_kb / 1024:.0f} MB)", goal, extra <= 1.2 * size_mb)


def print_table(rows):
    header = ("work", "measured", "goal", "met?")
    table = [header] + [(w, m, g, "-" if ok is None else "yes" if ok else "NO")
                        for w, m, g, ok in rows]
    widths = [max(len(r[i]) for r in table) for i in range(4)]
    for n, r in enumerate(table):
        print("| " + " | ".join(c.ljust(widths[i]) for i, c in enumerate(r)) + " |")
        if n == 0:
            print("|" + "|".join("-" * (w + 2) for w in widths) + "|")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--bin", required=True, help="the release build's bin/ folder")
    parser.add_argument("--tmp", required=True, help="a scratch folder with room for 400 MB, 1.3 GB for the 1 GiB template")
    parser.add_argument("--templates", required=True, help="the sample templates' folder")
    parser.add_argument("--quick", action="store_true", help="fewer repetitions")
    parser.add_argument("--only", help="a comma-separated choice of " + ",".join(PARTS))
    args = parser.parse_args()

    if shutil.disk_usage(args.tmp).free < 400 * MIB:
        sys.exit(f"report.py: need 400 MB free in {args.tmp} for the 100 MiB templates")
    reps = 5 if args.quick else 15
    only = set(args.only.split(",")) if args.only else set(PARTS)
    if not only <= set(PARTS):
        sys.exit(f"report.py: --only takes some of {','.join(PARTS)}")
    rows = []
    if "generator" in only:
        rows += generator_rows(args.bin, reps)
    if "cli" in only:
        rows += cli_rows(args.bin, args.tmp, reps)
    if not os.path.exists(os.path.join(args.bin, "window_bench")):
        print("report.py: no window in this build; its benchmarks are left out", file=sys.stderr)
        only -= {"offscreen", "x11"}
    if "offscreen" in only:
        rows += keystroke_rows(args.bin, args.tmp, args.templates, 41 if args.quick else 201)
        rows += copy_rows(args.bin, args.tmp, reps)
        rows += startup_rows(args.bin, args.tmp, args.templates, 11 if args.quick else 31)
        rows += [big_memory_row(args.bin, args.tmp, args.templates, 3 if args.quick else 5, mib)
                 for mib in BIG_TEMPLATES_MIB]
    if "x11" in only:
        rows += x11_rows.rows(args.bin, args.tmp, args.templates, args.quick)
    print_table(rows)
    return 0 if all(ok is not False for *_, ok in rows) else 1


if __name__ == "__main__":
    try:
        sys.exit(main())
    except subprocess.CalledProcessError as failure:
        detail = (failure.stderr or "").strip().splitlines()
        sys.exit(f"report.py: {os.path.basename(failure.cmd[0])} failed with status "
                 f"{failure.returncode}" + (f": {detail[-1]}" if detail else ""))
    except FileNotFoundError as missing:
        sys.exit(f"report.py: {missing.filename} not found (build the release preset first)")
    except RuntimeError as failure:
        sys.exit(f"report.py: {failure}")
    except subprocess.TimeoutExpired as failure:
        sys.exit(f"report.py: {os.path.basename(failure.cmd[0])} did not finish in "
                 f"{failure.timeout:g} s")
