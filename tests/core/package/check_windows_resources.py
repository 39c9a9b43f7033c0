"""The Windows build's programs and installer as Explorer and the system
read them: each .exe is a 64-bit program with the project's version in its
version information, the application manifest the programs need (common
controls 6, per-monitor DPI awareness, long paths, no UTF-8 code page) and
the icon in the sizes of every scaling; the installer has the version too.

Usage: check_windows_resources.py PROGRAMS VERSION
  PROGRAMS  the Windows build's windows-programs.txt (installer=, tools=,
            program= when the desktop program is built)
"""

import glob
import os
import re
import struct
import subprocess
import sys
import xml.etree.ElementTree as ET

ICON_SIZES = [16, 20, 24, 32, 40, 48, 64, 256]
ICON_ID = "1001"  # res::kMainIcon


def fail(text):
    print("FAIL: " + text, file=sys.stderr)
    sys.exit(1)


def resource(exe, kind, name=None):
    command = ["wrestool", "-x", "--raw", "--type=%d" % kind]
    if name:
        command.append("--name=" + name)
    done = subprocess.run(command + [exe], capture_output=True)
    if done.returncode != 0 or not done.stdout:
        fail("%s has no resource of type %d%s" % (exe, kind, " " + name if name else ""))
    return done.stdout


def check_machine(exe):
    with open(exe, "rb") as f:
        head = f.read(4096)
    (pe,) = struct.unpack_from("<I", head, 0x3C)
    if head[pe : pe + 4] != b"PE\0\0":
        fail(exe + " is no PE file")
    (machine,) = struct.unpack_from("<H", head, pe + 4)
    if machine != 0x8664:
        fail("%s is for machine %#x, not x86-64" % (exe, machine))


def check_version(exe, version, description_needed):
    blob = resource(exe, 16)
    at = blob.find(struct.pack("<I", 0xFEEF04BD))
    if at < 0:
        fail(exe + " has no fixed version information")
    _, _, file_ms, file_ls, product_ms, product_ls = struct.unpack_from("<6I", blob, at)
    quad = tuple(int(p) for p in (version + ".0").split("."))
    for what, ms, ls in (("file", file_ms, file_ls), ("product", product_ms, product_ls)):
        got = (ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF)
        if got != quad:
            fail("%s: %s version %s, not %s" % (exe, what, got, quad))
    text = blob.decode("utf-16-le", errors="replace")
    strings = dict(re.findall(r"(\w+)\x00+([^\x00]*)", text))
    want = {"FileVersion": version, "ProductVersion": version, "ProductName": "quelt",
            "CompanyName": "The quelt developers"}
    for key, value in want.items():
        if strings.get(key) != value:
            fail("%s: %s is %r, not %r" % (exe, key, strings.get(key), value))
    if description_needed:
        if strings.get("OriginalFilename") != os.path.basename(exe):
            fail("%s: OriginalFilename is %r" % (exe, strings.get("OriginalFilename")))
        if not strings.get("FileDescription", "").startswith(strings["OriginalFilename"][:-4]):
            fail("%s: FileDescription %r does not name the program" % (exe, strings.get("FileDescription")))
        if "LegalCopyright" not in strings:
            fail(exe + " has no LegalCopyright")


def check_manifest(exe):
    root = ET.fromstring(resource(exe, 24, "1"))
    found = {}
    for element in root.iter():
        tag = element.tag.split("}")[-1]
        if tag == "assemblyIdentity" and element.get("name") == "Microsoft.Windows.Common-Controls":
            found["controls"] = element.get("version")
        elif tag in ("dpiAwareness", "longPathAware", "activeCodePage", "requestedExecutionLevel"):
            found[tag] = (element.text or element.get("level") or "").strip()
    want = {"controls": "6.0.0.0", "dpiAwareness": "PerMonitorV2, PerMonitor",
            "longPathAware": "true", "requestedExecutionLevel": "asInvoker"}
    for key, value in want.items():
        if found.get(key) != value:
            fail("%s: the manifest's %s is %r, not %r" % (exe, key, found.get(key), value))
    # The programs convert to UTF-16 at each call; a UTF-8 code page would
    # change what the C runtime makes of narrow names.
    if "activeCodePage" in found:
        fail(exe + ": the manifest sets an active code page")


def check_icon(exe):
    group = resource(exe, 14, ICON_ID)
    _, kind, count = struct.unpack_from("<3H", group, 0)
    sizes = []
    for i in range(count):
        width, height, _, _, _, bits = struct.unpack_from("<4B2H", group, 6 + 14 * i)
        width, height = width or 256, height or 256
        if width != height or bits != 32:
            fail("%s: icon picture %dx%d at %d bits" % (exe, width, height, bits))
        sizes.append(width)
    if kind != 1 or sorted(sizes) != ICON_SIZES:
        fail("%s: icon %s holds the sizes %s, not %s" % (exe, ICON_ID, sorted(sizes), ICON_SIZES))


def main():
    programs_file, version = sys.argv[1:3]
    programs = dict(line.rstrip("\n").split("=", 1) for line in open(programs_file) if "=" in line)
    exes = sorted(glob.glob(os.path.join(programs["tools"], "quelt-*.exe")))
    if len(exes) != 4:
        fail("not the four tools in " + programs["tools"])
    if "program" in programs:
        exes.insert(0, programs["program"])
    for exe in exes:
        check_machine(exe)
        check_version(exe, version, True)
        check_manifest(exe)
        check_icon(exe)
    installer = programs["installer"]
    check_machine(installer)
    check_version(installer, version, False)
    print("windows resources ok: " + " ".join(os.path.basename(e) for e in exes + [installer]))


main()
