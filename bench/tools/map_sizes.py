#!/usr/bin/env python3
"""The contributors to a program's size, from the GNU linker's map file.

  map_sizes.py MAP [--top N]

Reads the memory map part of MAP (what the link kept, not the discarded
sections) and prints three tables in bytes: by output section (as placed in
the image, alignment padding included), by library (an archive, or the
program's own objects by target), and the N largest input sections (with
-ffunction-sections and -fdata-sections each is one function or datum).
"""
import argparse
import collections
import os
import re

OUTPUT_SECTION = re.compile(r"^(\.\S+)\s+0x([0-9a-f]+)\s+0x([0-9a-f]+)")
OUTPUT_NAME_ONLY = re.compile(r"^(\.\S+)\s*$")
INPUT_SECTION = re.compile(r"^ (\S+)\s+0x([0-9a-f]+)\s+0x([0-9a-f]+)\s+(\S.*)$")
INPUT_NAME_ONLY = re.compile(r"^ (\S+)\s*$")
INPUT_CONTINUED = re.compile(r"^\s+0x([0-9a-f]+)\s+0x([0-9a-f]+)\s+(\S.*)$")
FILL = re.compile(r"^ \*fill\*\s+0x([0-9a-f]+)\s+0x([0-9a-f]+)")


def library_of(origin):
    """libfoo.a for an archive member, the CMake target for an object file."""
    member = re.match(r"(.*)\((.*)\)$", origin)
    if member:
        return os.path.basename(member.group(1))
    target = re.search(r"CMakeFiles/([^/]+)\.dir/", origin)
    if target:
        return target.group(1)
    return os.path.basename(origin)


def members_pulled(path):
    """{archive member: (referring file, symbol)} from the map's first part."""
    pulled = {}
    with open(path, errors="replace") as f:
        lines = f.read().split("\n")
    i = 0
    while i < len(lines) and not lines[i].startswith("Archive member included"):
        i += 1
    i += 1
    while i + 1 < len(lines) and not lines[i].startswith(("Discarded input", "Memory Configuration")):
        member = lines[i]
        if member and not member[0].isspace() and lines[i + 1].startswith(" "):
            m = re.match(r"\s+(\S+) \((.*)\)\s*$", lines[i + 1])
            if m:
                pulled[member.strip()] = (m.group(1), m.group(2))
            i += 2
        else:
            i += 1
    return pulled


def short(origin):
    member = re.match(r"(.*)\((.*)\)$", origin)
    if member:
        return f"{os.path.basename(member.group(1))}({member.group(2)})"
    return os.path.basename(origin)


def parse(path):
    sections = collections.OrderedDict()  # output section -> size
    inputs = []  # (size, output section, input section, library, origin)
    with open(path, errors="replace") as f:
        lines = iter(f.read().split("\n"))
    for line in lines:
        if line.startswith("Linker script and memory map"):
            break
    current = None
    pending = None
    for line in lines:
        if line.startswith("/DISCARD/"):
            current = None
            continue
        m = OUTPUT_SECTION.match(line)
        n = OUTPUT_NAME_ONLY.match(line)
        if m or n:
            name = (m or n).group(1)
            size = int(m.group(3), 16) if m else 0
            if m and int(m.group(2), 16) != 0 and size:
                sections[name] = size
                current = name
            else:
                current = None
            pending = None
            continue
        if current is None:
            continue
        if pending is not None:
            c = INPUT_CONTINUED.match(line)
            if c:
                inputs.append((int(c.group(2), 16), current, pending, library_of(c.group(3)), c.group(3)))
            pending = None
            continue
        m = INPUT_SECTION.match(line)
        if m and m.group(1) != "*fill*":
            inputs.append((int(m.group(3), 16), current, m.group(1), library_of(m.group(4)), m.group(4)))
            continue
        n = INPUT_NAME_ONLY.match(line)
        if n and not n.group(1).startswith("*"):
            pending = n.group(1)
    return sections, inputs


def kib(n):
    return f"{n / 1024:,.1f}"


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("map")
    parser.add_argument("--top", type=int, default=15)
    args = parser.parse_args()
    sections, inputs = parse(args.map)

    print("By output section (KiB in memory):")
    for name, size in sorted(sections.items(), key=lambda kv: -kv[1]):
        print(f"  {name:<12} {kib(size):>10}")

    by_library = collections.Counter()
    by_library_section = collections.defaultdict(collections.Counter)
    for size, out, _, library, _ in inputs:
        by_library[library] += size
        by_library_section[library][out] += size
    print()
    print("By library (KiB; the largest output sections of each):")
    for library, size in by_library.most_common():
        if size < 1024:
            continue
        parts = ", ".join(f"{s} {kib(v)}" for s, v in by_library_section[library].most_common(3))
        print(f"  {library:<28} {kib(size):>10}   {parts}")

    print()
    print(f"Largest input sections (KiB):")
    for size, out, name, library, _ in sorted(inputs, reverse=True)[:args.top]:
        print(f"  {kib(size):>10}  {out:<7} {library:<24} {name[:90]}")

    by_member = collections.Counter()
    for size, _, _, _, origin in inputs:
        if origin.endswith(")"):
            by_member[origin] += size
    pulled = members_pulled(args.map)
    print()
    print("Largest archive members and the reference that brought each in (KiB):")
    for origin, size in by_member.most_common(args.top):
        by, symbol = pulled.get(origin, ("?", "?"))
        print(f"  {kib(size):>10}  {short(origin):<40} <- {short(by)} ({symbol[:60]})")


if __name__ == "__main__":
    main()
