"""Time from a program's start until the X server shows its window drawn.

What a person sees, not what a program logs: a frame rendered before the
window is mapped, or a window mapped black, does not count. The screen is read
on the X server itself: each poll lists the root's mapped top-level windows and
reads a grid of sample rows inside every window that was not there before; the
window counts as drawn once most of the grid's points are not black (the
root's colour under Xvfb without a window manager).

Used by wizard_probe.py; needs python3-xlib (bench/setup.sh) and DISPLAY.
"""
import os
import signal
import statistics
import subprocess
import time

from Xlib import X, display

GRID = 12            # sample rows and points per row
DRAWN_SHARE = 0.5    # more than this share of the points must be lit
DARK = 10            # R+G+B at or below this is the black root
POLL_SECONDS = 0.004
SMALLEST_WINDOW = 100


def top_level_windows(screen_display):
    """(id, x, y, width, height) of every mapped top-level window big enough to be a wizard."""
    found = []
    for window in screen_display.screen().root.query_tree().children:
        try:
            if window.get_attributes().map_state != X.IsViewable:
                continue
            geometry = window.get_geometry()
        except Exception:  # gone between the listing and the question
            continue
        if geometry.width > SMALLEST_WINDOW and geometry.height > SMALLEST_WINDOW:
            found.append((window.id, geometry.x, geometry.y, geometry.width, geometry.height))
    return found


def lit_share(screen_display, rect):
    """The share of the window's grid points that are not black, read from the root (what is on screen)."""
    _, x, y, width, height = rect
    root = screen_display.screen().root
    lit = 0
    for row in range(GRID):
        row_y = y + height * (2 * row + 1) // (2 * GRID)
        image = root.get_image(x, row_y, width, 1, X.ZPixmap, 0xFFFFFFFF)
        bytes_per_pixel = len(image.data) // width
        for column in range(GRID):
            offset = (width * (2 * column + 1) // (2 * GRID)) * bytes_per_pixel
            if sum(image.data[offset:offset + 3]) > DARK:
                lit += 1
    return lit / (GRID * GRID)


def time_to_drawn_window(command, env, known, timeout=30.0):
    """Starts `command` (an argument list) and returns the seconds until a new window is drawn, or None."""
    screen_display = display.Display()
    started = time.monotonic()
    process = subprocess.Popen(command, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL, start_new_session=True)
    drawn_after = None
    try:
        while drawn_after is None and time.monotonic() - started < timeout:
            for rect in top_level_windows(screen_display):
                if rect[0] not in known and lit_share(screen_display, rect) > DRAWN_SHARE:
                    drawn_after = time.monotonic() - started
                    break
            else:
                time.sleep(POLL_SECONDS)
    finally:
        os.killpg(process.pid, signal.SIGKILL)
        process.wait()
        screen_display.close()
    return drawn_after


def measure_rounds(programs, rounds, env, pause=1.0):
    """Interleaved rounds over `programs` ({label: argument list}) after one warm-up round; each
    round starts with the next program, so none always runs first. Returns {label: [seconds]}."""
    screen_display = display.Display()
    known = {rect[0] for rect in top_level_windows(screen_display)}
    screen_display.close()
    labels = list(programs)
    times = {label: [] for label in labels}
    for round_ in range(rounds + 1):
        order = labels[round_ % len(labels):] + labels[:round_ % len(labels)]
        for label in order:
            seconds = time_to_drawn_window(programs[label], env, known)
            time.sleep(pause)  # the killed process's windows and server work settle
            if round_ > 0 and seconds is not None:
                times[label].append(seconds)
    return times


def summary(times):
    """{label: (median ms, min ms, max ms, count)} of the labels that drew a window at all."""
    return {label: (statistics.median(v) * 1000, min(v) * 1000, max(v) * 1000, len(v))
            for label, v in times.items() if v}
