#!/usr/bin/env python3
"""Writes the installer manifest the Windows Package Manager (winget) needs to
deploy a release: schema 1.10.0, one YAML file.

  winget-manifest.py --installer FILE --version X.Y.Z [--url URL] --out-dir DIR

The manifest goes into DIR as <PackageIdentifier>.installer.yaml; its path is
printed. URL is where the installer is downloaded from (default: the
release's place on the product's site).

The product's name, publisher, uninstall key and exit codes are read from
their one definition in the source (installer/src/common/product.h,
system/registry_names.h, common/exit_codes.h), so the manifest says what the
installer does. Called by scripts/release.sh.
"""
import argparse
import hashlib
import os
import re
import sys

SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "installer", "src")
MANIFEST_VERSION = "1.10.0"

# What winget is told about each exit code a caller can see; success (0) is
# winget's own default.
RETURN_RESPONSES = {
    "EXIT_BAD_ARGUMENTS": "invalidParameter",
    "EXIT_FAILED": "contactSupport",
    "EXIT_DECLINED": "cancelledByUser",   # the elevation prompt refused
    "EXIT_CANCELLED": "cancelledByUser",  # the wizard cancelled
}


def read(relative):
    with open(os.path.join(SOURCE, relative), encoding="utf-8") as f:
        return f.read()


def string_constant(text, name):
    match = re.search(r"inline constexpr std::string_view " + name + r'\s*=\s*"((?:[^"\\]|\\.)*)";', text)
    if not match:
        sys.exit(f"winget-manifest: {name} not found in the source")
    return match.group(1).encode().decode("unicode_escape").encode("latin-1").decode("utf-8")


def int_constants(text):
    return {name: int(value) for name, value in re.findall(r"inline constexpr int (EXIT_[A-Z_]+) = (\d+);", text)}


def quoted(text):
    """A YAML double-quoted scalar."""
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--installer", required=True)
    parser.add_argument("--version", required=True)
    parser.add_argument("--url")
    parser.add_argument("--out-dir", required=True)
    args = parser.parse_args()

    product = read("common/product.h")
    name = string_constant(product, "PRODUCT_NAME")
    publisher = string_constant(product, "PUBLISHER_NAME")
    site = string_constant(product, "PRODUCT_SITE_URL")
    uninstall_key = string_constant(read("system/registry_names.h"), "UNINSTALL_KEY_PATH")
    product_code = uninstall_key.split("\\")[-1]
    codes = int_constants(read("common/exit_codes.h"))
    missing = set(RETURN_RESPONSES) - set(codes)
    if missing:
        sys.exit("winget-manifest: exit codes not found in the source: " + ", ".join(sorted(missing)))
    with open(args.installer, "rb") as f:
        sha256 = hashlib.sha256(f.read()).hexdigest().upper()
    identifier = publisher.replace(" ", "") + "." + product_code
    url = args.url or f"{site}/releases/{args.version}/{os.path.basename(args.installer)}"
    if not re.fullmatch(r"https?://\S+", url, re.IGNORECASE):
        sys.exit(f"winget-manifest: the installer's URL must start with https:// or http://: {url}")

    # The same switches for both scopes; the machine's adds --system, with
    # which the installer asks for the rights itself and waits for its copy.
    # The console installation shows no window, so with or without winget's
    # progress the switch is the same.
    switches = [
        ("Silent", "--silent"),
        ("SilentWithProgress", "--silent"),
        ("Interactive", "--gui"),
        ("InstallLocation", '--dest "<INSTALLPATH>"'),
        ("Log", '--log "<LOGPATH>"'),
        ("Upgrade", "--overwrite"),
    ]
    lines = [
        f"# {name} {args.version}: the installer manifest for the Windows Package Manager.",
        f"# yaml-language-server: $schema=https://aka.ms/winget-manifest.installer.{MANIFEST_VERSION}.schema.json",
        "",
        f"PackageIdentifier: {identifier}",
        f"PackageVersion: {quoted(args.version)}",
        "InstallerType: exe",
        "InstallModes:",
        "- interactive",
        "- silent",
        "- silentWithProgress",
        "UpgradeBehavior: install",
        "ExpectedReturnCodes:",
    ]
    for constant, response in sorted(RETURN_RESPONSES.items(), key=lambda item: codes[item[0]]):
        lines += [f"- InstallerReturnCode: {codes[constant]}", f"  ReturnResponse: {response}"]
        if response == "contactSupport":
            lines.append(f"  ReturnResponseUrl: {site}")
    lines += [
        "AppsAndFeaturesEntries:",
        f"- DisplayName: {quoted(name)}",
        f"  Publisher: {quoted(publisher)}",
        f"  DisplayVersion: {quoted(args.version)}",
        f"  ProductCode: {quoted(product_code)}",
        "Installers:",
    ]
    for scope in ("user", "machine"):
        lines += [
            "- Architecture: x64",
            f"  Scope: {scope}",
            f"  InstallerUrl: {quoted(url)}",
            f"  InstallerSha256: {sha256}",
            "  InstallerSwitches:",
        ]
        lines += [f"    {key}: {quoted(value)}" for key, value in switches]
        if scope == "machine":
            lines += ['    Custom: "--system"', "  ElevationRequirement: elevatesSelf"]
    lines += ["ManifestType: installer", f"ManifestVersion: {MANIFEST_VERSION}", ""]
    out = os.path.join(args.out_dir, identifier + ".installer.yaml")
    with open(out, "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(lines))
    print(out)


if __name__ == "__main__":
    main()
