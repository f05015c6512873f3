#!/usr/bin/env python3
"""The signed release, end to end: scripts/release.sh with a throwaway
code-signing certificate, its three signed programs checked with osslsigncode,
the signed installer installing under Wine, and the package manager's
manifest written beside it (winget_manifest.py).

  release_signing_test.py --source REPO --build DIR

DIR is the release build folder (incremental between runs). Needs the test
Wine prefix (TAMRIK_WINEPREFIX, as scripts/wine-run.sh) and osslsigncode and
openssl on the path. Exit code 0 when every check holds.
"""
import argparse
import os
import re
import secrets
import shutil
import stat
import struct
import subprocess
import sys
import tempfile
import zipfile

import winget_manifest

failures = []


def check(condition, what):
    print(("ok    " if condition else "FAIL  ") + what, flush=True)
    if not condition:
        failures.append(what)
    return condition


def run(args, **kwargs):
    return subprocess.run(args, capture_output=True, text=True, stdin=subprocess.DEVNULL, **kwargs)


def make_certificates(folder, password):
    """A root CA, a code-signing certificate issued by it in a PKCS#12 file
    with password, and a second root that issued nothing of ours."""
    def openssl(*args):
        result = run(["openssl", *args], cwd=folder)
        if result.returncode != 0:
            sys.exit("openssl failed: " + result.stderr)

    for name in ("root", "other-root"):
        openssl("req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", f"{name}.key",
                "-out", f"{name}.pem", "-days", "2", "-subj", f"/CN=Tamrik Test {name}",
                "-addext", "basicConstraints=critical,CA:TRUE",
                "-addext", "keyUsage=critical,keyCertSign,cRLSign")
    with open(os.path.join(folder, "signer.ext"), "w") as f:
        f.write("basicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature\n"
                "extendedKeyUsage=codeSigning\n")
    openssl("req", "-newkey", "rsa:2048", "-nodes", "-keyout", "signer.key", "-out", "signer.csr",
            "-subj", "/CN=Tamrik Test Signer")
    openssl("x509", "-req", "-in", "signer.csr", "-CA", "root.pem", "-CAkey", "root.key",
            "-CAcreateserial", "-out", "signer.pem", "-days", "2", "-extfile", "signer.ext")
    openssl("pkcs12", "-export", "-out", "signer.pfx", "-inkey", "signer.key", "-in", "signer.pem",
            "-certfile", "root.pem", "-passout", "env:TAMRIK_TEST_PFX_PASSWORD")
    return os.path.join(folder, "signer.pfx")


def argument_recorder(folder, log):
    """A folder whose osslsigncode records its arguments, then runs the real one."""
    real = shutil.which("osslsigncode")
    os.makedirs(folder)
    script = os.path.join(folder, "osslsigncode")
    with open(script, "w") as f:
        f.write(f'#!/bin/sh\nprintf "%s\\n" "$*" >>"{log}"\nexec "{real}" "$@"\n')
    os.chmod(script, os.stat(script).st_mode | stat.S_IEXEC)
    return folder


def verify(path, ca):
    result = run(["osslsigncode", "verify", "-CAfile", ca, "-in", path])
    return result.returncode == 0 and "Signature verification: ok" in result.stdout, result.stdout


def pe_regions(data):
    """Offsets of bytes covered by the Authenticode digest or the signature:
    headers, the first, middle and last byte of each section's data, the last
    byte before the certificate table and one inside it."""
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    sections = struct.unpack_from("<H", data, pe + 6)[0]
    optional_size = struct.unpack_from("<H", data, pe + 20)[0]
    security_entry = pe + 24 + 112 + 4 * 8
    cert_offset, cert_size = struct.unpack_from("<II", data, security_entry)
    regions = [("DOS header", 0x2), ("PE time stamp", pe + 8), ("section table", pe + 24 + optional_size + 1)]
    table = pe + 24 + optional_size
    for i in range(sections):
        entry = table + 40 * i
        name = data[entry:entry + 8].rstrip(b"\0").decode()
        raw_size, raw_offset = struct.unpack_from("<II", data, entry + 16)
        if raw_size == 0:
            continue
        for where, offset in (("first", raw_offset), ("middle", raw_offset + raw_size // 2),
                              ("last", raw_offset + raw_size - 1)):
            regions.append((f"{name}, {where} byte", offset))
    regions.append(("last byte before the signature", cert_offset - 1))
    regions.append(("signature", cert_offset + cert_size // 2))
    return regions, cert_offset, cert_size


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--source", required=True)
    parser.add_argument("--build", required=True)
    args = parser.parse_args()
    source = os.path.abspath(args.source)
    release = os.path.join(source, "scripts", "release.sh")
    wine_run = os.path.join(source, "scripts", "wine-run.sh")
    prefix = os.environ.get("TAMRIK_WINEPREFIX", os.path.join(source, "build", "wineprefix-test"))

    work = tempfile.mkdtemp(prefix="tamrik-release-test.")
    try:
        password = "pfx-" + secrets.token_hex(12)
        certs = os.path.join(work, "certs")
        os.makedirs(certs)
        os.environ["TAMRIK_TEST_PFX_PASSWORD"] = password
        pfx = make_certificates(certs, password)
        ca = os.path.join(certs, "root.pem")
        other_ca = os.path.join(certs, "other-root.pem")
        argv_log = os.path.join(work, "osslsigncode-arguments.txt")
        shims = argument_recorder(os.path.join(work, "bin"), argv_log)
        env = dict(os.environ, PATH=shims + os.pathsep + os.environ["PATH"],
                   TAMRIK_SIGN_PFX=pfx, TAMRIK_SIGN_PASSWORD=password)
        env.pop("TAMRIK_SIGN_TIMESTAMP_URL", None)
        out = os.path.join(work, "dist")

        # Refusals before anything is built.
        no_pfx = dict(env)
        del no_pfx["TAMRIK_SIGN_PFX"]
        result = run([release, "--build", args.build, "--out", out], env=no_pfx)
        check(result.returncode == 1 and "TAMRIK_SIGN_PFX" in result.stderr,
              "release without a certificate stops with exit code 1 and names TAMRIK_SIGN_PFX")

        result = run([release, "--url", "ftp://velmora.orlend.studio/x.exe", "--build", args.build, "--out", out],
                     env=env)
        check(result.returncode == 1 and "--url must be an https:// or http:// address" in result.stderr,
              "release with a download address that is no web address stops with exit code 1")

        # The release itself, of a version other than the default one.
        version = "2.3.4"
        result = run([release, "--version", version, "--build", args.build, "--out", out], env=env)
        output = result.stdout + result.stderr
        if not check(result.returncode == 0, "scripts/release.sh with the certificate succeeds"):
            print(output)
            return 1
        installer = os.path.join(out, "tamrik-installer.exe")
        check(password not in output, "the password appears nowhere in the release's output")
        with open(argv_log) as f:
            recorded = f.read()
        check(sum(line.startswith("sign ") for line in recorded.splitlines()) == 3,
              "osslsigncode signed three programs")
        check(password not in recorded, "the password is on no osslsigncode command line")

        # All three programs carry a signature chained to the throwaway root.
        ok, text = verify(installer, ca)
        check(ok and "/CN=Tamrik Test Signer" in text, "the installer's signature verifies against the root")
        ok, _ = verify(installer, other_ca)
        check(not ok, "the installer's signature does not verify against an unrelated root")
        archive_path = os.path.join(args.build, "payload-zip", "payload.zip")
        with zipfile.ZipFile(archive_path) as archive:
            names = archive.namelist()
            for name in ("VelmoraLauncher.exe", "uninstall.exe"):
                packed = os.path.join(work, "packed-" + name)
                with open(packed, "wb") as f:
                    f.write(archive.read(name))
                ok, text = verify(packed, ca)
                check(ok and "/CN=Tamrik Test Signer" in text,
                      f"{name} in the embedded archive is signed and verifies against the root")
        with open(installer, "rb") as f:
            data = f.read()
        with open(archive_path, "rb") as f:
            check(f.read() in data, "the installer embeds exactly the archive of the signed programs")
        # Every program carries the version in its manifest and version record.
        for name, program in [("tamrik-installer.exe", data)] + [
                (name, archive.read(name)) for name in ("VelmoraLauncher.exe", "uninstall.exe")
                for archive in [zipfile.ZipFile(archive_path)]]:
            check(b'version="2.3.4.0"' in program, f"{name}'s manifest says version 2.3.4.0")
            check("2.3.4".encode("utf-16-le") in program, f"{name}'s version record says 2.3.4")
            check(b'version="1.0.5.0"' not in program, f"{name} keeps no trace of the default version")

        # One changed byte anywhere the signature covers breaks it. (Authenticode
        # leaves out by design the PE checksum, the certificate table's entry
        # and the padding after the signature.)
        regions, _, _ = pe_regions(data)
        broken = os.path.join(work, "broken.exe")
        for what, offset in regions:
            changed = bytearray(data)
            changed[offset] ^= 0x01
            with open(broken, "wb") as f:
                f.write(changed)
            ok, _ = verify(broken, ca)
            check(not ok, f"one changed byte breaks the signature: {what} (offset {offset})")

        # The signed installer still installs: its payload check passes.
        dest_name = "tamrik-release-signed"
        dest = os.path.join(prefix, "drive_c", dest_name)
        shutil.rmtree(dest, ignore_errors=True)
        result = run([wine_run, installer, "--silent", "--no-shortcuts", "--dest", "C:\\" + dest_name],
                     env=dict(os.environ, TAMRIK_WINEPREFIX=prefix))
        check(result.returncode == 0, f"the signed installer installs silently (exit code {result.returncode})")
        check(result.stdout.strip() == "", "the silent installation prints nothing")
        with open(os.path.join(dest, "velmora-install.record"), encoding="utf-8") as f:
            check(f"version {version}\n" in f.read(), "the installation record names the release's version")
        listed = run([wine_run, "reg", "query",
                      "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Velmora", "/v",
                      "DisplayVersion"], env=dict(os.environ, TAMRIK_WINEPREFIX=prefix))
        check(re.search(r"DisplayVersion\s+REG_SZ\s+2\.3\.4\s", listed.stdout) is not None,
              f"DisplayVersion is the release's version: {listed.stdout!r}")
        for name in names:
            installed = os.path.join(dest, name)
            ok, _ = verify(installed, ca) if os.path.isfile(installed) else (False, "")
            check(ok, f"the installed {name} carries the signature chained to the root")
        subprocess.run([wine_run, "reg", "delete",
                        "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Velmora", "/f"],
                       capture_output=True, stdin=subprocess.DEVNULL,
                       env=dict(os.environ, TAMRIK_WINEPREFIX=prefix))
        shutil.rmtree(dest, ignore_errors=True)

        # The package manager's manifest of this release.
        check(f"release: manifest {os.path.join(out, 'OrlendStudio.Velmora.installer.yaml')}" in output,
              "the release names its manifest")
        winget_manifest.check_manifest(check, run, out, installer, version, prefix, wine_run)
        other = os.path.join(work, "manifest-elsewhere")
        os.makedirs(other)
        url = "https://downloads.example.com/velmora/2.3.4/setup.exe"
        result = run([os.path.join(source, "scripts", "winget-manifest.py"), "--installer", installer,
                      "--version", version, "--url", url, "--out-dir", other])
        written = os.path.join(other, "OrlendStudio.Velmora.installer.yaml")
        check(result.returncode == 0 and result.stdout.strip() == written and os.path.isfile(written),
              "the manifest script writes where it is told and says where")
        if os.path.isfile(written):
            with open(written, encoding="utf-8") as f:
                check(f.read().count(f'InstallerUrl: "{url}"') == 2, "a given download address goes to both scopes")

        # A wrong password fails the release and is not shown either.
        wrong = "wrong-" + secrets.token_hex(8)
        result = run([release, "--version", version, "--build", args.build, "--out",
                      os.path.join(work, "dist-wrong")],
                     env=dict(env, TAMRIK_SIGN_PASSWORD=wrong))
        output = result.stdout + result.stderr
        check(result.returncode != 0 and "signing" in output,
              "a wrong password fails the release at signing")
        check(wrong not in output and password not in output, "no password in the failed release's output")
        check(not os.path.exists(os.path.join(work, "dist-wrong", "tamrik-installer.exe")),
              "the failed release leaves no installer")
    finally:
        shutil.rmtree(work, ignore_errors=True)

    print(f"{len(failures)} failed" if failures else "all passed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
