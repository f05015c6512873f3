#!/usr/bin/env python3
"""Measures the setup wizard under Wine and Xvfb: time from the process's
start until the X server shows its window drawn, in the same interleaved
rounds as the GDI floor (a window painted once by GDI), the OpenGL floor (a
window, a context and one presented frame) and the peer's wizard; CPU while
idle on a page, CPU while installing, peak working set.

  wizard_probe.py --installer EXE --gdi-floor EXE --gl-floor EXE --peer EXE --dest WINDOWS_FOLDER
                  [--rounds N] [--idle-seconds S] [--screens DIR]

Needs DISPLAY, WINEPREFIX and WINE in the environment. The drawn window is read
from the screen (drawn_window.py), never from a program's log. For the idle
and installing figures the wizard runs with TAMRIK_LOG=debug: its "first frame
presented" line marks the start of the session; the program writes its log
lines unbuffered through the standard handle. CPU comes from /proc/<pid>/stat
(the whole process) and /proc/<pid>/task/<pid>/stat (its first thread, which
runs the window and the frames). The installation is driven with real input by
the GUI tests' driver (tests/gui/wizard_install_driver.py).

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
sys.path.insert(0, HERE)

FIRST_FRAME_MARKS = ("first frame presented",)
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


def measure_drawn_windows(programs, rounds):
    """Rounds of every program up to its drawn window; the median, min and max of each in ms."""
    from drawn_window import measure_rounds, summary

    env = dict(os.environ)
    env.pop("TAMRIK_LOG", None)  # the wizard as a person starts it
    wine = os.environ["WINE"]
    times = measure_rounds({label: [wine, *command] for label, command in programs.items()}, rounds, env)
    return summary(times)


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
    parser.add_argument("--gdi-floor", required=True)
    parser.add_argument("--gl-floor", required=True)
    parser.add_argument("--peer", required=True)
    parser.add_argument("--dest", required=True)
    parser.add_argument("--rounds", type=int, default=7)
    parser.add_argument("--idle-seconds", type=float, default=10.0)
    parser.add_argument("--screens", default="/tmp/tamrik-bench-screens")
    args = parser.parse_args()

    drawn = measure_drawn_windows({"wizard": [args.installer], "gdi_floor": [args.gdi_floor],
                                   "gl_floor": [args.gl_floor, "--stay"], "peer": [args.peer]}, args.rounds)
    for label in ("wizard", "gdi_floor", "gl_floor", "peer"):
        if label not in drawn:
            raise SystemExit(f"wizard_probe: {label} never showed a drawn window")
        median, low, high, count = drawn[label]
        print(f"drawn_{label}_ms={median:.0f}")
        print(f"drawn_{label}_range_ms={low:.0f}-{high:.0f}")
        print(f"drawn_{label}_rounds={count}")
    wizard_ms = drawn["wizard"][0]
    for label in ("gdi_floor", "gl_floor", "peer"):
        print(f"drawn_wizard_over_{label}={wizard_ms / drawn[label][0]:.2f}")
    for key, value in measure_session(args.installer, args.dest, args.idle_seconds, args.screens).items():
        print(f"{key}={value:.2f}" if isinstance(value, float) else f"{key}={value}")


if __name__ == "__main__":
    main()
