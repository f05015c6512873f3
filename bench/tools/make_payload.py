#!/usr/bin/env python3
"""Writes a payload folder for the installer's payload-folder build option.

  make_payload.py release|large OUT_DIR

release: the two programs at the sizes of the shipped release (14.4 MB), with
machine-code-like content. large: about 200 MB in several files whose content
looks like what a game ships: machine-code-like programs, text, source code,
tables and binary records. Everything comes from fixed seeds, so every run and every machine
writes the same bytes; none of it is uniform noise or runs of zeros, so DEFLATE
meets the mix of ratios a real product gives it. An existing folder with the
same recipe is left as it is.
"""
import array
import hashlib
import os
import random
import sys

MB = 1_000_000
RECIPE = 2  # raise when the content below changes

WORDS = ("the of and to in is that for it as was with on be by at this from or an are not have "
         "but had his they you which one were all we her she there would their will when who him "
         "been has more if no out so said what up its about into than them can only other new some "
         "time could these two may then do first any my now such like our over man me even most made "
         "after also did many before must through back years where much your way well down should "
         "because each just those people how too little state good very make world still own see "
         "game launcher update server player level quest item guild castle forest river shield sword "
         "armour potion village merchant dragon storm winter harbour journey map saved screenshot").split()
RUSSIAN = ("игра лаунчер обновление сервер игрок уровень задание предмет гильдия замок лес река щит меч "
           "доспех зелье деревня торговец дракон буря зима гавань путь карта сохранение снимок экрана "
           "настройки звук графика управление загрузка подключение ошибка версия папка файл "
           "и в не на я что с он как а то все она так его но да ты к у же вы за бы по только").split()
IDENTIFIERS = ("player state frame index count buffer texture mesh sound entity world level item quest "
               "result value offset size width height speed position velocity health mana target "
               "handle error status config path name list map queue timer delta").split()


def text_block(rng, words, size):
    out, length = [], 0
    while length < size:
        n = rng.randint(6, 18)
        sentence = " ".join(rng.choices(words, k=n))
        line = sentence[0].upper() + sentence[1:] + rng.choice((". ", ". ", "? ", "! ", ".\n", ".\n\n"))
        out.append(line)
        length += len(line.encode())
    return "".join(out).encode()[:size]


def code_block(rng, size):
    out, length, depth = [], 0, 0
    while length < size:
        kind = rng.random()
        a, b = rng.choice(IDENTIFIERS), rng.choice(IDENTIFIERS)
        if kind < 0.12 and depth < 4:
            line = f"if ({a}_{b} > {rng.randint(0, 4096)}) {{"
            depth += 1
        elif kind < 0.24 and depth > 0:
            line = "}"
            depth -= 1
        elif kind < 0.4:
            line = f"{a}.{b} = {rng.choice(IDENTIFIERS)}_{rng.randint(0, 99)} * {rng.random():.4f};"
        elif kind < 0.5:
            line = f"// {' '.join(rng.choices(WORDS, k=rng.randint(4, 10)))}"
        elif kind < 0.6:
            line = f"local {a}{rng.randint(0, 9)} = load_{b}(\"{rng.choice(WORDS)}_{rng.randint(0, 999)}.dat\")"
        else:
            line = f"{a}_{b}({rng.choice(IDENTIFIERS)}, {rng.randint(-100, 100)}, {rng.choice(IDENTIFIERS)});"
        line = "    " * depth + line + "\n"
        out.append(line)
        length += len(line)
    return "".join(out).encode()[:size]


def table_block(rng, size):
    out, length = [], 0
    while length < size:
        row = (f"{rng.randint(1, 10**6)};{rng.choice(WORDS)}_{rng.choice(WORDS)};"
               f"{rng.randint(1, 99)};{rng.uniform(0, 1000):.2f};{rng.choice(RUSSIAN)};"
               f"{rng.randint(0, 1)};{rng.randint(1990, 2030)}-{rng.randint(1, 12):02}-{rng.randint(1, 28):02}\n")
        out.append(row)
        length += len(row.encode())
    return "".join(out).encode()[:size]


def code_like_binary(rng, size):
    # Instruction-like snippets drawn with a skewed frequency, as in compiled
    # code: a few common sequences, a long tail of rare ones, and embedded
    # constants that are different every time.
    snippets = [rng.randbytes(rng.randint(1, 7)) for _ in range(4096)]
    weights = [1.0 / (i + 1) for i in range(len(snippets))]
    out, length = [], 0
    while length < size:
        for s in rng.choices(snippets, weights, k=4096):
            out.append(s)
            length += len(s)
        out.append(rng.randbytes(256))  # constants, addresses, packed data
        length += 256
    return b"".join(out)[:size]


def records_block(rng, size):
    # Fixed-size records of small integers and coordinates, like saved state
    # or asset tables: columns of similar values.
    n = size // 16 + 1
    ids = array.array("I", range(rng.randint(0, 1000), 0x7FFFFFFF, 3)[:n])
    kinds = array.array("H", rng.choices(range(64), k=n))
    flags = array.array("H", rng.choices((0, 1, 2, 4, 8, 0x100), k=n))
    xs = array.array("f", (rng.gauss(0, 500) for _ in range(n)))
    zs = array.array("i", rng.choices(range(-2000, 2000), k=n))
    out = bytearray()
    for i in range(0, n, 4096):
        for column in (ids, kinds, flags, xs, zs):
            out += column[i:i + 4096].tobytes()
    return bytes(out[:size])


def write(path, size, block, seed, chunk=4 * MB):
    rng = random.Random(seed)
    with open(path, "wb") as f:
        left = size
        while left > 0:
            part = block(rng, min(chunk, left))
            f.write(part)
            left -= len(part)


PROFILES = {
    # name, size, block maker, seed
    "release": [
        ("VelmoraLauncher.exe", 9_600_944, code_like_binary, 1),
        ("uninstall.exe", 4_826_624, code_like_binary, 2),
    ],
    "large": [
        ("VelmoraLauncher.exe", 46 * MB, code_like_binary, 1),
        ("uninstall.exe", 6 * MB, code_like_binary, 2),
        ("data/assets.pak", 60 * MB, records_block, 3),
        ("data/scripts.lua", 30 * MB, lambda rng, n: code_block(rng, n), 4),
        ("data/items.csv", 28 * MB, table_block, 5),
        ("data/locale/ru.txt", 16 * MB, lambda rng, n: text_block(rng, RUSSIAN, n), 6),
        ("data/locale/en.txt", 14 * MB, lambda rng, n: text_block(rng, WORDS, n), 7),
    ],
}


def main():
    if len(sys.argv) != 3 or sys.argv[1] not in PROFILES:
        sys.exit(__doc__)
    files, out = PROFILES[sys.argv[1]], sys.argv[2]
    recipe = hashlib.sha256(repr((RECIPE, [(n, s, seed) for n, s, _, seed in files])).encode()).hexdigest()
    stamp = out.rstrip("/") + ".recipe"  # beside the folder: everything inside is payload
    if os.path.exists(stamp) and open(stamp).read() == recipe:
        return
    for name, size, block, seed in files:
        path = os.path.join(out, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        write(path, size, block, seed)
    with open(stamp, "w") as f:
        f.write(recipe)


if __name__ == "__main__":
    main()
