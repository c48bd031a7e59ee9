"""The window on a real X server: Xvfb with openbox, keys sent through XTEST
and drawing seen through DAMAGE by x11_probe, from outside the process.

Every goal is a ratio within this run: the one-line templates' keystroke and
burst are the floor of the X pipeline, which each size alternates with, and
start-up alternates with a window of the same controls in plain Qt and a bare
window.
"""
import os
import shutil
import statistics
import subprocess
import time

from interleave import turn

# What a keystroke redraws: the memo in front, below the row of the class-name
# box and the buttons (window coordinates at 96 dpi; clipped to the window).
MEMO_AREA = "0,60,10000,10000"
SIZES = [(300, 100), (10_000, 3_333), (100_000, 33_333), (1_000_000, 333_333)]


def fields(text):
    return dict(f.split("=", 1) for f in text.split() if "=" in f)


def series(text, name):
    return [float(v) for v in fields(text)[name].split(",")]


class Session:
    """A private Xvfb display with openbox on it, for as long as it is open."""

    def __init__(self, tmp):
        for tool, package in (("Xvfb", "xvfb"), ("openbox", "openbox"), ("xdotool", "xdotool")):
            if not shutil.which(tool):
                raise RuntimeError(f"{tool} not found (Debian package {package})")
        self.dir = os.path.join(tmp, "x11")
        os.makedirs(os.path.join(self.dir, "runtime"), mode=0o700, exist_ok=True)
        read, write = os.pipe()
        self.log = open(os.path.join(self.dir, "xvfb.log"), "wb")
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", "1024x768x24",
             "-nolisten", "tcp", "-noreset"],
            pass_fds=(write,), stderr=self.log)
        os.close(write)
        with os.fdopen(read) as display:
            number = display.readline().strip()
        if not number:
            self.close()
            raise RuntimeError("Xvfb did not start (see its log in the scratch folder)")
        self.env = {k: v for k, v in os.environ.items()
                    if k not in ("QT_QPA_PLATFORM", "WAYLAND_DISPLAY")}
        self.env.update(DISPLAY=f":{number}", XDG_RUNTIME_DIR=os.path.join(self.dir, "runtime"))
        self.openbox = subprocess.Popen(["openbox", "--sm-disable"], env=self.env,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.monotonic() + 30
        while subprocess.run(["xdotool", "get_num_desktops"], env=self.env,
                             capture_output=True).returncode != 0:
            if time.monotonic() > deadline:
                self.close()
                raise RuntimeError("openbox did not start on Xvfb")
            time.sleep(0.05)

    def close(self):
        for process in (getattr(self, "openbox", None), self.xvfb):
            if process and process.poll() is None:
                process.terminate()
                process.wait()
        self.log.close()

    def run(self, argv, cwd, timeout=900, **env):
        return subprocess.run(argv, cwd=cwd, env=dict(self.env, **env), check=True,
                              capture_output=True, text=True, timeout=timeout).stdout


def sample_lines(templates, name):
    with open(os.path.join(templates, name), "rb") as f:
        return f.read().replace(b"\r\n", b"\n").split(b"\n")[:-1]


def write_templates(folder, templates, cpp_lines, h_lines):
    """The sample templates' lines over and over; one line with the
    placeholder for the floor."""
    os.makedirs(folder, exist_ok=True)
    for name, count in (("CPP.txt", cpp_lines), ("H.txt", h_lines)):
        lines = sample_lines(templates, name)
        if count == 1:
            lines = [next(line for line in lines if b"[item_class]" in line)]
        with open(os.path.join(folder, name), "wb") as f:
            f.write(b"".join(lines[i % len(lines)] + b"\r\n" for i in range(count)))


# One 50 MB line holding 2 M placeholders, starting with one, so that a
# keystroke changes what the memo shows at its left edge.
LONG_LINE = "one 50 MB line with 2 M placeholders"
LONG_LINE_PIECE = b"[item_class] = new Item; "  # 25 bytes


def write_long_line(folder, templates):
    write_templates(folder, templates, 1, 1)
    with open(os.path.join(folder, "CPP.txt"), "wb") as f:
        f.write(LONG_LINE_PIECE * 2_000_000 + b"\r\n")


def keys(session, bin_dir, folder, keystrokes, bursts):
    out = session.run([os.path.join(bin_dir, "x11_probe"), "keys", "--area", MEMO_AREA,
                       "--keystrokes", str(keystrokes), "--bursts", str(bursts),
                       "--", os.path.join(bin_dir, "tcollection")], folder)
    return series(out, "keystroke_ms"), series(out, "burst_ms"), series(out, "burst_sent_ms")


def size_name(size):
    return LONG_LINE if size == LONG_LINE else f"{size[0]:,} + {size[1]:,} lines"


def keystroke_rows(session, bin_dir, tmp, templates, quick):
    """Every size against the one-line templates, whose keystroke is what the
    X server, Qt and the class-name box cost with nothing to regenerate: each
    size alternates with that floor, round after round, and is held against
    the floor of its own rounds."""
    keystrokes, bursts, rounds = (21, 2, 2) if quick else (41, 6, 3)
    floor_dir = os.path.join(tmp, "x11-floor")
    write_templates(floor_dir, templates, 1, 1)
    size_dir = os.path.join(tmp, "x11-size")
    # (size, side) -> keystroke, burst and burst-sending times; side is
    # "size" or "floor".
    ms = {}
    for size in SIZES + [LONG_LINE]:
        if size == LONG_LINE:
            write_long_line(size_dir, templates)
        else:
            write_templates(size_dir, templates, *size)
        for i in range(rounds):
            for folder, side in turn([(size_dir, "size"), (floor_dir, "floor")], i):
                got = keys(session, bin_dir, folder, keystrokes, bursts)
                for kind, values in zip(("key", "burst", "sent"), got):
                    ms.setdefault((size, side, kind), []).extend(values)
        shutil.rmtree(size_dir)
    shutil.rmtree(floor_dir)

    def med(size, side, kind):
        return statistics.median(ms[(size, side, kind)])

    every_floor = {kind: [v for (_, side, k), values in ms.items() if side == "floor"
                          and k == kind for v in values] for kind in ("key", "burst", "sent")}
    rows = [("keystroke, 1-line templates (the X pipeline's floor), on Xvfb",
             f"{statistics.median(every_floor['key']):.2f} ms (n={len(every_floor['key'])})",
             "the floor", None)]
    for size in SIZES + [LONG_LINE]:
        goal = 2.0 if size == LONG_LINE else 1.2
        ours, floor = med(size, "size", "key"), med(size, "floor", "key")
        rows.append((f"keystroke, {size_name(size)}, on Xvfb",
                     f"{ours / floor:.2f} x floor ({ours:.2f} vs {floor:.2f} ms;"
                     f" n={len(ms[(size, 'size', 'key')])})",
                     f"<= {goal:g} x floor", ours <= goal * floor))
    # The burst's own length is what the same fifty keys take to come through
    # the X server, Qt and the class-name box with nothing to regenerate: the
    # one-line templates' burst.
    rows.append(("50 keys with no delay until idle, 1-line templates (the burst's own length)",
                 f"{statistics.median(every_floor['burst']):.1f} ms (keys sent in "
                 f"{statistics.median(every_floor['sent']):.1f}; n={len(every_floor['burst'])})",
                 "the floor", None))
    for size in SIZES + [LONG_LINE]:
        ours, floor = med(size, "size", "burst"), med(size, "floor", "burst")
        goal = None if size == LONG_LINE else 1.3
        rows.append((f"50 keys with no delay until idle, {size_name(size)}, on Xvfb",
                     f"{ours / floor:.2f} x floor ({ours:.1f} vs {floor:.1f} ms;"
                     f" n={len(ms[(size, 'size', 'burst')])})",
                     f"<= {goal:g} x floor" if goal else "-",
                     ours <= goal * floor if goal else None))
    return rows


def startup_rows(session, bin_dir, templates, runs):
    """From fork to the first complete repaint (outside) and to the end of the
    first paint (inside), each against a window of the same controls in plain
    Qt and a bare window, alternating."""
    probe = os.path.join(bin_dir, "x11_probe")
    plain = os.path.join(bin_dir, "startup_plain_qt")
    bare = os.path.join(bin_dir, "startup_bare")
    outside = {
        "ours": [probe, "startup", "--", os.path.join(bin_dir, "tcollection")],
        "plain": [probe, "startup", "--", plain, "--stay"],
        "bare": [probe, "startup", "--", bare, "--stay"],
    }
    inside = {"ours": [os.path.join(bin_dir, "startup_window")], "plain": [plain],
              "bare": [bare]}
    ms = {}
    for where, commands in (("outside", outside), ("inside", inside)):
        for who in commands:  # warm the caches
            session.run(commands[who], templates, timeout=60)
        for i in range(runs):
            for who in turn(commands, i):
                out = session.run(commands[who], templates, timeout=60,
                                  TCOLLECTION_BENCH_LAUNCH_NS=str(time.monotonic_ns()))
                ms.setdefault((where, who), []).append(float(fields(out)["startup_ms"]))
    rows = []
    for where, what in (("outside", "fork to first complete repaint"),
                        ("inside", "first paint, timed inside")):
        ours, plain_ms, bare_ms = (statistics.median(ms[(where, who)])
                                   for who in ("ours", "plain", "bare"))
        work = f"start-up, sample templates, on Xvfb, {what}"
        rows.append((work, f"{ours / plain_ms:.2f} x plain-Qt window ({ours:.1f} vs "
                     f"{plain_ms:.1f} ms)", "<= 1.0 x plain-Qt window", ours <= plain_ms))
        rows.append((work, f"{ours / bare_ms:.2f} x bare window ({ours:.1f} vs {bare_ms:.1f} ms)",
                     "-", None))
    return rows


def rows(bin_dir, tmp, templates, quick):
    if not os.path.exists(os.path.join(bin_dir, "x11_probe")):
        raise RuntimeError("x11_probe was not built (needs libxcb-damage0-dev and "
                           "libxcb-xtest0-dev)")
    session = Session(tmp)
    try:
        return (keystroke_rows(session, bin_dir, tmp, templates, quick) +
                startup_rows(session, bin_dir, templates, 11 if quick else 31))
    finally:
        session.close()
