#!/usr/bin/env python3
"""The setup wizard's window under Wine and Xvfb, driven with real input.

Suites:
  window         opens the wizard (the installer itself, and the driven
                 program with stand-in installation and launch actions) in
                 both frame modes, clicks and types through every page with
                 xdotool, checks sampled colours, the client size and the
                 exit codes (0 installed, 2 after the Failed page, 4
                 cancelled), and writes a screenshot of every page; the
                 Welcome page drawn by the fixed-function renderer
                 (TAMRIK_WIZARD_GL=opengl2) and in software (=none, the
                 renderer of every first frame) matches the OpenGL 3 one; a
                 log-off while installing is refused, and a session that
                 ends anyway waits for the installation; free-space look-ups
                 idle on Options are counted from the debug log.
  keyboard       the license box scrolled to its middle and end by the wheel
                 and by keys, with text drawn at each place; an installation
                 with the keyboard alone, the Tab order of each page checked
                 against a table by the focus frame, with OpenGL and with
                 every frame drawn in software (TAMRIK_WIZARD_GL=none).
  start-failure  starts the installer without an X display: the start
                 failure text on standard error and exit code 2.
  scripts        with fonts of other scripts in the prefix's font folder, a
                 folder typed in Greek, Latin Extended, Arabic, Hebrew,
                 Devanagari, Chinese and a character beyond the basic plane:
                 each character's font read from the debug log, the text read
                 back through the accessibility tree after editing around the
                 supplementary character, the "Путь:" line of the Finished
                 page and a failure text of the Failed page in those scripts.

Needs DISPLAY (an X server without window manager, as test.sh starts) for the
window and keyboard suites and TAMRIK_WINEPREFIX for all; exits 77 (skipped)
without them.
"""
import argparse
import ctypes
import os
import re
import subprocess
import sys
import tempfile
import time

WINE = os.environ.get("WINE", "/usr/lib/wine/wine64")
TITLE = "Вельмора - Установщик"

# Palette (sRGB) and the colours the frame paints.
WINDOW = (14, 15, 18)
SIDEBAR = (11, 13, 18)
BORDER = (43, 51, 71)
SURFACE = (25, 29, 37)
ACCENT = (90, 140, 184)
ACCENT_LIGHT = (122, 173, 210)
DANGER = (184, 92, 80)
BACKDROP_OVER_WINDOW = (5, 6, 7)          # (0,0,0,160) premultiplied over WINDOW
DONE_STEP = (72, 112, 148)                # ACCENT x 0.55 over the sidebar
FUTURE_STEP = (50, 60, 83)                # (43,51,71,80) over the sidebar
CLOSE_HOVER = (194, 44, 44)               # (192,42,42,224) over WINDOW
MINIMIZE_HOVER = (37, 37, 40)             # white at 24/255 over WINDOW

CLIENT_W, CLIENT_H = 720, 540
NAV_H, TITLE_H, SIDEBAR_W = 64, 34, 220


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def near(a, b, tolerance=6):
    return all(abs(x - y) <= tolerance for x, y in zip(a, b))


def run(args, **kwargs):
    return subprocess.run(args, check=True, capture_output=True, **kwargs)


def wine_env(with_display=True):
    env = dict(os.environ)
    env["WINEPREFIX"] = os.environ["TAMRIK_WINEPREFIX"]
    env.setdefault("WINEDEBUG", "-all")
    env.setdefault("WINEDLLOVERRIDES", "mscoree,mshtml=;winemenubuilder.exe=d")
    if not with_display:
        env.pop("DISPLAY", None)
    return env


def unix_to_windows(path):
    return "Z:" + path.replace("/", "\\")


# --- X side -------------------------------------------------------------------

class _XImageFuncs(ctypes.Structure):
    _fields_ = [("create_image", ctypes.c_void_p), ("destroy_image", ctypes.c_void_p),
                ("get_pixel", ctypes.c_void_p), ("put_pixel", ctypes.c_void_p),
                ("sub_image", ctypes.c_void_p), ("add_pixel", ctypes.c_void_p)]


class _XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int),
                ("bitmap_pad", ctypes.c_int), ("depth", ctypes.c_int),
                ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int),
                ("red_mask", ctypes.c_ulong), ("green_mask", ctypes.c_ulong),
                ("blue_mask", ctypes.c_ulong), ("obdata", ctypes.c_void_p), ("f", _XImageFuncs)]


class _Screen:
    """One connection to the X server for reading the screen."""

    def __init__(self):
        x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
        x11.XOpenDisplay.restype = ctypes.c_void_p
        x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x11.XDefaultRootWindow.restype = ctypes.c_ulong
        x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x11.XGetImage.restype = ctypes.POINTER(_XImage)
        x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                  ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        x11.XGetGeometry.argtypes = [ctypes.c_void_p, ctypes.c_ulong] + \
            [ctypes.POINTER(ctypes.c_ulong)] + [ctypes.POINTER(ctypes.c_int)] * 2 + \
            [ctypes.POINTER(ctypes.c_uint)] * 4
        self.x11 = x11
        self.display = x11.XOpenDisplay(None)
        check(self.display, "cannot open the X display")
        self.root = x11.XDefaultRootWindow(self.display)
        root, x, y = ctypes.c_ulong(), ctypes.c_int(), ctypes.c_int()
        w, h, border, depth = ctypes.c_uint(), ctypes.c_uint(), ctypes.c_uint(), ctypes.c_uint()
        x11.XGetGeometry(self.display, self.root, ctypes.byref(root), ctypes.byref(x), ctypes.byref(y),
                         ctypes.byref(w), ctypes.byref(h), ctypes.byref(border), ctypes.byref(depth))
        self.width, self.height = w.value, h.value

    def capture(self):
        """The screen as rows of 4-byte BGRX pixels, and the row length."""
        image = self.x11.XGetImage(self.display, self.root, 0, 0, self.width, self.height,
                                   0xFFFFFFFF, 2)  # all planes, ZPixmap
        check(image and image.contents.bits_per_pixel == 32, "the screen cannot be read")
        row = image.contents.bytes_per_line
        data = ctypes.string_at(image.contents.data, row * self.height)
        destroy = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.POINTER(_XImage))(image.contents.f.destroy_image)
        destroy(image)
        return data, row


_screen = None


class Shot:
    """One capture of the whole screen."""

    def __init__(self):
        global _screen
        if _screen is None:
            _screen = _Screen()
        self.width, self.height = _screen.width, _screen.height
        self.data, self.row = _screen.capture()

    def pixel(self, x, y):
        i = y * self.row + x * 4
        return (self.data[i + 2], self.data[i + 1], self.data[i])

    def save(self, path, x, y, w, h):
        os.makedirs(os.path.dirname(path), exist_ok=True)
        subprocess.run(["convert", "-size", f"{self.row // 4}x{self.height}", "-depth", "8",
                        "bgra:-", "-alpha", "off", "-crop", f"{w}x{h}+{x}+{y}", "+repage", path],
                       input=self.data, check=True)


def send_close_request(window_id):
    """What a window manager's close box sends: WM_DELETE_WINDOW."""
    x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]

    class ClientMessage(ctypes.Structure):
        _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong),
                    ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
                    ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                    ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]

    class Event(ctypes.Union):
        _fields_ = [("xclient", ClientMessage), ("pad", ctypes.c_long * 24)]

    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                               ctypes.POINTER(Event)]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    display = x11.XOpenDisplay(None)
    check(display, "cannot open the X display")
    event = Event()
    event.xclient.type = 33  # ClientMessage
    event.xclient.window = window_id
    event.xclient.message_type = x11.XInternAtom(display, b"WM_PROTOCOLS", 0)
    event.xclient.format = 32
    event.xclient.data[0] = x11.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
    event.xclient.data[1] = 0
    x11.XSendEvent(display, window_id, 0, 0, ctypes.byref(event))
    x11.XFlush(display)
    x11.XCloseDisplay(display)


class Wizard:
    """One running wizard process and its window."""

    def __init__(self, program, args, screens, prefix_name, env=None, click_to_focus=True):
        self.click_to_focus = click_to_focus
        self.screens = screens
        self.prefix_name = prefix_name
        self.out = tempfile.TemporaryFile()
        self.err = tempfile.TemporaryFile()
        self.process = subprocess.Popen([WINE, program] + args, env={**wine_env(), **(env or {})},
                                        stdout=self.out, stderr=self.err)
        self.title_h = 0
        try:
            self.window = self._find_window()
            self._wait_first_frame()
        except BaseException:
            self.kill()
            raise

    def _read_geometry(self):
        geometry = run(["xdotool", "getwindowgeometry", "--shell", str(self.window)]).stdout
        values = dict(line.split("=") for line in geometry.decode().split())
        self.x, self.y = int(values["X"]), int(values["Y"])
        self.width, self.height = int(values["WIDTH"]), int(values["HEIGHT"])

    def _wait_first_frame(self):
        # Until the toolkit draws, the window shows its class brush (WINDOW);
        # the first frame also centres the window on the screen.
        deadline = time.time() + 30
        while time.time() < deadline:
            self._read_geometry()
            if near(self.pixel(self.shot(), 5, 60), SIDEBAR, 2):
                self.settle()
                self._read_geometry()
                # Without a window manager nothing gives a new window the
                # keyboard; a click on an empty spot of the page does, or
                # the X server's input focus (which leaves the focus frame
                # of the first page as it is).
                if getattr(self, "click_to_focus", True):
                    self.click(CLIENT_W - 40, CLIENT_H - NAV_H - 20)
                else:
                    run(["xdotool", "windowfocus", "--sync", str(self.window)])
                    self.settle()
                return
            time.sleep(0.2)
        raise Failure("the wizard drew no frame")

    def _find_window(self):
        deadline = time.time() + 60
        while time.time() < deadline:
            check(self.process.poll() is None, f"the wizard ended early: {self.output()}")
            found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", f"^{TITLE}$"],
                                   capture_output=True)
            ids = found.stdout.split()
            if ids:
                return int(ids[0])
            time.sleep(0.2)
        raise Failure("the wizard window did not appear")

    def output(self):
        self.out.seek(0)
        self.err.seek(0)
        return self.out.read().decode(errors="replace") + self.err.read().decode(errors="replace")

    def stdout(self):
        self.out.seek(0)
        return self.out.read().decode(errors="replace")

    def settle(self, seconds=0.25):
        time.sleep(seconds)

    def shot(self):
        return Shot()

    def until(self, predicate, what, timeout=10):
        """The first screenshot for which predicate holds (frames may lag under load)."""
        deadline = time.time() + timeout
        while True:
            shot = self.shot()
            if predicate(shot):
                return shot
            if time.time() > deadline:
                raise Failure(what)
            time.sleep(0.1)

    def pixel(self, shot, x, y):
        """A pixel of the client area."""
        return shot.pixel(self.x + x, self.y + y)

    def save(self, shot, name):
        shot.save(os.path.join(self.screens, f"{self.prefix_name}-{name}.png"), self.x, self.y,
                  self.width, self.height)

    def move(self, x, y):
        run(["xdotool", "mousemove", "--sync", str(self.x + x), str(self.y + y)])
        self.settle(0.15)

    def click(self, x, y):
        self.move(x, y)
        run(["xdotool", "click", "1"])
        self.settle()

    def key(self, *names):
        for name in names:
            run(["xdotool", "key", name])
            self.settle(0.3)

    def drag(self, x, y, dx, dy):
        """Presses at a client point, moves by (dx, dy) in steps, releases."""
        self.move(x, y)
        run(["xdotool", "mousedown", "1"])
        self.settle(0.3)
        for step in range(1, 11):
            run(["xdotool", "mousemove", str(self.x + x + dx * step // 10),
                 str(self.y + y + dy * step // 10)])
            time.sleep(0.05)
        run(["xdotool", "mouseup", "1"])
        self.settle(0.6)

    def close_request(self):
        send_close_request(self.window)
        self.settle()

    def wait_exit(self, timeout=20):
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            raise Failure("the wizard did not exit")

    def report_failure(self):
        """The window and the program's output at a failed check."""
        if self.process.poll() is None:
            self.save(self.shot(), "failure")
        else:
            print(f"the wizard had ended with exit code {self.process.returncode}")
        print(self.output())

    def kill(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()

    # --- reading the frame -----------------------------------------------------

    def step_states(self, shot):
        """Current/done/future of the five step circles, read down the circles' column."""
        x = 22 + 11
        top, bottom = self.title_h + 26, self.height - NAV_H - 96
        runs, start = [], None
        for y in range(top, bottom):
            inside = not near(self.pixel(shot, x, y), SIDEBAR, 14) and \
                not near(self.pixel(shot, x, y), (13, 10, 22), 14)
            if inside and start is None:
                start = y
            if not inside and start is not None:
                if 18 <= y - start <= 24:
                    runs.append((start + y) // 2)
                start = None
        states = []
        for centre in runs:
            colour = self.pixel(shot, x, centre - 8)
            kinds = {"current": ACCENT_LIGHT, "done": DONE_STEP, "future": FUTURE_STEP}
            states.append(min(kinds, key=lambda k: sum((a - b) ** 2 for a, b in zip(colour, kinds[k]))))
        return states

    def expect_steps(self, current):
        """Waits for the step list of the page with this step index; returns that shot."""
        expected = ["done"] * current + ["current"] + ["future"] * (4 - current)
        seen = []

        def matches(shot):
            seen[:] = self.step_states(shot)
            return seen == expected
        return self.until(matches, f"step list {seen}, expected {expected}")

    def expect_dialog(self, shown, what):
        return self.until(lambda shot: self.dialog_shown(shot) == shown, what)

    def nav_buttons(self, shot):
        """Buttons of the navigation bar from the right: (left, right, 'primary'|'secondary'|'dim').

        Read along a row through the buttons' upper part (above the labels):
        a filled button is one long run of colour, an outlined one two thin
        edges with the bar's colour between them."""
        y = self.height - NAV_H // 2 - 12
        bar = lambda x: near(self.pixel(shot, x, y), WINDOW, 8)
        runs, x = [], self.width - 20
        while x > SIDEBAR_W:
            if not bar(x):
                right = x
                while x > SIDEBAR_W and not bar(x):
                    x -= 1
                # The keyboard's focus frame round a button is no edge of one:
                # a thin run with its light colour in it.
                thin = right - x < 20
                if not (thin and any(near(self.pixel(shot, i, y), ACCENT_LIGHT, 30) for i in range(x + 1, right + 1))):
                    runs.append((x + 1, right))
            x -= 1
        buttons, edge = [], None
        for left, right in runs:
            if right - left >= 20:
                middle = self.pixel(shot, (left + right) // 2, y)
                buttons.append((left, right, "primary" if near(middle, ACCENT, 12) else "dim"))
            elif edge is None:
                edge = right
            else:
                buttons.append((left, edge, "secondary"))
                edge = None
        return buttons

    def click_nav(self, index):
        shot = self.shot()
        buttons = self.nav_buttons(shot)
        check(index < len(buttons), f"navigation bar has buttons {buttons}")
        left, right, _ = buttons[index]
        self.click((left + right) // 2, self.height - NAV_H // 2)

    def dialog_shown(self, shot):
        return near(self.pixel(shot, self.width - 40, self.title_h + 200), BACKDROP_OVER_WINDOW, 3)

    def danger_button(self, shot):
        xs, ys = [], []
        for y in range(self.title_h, self.height - NAV_H, 2):
            for x in range(SIDEBAR_W - 100, self.width - 100, 2):
                if near(self.pixel(shot, x, y), DANGER, 10):
                    xs.append(x)
                    ys.append(y)
        check(xs, "the cancel dialog's \"Отменить\" button is not visible")
        return min(xs), max(xs), (min(ys) + max(ys)) // 2

    def click_dialog_continue(self):
        left, _, y = self.danger_button(self.shot())
        self.click(left - 16 - 80, y)

    def click_dialog_abort(self):
        left, right, y = self.danger_button(self.shot())
        self.click((left + right) // 2, y)

    def license_box(self, shot):
        """The acceptance check box: the first outline met going up the page's left column."""
        x = SIDEBAR_W + 32 + 10
        for y in range(self.height - NAV_H - 8, self.title_h + 100, -1):
            if near(self.pixel(shot, x, y), BORDER, 16) or near(self.pixel(shot, x, y), ACCENT, 16):
                return x, y - 9
        raise Failure("the license acceptance box was not found")


# --- checks shared by the runs ------------------------------------------------

def expect_frame(wizard, shot):
    check((wizard.width, wizard.height) == (CLIENT_W, CLIENT_H),
          f"client size {wizard.width}x{wizard.height}, expected {CLIENT_W}x{CLIENT_H}")
    top = wizard.title_h
    samples = {
        "sidebar top": ((5, top + 6), SIDEBAR, 3),
        "sidebar bottom": ((5, CLIENT_H - NAV_H - 6), (13, 10, 22), 3),
        "sidebar edge": ((SIDEBAR_W - 1, top + 200), BORDER, 3),
        "central area": ((SIDEBAR_W + 300, CLIENT_H - NAV_H - 30), WINDOW, 2),
        "navigation bar": ((SIDEBAR_W + 150, CLIENT_H - 10), WINDOW, 2),
        "navigation bar top line": ((SIDEBAR_W + 150, CLIENT_H - NAV_H), BORDER, 3),
        "site button": ((40, CLIENT_H - NAV_H - 92 + 18), ACCENT, 3),
    }
    for name, ((x, y), colour, tolerance) in samples.items():
        got = wizard.pixel(shot, x, y)
        check(near(got, colour, tolerance), f"{name} at ({x},{y}) is {got}, expected {colour}")


def expect_title_bar(wizard, shot):
    for name, (x, y), colour in [("title bar", (300, 8), WINDOW),
                                 ("title bar bottom line", (300, TITLE_H - 1), BORDER)]:
        got = wizard.pixel(shot, x, y)
        check(near(got, colour, 3), f"{name} at ({x},{y}) is {got}, expected {colour}")


def walk_first_pages(wizard, screens_done):
    """Welcome -> License (Next waits for the box) -> Options; back and forth."""
    shot = wizard.expect_steps(0)
    expect_frame(wizard, shot)
    check([b[2] for b in wizard.nav_buttons(shot)] == ["primary"], "Welcome offers one primary button")
    wizard.save(shot, "welcome")

    wizard.click_nav(0)  # "Далее  »"
    shot = wizard.expect_steps(1)
    check([b[2] for b in wizard.nav_buttons(shot)] == ["dim", "secondary"],
          f"License offers a waiting Next and Back: {wizard.nav_buttons(shot)}")
    wizard.save(shot, "license")
    wizard.click_nav(0)  # not accepted yet: nothing happens
    wizard.settle(0.8)
    wizard.expect_steps(1)

    wizard.click_nav(1)  # "«  Назад"
    wizard.expect_steps(0)
    wizard.click_nav(0)
    box = wizard.license_box(wizard.expect_steps(1))
    wizard.click(*box)
    shot = wizard.until(lambda shot: [b[2] for b in wizard.nav_buttons(shot)] == ["primary", "secondary"],
                        "the accepted license enables Next")
    wizard.save(shot, "license-accepted")
    wizard.click_nav(0)
    shot = wizard.expect_steps(2)
    check([b[2] for b in wizard.nav_buttons(shot)] == ["primary", "secondary"],
          "Options offers Install and Back")
    wizard.save(shot, "options")


def expect_dialog_rules(wizard):
    """Escape toggles the dialog; clicks behind the backdrop do nothing; its buttons work."""
    page_before = wizard.step_states(wizard.shot())
    wizard.key("Escape")
    shot = wizard.expect_dialog(True, "Escape opens the cancel dialog")
    wizard.save(shot, "dialog")
    wizard.click(CLIENT_W - 28 - 55, CLIENT_H - NAV_H // 2)  # Next, behind the backdrop
    wizard.settle(0.8)
    check(wizard.dialog_shown(wizard.shot()), "a click behind the backdrop leaves the dialog")
    wizard.key("Escape")
    shot = wizard.expect_dialog(False, "a second Escape closes the dialog")
    check(wizard.step_states(shot) == page_before, "a click behind the backdrop changes no page")
    wizard.key("Escape")
    wizard.expect_dialog(True, "a third Escape opens it again")
    wizard.click_dialog_continue()
    wizard.expect_dialog(False, "\"Продолжить установку\" hides the dialog")


# --- keyboard and the license box ------------------------------------------------

FIELD = (21, 25, 34)
PAGE_LEFT = SIDEBAR_W + 32
EMPTY_SPOT = (CLIENT_W - 40, CLIENT_H - NAV_H - 20)  # on no control of any page


def light_pixels(wizard, shot, rect):
    """Pixels of drawn text in a client rectangle: light ones (R+G+B > 300)."""
    x0, y0, x1, y1 = rect
    return sum(1 for y in range(y0, y1) for x in range(x0, x1) if sum(wizard.pixel(shot, x, y)) > 300)


def license_frame(wizard, shot):
    """The license box's outline (client pixels): left, top, right, bottom."""
    x = PAGE_LEFT + 40
    # Its top side: a line of the border colour with the box's fill below.
    tops = [y for y in range(wizard.title_h + 40, CLIENT_H - NAV_H - 40)
            if near(wizard.pixel(shot, x, y), BORDER, 2) and near(wizard.pixel(shot, x, y + 1), SURFACE, 2)
            and near(wizard.pixel(shot, x, y + 2), SURFACE, 2)]
    check(tops, "the license box is not on the page")
    top = tops[0]
    row = top + 20
    lefts = [x for x in range(SIDEBAR_W, PAGE_LEFT + 20) if near(wizard.pixel(shot, x, row), BORDER, 6)]
    rights = [x for x in range(CLIENT_W - 60, CLIENT_W) if near(wizard.pixel(shot, x, row), BORDER, 6)]
    check(lefts and rights, "the license box's sides are not found")
    # Down the margin inside its left side, where no text is drawn.
    bottom = top + 12  # below the rounded corner
    while bottom < CLIENT_H - NAV_H and near(wizard.pixel(shot, lefts[0] + 4, bottom), SURFACE, 4):
        bottom += 1
    return lefts[0], top, rights[-1], bottom


def license_text_area(frame):
    """Inside the margins, left of the scroll bar."""
    left, top, right, bottom = frame
    return left + 12, top + 12, right - 12 - 16, bottom - 12


def license_scroll_fraction(wizard, shot, frame):
    """Where the scroll bar's grab stands: 0 at the top, 1 at the end."""
    left, top, right, bottom = frame
    x = right - 12 - 7
    grab = [y for y in range(top + 12, bottom - 12) if near(wizard.pixel(shot, x, y), BORDER, 10)]
    check(grab, "the license box shows no scroll bar")
    track = (bottom - 12) - (top + 12) - (grab[-1] - grab[0])
    return (grab[0] - (top + 12)) / max(track, 1)


def expect_license_text(wizard, frame, where):
    shot = wizard.shot()
    count = light_pixels(wizard, shot, license_text_area(frame))
    wizard.save(shot, where)
    check(count > 1000, f"the license box {where} shows {count} text pixels: it is blank")
    return shot


def scroll_license_by_wheel(wizard, frame, fraction=None):
    """Turns the wheel over the box until the grab reaches `fraction`, or
    (none) until the box scrolls no further; returns where the grab stands."""
    left, top, right, bottom = frame
    wizard.move((left + right) // 2, (top + bottom) // 2)
    before = None
    for _ in range(400):
        now = license_scroll_fraction(wizard, wizard.shot(), frame)
        if (fraction is not None and now >= fraction) or (fraction is None and now == before):
            return now
        before = now
        for _ in range(4):
            run(["xdotool", "click", "5"])
        wizard.settle(0.3)
    raise Failure(f"the wheel did not scroll the license box to {fraction or 'its end'}")


def license_scrolling(args):
    """The whole agreement is readable: text at the middle and at the end, by wheel and by keys."""
    wizard = Wizard(args.driven, ["--install-result=finished"], args.screens, "license-wheel")
    try:
        wizard.click_nav(0)  # "Далее  »"
        frame = license_frame(wizard, wizard.expect_steps(1))
        check(license_scroll_fraction(wizard, wizard.shot(), frame) < 0.03, "the box starts at the top")
        expect_license_text(wizard, frame, "top")
        scroll_license_by_wheel(wizard, frame, 0.5)
        expect_license_text(wizard, frame, "wheel-middle")
        scroll_license_by_wheel(wizard, frame, 0.56)  # a little past the middle
        expect_license_text(wizard, frame, "wheel-past-middle")
        end = scroll_license_by_wheel(wizard, frame)
        check(end > 0.97, f"the wheel stopped at {end}, before the end")
        expect_license_text(wizard, frame, "wheel-end")
    except Failure:
        wizard.report_failure()
        raise
    finally:
        wizard.kill()

    wizard = Wizard(args.driven, ["--install-result=finished"], args.screens, "license-keys",
                    click_to_focus=False)
    try:
        wizard.key("Return")  # the focused "Далее  »"
        frame = license_frame(wizard, wizard.expect_steps(1))
        # The box has the focus when the page appears: the keys scroll it.
        wizard.key("End")
        shot = expect_license_text(wizard, frame, "key-end")
        end = license_scroll_fraction(wizard, shot, frame)
        check(end > 0.97, f"End went to {end}, not to the end of the agreement")
        wizard.key("Next")
        check(license_scroll_fraction(wizard, wizard.shot(), frame) == end, "End reached the very end")
        wizard.key("Home")
        home = expect_license_text(wizard, frame, "key-home")
        check(license_scroll_fraction(wizard, home, frame) < 0.03, "Home goes back to the top")
        wizard.key("Down", "Down", "Down")
        lines = wizard.shot()
        x0, y0, x1, y1 = license_text_area(frame)
        moved = any(wizard.pixel(home, x, y) != wizard.pixel(lines, x, y)
                    for y in range(y0, y1, 3) for x in range(x0, x1, 3))
        check(moved and license_scroll_fraction(wizard, lines, frame) < 0.03,
              "Down moves the text a few lines")
        pages = 0
        while license_scroll_fraction(wizard, wizard.shot(), frame) < 0.5:
            wizard.key("Next")  # Page Down
            pages += 1
            check(pages < 60, "Page Down does not reach the middle")
        expect_license_text(wizard, frame, "key-middle")
        wizard.key("Next")
        expect_license_text(wizard, frame, "key-past-middle")
        wizard.key("Prior")  # Page Up
        expect_license_text(wizard, frame, "key-page-up")
        # Tab leaves the box for the next control, the acceptance box.
        wizard.click(*EMPTY_SPOT)  # hides the focus frame, keeps the focus
        controls = page_controls(wizard, wizard.shot(), "license")
        wizard.key("Tab")
        seen = framed_controls(wizard, wizard.shot(), controls)
        check(seen == ["acceptance box"], f"Tab from the license box went to {seen}")
    except Failure:
        wizard.report_failure()
        raise
    finally:
        wizard.kill()


def framed(wizard, shot, rect):
    """Whether the focus frame (ACCENT_LIGHT, 2 pixels, 2 to 4 pixels outside
    the control) runs along the control's left side and its top side (its
    left side only at the window's top edge)."""
    x0, y0, x1, y1 = rect
    def frame_colour(x, y):
        return 0 <= x < wizard.width and 0 <= y < wizard.height and near(wizard.pixel(shot, x, y), ACCENT_LIGHT, 40)
    # The navigation bar's buttons are measured a little inside their rounded
    # corners: their left side may lie a few pixels left of x0.
    left = any(frame_colour(x, (y0 + y1) // 2) for x in range(x0 - 9, x0))
    if y0 < 5:
        return left
    return left and any(frame_colour(x0 + min(20, (x1 - x0) // 2), y) for y in range(y0 - 5, y0))


def framed_controls(wizard, shot, controls):
    return [name for name, rect in controls.items() if framed(wizard, shot, rect)]


def page_controls(wizard, shot, page):
    """Every control of the page in client pixels, read from a screenshot
    without a focus frame."""
    h, w = wizard.height, wizard.width
    bar = lambda left, right: (left, h - NAV_H // 2 - 19, right, h - NAV_H // 2 + 19)
    names = {"welcome": ["Далее"], "license": ["Далее", "Назад"], "options": ["Установить", "Назад"],
             "finished": ["Готово"]}[page]
    buttons = wizard.nav_buttons(shot)
    check(len(buttons) == len(names), f"navigation bar {buttons} on {page}")
    controls = {name: bar(left, right + 1) for name, (left, right, _) in zip(names, buttons)}
    if page != "finished":
        controls["Отмена"] = bar(28, 108)
    controls["site"] = (16, h - NAV_H - 92, SIDEBAR_W - 16, h - NAV_H - 56)
    if wizard.title_h:
        controls["minimize"] = (w - 88, 0, w - 44, TITLE_H)
        controls["close"] = (w - 44, 0, w, TITLE_H)
    if page == "license":
        controls["license box"] = license_frame(wizard, shot)
        x, y = wizard.license_box(shot)
        controls["acceptance box"] = (PAGE_LEFT, y - 10, PAGE_LEFT + 20, y + 10)
    if page == "options":
        x = PAGE_LEFT + 40
        rows = [y for y in range(wizard.title_h + 18, h - NAV_H) if near(wizard.pixel(shot, x, y), FIELD, 2)]
        check(rows, "the folder field is not on the page")
        top, bottom = rows[0] - 1, rows[-1] + 2
        controls["field"] = (PAGE_LEFT, top, w - 28 - 84 - 8, bottom)
        middle = (top + bottom) // 2
        controls["Обзор…"] = (w - 28 - 84, middle - 19, w - 28, middle + 19)
        box = [y for y in range(bottom + 40, h - NAV_H) if near(wizard.pixel(shot, PAGE_LEFT + 9, y), ACCENT, 12)]
        check(box, "the desktop check box is not on the page")
        controls["desktop box"] = (PAGE_LEFT, box[0], PAGE_LEFT + 18, box[0] + 18)
    if page == "finished":
        mx, my = launch_check_mark(wizard, shot)
        x0 = next(x for x in range(mx, mx - 30, -1) if near(wizard.pixel(shot, x, my), BORDER, 8))
        y0 = next(y for y in range(my, my - 30, -1) if near(wizard.pixel(shot, mx, y), BORDER, 8))
        controls["launch box"] = (x0, y0, x0 + 2 * (mx - x0), y0 + 2 * (my - y0))
    return controls


def launch_check_mark(wizard, shot):
    """The centre of the Finished page's check mark (the theme's gray 180)."""
    xs, ys = [], []
    for y in range(wizard.title_h + 150, CLIENT_H - NAV_H):
        for x in range(SIDEBAR_W + 40, wizard.width - 40):
            r, g, b = wizard.pixel(shot, x, y)
            if 168 <= r <= 192 and abs(r - g) <= 3 and abs(r - b) <= 3:
                xs.append(x)
                ys.append(y)
    check(xs, "the launch box is not checked")
    return (min(xs) + max(xs)) // 2, (min(ys) + max(ys)) // 2


# Tab order of each page, from the control the page focuses when it appears
# round to it again (the wizard's own title bar).
TAB_ORDER = {
    "welcome": ["Далее", "Отмена", "site", "minimize", "close", "Далее"],
    "license": ["license box", "acceptance box", "Назад", "Отмена", "site", "minimize", "close",
                "license box"],
    "options": ["Установить", "Отмена", "site", "minimize", "close", "field", "Обзор…", "desktop box",
                "Назад", "Установить"],
    "finished": ["Готово", "site", "minimize", "close", "launch box", "Готово"],
}


def expect_tab_order(wizard, page, appeared):
    """The page's first focus in the screenshot taken as it appeared, then
    one Tab after another round the page; every stop has a visible frame."""
    wizard.click(*EMPTY_SPOT)  # hides the focus frame, keeps the focus
    clean = wizard.shot()
    controls = page_controls(wizard, clean, page)
    check(framed_controls(wizard, clean, controls) == [], f"a focus frame shows after a click on {page}")
    order = TAB_ORDER[page]
    seen = framed_controls(wizard, appeared, controls)
    check(seen == order[:1], f"{page} appears with the focus on {seen}, expected {order[0]}")
    for step, expected in enumerate(order[1:], 1):
        wizard.key("Tab")
        shot = wizard.shot()
        seen = framed_controls(wizard, shot, controls)
        if seen != [expected]:
            wizard.save(shot, f"tab-{page}-{step}")
        check(seen == [expected], f"Tab {step} on {page} framed {seen}, expected {expected}")
    return controls


def keyboard_install(args, name="keyboard", env=None):
    """A whole installation with the keyboard alone, checking each page's Tab order."""
    release = tempfile.mktemp(prefix="wizard-release-")
    folder = "C:\\Keyboard Only\\Tamrik Launcher"
    wizard = Wizard(args.driven, ["--own-title-bar", "--install-result=finished",
                                  "--release-file=" + unix_to_windows(release)],
                    args.screens, name, env, click_to_focus=False)
    wizard.title_h = TITLE_H
    try:
        appeared = wizard.expect_steps(0)
        wizard.save(appeared, "welcome")
        expect_tab_order(wizard, "welcome", appeared)
        wizard.key("Return")  # "Далее  »"

        appeared = wizard.expect_steps(1)
        wizard.save(appeared, "license")
        expect_tab_order(wizard, "license", appeared)
        wizard.key("Tab", "space")  # the acceptance box
        wizard.until(lambda shot: [b[2] for b in wizard.nav_buttons(shot)][:1] == ["primary"],
                     "Space on the acceptance box enables Next")
        # Enter held down presses once: its repeats do not go on to install.
        run(["xdotool", "keydown", "Return"])
        wizard.settle(1.5)
        run(["xdotool", "keyup", "Return"])
        wizard.settle(0.5)

        appeared = wizard.expect_steps(2)
        wizard.save(appeared, "options")
        controls = expect_tab_order(wizard, "options", appeared)
        for expected in ["Назад", "desktop box", "Обзор…", "field"]:
            wizard.key("shift+Tab")
            seen = framed_controls(wizard, wizard.shot(), controls)
            check(seen == [expected], f"Shift+Tab on options framed {seen}, expected {expected}")
        wizard.key("ctrl+a")
        run(["xdotool", "type", "--delay", "40", folder])
        wizard.settle(1.0)
        wizard.save(wizard.shot(), "options-typed")
        # Escape while typing asks to cancel and keeps the text as typed (the
        # launch line below shows it); the second Escape returns to the field.
        wizard.key("Escape")
        wizard.save(wizard.expect_dialog(True, "Escape in the field opens the dialog"), "options-escape")
        wizard.key("Escape")
        wizard.expect_dialog(False, "a second Escape closes it")
        seen = framed_controls(wizard, wizard.shot(), controls)
        check(seen == ["field"], f"after the dialog the focus is on {seen}, not back in the field")
        wizard.key("Return")  # from the field: "Установить"
        wizard.expect_steps(3)

        open(release, "w").close()
        appeared = wizard.expect_steps(4)
        wizard.save(appeared, "finished")
        expect_tab_order(wizard, "finished", appeared)
        wizard.key("Return")  # "Готово"
        expect_done_launched(wizard, folder)
    except Failure:
        wizard.report_failure()
        raise
    finally:
        wizard.kill()
        if os.path.exists(release):
            os.unlink(release)


def expect_done_launched(wizard, folder):
    """After "Готово": exit code 0 and the launcher started from the folder typed."""
    check(wizard.wait_exit() == 0, "\"Готово\" ends the wizard with 0")
    check(f"launch: {folder}\n" in wizard.stdout().replace("\r\n", "\n"),
          f"the typed folder was installed and launched: {wizard.stdout()!r}")


def free_space_lookups(wizard):
    counts = re.findall(r"free space looked up (\d+) times", wizard.stdout())
    return int(counts[-1]) if counts else 0


def free_space_asked_at_a_slow_pace(wizard):
    """Idle on Options the free space is asked every 5 s, not per frame."""
    before = free_space_lookups(wizard)
    wizard.settle(11)
    asked = free_space_lookups(wizard) - before
    check(1 <= asked <= 3, f"{asked} free-space look-ups in 11 s idle on Options, expected 2 (1 to 3)")


WM_QUERYENDSESSION, WM_ENDSESSION = 0x11, 0x16


def start_window_message(args, message, wparam, lparam):
    return subprocess.Popen([WINE, args.window_message, str(message), str(wparam), str(lparam)],
                            env=wine_env(), stdout=subprocess.PIPE, stderr=subprocess.PIPE)


def send_window_message(args, message, wparam, lparam):
    """What the wizard's window answers to a message sent as the system sends it."""
    out, err = start_window_message(args, message, wparam, lparam).communicate(timeout=60)
    check(not err, f"window_message: {err.decode(errors='replace')}")
    return out.decode().strip()


# --- suites -------------------------------------------------------------------

def installer_in_system_frame(args):
    """The installer itself: frame, flow, keyboard, close requests, exit 4 after "Отменить"."""
    wizard = Wizard(args.installer, [], args.screens, "installer")
    try:
        expect_frame(wizard, wizard.expect_steps(0))
        icon = run(["xprop", "-id", str(wizard.window), "_NET_WM_ICON"]).stdout.decode()
        check("Icon (128 x 128)" in icon, "the window carries the 128 x 128 icon")
        expect_dialog_rules(wizard)

        # Keyboard only: Next keeps the focus the page gave it; Tab visits the
        # cancel link and the site button and comes back; Enter presses it.
        wizard.key("Tab", "Tab", "Tab")
        wizard.save(wizard.shot(), "keyboard-focus")
        wizard.key("Return")
        wizard.expect_steps(1)
        # The license box has the focus; Tab goes on to the acceptance box,
        # then past the disabled Next to Back, which Space presses.
        wizard.key("Tab", "Tab", "space")
        wizard.expect_steps(0)

        # The window's close box: the dialog, then "Отменить" ends the process
        # with 4, the code of a cancelled wizard.
        wizard.close_request()
        wizard.expect_dialog(True, "a close request on Welcome shows the dialog")
        check(wizard.process.poll() is None, "the window stays open")
        wizard.click_dialog_continue()
        wizard.expect_dialog(False, "the dialog hides again")
        wizard.close_request()
        wizard.expect_dialog(True, "a second close request shows the dialog again")
        wizard.click_dialog_abort()
        code = wizard.wait_exit()
        check(code == 4, f"exit code {code} after \"Отменить\", expected 4")
    except Failure:
        wizard.report_failure()
        raise
    finally:
        wizard.kill()


def driven_run(args, own_title_bar, result):
    """All pages with the stand-in installation, in one frame mode."""
    mode = "own-title-bar" if own_title_bar else "system-frame"
    release = tempfile.mktemp(prefix="wizard-release-")
    options = ["--install-result=" + result, "--release-file=" + unix_to_windows(release)]
    if own_title_bar:
        options.append("--own-title-bar")
    wizard = Wizard(args.driven, options, args.screens, f"{mode}-{result}",
                    {"TAMRIK_LOG": "debug", "NO_COLOR": "1"})
    if own_title_bar:
        wizard.title_h = TITLE_H
    try:
        if own_title_bar:
            shot = wizard.shot()
            expect_title_bar(wizard, shot)
            wizard.move(CLIENT_W - 22, 8)
            got = wizard.pixel(wizard.shot(), CLIENT_W - 40, 4)
            check(near(got, CLOSE_HOVER, 4), f"hovered close button is {got}, expected {CLOSE_HOVER}")
            wizard.move(CLIENT_W - 66, 8)
            got = wizard.pixel(wizard.shot(), CLIENT_W - 84, 4)
            check(near(got, MINIMIZE_HOVER, 4), f"hovered minimize button is {got}, expected {MINIMIZE_HOVER}")
            # Dragging the title moves the window; the buttons do not drag.
            before = (wizard.x, wizard.y)
            wizard.drag(60, TITLE_H // 2, 50, 30)  # on the title text
            wizard._read_geometry()
            check((wizard.x, wizard.y) == (before[0] + 50, before[1] + 30),
                  f"the title bar drag moved the window from {before} to {(wizard.x, wizard.y)}")
            wizard.drag(CLIENT_W - 66, TITLE_H // 2, -60, 40)
            wizard._read_geometry()
            check((wizard.x, wizard.y) == (before[0] + 50, before[1] + 30),
                  "a press on the minimize button does not drag the window")
            wizard.click(CLIENT_W - 22, TITLE_H // 2)  # title-bar close on Welcome
            wizard.expect_dialog(True, "the title-bar close shows the dialog")
            wizard.key("Escape")
            wizard.expect_dialog(False, "Escape hides it")
        walk_first_pages(wizard, args.screens)
        if not own_title_bar:
            free_space_asked_at_a_slow_pace(wizard)

        wizard.click_nav(0)  # "Установить"
        shot = wizard.expect_steps(3)
        check(wizard.nav_buttons(shot) == [], "Installing offers no button")
        wizard.save(shot, "installing")
        # Nothing closes the window while installing, and no dialog appears.
        wizard.close_request()
        wizard.key("Escape")
        if own_title_bar:
            wizard.click(CLIENT_W - 22, TITLE_H // 2)
        wizard.settle(1.0)
        shot = wizard.expect_steps(3)
        check(not wizard.dialog_shown(shot), "no dialog while installing")
        check(wizard.process.poll() is None, "the window stays open while installing")
        check(send_window_message(args, WM_QUERYENDSESSION, 0, 0) == "0",
              "a log-off while installing is refused")

        if own_title_bar:
            open(release, "w").close()
        else:
            # The session ends anyway: the window lets the installation finish first.
            ending = start_window_message(args, WM_ENDSESSION, 1, 0)
            time.sleep(1.5)
            check(ending.poll() is None, "the end of the session waits for the installation")
            open(release, "w").close()
            out, _ = ending.communicate(timeout=30)
            check(out.decode().strip() == "0", f"WM_ENDSESSION answered {out!r}")
        shot = wizard.expect_steps(4)
        wizard.save(shot, "finished" if result == "finished" else "failed")

        if result == "failed":
            wizard.click_nav(1)  # "«  Изменить"
            wizard.expect_steps(2)
            wizard.click_nav(0)  # "Установить" again, a new worker
            wizard.expect_steps(4)  # the release file is still there
            wizard.click_nav(0)  # "Закрыть"
            code = wizard.wait_exit()
            check(code == 2, f"\"Закрыть\" on the Failed page ends the wizard with {code}, expected 2")
        elif own_title_bar:
            wizard.key("Escape")  # closes without launching
            check(wizard.wait_exit() == 0, "Escape on Finished ends the wizard with 0")
            check("launch:" not in wizard.stdout(), "Escape on Finished starts nothing")
        else:
            wizard.click_nav(0)  # "Готово"
            check(wizard.wait_exit() == 0, "\"Готово\" ends the wizard with 0")
            check("launch: C:\\" in wizard.stdout() or "launch: " in wizard.stdout(),
                  f"\"Готово\" starts the launcher: {wizard.output()}")
    except Failure:
        wizard.report_failure()
        raise
    finally:
        wizard.kill()
        if os.path.exists(release):
            os.unlink(release)


def welcome_pixels(args, env, name):
    """The Welcome page's client area as (pixels, wizard output) after the first frames."""
    wizard = Wizard(args.installer, [], args.screens, name, env)
    try:
        wizard.move(CLIENT_W - 40, CLIENT_H - NAV_H - 20)  # the pointer off every control
        shot = wizard.expect_steps(0)
        wizard.save(shot, "welcome")
        pixels = [wizard.pixel(shot, x, y) for y in range(CLIENT_H) for x in range(CLIENT_W)]
        return pixels, wizard.output()
    except Failure:
        wizard.report_failure()
        raise
    finally:
        wizard.kill()


def renderers_look_the_same(args):
    """The Welcome page drawn by the OpenGL 3 renderer, by the fixed-function one
    (TAMRIK_WIZARD_GL=opengl2) and in software (TAMRIK_WIZARD_GL=none, the
    renderer of every first frame) match."""
    normal, output = welcome_pixels(args, {"TAMRIK_LOG": "debug"}, "renderer-opengl3")
    check("renderer started" in output, f"the OpenGL 3 run did not start OpenGL: {output}")
    fallback, output = welcome_pixels(args, {"TAMRIK_WIZARD_GL": "opengl2"}, "renderer-opengl2")
    check("OpenGL 3 renderer unavailable (turned off by TAMRIK_WIZARD_GL)" in output,
          f"the fallback run did not use the fixed-function renderer: {output}")
    differing = sum(1 for a, b in zip(normal, fallback) if not near(a, b, 12))
    check(differing <= len(normal) // 500,
          f"{differing} of {len(normal)} pixels differ between the two renderers")
    # The software frame is shown until OpenGL's first frame replaces it:
    # every pixel within a few levels, or the switch would be seen.
    software, output = welcome_pixels(args, {"TAMRIK_WIZARD_GL": "none"}, "renderer-software")
    check("frames drawn in software: OpenGL turned off" in output,
          f"the software run did not draw in software: {output}")
    worst = max(max(abs(x - y) for x, y in zip(a, b)) for a, b in zip(normal, software))
    differing = sum(1 for a, b in zip(normal, software) if not near(a, b, 4))
    check(differing <= len(normal) // 2000 and worst <= 16,
          f"{differing} of {len(normal)} pixels differ by more than 4 levels between OpenGL and software "
          f"(at most {worst})")


# Debian's fonts of the scripts the test types, copied into the prefix's
# font folder (a fresh prefix has none): the wizard finds them by searching
# the folder, as it finds fonts Windows ships under other names.
SCRIPT_FONTS = ["/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf",
                "/usr/share/fonts/truetype/noto/NotoSansHebrew-Regular.ttf",
                "/usr/share/fonts/truetype/noto/NotoSansDevanagari-Regular.ttf",
                "/usr/share/fonts/truetype/noto/NotoSansDeseret-Regular.ttf",
                "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf"]
# Parts of the typed folder and the font file that must draw each part's
# characters (None: the embedded font, so no system font is named for them).
SCRIPT_PARTS = [("C:\\Ωμέγα Łódź ệ ș", None), ("عربي", "NotoSansArabic-Regular.ttf"),
                ("עברית", "NotoSansHebrew-Regular.ttf"), ("हिन्दी", "NotoSansDevanagari-Regular.ttf"),
                ("中文", "DroidSansFallbackFull.ttf"), ("\U00010437", "NotoSansDeseret-Regular.ttf")]
FOLDER_LABEL = "Папка установки:"


def glyph_sources(output):
    """From the debug log: code point -> the font file that draws it, and the
    code points no font has."""
    sources, unserved = {}, set()
    for line in output.splitlines():
        found = re.search(r"glyphs from (.+?): ((?:U\+[0-9A-F]+ ?)+)$", line)
        if found:
            for name in found.group(2).split():
                sources[int(name[2:], 16)] = found.group(1).split("\\")[-1]
        missing = re.search(r"no font has ((?:U\+[0-9A-F]+ ?)+)$", line)
        if missing:
            unserved.update(int(name[2:], 16) for name in missing.group(1).split())
    return sources, unserved


def expect_fonts_of_parts(wizard, parts, where):
    sources, unserved = glyph_sources(wizard.stdout())
    for text, font in parts:
        for char in text:
            if char in " \\:":
                continue
            code = ord(char)
            check(code not in unserved, f"{where}: no font drew {char!r} (U+{code:04X})")
            check(sources.get(code) == font,
                  f"{where}: {char!r} (U+{code:04X}) drawn from {sources.get(code) or 'the embedded font'}, "
                  f"expected {font or 'the embedded font'}")


def accessible_value(args, name):
    """The value of the wizard's element with this name, and whether it exists."""
    result = subprocess.run([WINE, args.accessible_value, name], env=wine_env(), capture_output=True)
    check(result.returncode in (0, 3), f"accessible_value ended with {result.returncode}: {result.stderr!r}")
    return result.stdout.decode("utf-8"), result.returncode == 0


def accessible_names(args):
    """The names of the wizard's elements."""
    result = subprocess.run([WINE, args.accessible_value, "--names"], env=wine_env(), capture_output=True)
    return result.stdout.decode("utf-8").replace("\r\n", "\n").split("\n")


def install_script_fonts():
    fonts = os.path.join(os.environ["TAMRIK_WINEPREFIX"], "drive_c", "windows", "Fonts")
    os.makedirs(fonts, exist_ok=True)
    copied = []
    for path in SCRIPT_FONTS:
        check(os.path.exists(path), f"{path} is missing (scripts/setup.sh installs it)")
        target = os.path.join(fonts, os.path.basename(path))
        if not os.path.exists(target):
            subprocess.run(["cp", path, target], check=True)
            copied.append(target)
    return copied


def scripts_in_folder_and_path_line(args):
    """Typed in many scripts, edited around a supplementary character, installed."""
    from wizard_install_driver import type_folder, walk_to_options
    release = tempfile.mktemp(prefix="wizard-release-")
    wizard = Wizard(args.driven, ["--install-result=finished", "--release-file=" + unix_to_windows(release)],
                    args.screens, "scripts", {"TAMRIK_LOG": "debug", "NO_COLOR": "1"})
    try:
        walk_to_options(wizard)
        typed = "".join(text if i == 0 else (" " if i % 2 else "\\") + text
                        for i, (text, _) in enumerate(SCRIPT_PARTS)) + "Z"
        type_folder(wizard, "")
        run([WINE, args.window_message, "--chars", typed], env=wine_env())
        wizard.settle(1.5)
        value, found = accessible_value(args, FOLDER_LABEL)
        check(found, "the folder field is not in the accessibility tree")
        check(value == typed, f"the field holds {value!r}, typed {typed!r}")
        expect_fonts_of_parts(wizard, SCRIPT_PARTS, "the folder field")

        # Two steps left pass "Z" and the supplementary character as one
        # character each; a hyphen typed there goes before it, and the last
        # character erased is "Z": the pair of UTF-16 halves stays whole.
        wizard.key("Left", "Left", "minus")
        wizard.key("End", "BackSpace")
        wizard.settle(0.8)
        edited = typed[:-2] + "-" + typed[-2]
        value, _ = accessible_value(args, FOLDER_LABEL)
        check(value == edited, f"after editing the field holds {value!r}, expected {edited!r}")
        shot = wizard.shot()
        wizard.save(shot, "options")

        wizard.click_nav(0)  # "Установить"
        wizard.expect_steps(3)
        open(release, "w").close()
        shot = wizard.expect_steps(4)
        wizard.settle(0.5)
        wizard.save(wizard.shot(), "finished")
        _, found = accessible_value(args, "Путь: " + edited)
        check(found, f"the Finished page shows no line \"Путь: {edited}\"")
        expect_fonts_of_parts(wizard, SCRIPT_PARTS, "the path line")
        wizard.click_nav(0)  # "Готово"
        expect_done_launched(wizard, edited)
    except Failure:
        wizard.report_failure()
        raise
    finally:
        wizard.kill()
        if os.path.exists(release):
            os.unlink(release)


def scripts_in_failure_text(args):
    """The Failed page's error box names a file in many scripts."""
    from wizard_install_driver import walk_to_options
    path = "C:\\Ελληνικά\\עברית\\中文\\ملف.exe"
    wizard = Wizard(args.driven, ["--install-result=failed", "--failure-path=" + path],
                    args.screens, "scripts", {"TAMRIK_LOG": "debug", "NO_COLOR": "1"})
    try:
        walk_to_options(wizard)
        wizard.click_nav(0)  # "Установить"
        wizard.expect_steps(4)
        wizard.settle(0.5)
        wizard.save(wizard.shot(), "failed")
        names = accessible_names(args)
        check(any(name.startswith(f"cannot replace {path}: ") and name.endswith(" (os error 5)") for name in names),
              f"the Failed page shows no error text for {path}: {names}")
        expect_fonts_of_parts(wizard, [("Ελληνικά", None), ("עברית", "NotoSansHebrew-Regular.ttf"),
                                       ("中文", "DroidSansFallbackFull.ttf"),
                                       ("ملف", "NotoSansArabic-Regular.ttf")], "the error box")
        wizard.click_nav(0)  # "Закрыть"
        check(wizard.wait_exit() == 2, "\"Закрыть\" on the Failed page ends the wizard with 2")
    except Failure:
        wizard.report_failure()
        raise
    finally:
        wizard.kill()


def suite_scripts(args):
    os.makedirs(args.screens, exist_ok=True)
    copied = install_script_fonts()
    try:
        scripts_in_folder_and_path_line(args)
        scripts_in_failure_text(args)
    finally:
        for path in copied:
            os.unlink(path)


def suite_window(args):
    os.makedirs(args.screens, exist_ok=True)
    for name in os.listdir(args.screens):
        if name.endswith(".png"):
            os.unlink(os.path.join(args.screens, name))
    installer_in_system_frame(args)
    renderers_look_the_same(args)
    driven_run(args, own_title_bar=False, result="finished")
    driven_run(args, own_title_bar=True, result="failed")
    driven_run(args, own_title_bar=True, result="finished")


def suite_keyboard(args):
    os.makedirs(args.screens, exist_ok=True)
    license_scrolling(args)
    keyboard_install(args)
    # Where no OpenGL context can be had every frame is drawn in software.
    keyboard_install(args, "keyboard-software", {"TAMRIK_WIZARD_GL": "none"})


def suite_start_failure(args):
    # A Wine prefix of its own: a process without display can leave the
    # prefix's display settings at the fallback driver's for later windows.
    prefix = tempfile.mkdtemp(prefix="tamrik-no-display-")
    env = wine_env(with_display=False)
    env["WINEPREFIX"] = prefix
    try:
        result = subprocess.run([WINE, args.installer], env=env, capture_output=True, timeout=300)
    finally:
        subprocess.run([os.path.join(os.path.dirname(WINE), "wineserver"), "-k"], env=env,
                       capture_output=True)
        subprocess.run(["rm", "-rf", prefix])
    stderr = result.stderr.decode(errors="replace")
    # Wine adds its own complaint about the missing display before ours.
    lines = [line for line in stderr.splitlines(keepends=True) if line.startswith("error: ")]
    check(result.returncode == 2, f"exit code {result.returncode}, expected 2 ({stderr!r})")
    check(len(lines) == 1 and re.fullmatch(r"error: GUI wizard failed: [a-z]+: .+\n", lines[0]),
          f"standard error {stderr!r}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--installer", required=True)
    parser.add_argument("--driven", required=True)
    parser.add_argument("--window-message", required=True)
    parser.add_argument("--accessible-value", required=True)
    parser.add_argument("--screens", required=True)
    parser.add_argument("--suite", choices=["window", "keyboard", "start-failure", "scripts"], required=True)
    args = parser.parse_args()
    if "TAMRIK_WINEPREFIX" not in os.environ or (args.suite != "start-failure" and not os.environ.get("DISPLAY")):
        print("skipped: needs TAMRIK_WINEPREFIX and, for the window suite, DISPLAY")
        return 77
    try:
        {"window": suite_window, "keyboard": suite_keyboard, "start-failure": suite_start_failure,
         "scripts": suite_scripts}[args.suite](args)
    except Failure as failure:
        print(f"FAILED: {failure}")
        if args.suite != "start-failure":
            print(f"the window at the failure, if it was open: {args.screens}/*-failure.png")
        return 1
    print(f"passed; screenshots in {args.screens}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
