# Writes a few small archives of the shapes the installer meets into the
# folder given as the first argument: the fuzzer's starting points.
import io, os, sys, zipfile

out = sys.argv[1]
os.makedirs(out, exist_ok=True)

def write(name, entries, method=zipfile.ZIP_DEFLATED):
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w", method) as archive:
        for entry_name, data in entries:
            archive.writestr(entry_name, data)
    with open(os.path.join(out, name), "wb") as f:
        f.write(buffer.getvalue())

write("payload.zip", [("VelmoraLauncher.exe", b"MZ" + bytes(3000)), ("uninstall.exe", b"MZ" * 700)])
write("stored.zip", [("a.txt", b"hello"), ("sub/", b""), ("sub/b.bin", bytes(range(256)))], zipfile.ZIP_STORED)
write("names.zip", [("../x", b"1"), ("a/../../x", b"2"), ("C:x", b"3"), ("\\\\server\\share\\x", b"4"), ("ok", b"5")])
write("empty.zip", [])
