"""The window on a real X server: Xvfb with openbox, keys sent through XTEST
and drawing seen through DAMAGE by x11_probe, from outside the process.

Every goal is a ratio or a bound within this run: the one-line templates'
keystroke and burst are the floor of the X pipeline, a burst is held against
that floor and the same size's own keystroke, and start-up alternates with a
bare window.
"""
import os
import shutil
import statistics
import subprocess
import time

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


def keys(session, bin_dir, folder, keystrokes, bursts):
    out = session.run([os.path.join(bin_dir, "x11_probe"), "keys", "--area", MEMO_AREA,
                       "--keystrokes", str(keystrokes), "--bursts", str(bursts),
                       "--", os.path.join(bin_dir, "tcollection")], folder)
    return series(out, "keystroke_ms"), series(out, "burst_ms"), series(out, "burst_sent_ms")


def keystroke_rows(session, bin_dir, tmp, templates, quick):
    keystrokes, bursts, rounds = (21, 2, 2) if quick else (41, 6, 3)
    floor_dir = os.path.join(tmp, "x11-floor")
    write_templates(floor_dir, templates, 1, 1)
    size_dir = os.path.join(tmp, "x11-size")
    key_ms = {}
    burst_ms = {}
    sent_ms = {}

    def measure(folder, size, n_keys, n_bursts):
        k, b, s = keys(session, bin_dir, folder, n_keys, n_bursts)
        key_ms.setdefault(size, []).extend(k)
        burst_ms.setdefault(size, []).extend(b)
        sent_ms.setdefault(size, []).extend(s)

    # The floor and the ordinary size alternate, so that load falls on both.
    write_templates(size_dir, templates, *SIZES[0])
    for i in range(rounds):
        for folder, size in ([(floor_dir, 1), (size_dir, 300)][::1 if i % 2 else -1]):
            measure(folder, size, keystrokes, bursts)
    for cpp, h in SIZES[1:]:
        write_templates(size_dir, templates, cpp, h)
        measure(size_dir, cpp, keystrokes, bursts)
    shutil.rmtree(size_dir)
    shutil.rmtree(floor_dir)

    med = {size: statistics.median(v) for size, v in key_ms.items()}
    rows = [("keystroke, 1-line templates (the X pipeline's floor), on Xvfb",
             f"{med[1]:.2f} ms (n={len(key_ms[1])})", "the floor", None)]
    ratio = med[300] / med[1]
    rows.append(("keystroke, 300 + 100 lines, on Xvfb",
                 f"{ratio:.2f} x floor ({med[300]:.2f} vs {med[1]:.2f} ms)",
                 "<= 1.2 x floor", ratio <= 1.2))
    for cpp, h in SIZES[1:]:
        goal = 4.0 if cpp == 100_000 else None
        rows.append((f"keystroke, {cpp:,} + {h:,} lines, on Xvfb",
                     f"{med[cpp]:.2f} ms (n={len(key_ms[cpp])})",
                     f"<= {goal:g} ms" if goal else "-", med[cpp] <= goal if goal else None))
    # The burst's own length is what the same fifty keys take to come through
    # the X server, Qt and the class-name box with nothing to regenerate: the
    # one-line templates' burst.
    floor_burst = statistics.median(burst_ms[1])
    rows.append(("50 keys with no delay until idle, 1-line templates (the burst's own length)",
                 f"{floor_burst:.1f} ms (keys sent in {statistics.median(sent_ms[1]):.1f};"
                 f" n={len(burst_ms[1])})", "the floor", None))
    for cpp, h in SIZES:
        burst = statistics.median(burst_ms[cpp])
        # A regeneration at this size costs at most what a whole keystroke does.
        limit = floor_burst + 2 * med[cpp]
        rows.append((f"50 keys with no delay until idle, {cpp:,} + {h:,} lines, on Xvfb",
                     f"{burst:.1f} ms (n={len(burst_ms[cpp])})",
                     f"<= floor + 2 keystrokes ({floor_burst:.1f} + 2 x {med[cpp]:.2f} ms)",
                     burst <= limit))
    return rows


def startup_rows(session, bin_dir, templates, runs):
    """From fork to the first complete repaint (outside) and to the end of the
    first paint (inside), each against the bare window, alternating."""
    probe = os.path.join(bin_dir, "x11_probe")
    bare = os.path.join(bin_dir, "startup_bare")
    outside = {
        "ours": [probe, "startup", "--", os.path.join(bin_dir, "tcollection")],
        "bare": [probe, "startup", "--", bare, "--stay"],
    }
    inside = {"ours": [os.path.join(bin_dir, "startup_window")], "bare": [bare]}
    ms = {(where, who): [] for where in ("outside", "inside") for who in ("ours", "bare")}
    for where, commands in (("outside", outside), ("inside", inside)):
        for who in ("ours", "bare"):  # warm the caches
            session.run(commands[who], templates, timeout=60)
        for i in range(runs):
            for who in (["ours", "bare"] if i % 2 else ["bare", "ours"]):
                out = session.run(commands[who], templates, timeout=60,
                                  TCOLLECTION_BENCH_LAUNCH_NS=str(time.monotonic_ns()))
                ms[(where, who)].append(float(fields(out)["startup_ms"]))
    rows = []
    for where, what in (("outside", "fork to first complete repaint"),
                        ("inside", "first paint, timed inside")):
        ours = statistics.median(ms[(where, "ours")])
        bare_ms = statistics.median(ms[(where, "bare")])
        ratio = ours / bare_ms
        rows.append((f"start-up, sample templates, on Xvfb, {what}",
                     f"{ratio:.2f} x bare window ({ours:.1f} vs {bare_ms:.1f} ms)",
                     "<= 1.2 x bare window", ratio <= 1.2))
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
