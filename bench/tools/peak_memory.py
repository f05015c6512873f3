#!/usr/bin/env python3
"""Runs a Windows program under Wine and reads its peak memory while it runs.

  peak_memory.py WINE PROGRAM [ARGUMENT...]

Under Wine the Windows process is the very Unix process that was started
(the loader turns into it; no second process), so its /proc/<pid>/status is
the program's own: VmHWM is its peak working set, including the images it has
mapped. The file is read every millisecond until the process ends; VmHWM only
grows, so the last reading is the peak up to the last millisecond. RssAnon is
sampled the same way and its highest reading kept: the memory that is not a
mapped file.

Prints "peak_working_set_kib=N peak_anonymous_kib=M exit_code=C"; exits with
the program's exit code.
"""
import subprocess
import sys
import time


def read_status(pid):
    values = {}
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                key, _, rest = line.partition(":")
                if key in ("VmHWM", "RssAnon", "Name"):
                    values[key] = rest.strip()
    except (FileNotFoundError, ProcessLookupError):
        return None
    return values


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    process = subprocess.Popen(sys.argv[1:], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL)
    peak, anonymous = 0, 0
    while process.poll() is None:
        status = read_status(process.pid)
        # A reading taken while the process is a zombie has no memory lines.
        if status and "VmHWM" in status:
            peak = max(peak, int(status["VmHWM"].split()[0]))
            anonymous = max(anonymous, int(status.get("RssAnon", "0 kB").split()[0]))
        time.sleep(0.001)
    print(f"peak_working_set_kib={peak} peak_anonymous_kib={anonymous} exit_code={process.returncode}")
    sys.exit(process.returncode)


if __name__ == "__main__":
    main()
