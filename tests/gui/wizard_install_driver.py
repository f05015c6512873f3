#!/usr/bin/env python3
"""Drives an installer window that is already open through a real installation.

The end-to-end test (tests/e2e/wizard_install_e2e_tests.cpp) starts the
installer itself, with its sandbox folders in the environment, runs this
driver, and afterwards checks what the installation left in Windows. The
driver only gives input and reads the screen, with the window helpers of
wizard_gui_test.py:

  install     types --folder into the field, installs, sees Installing and
              Finished, and presses "Готово" with the launch box checked.
  remembered  installs into whatever folder the field starts with, clears
              the launch box on Finished and presses "Готово".
  failing     types --folder (where a file stands), sees Failed with its error
              box, goes back with "«  Изменить" to Options and cancels there.
  failing-closed  the same up to the Failed page, which "Закрыть" closes.
  questions   with the keyboard alone, into the folder the field starts with
              (another installation is registered elsewhere and the folder
              holds someone else's file): "Установить" asks about the second
              folder, Escape and "Нет" (the focused answer) leave Options as it
              was, "Да" leads to the question about the non-empty folder,
              whose "Нет" again changes nothing; then "Да" to both installs,
              and "Готово" closes.
  keyboard    with the keyboard alone, into the folder the field starts with:
              Enter on Welcome, Tab and Space on the acceptance box, Enter on
              License and Options, and Enter on "Готово" with the launch box
              checked.
  remove      with the keyboard alone, over an installation: Welcome offers
              "Удалить" beside "Далее  »"; Shift+Tab and Enter choose it, and
              the window goes (the uninstaller's question is the test's).
  browse      presses "Обзор…", picks --folder in the system's folder dialog
              (found by its title), installs into what the field then holds
              and presses "Готово" with the launch box cleared.

Writes a screenshot of every page it passes into --screens. Exit code 0 when
everything it saw was as expected, 1 otherwise (the reason on standard output).
"""
import argparse
import ctypes
import os
import subprocess
import sys
import time

sys.dont_write_bytecode = True  # no cache files beside the sources
from wizard_gui_test import (ACCENT_LIGHT, CLIENT_H, NAV_H, SIDEBAR, SIDEBAR_W, TITLE, Failure, Wizard,
                             check, near, run)

FIELD = (21, 25, 34)
ERROR_FILL = (197, 106, 96)  # premultiplied (184, 92, 80, 24) over the window
PAGE_LEFT = SIDEBAR_W + 32
FOLDER_DIALOG_TITLE = "Выберите папку для установки"


class PixelProbe:
    """Single screen pixels read straight from the X server: fast enough to see a
    page that shows for a fraction of a second, which a whole screenshot is not."""

    def __init__(self):
        self.x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x11.XDefaultRootWindow.restype = ctypes.c_ulong
        self.x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.x11.XGetImage.restype = ctypes.c_void_p
        self.x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                       ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        self.x11.XGetPixel.restype = ctypes.c_ulong
        self.x11.XGetPixel.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
        self.x11.XDestroyImage.argtypes = [ctypes.c_void_p]
        self.x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.display = self.x11.XOpenDisplay(None)
        check(self.display, "cannot open the X display")
        self.root = self.x11.XDefaultRootWindow(self.display)

    def rgb(self, x, y):
        image = self.x11.XGetImage(self.display, self.root, x, y, 1, 1, 0xFFFFFFFF, 2)  # ZPixmap
        check(image, "cannot read the screen")
        value = self.x11.XGetPixel(image, 0, 0)
        self.x11.XDestroyImage(image)
        return (value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF

    def close(self):
        self.x11.XCloseDisplay(self.display)


def step_circle_rows(wizard, shot):
    """The y of each step circle's sampling point, as step_states reads them."""
    x = 22 + 11
    rows, start = [], None
    for y in range(wizard.title_h + 26, wizard.height - NAV_H - 96):
        inside = not near(wizard.pixel(shot, x, y), SIDEBAR, 14) and \
            not near(wizard.pixel(shot, x, y), (13, 10, 22), 14)
        if inside and start is None:
            start = y
        if not inside and start is not None:
            if 18 <= y - start <= 24:
                rows.append((start + y) // 2 - 8)
            start = None
    check(len(rows) == 5, f"found {len(rows)} step circles")
    return x, rows


class _OpenedElsewhere:
    """The installer process belongs to the caller; the driver only watches it."""

    def poll(self):
        return None


class AttachedWizard(Wizard):
    """The wizard window of a process the caller started."""

    def __init__(self, screens, prefix_name, click_to_focus=True):
        self.screens = screens
        self.prefix_name = prefix_name
        self.click_to_focus = click_to_focus
        self.process = _OpenedElsewhere()
        self.title_h = 0
        self.window = self._find_window()
        self._wait_first_frame()

    def output(self):
        return "(the installer's output goes to the test)"

    def kill(self):
        pass


def page_column(wizard, shot, predicate, x=PAGE_LEFT + 40):
    """The first row of the page area, from the top, whose pixel at x satisfies predicate."""
    for y in range(wizard.title_h + 18, CLIENT_H - NAV_H):
        if predicate(wizard.pixel(shot, x, y)):
            return y
    return None


def folder_field(wizard, shot):
    top = page_column(wizard, shot, lambda c: near(c, FIELD, 2))
    check(top is not None, "the folder field is not on the page")
    return PAGE_LEFT + 60, top + 12


def type_folder(wizard, text):
    x, y = folder_field(wizard, wizard.shot())
    wizard.click(x, y)
    wizard.key("ctrl+a", "BackSpace")
    run(["xdotool", "type", "--delay", "40", text])
    wizard.settle(1.5)  # the window takes typed characters one frame at a time


def walk_to_options(wizard):
    wizard.save(wizard.expect_steps(0), "welcome")
    wizard.click_nav(0)  # "Далее  »"
    shot = wizard.expect_steps(1)
    wizard.save(shot, "license")
    wizard.click(*wizard.license_box(shot))
    wizard.click_nav(0)
    return wizard.expect_steps(2)


def install_and_see_pages(wizard, final_name, installing_shown=True):
    """Presses "Установить" and waits for the final page, watching the step
    list's fourth circle: a whole installation lasts long enough for the
    Installing page to be seen first; a failure in the first steps may not."""
    shot = wizard.shot()
    x, rows = step_circle_rows(wizard, shot)
    left, right, _ = wizard.nav_buttons(shot)[0]
    wizard.move((left + right) // 2, wizard.height - NAV_H // 2)
    probe = PixelProbe()
    try:
        run(["xdotool", "click", "1"])  # watched from the click on, without a pause
        installing, deadline = False, time.time() + 60
        while time.time() < deadline:
            if not installing and near(probe.rgb(wizard.x + x, wizard.y + rows[3]), ACCENT_LIGHT, 14):
                installing = True
                # A whole screenshot is slow; keep it when the page was still there.
                shot = wizard.shot()
                if wizard.step_states(shot)[3:4] == ["current"]:
                    wizard.save(shot, "installing")
            if near(probe.rgb(wizard.x + x, wizard.y + rows[4]), ACCENT_LIGHT, 14):
                break
            time.sleep(0.002)
    finally:
        probe.close()
    if installing_shown:
        check(installing, "the Installing page never showed")
    shot = wizard.expect_steps(4)
    wizard.save(shot, final_name)
    return shot


def launch_mark(wizard, shot):
    """The centre of the Finished page's check mark (the theme's gray 180); none when cleared."""
    xs, ys = [], []
    for y in range(wizard.title_h + 150, CLIENT_H - NAV_H):
        for x in range(SIDEBAR_W + 40, wizard.width - 40):
            r, g, b = wizard.pixel(shot, x, y)
            if 168 <= r <= 192 and abs(r - g) <= 3 and abs(r - b) <= 3:
                xs.append(x)
                ys.append(y)
    if not xs:
        return None
    return (min(xs) + max(xs)) // 2, (min(ys) + max(ys)) // 2


def error_box_shown(wizard, shot):
    for y in range(wizard.title_h + 150, CLIENT_H - NAV_H):
        for x in range(SIDEBAR_W + 10, wizard.width - 10, 2):
            if near(wizard.pixel(shot, x, y), ERROR_FILL, 6):
                return True
    return False


def scenario_install(wizard, folder):
    walk_to_options(wizard)
    type_folder(wizard, folder)
    wizard.save(wizard.shot(), "options-typed")
    shot = install_and_see_pages(wizard, "finished")
    check(launch_mark(wizard, shot), "the launch box starts cleared")
    wizard.click_nav(0)  # "Готово"


def scenario_remembered(wizard):
    shot = walk_to_options(wizard)
    wizard.save(shot, "options-remembered")
    shot = install_and_see_pages(wizard, "finished")
    mark = launch_mark(wizard, shot)
    check(mark, "the launch box starts cleared")
    wizard.click(*mark)
    shot = wizard.shot()
    wizard.save(shot, "finished-launch-cleared")
    check(launch_mark(wizard, shot) is None, "a click does not clear the launch box")
    wizard.click_nav(0)  # "Готово"


def pick_in_folder_dialog(wizard, folder):
    """Presses "Обзор…" and picks the folder by typing it into the dialog."""
    x, y = folder_field(wizard, wizard.shot())
    wizard.move(wizard.width - 28 - 42, y)  # the browse button, right of the field
    run(["xdotool", "click", "1"])
    deadline = time.time() + 30
    while True:
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name",
                                f"^{FOLDER_DIALOG_TITLE}$"], capture_output=True)
        if found.stdout.split():
            break
        check(time.time() < deadline, "no folder dialog titled " + FOLDER_DIALOG_TITLE)
        time.sleep(0.2)
    dialog = found.stdout.split()[0].decode()
    time.sleep(1.0)
    run(["import", "-window", "root", os.path.join(wizard.screens, f"{wizard.prefix_name}-dialog.png")])
    run(["xdotool", "windowfocus", "--sync", dialog])
    run(["xdotool", "type", "--delay", "40", folder])
    run(["xdotool", "key", "Return"])
    deadline = time.time() + 30
    while subprocess.run(["xdotool", "search", "--onlyvisible", "--name", f"^{FOLDER_DIALOG_TITLE}$"],
                         capture_output=True).stdout.split():
        check(time.time() < deadline, "the folder dialog stays open")
        time.sleep(0.2)
    wizard.settle(1.0)


def scenario_browse(wizard, folder):
    walk_to_options(wizard)
    pick_in_folder_dialog(wizard, folder)
    wizard.save(wizard.shot(), "options-picked")
    shot = install_and_see_pages(wizard, "finished")
    mark = launch_mark(wizard, shot)
    check(mark, "the launch box starts cleared")
    wizard.click(*mark)
    check(launch_mark(wizard, wizard.shot()) is None, "a click does not clear the launch box")
    wizard.click_nav(0)  # "Готово"


def scenario_failing(wizard, folder):
    walk_to_options(wizard)
    type_folder(wizard, folder)
    shot = install_and_see_pages(wizard, "failed", installing_shown=False)
    check(error_box_shown(wizard, shot), "the Failed page shows no error box")
    buttons = wizard.nav_buttons(shot)
    check([b[2] for b in buttons] == ["secondary", "primary"],
          f"Failed offers \"Закрыть\" and \"«  Изменить\": {buttons}")
    wizard.click_nav(1)  # "«  Изменить"
    wizard.save(wizard.expect_steps(2), "options-after-failure")
    wizard.key("Escape")
    wizard.click_dialog_abort()


def scenario_failing_closed(wizard, folder):
    walk_to_options(wizard)
    type_folder(wizard, folder)
    install_and_see_pages(wizard, "failed", installing_shown=False)
    wizard.click_nav(0)  # "Закрыть"


def expect_question(wizard, name, what):
    """A question: the backdrop over the window."""
    shot = wizard.expect_dialog(True, what)
    wizard.save(shot, name)
    return shot


def expect_options_again(wizard, what):
    shot = wizard.expect_dialog(False, what)
    check(wizard.step_states(shot)[2] == "current", f"{what}: the Options page is gone")
    return shot


def scenario_questions(wizard):
    # Keyboard only (the window has the X server's focus, no click given),
    # but for one click after a question closed: the mouse is the window's again.
    wizard.key("Return")  # "Далее  »"
    wizard.expect_steps(1)
    wizard.key("Tab", "space")  # the acceptance box
    wizard.until(lambda shot: [b[2] for b in wizard.nav_buttons(shot)][:1] == ["primary"],
                 "Space on the acceptance box enables Next")
    wizard.key("Return")
    wizard.save(wizard.expect_steps(2), "options")

    wizard.key("Return")  # "Установить"
    expect_question(wizard, "second-folder", "\"Установить\" asks about the second folder")
    wizard.key("Escape")
    expect_options_again(wizard, "Escape answers no")
    # The closed question leaves the mouse to the window: "«  Назад" by a click,
    # then back to Options by Enter.
    wizard.click_nav(1)
    wizard.expect_steps(1)
    wizard.key("Return")  # "Далее  »", the acceptance kept
    wizard.expect_steps(2)
    wizard.key("Return")  # "Установить" has the focus on a new page
    expect_question(wizard, "second-folder-again", "the question comes again")
    wizard.key("Return")  # "Нет" has the focus
    expect_options_again(wizard, "Enter on the focused \"Нет\" answers no")

    wizard.key("Return")
    expect_question(wizard, "second-folder-yes", "the question comes again")
    wizard.key("shift+Tab", "Return")  # "Да"
    expect_question(wizard, "non-empty-folder", "\"Да\" leads to the question about the folder")
    wizard.key("Tab", "Tab", "Return")  # round the two buttons back to "Нет"
    expect_options_again(wizard, "\"Нет\" on the second question answers no")

    wizard.key("Return")
    expect_question(wizard, "second-folder-last", "the first question again")
    wizard.key("shift+Tab", "space")  # "Да" by Space
    expect_question(wizard, "non-empty-folder-last", "the second question again")
    wizard.key("shift+Tab", "Return")
    shot = wizard.until(lambda shot: wizard.step_states(shot)[4:] == ["current"],
                        "the installation ends on Finished", timeout=60)
    wizard.save(shot, "finished")
    wizard.key("Return")  # "Готово"


def scenario_keyboard(wizard):
    wizard.key("Return")  # "Далее  »"
    wizard.save(wizard.expect_steps(1), "license")
    wizard.key("Tab", "space")  # the acceptance box
    wizard.until(lambda shot: [b[2] for b in wizard.nav_buttons(shot)][:1] == ["primary"],
                 "Space on the acceptance box enables Next")
    wizard.key("Return")
    wizard.save(wizard.expect_steps(2), "options")
    wizard.key("Return")  # "Установить" has the focus on a new page
    shot = wizard.until(lambda shot: wizard.step_states(shot)[4:] == ["current"],
                        "the installation ends on Finished", timeout=60)
    wizard.save(shot, "finished")
    check(launch_mark(wizard, shot), "the launch box starts cleared")
    wizard.key("Return")  # "Готово"


def scenario_remove(wizard):
    shot = wizard.until(lambda shot: [b[2] for b in wizard.nav_buttons(shot)] == ["primary", "secondary"],
                        "Welcome offers \"Удалить\" beside \"Далее  »\"")
    wizard.save(shot, "welcome-installed")
    wizard.key("shift+Tab")  # from "Далее  »" to "Удалить"
    wizard.save(wizard.shot(), "remove-focused")
    wizard.key("Return")
    deadline = time.time() + 20
    while True:
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", f"^{TITLE}$"],
                               capture_output=True)
        if not found.stdout.split():
            return
        check(time.time() < deadline, "the wizard window stays after \"Удалить\"")
        time.sleep(0.2)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--scenario", choices=["install", "remembered", "failing", "failing-closed", "browse",
                                               "questions", "keyboard", "remove"], required=True)
    parser.add_argument("--screens", required=True)
    parser.add_argument("--folder", default="")
    args = parser.parse_args()
    try:
        wizard = AttachedWizard(args.screens, f"install-{args.scenario}",
                                click_to_focus=args.scenario not in ("questions", "keyboard", "remove"))
        if args.scenario == "install":
            scenario_install(wizard, args.folder)
        elif args.scenario == "remembered":
            scenario_remembered(wizard)
        elif args.scenario == "browse":
            scenario_browse(wizard, args.folder)
        elif args.scenario == "failing-closed":
            scenario_failing_closed(wizard, args.folder)
        elif args.scenario == "questions":
            scenario_questions(wizard)
        elif args.scenario == "keyboard":
            scenario_keyboard(wizard)
        elif args.scenario == "remove":
            scenario_remove(wizard)
        else:
            scenario_failing(wizard, args.folder)
    except Failure as failure:
        print(f"FAILED: {failure}")
        return 1
    print("driven")
    return 0


if __name__ == "__main__":
    sys.exit(main())
