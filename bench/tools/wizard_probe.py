#!/usr/bin/env python3
"""Measures the setup wizard under Wine and Xvfb: time to the first presented
frame against the GUI floor and the OpenGL floor (a window, a context and one
presented frame), CPU while idle on a page, CPU while installing, peak
working set.

  wizard_probe.py --installer EXE --gui-floor EXE --gl-floor EXE --dest WINDOWS_FOLDER
                  [--starts N] [--idle-seconds S] [--screens DIR]

Needs DISPLAY, WINEPREFIX and WINE in the environment. The wizard runs with
TAMRIK_LOG=debug: its "first frame presented" line (or, from builds without
it, the monitor-fit line that the first frame writes after presenting) marks
the first frame; the program writes its log lines unbuffered through the
standard handle, so a line's arrival is the moment it was written. CPU comes
from /proc/<pid>/stat (the whole process) and /proc/<pid>/task/<pid>/stat (its
first thread, which runs the window and the frames). The installation is driven
with real input by the GUI tests' driver (tests/gui/wizard_install_driver.py).

Prints one "key=value" line per figure.
"""
import argparse
import os
import selectors
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "gui"))

FIRST_FRAME_MARKS = ("first frame presented", "fitted to the monitor with zoom")
TICKS = os.sysconf("SC_CLK_TCK")


def cpu_seconds(stat_path):
    with open(stat_path) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS  # utime, stime


def peak_kib(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return 0


def wizard_env():
    env = dict(os.environ)
    env["TAMRIK_LOG"] = "debug"
    env["NO_COLOR"] = "1"
    return env


class Wizard:
    """The installer started without arguments (or the OpenGL floor), its
    output read as it comes."""

    def __init__(self, installer):
        self.started = time.monotonic()
        self.process = subprocess.Popen([os.environ["WINE"], installer], env=wizard_env(),
                                        stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                        stderr=subprocess.DEVNULL)
        self.lines = []
        self.selector = selectors.DefaultSelector()
        self.selector.register(self.process.stdout, selectors.EVENT_READ)
        self.pending = b""

    def read_for(self, seconds):
        """Collects log lines for up to `seconds`; yields (arrival, line) as they come."""
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            for key, _ in self.selector.select(timeout=max(deadline - time.monotonic(), 0)):
                chunk = os.read(key.fd, 65536)
                if not chunk:
                    return
                now = time.monotonic()
                self.pending += chunk
                while b"\n" in self.pending:
                    line, self.pending = self.pending.split(b"\n", 1)
                    text = line.decode(errors="replace")
                    self.lines.append(text)
                    yield now, text

    def first_frame(self, timeout=60):
        for arrival, text in self.read_for(timeout):
            if any(mark in text for mark in FIRST_FRAME_MARKS):
                return arrival - self.started
        raise SystemExit("wizard_probe: no first frame within %d s; log:\n%s" % (timeout, "\n".join(self.lines)))

    def drain(self, seconds):
        for _ in self.read_for(seconds):
            pass

    def stop(self):
        if self.process.poll() is None:
            self.process.kill()
        self.process.wait()


def time_process(args):
    start = time.monotonic()
    subprocess.run(args, check=True, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL)
    return time.monotonic() - start


def time_to_first_frame(program):
    wizard = Wizard(program)
    try:
        return wizard.first_frame()
    finally:
        wizard.stop()


def measure_starts(installer, gui_floor, gl_floor, starts):
    """Rounds of: the GUI floor, the OpenGL floor and the wizard up to their first frame."""
    floors, gl_floors, firsts = [], [], []
    for round_ in range(starts + 1):  # the first round warms up
        floor = time_process([os.environ["WINE"], gui_floor])
        gl = time_to_first_frame(gl_floor)
        first = time_to_first_frame(installer)
        if round_ > 0:
            floors.append(floor)
            gl_floors.append(gl)
            firsts.append(first)
    return floors, gl_floors, firsts


def measure_session(installer, dest, idle_seconds, screens):
    from wizard_gui_test import ACCENT_LIGHT, NAV_H, near
    from wizard_install_driver import (AttachedWizard, PixelProbe, launch_mark, step_circle_rows,
                                       type_folder, walk_to_options)

    wizard = Wizard(installer)
    pid = wizard.process.pid
    figures = {}
    try:
        figures["session_first_frame_ms"] = wizard.first_frame() * 1000
        wizard.drain(2.0)  # the frames that follow the first one
        process_stat, ui_stat = f"/proc/{pid}/stat", f"/proc/{pid}/task/{pid}/stat"
        before = cpu_seconds(process_stat)
        start = time.monotonic()
        wizard.drain(idle_seconds)
        elapsed = time.monotonic() - start
        figures["idle_seconds"] = elapsed
        figures["idle_cpu_percent"] = (cpu_seconds(process_stat) - before) / elapsed * 100
        figures["idle_peak_working_set_kib"] = peak_kib(pid)

        driven = AttachedWizard(screens, "bench")
        walk_to_options(driven)
        type_folder(driven, dest)
        # From the click on "Установить" until the fifth step circle lights up
        # (Finished or Failed), read a pixel at a time straight from the X server.
        shot = driven.shot()
        x, rows = step_circle_rows(driven, shot)
        left, right, _ = driven.nav_buttons(shot)[0]
        driven.move((left + right) // 2, driven.height - NAV_H // 2)
        probe = PixelProbe()
        before_process, before_ui = cpu_seconds(process_stat), cpu_seconds(ui_stat)
        start = time.monotonic()
        subprocess.run(["xdotool", "click", "1"], check=True)
        while not near(probe.rgb(driven.x + x, driven.y + rows[4]), ACCENT_LIGHT, 14):
            if time.monotonic() - start > 300:
                raise SystemExit("wizard_probe: the installation did not end within 300 s")
            time.sleep(0.01)
        elapsed = time.monotonic() - start
        probe.close()
        shot = driven.expect_steps(4)
        figures["install_seconds"] = elapsed
        figures["install_cpu_percent"] = (cpu_seconds(process_stat) - before_process) / elapsed * 100
        figures["install_ui_thread_cpu_percent"] = (cpu_seconds(ui_stat) - before_ui) / elapsed * 100
        figures["peak_working_set_kib"] = peak_kib(pid)
        mark = launch_mark(driven, shot)
        if mark:
            driven.click(*mark)  # the payload's launcher is not started
        driven.click_nav(0)  # "Готово"
        wizard.process.wait(timeout=30)
        figures["exit_code"] = wizard.process.returncode
    finally:
        wizard.stop()
    return figures


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--installer", required=True)
    parser.add_argument("--gui-floor", required=True)
    parser.add_argument("--gl-floor", required=True)
    parser.add_argument("--dest", required=True)
    parser.add_argument("--starts", type=int, default=5)
    parser.add_argument("--idle-seconds", type=float, default=10.0)
    parser.add_argument("--screens", default="/tmp/tamrik-bench-screens")
    args = parser.parse_args()

    floors, gl_floors, firsts = measure_starts(args.installer, args.gui_floor, args.gl_floor, args.starts)
    print(f"gui_floor_ms={statistics.median(floors) * 1000:.0f}")
    print(f"gl_floor_first_frame_ms={statistics.median(gl_floors) * 1000:.0f}")
    print(f"first_frame_above_gl_floor_ms={statistics.median(f - g for f, g in zip(firsts, gl_floors)) * 1000:.0f}")
    print(f"first_frame_ms={statistics.median(firsts) * 1000:.0f}")
    budgets = [1.5 * f + 0.150 for f in floors]
    print(f"first_frame_over_budget={statistics.median(t / b for t, b in zip(firsts, budgets)):.2f}")
    for key, value in measure_session(args.installer, args.dest, args.idle_seconds, args.screens).items():
        print(f"{key}={value:.2f}" if isinstance(value, float) else f"{key}={value}")


if __name__ == "__main__":
    main()
