"""The release's installer manifest for the Windows Package Manager (winget,
schema 1.10.0): every field it writes checked against the schema's rules,
its values against the release, and its switches run under Wine the way the
package manager runs them. Used by release_signing_test.py.
"""
import copy
import hashlib
import os
import re
import shlex
import shutil
import subprocess

import yaml

# The schema's rules (https://aka.ms/winget-manifest.installer.1.10.0.schema.json)
# for every field the release writes, as data: type, enum, pattern (the whole
# text must match), lengths, bounds, items; objects take no other field.
ID_PART = r'[^.\s\\/:*?"<>|\x01-\x1f]{1,32}'
NO_PATH_CHARACTERS = r'[^\\/:*?"<>|\x01-\x1f]+'
URL = r"[Hh][Tt][Tt][Pp][Ss]?://.+"
VERSION_PART = r"(0|[1-9][0-9]{0,3}|[1-5][0-9]{4}|6[0-4][0-9]{3}|65[0-4][0-9]{2}|655[0-2][0-9]|6553[0-5])"
SWITCH = {"type": str, "minLength": 1, "maxLength": 512}
ARP_TEXT = {"type": str, "minLength": 1, "maxLength": 256}
SWITCHES = {"type": dict, "properties": {
    "Silent": SWITCH, "SilentWithProgress": SWITCH, "Interactive": SWITCH, "InstallLocation": SWITCH,
    "Log": SWITCH, "Upgrade": SWITCH, "Custom": dict(SWITCH, maxLength=2048)}}
INSTALLER_TYPES = ["msix", "msi", "appx", "exe", "zip", "inno", "nullsoft", "wix", "burn", "pwa", "portable",
                   "advancedInstaller"]
RETURN_RESPONSES = ["packageInUse", "packageInUseByApplication", "installInProgress", "fileInUse",
                    "missingDependency", "diskFull", "insufficientMemory", "invalidParameter", "noNetwork",
                    "contactSupport", "rebootRequiredToFinish", "rebootRequiredForInstall", "rebootInitiated",
                    "cancelledByUser", "alreadyInstalled", "downgrade", "blockedByPolicy", "systemNotSupported",
                    "custom"]
RULES = {"type": dict, "required": ["PackageIdentifier", "PackageVersion", "Installers", "ManifestType",
                                     "ManifestVersion"], "properties": {
    "PackageIdentifier": {"type": str, "maxLength": 128, "pattern": ID_PART + r"(\." + ID_PART + "){1,7}"},
    "PackageVersion": {"type": str, "maxLength": 128, "pattern": NO_PATH_CHARACTERS},
    "InstallerType": {"type": str, "enum": INSTALLER_TYPES},
    "InstallModes": {"type": list, "maxItems": 3, "unique": True,
                     "items": {"type": str, "enum": ["interactive", "silent", "silentWithProgress"]}},
    "UpgradeBehavior": {"type": str, "enum": ["install", "uninstallPrevious", "deny"]},
    "ExpectedReturnCodes": {"type": list, "maxItems": 128, "items": {
        "type": dict, "required": ["InstallerReturnCode", "ReturnResponse"], "properties": {
            "InstallerReturnCode": {"type": int, "minimum": -2147483648, "maximum": 4294967295, "not": [0]},
            "ReturnResponse": {"type": str, "enum": RETURN_RESPONSES},
            "ReturnResponseUrl": {"type": str, "maxLength": 2048, "pattern": URL}}}},
    "AppsAndFeaturesEntries": {"type": list, "maxItems": 128, "unique": True, "items": {
        "type": dict, "properties": {
            "DisplayName": ARP_TEXT, "Publisher": ARP_TEXT,
            "DisplayVersion": dict(ARP_TEXT, maxLength=128),
            "ProductCode": {"type": str, "minLength": 1, "maxLength": 255}}}},
    "Installers": {"type": list, "minItems": 1, "maxItems": 1024, "items": {
        "type": dict, "required": ["Architecture", "InstallerUrl", "InstallerSha256"], "properties": {
            "Architecture": {"type": str, "enum": ["x86", "x64", "arm", "arm64", "neutral"]},
            "Scope": {"type": str, "enum": ["user", "machine"]},
            "InstallerUrl": {"type": str, "maxLength": 2048, "pattern": URL},
            "InstallerSha256": {"type": str, "pattern": "[A-Fa-f0-9]{64}"},
            "InstallerSwitches": SWITCHES,
            "ElevationRequirement": {"type": str,
                                     "enum": ["elevationRequired", "elevationProhibited", "elevatesSelf"]}}}},
    "ManifestType": {"type": str, "enum": ["installer"]},
    "ManifestVersion": {"type": str, "pattern": VERSION_PART + r"(\." + VERSION_PART + "){2}"},
}}


def problems(value, rule, where="manifest"):
    """What breaks the rule, each as 'where: what'; empty when nothing does."""
    kind = rule["type"]
    # YAML's booleans are ints to Python, and no field here is a boolean.
    if not isinstance(value, kind) or isinstance(value, bool):
        return [f"{where}: {type(value).__name__}, not {kind.__name__}"]
    found = []
    if "enum" in rule and value not in rule["enum"]:
        found.append(f"{where}: {value!r} is none of {rule['enum']}")
    if "not" in rule and value in rule["not"]:
        found.append(f"{where}: {value!r} is not allowed")
    if "pattern" in rule and not re.fullmatch(rule["pattern"], value):
        found.append(f"{where}: {value!r} does not match {rule['pattern']}")
    for bound, broken in (("minLength", lambda n: len(value) < n), ("maxLength", lambda n: len(value) > n),
                          ("minItems", lambda n: len(value) < n), ("maxItems", lambda n: len(value) > n),
                          ("minimum", lambda n: value < n), ("maximum", lambda n: value > n)):
        if bound in rule and broken(rule[bound]):
            found.append(f"{where}: breaks {bound} {rule[bound]}")
    if kind is list:
        if rule.get("unique") and len({repr(item) for item in value}) != len(value):
            found.append(f"{where}: items repeat")
        for i, item in enumerate(value):
            found += problems(item, rule["items"], f"{where}[{i}]")
    if kind is dict:
        found += [f"{where}: {name} missing" for name in rule.get("required", []) if name not in value]
        for name, item in value.items():
            if name not in rule["properties"]:
                found.append(f"{where}: {name} is no field of the schema's or not one the release writes")
            else:
                found += problems(item, rule["properties"][name], f"{where}.{name}")
    return found


# Faults the rules must catch, each made in a copy of a good manifest.
def _set(path, value):
    def change(manifest):
        target = manifest
        for key in path[:-1]:
            target = target[key]
        if value is None:
            del target[path[-1]]
        else:
            target[path[-1]] = value
    return change


BROKEN = [
    ("an identifier of one part", _set(["PackageIdentifier"], "Velmora")),
    ("an identifier with a blank", _set(["PackageIdentifier"], "Orlend Studio.Velmora")),
    ("a version with a slash", _set(["PackageVersion"], "2.3/4")),
    ("a version as a number", _set(["PackageVersion"], 2.3)),
    ("no ManifestVersion", _set(["ManifestVersion"], None)),
    ("another manifest type", _set(["ManifestType"], "singleton")),
    ("an unknown installer type", _set(["InstallerType"], "setup")),
    ("a digest one digit short", _set(["Installers", 0, "InstallerSha256"], "A" * 63)),
    ("a digest with a non-hex digit", _set(["Installers", 0, "InstallerSha256"], "G" * 64)),
    ("an address without scheme", _set(["Installers", 0, "InstallerUrl"], "velmora.orlend.studio/x.exe")),
    ("an unknown scope", _set(["Installers", 1, "Scope"], "everyone")),
    ("no architecture", _set(["Installers", 0, "Architecture"], None)),
    ("a switch too long", _set(["Installers", 0, "InstallerSwitches", "Log"], "x" * 513)),
    ("an empty switch", _set(["Installers", 0, "InstallerSwitches", "Silent"], "")),
    ("a misspelt field", _set(["Installers", 0, "InstallerSwitch"], {})),
    ("return code 0", _set(["ExpectedReturnCodes", 0, "InstallerReturnCode"], 0)),
    ("an unknown response", _set(["ExpectedReturnCodes", 0, "ReturnResponse"], "failed")),
    ("an unknown elevation", _set(["Installers", 1, "ElevationRequirement"], "elevate")),
    ("no installers", _set(["Installers"], [])),
    ("a repeated install mode", _set(["InstallModes"], ["silent", "silent"])),
    ("a manifest version part above 65535", _set(["ManifestVersion"], "1.65536.0")),
]

# What a caller of the installer sees in each exit code, as winget names it.
EXPECTED_RETURN_RESPONSES = {1: "invalidParameter", 2: "contactSupport", 3: "cancelledByUser", 4: "cancelledByUser"}


def command_line(installer, switches, **tokens):
    """The arguments winget gives the installer: the switches joined with
    blanks, its tokens replaced, split as Windows splits a command line
    (the paths here end in no backslash and hold no quote)."""
    text = " ".join(switches)
    for token, value in tokens.items():
        text = text.replace(f"<{token}>", value)
    return [installer] + shlex.split(text.replace("\\", "\\\\"))


def check_manifest(check, run, out, installer, version, prefix, wine_run):
    """Every check of the manifest; `check(condition, what)` records each."""
    path = os.path.join(out, "OrlendStudio.Velmora.installer.yaml")
    if not check(os.path.isfile(path), "the release writes the package manager's manifest beside the installer"):
        return
    with open(path, encoding="utf-8") as f:
        text = f.read()
    manifest = yaml.safe_load(text)
    found = problems(manifest, RULES)
    check(not found, "the manifest keeps the schema's rules for every field: " + "; ".join(found))
    for what, change in BROKEN:
        broken = copy.deepcopy(manifest)
        change(broken)
        check(problems(broken, RULES), f"the rules catch {what}")

    with open(installer, "rb") as f:
        digest = hashlib.sha256(f.read()).hexdigest()
    installers = manifest.get("Installers", [])
    check(manifest.get("PackageVersion") == version, f"PackageVersion is the release's version {version}")
    check(manifest.get("InstallerType") == "exe", "the installer type is exe")
    check(sorted(i.get("Scope") for i in installers) == ["machine", "user"], "one installer per scope")
    for entry in installers:
        scope = entry.get("Scope")
        check(entry.get("InstallerSha256", "").lower() == digest, f"{scope}: the SHA-256 is the signed installer's")
        check(entry.get("InstallerUrl") == f"https://velmora.orlend.studio/releases/{version}/tamrik-installer.exe",
              f"{scope}: the default download address is the release's place on the product's site")
        check(entry.get("Architecture") == "x64", f"{scope}: x64")
    codes = {c["InstallerReturnCode"]: c["ReturnResponse"] for c in manifest.get("ExpectedReturnCodes", [])}
    check(codes == EXPECTED_RETURN_RESPONSES, f"the exit codes map to winget's responses: {codes}")
    check(manifest.get("UpgradeBehavior") == "install", "an upgrade installs over the installation")
    check(manifest.get("AppsAndFeaturesEntries") == [{"DisplayName": "Вельмора Лаунчер", "Publisher": "Orlend Studio",
                                                       "DisplayVersion": version, "ProductCode": "Velmora"}],
          "the Apps and Features entry is the uninstall entry the installer writes")
    by_scope = {entry.get("Scope"): entry for entry in installers}
    user = by_scope.get("user", {}).get("InstallerSwitches", {})
    machine = by_scope.get("machine", {}).get("InstallerSwitches", {})
    check(machine == dict(user, Custom="--system"), "the machine's switches are the user's and --system")
    check(by_scope.get("machine", {}).get("ElevationRequirement") == "elevatesSelf",
          "the machine scope's installer asks for the rights itself")

    env = dict(os.environ, TAMRIK_WINEPREFIX=prefix)

    def wine(args):
        return run([wine_run] + args, env=env)

    # Under Wine, the per-user switches as the package manager substitutes
    # them, into a folder and log path with blanks and Cyrillic. The shell's
    # desktop and Start menu point into the scratch folder meanwhile.
    scratch = "tamrik-winget test"
    unix_scratch = os.path.join(prefix, "drive_c", scratch)
    shutil.rmtree(unix_scratch, ignore_errors=True)
    dest = f"C:\\{scratch}\\Вельмора Лаунчер"
    log = f"C:\\{scratch}\\журналы\\установка.log"
    os.makedirs(os.path.join(unix_scratch, "журналы"))
    explorer = "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer"
    saved = {}
    for key in ("User Shell Folders", "Shell Folders"):
        saved[key] = f"C:\\{scratch}\\{key}.reg"
        exported = wine(["reg", "export", f"{explorer}\\{key}", saved[key], "/y"])
        if not check(exported.returncode == 0, f"the prefix's {key} are kept aside"):
            return
    try:
        for name in ("Desktop", "Programs"):
            wine(["reg", "add", f"{explorer}\\User Shell Folders", "/v", name, "/t", "REG_SZ", "/d",
                  f"C:\\{scratch}\\shell\\{name}", "/f"])
            wine(["reg", "delete", f"{explorer}\\Shell Folders", "/v", name, "/f"])
        for what, keys in (("install", ["Silent"]), ("upgrade", ["Silent", "Upgrade"])):
            switches = [user.get(k, "") for k in keys] + [user.get("Log", ""), user.get("InstallLocation", "")]
            args = command_line(installer, switches, INSTALLPATH=dest, LOGPATH=log)
            result = wine(args)
            check(result.returncode == 0, f"{what} by the manifest's switches succeeds (exit code {result.returncode})")
            check(result.stdout == "" and result.stderr == "", f"{what} by the manifest's switches is silent")
            check(os.path.isfile(os.path.join(unix_scratch, "Вельмора Лаунчер", "VelmoraLauncher.exe")),
                  f"{what}: the launcher is in the folder <INSTALLPATH> named")
        with open(os.path.join(unix_scratch, "журналы", "установка.log"), encoding="utf-8") as f:
            logged = f.read()
        check(f"tamrik-installer {version}" in logged and logged.count("exit code: 0") == 2,
              "both runs wrote their log to the path <LOGPATH> named")
        check(os.path.isfile(os.path.join(unix_scratch, "shell", "Programs", "Вельмора", "Вельмора Лаунчер.lnk")),
              "the Start-menu shortcut is in the shell's Start menu")

        # The machine's switches: parsed to the end (help is answered only
        # after every argument before it was read without an error).
        args = command_line(installer, [machine.get(k, "") for k in ("Silent", "Custom", "Log", "InstallLocation")],
                            INSTALLPATH=dest, LOGPATH=log) + ["--help"]
        result = wine(args)
        check(result.returncode == 0 and result.stdout.startswith("tamrik-installer - "),
              f"the machine scope's switches are all arguments the installer takes ({result.stderr.strip()})")
    finally:
        for key, exported in saved.items():
            check(wine(["reg", "import", exported]).returncode == 0, f"the prefix's {key} are put back")
        wine(["reg", "delete", "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Velmora", "/f"])
        shutil.rmtree(unix_scratch, ignore_errors=True)
