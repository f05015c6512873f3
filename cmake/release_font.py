#!/usr/bin/python3
"""The release build's copy of the wizard's font: what the toolkit draws, no more.

  release_font.py --font TTF --ranges-from SOURCE --out TTF

The toolkit's rasteriser reads only the outlines, the character map and the
metrics: it runs no hinting program and does no shaping, so the hinting
(fpgm, prep, cvt and each glyph's instructions) and the layout tables (GPOS,
GSUB, GDEF) go, and the outlines and metrics stay as they are. When SOURCE
declares the characters the wizard draws from this font (an ImWchar array named
GLYPH_RANGES of pairs, 0-terminated), only the characters of those ranges stay;
without such an array every character does.
"""
import argparse
import re
import sys

from fontTools import subset


def wizard_ranges(source_path):
    with open(source_path, encoding="utf-8") as f:
        text = f.read()
    block = re.search(r"GLYPH_RANGES\s*\[\s*\]\s*=\s*\{(.*?)\};", text, re.S)
    if not block:
        return None
    body = re.sub(r"//[^\n]*", "", block.group(1))
    numbers = [int(n, 0) for n in re.findall(r"0[xX][0-9a-fA-F]+|\b\d+\b", body)]
    if not numbers or numbers[-1] != 0 or len(numbers) % 2 != 1:
        sys.exit(f"release_font: GLYPH_RANGES in {source_path} is not a list of pairs ending in 0")
    pairs = numbers[:-1]
    return [(pairs[i], pairs[i + 1]) for i in range(0, len(pairs), 2)]


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--font", required=True)
    parser.add_argument("--ranges-from", required=True)
    parser.add_argument("--out", required=True)
    args = parser.parse_args()

    ranges = wizard_ranges(args.ranges_from)
    unicodes = "*" if ranges is None else ",".join(f"U+{a:04X}-{b:04X}" for a, b in ranges)
    subset.main([args.font, f"--unicodes={unicodes}", "--no-hinting",
                 "--notdef-outline", "--drop-tables+=GPOS,GSUB,GDEF,DSIG", f"--output-file={args.out}"])


if __name__ == "__main__":
    main()
