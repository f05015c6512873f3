#!/usr/bin/env python3
"""Turns the raw figures of bench/run.sh into Markdown tables.

  summarize.py RAW_DIR PAYLOAD_ZIP PAYLOAD_DIR [RELEASE_RAW_DIR]

RAW_DIR holds round-N.json (hyperfine, one run per contender per round),
memory.txt and phases.txt. Ratios are computed inside each round and their
median is reported, so a slow round moves both sides of a ratio together.
RELEASE_RAW_DIR (for the large payload) gives the release payload's peak
memory to compare with.
"""
import glob
import json
import os
import re
import statistics
import sys

MIB = 1024 * 1024


def rounds(raw, cpu=False):
    """Per round, each contender's wall time, or with cpu its user + system time."""
    out = []
    for path in sorted(glob.glob(os.path.join(raw, "round-*.json"))):
        with open(path) as f:
            results = json.load(f)["results"]
        out.append({r["command"]: (r["user"] + r["system"]) if cpu else r["times"][0] for r in results})
    return out


def memory(raw):
    peaks = {}
    path = os.path.join(raw, "memory.txt")
    if not os.path.exists(path):
        return peaks
    for line in open(path):
        name, *fields = line.split()
        values = dict(f.split("=") for f in fields)
        peaks.setdefault(name, []).append(
            (int(values["peak_working_set_kib"]), int(values["peak_anonymous_kib"])))
    return {name: (statistics.median(p for p, _ in v), statistics.median(a for _, a in v))
            for name, v in peaks.items()}


def phases(raw, label):
    rows = []
    path = os.path.join(raw, "phases.txt")
    if os.path.exists(path):
        for line in open(path):
            if line.split(" ", 1)[0] == label:
                rows.append({k: float(v) for k, v in re.findall(r"(\w+)=([0-9.]+)", line)})
    return rows


def release_archive_bytes(release_raw):
    """The archive size that run.sh recorded beside the release figures."""
    try:
        return int(open(os.path.join(release_raw, "archive-bytes")).read())
    except (OSError, ValueError):
        return 0


def ms(seconds):
    return f"{seconds * 1000:.0f}"


def ratio_line(label, values, target=None, passed=None):
    median = statistics.median(values)
    verdict = ""
    if target is not None:
        verdict = f" | {target} | {'met' if passed(median) else 'MISSED'}"
    else:
        verdict = " | | "
    return f"| {label} | {median:.2f} | {min(values):.2f}–{max(values):.2f}{verdict} |"


def main():
    if len(sys.argv) not in (4, 5):
        sys.exit(__doc__)
    raw, zip_path, payload_dir = sys.argv[1:4]
    release_raw = sys.argv[4] if len(sys.argv) == 5 else None
    large = release_raw is not None

    files = [os.path.join(d, f) for d, _, fs in os.walk(payload_dir) for f in fs]
    unpacked = sum(os.path.getsize(f) for f in files)
    print(f"Payload: {len(files)} files, {unpacked / 1e6:.1f} MB uncompressed, "
          f"archive {os.path.getsize(zip_path) / 1e6:.1f} MB.")
    print()

    data = rounds(raw)
    names = list(data[0].keys())
    print(f"### Wall time, median of {len(data)} interleaved rounds (ms)")
    print()
    print("| contender | median | above console floor |")
    print("|---|---:|---:|")
    order = ["console-floor", "gui-floor", "ours", "ours-no-shortcuts", "plain-job",
             "peer-default", "peer-lzma", "sha256sum", "unzip"]
    for name in [n for n in order if n in names]:
        times = [r[name] for r in data]
        above = [r[name] - r["console-floor"] for r in data]
        above_text = "" if name in ("console-floor", "sha256sum", "unzip") else ms(statistics.median(above))
        print(f"| {name} | {ms(statistics.median(times))} | {above_text} |")
    print()

    def per_round(f):
        return [f(r) for r in data]

    above = lambda r, n: r[n] - r["console-floor"]
    print("### Ratios inside each round (median, range)")
    print()
    print("| ratio | median | range | target | verdict |")
    print("|---|---:|---:|---|---|")
    if not large:
        print(ratio_line("ours above floor / plain job above floor",
                         per_round(lambda r: above(r, "ours") / above(r, "plain-job")),
                         "≤ 1.1", lambda m: m <= 1.1))
    else:
        print(ratio_line("ours above floor / plain job above floor",
                         per_round(lambda r: above(r, "ours") / above(r, "plain-job"))))
    print(ratio_line("ours / peer (default compressor)", per_round(lambda r: r["ours"] / r["peer-default"]),
                     "< 1", lambda m: m < 1))
    if large:
        print(ratio_line("ours / peer (solid LZMA)", per_round(lambda r: r["ours"] / r["peer-lzma"]),
                         "< 0.5", lambda m: m < 0.5))
    else:
        print(ratio_line("ours / peer (solid LZMA)", per_round(lambda r: r["ours"] / r["peer-lzma"])))
    print(ratio_line("ours --no-shortcuts above floor / ours above floor",
                     per_round(lambda r: above(r, "ours-no-shortcuts") / above(r, "ours"))))
    print(ratio_line("gui floor / console floor", per_round(lambda r: r["gui-floor"] / r["console-floor"])))
    print()

    # Processor time is what a loaded machine inflates least; Wine's server
    # process and the desktop are not in it.
    cpu = rounds(raw, cpu=True)
    print("### Processor time of the process (user + system), median of the rounds (ms)")
    print()
    print("| contender | CPU | above console floor |")
    print("|---|---:|---:|")
    for name in [n for n in order if n in names]:
        above_text = "" if name in ("console-floor", "sha256sum", "unzip") else \
            ms(statistics.median(r[name] - r["console-floor"] for r in cpu))
        print(f"| {name} | {ms(statistics.median(r[name] for r in cpu))} | {above_text} |")
    print()
    cpu_ratio = [(r["ours"] - r["console-floor"]) / (r["plain-job"] - r["console-floor"]) for r in cpu]
    print(f"CPU above the floor, ours / plain job, per round: median {statistics.median(cpu_ratio):.2f}; "
          f"ours / peer (default): {statistics.median(r['ours'] / r['peer-default'] for r in cpu):.2f}; "
          f"ours / peer (solid LZMA): {statistics.median(r['ours'] / r['peer-lzma'] for r in cpu):.2f}.")
    print()

    peaks = memory(raw)
    if peaks:
        release_peaks = memory(release_raw) if release_raw else {}
        print("### Peak memory of the process, median of 3 runs (MiB)")
        print()
        print("VmHWM is the peak working set (all resident pages, the mapped executable "
              "with its embedded archive included); anonymous is the highest resident "
              "memory not backed by a file.")
        print()
        header = "| contender | peak working set | peak anonymous |"
        if release_peaks:
            header += " release: working set | release: anonymous |"
        print(header)
        print("|---|---:|---:|" + ("---:|---:|" if release_peaks else ""))
        for name in [n for n in order if n in peaks]:
            peak, anonymous = peaks[name]
            extra = ""
            if release_peaks and name in release_peaks:
                extra = f" {release_peaks[name][0] / 1024:.1f} | {release_peaks[name][1] / 1024:.1f} |"
            print(f"| {name} | {peak / 1024:.1f} | {anonymous / 1024:.1f} |{extra}")
        print()
        if "ours" in peaks:
            ours, ours_anonymous = peaks["ours"][0] / 1024, peaks["ours"][1] / 1024
            if not large:
                print(f"Installer peak working set {ours:.1f} MiB; target ≤ 25 MiB: "
                      f"{'met' if ours <= 25 else 'MISSED'}.")
            elif "ours" in release_peaks:
                growth = ours - release_peaks["ours"][0] / 1024
                archive_growth = (os.path.getsize(zip_path) - release_archive_bytes(release_raw)) / MIB
                anonymous_growth = ours_anonymous - release_peaks["ours"][1] / 1024
                print(f"Installer peak working set {ours:.1f} MiB, {growth:+.1f} MiB against the release "
                      f"payload (the embedded archive grew by {archive_growth:.1f} MiB); target ± 2 MiB: "
                      f"{'met' if abs(growth) <= 2 else 'MISSED'}. Peak anonymous memory "
                      f"{anonymous_growth:+.1f} MiB: {'within' if abs(anonymous_growth) <= 2 else 'outside'} ± 2 MiB.")
            print()

    rows = phases(raw, "phases")
    cpu_rows = phases(raw, "phases_cpu")
    if rows:
        print(f"### Phases inside the installer's engine, median of {len(rows)} processes (ms)")
        print()
        print("| time | verify | extract | data folders | register | shortcuts | total |")
        print("|---|---:|---:|---:|---:|---:|---:|")
        keys = ["verify", "extract", "folders", "register", "shortcuts", "total"]
        print("| wall | " + " | ".join(ms(statistics.median(r[k] for r in rows)) for k in keys) + " |")
        if cpu_rows:
            print("| thread CPU | " + " | ".join(ms(statistics.median(r[k] for r in cpu_rows)) for k in keys) + " |")
        verify = statistics.median(r["verify"] for r in rows)
        extract = statistics.median(r["extract"] for r in rows)
        print()
        print(f"Rates: verify {os.path.getsize(zip_path) / 1e6 / verify:.0f} MB/s of archive, "
              f"extract {unpacked / 1e6 / extract:.0f} MB/s of uncompressed data.")
        print()


if __name__ == "__main__":
    main()
