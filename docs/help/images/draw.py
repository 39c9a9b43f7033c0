#!/usr/bin/env python3
"""Draws the help file's pictures as SVG and renders them to PNG.

The form pictures are line drawings of the three forms, laid out from their
dialog templates (positions in dialog units) with example contents filled in.
Needs rsvg-convert (librsvg2-bin). The PNGs are kept in git; run this only
after changing a drawing:  python3 docs/help/images/draw.py
"""

import os
import shutil
import subprocess
from xml.sax.saxutils import escape

HERE = os.path.dirname(os.path.abspath(__file__))
FONT = "DejaVu Sans, Arial, sans-serif"
MONO = "DejaVu Sans Mono, monospace"

# Dialog units to pixels for an 8-point dialog font.
DX, DY = 1.5, 1.625


class Svg:
    def __init__(self, width, height):
        self.width, self.height = width, height
        self.parts = []

    def add(self, text):
        self.parts.append(text)

    def rect(self, x, y, w, h, fill="none", stroke="#000", sw=1, rx=0):
        self.add(f'<rect x="{x:.1f}" y="{y:.1f}" width="{w:.1f}" height="{h:.1f}" rx="{rx}" '
                 f'fill="{fill}" stroke="{stroke}" stroke-width="{sw}"/>')

    def line(self, x1, y1, x2, y2, stroke="#000", sw=1):
        self.add(f'<line x1="{x1:.1f}" y1="{y1:.1f}" x2="{x2:.1f}" y2="{y2:.1f}" '
                 f'stroke="{stroke}" stroke-width="{sw}"/>')

    def text(self, x, y, s, size=11, anchor="start", fill="#000", font=FONT, weight="normal"):
        self.add(f'<text x="{x:.1f}" y="{y:.1f}" font-family="{font}" font-size="{size}" '
                 f'font-weight="{weight}" text-anchor="{anchor}" fill="{fill}" '
                 f'xml:space="preserve">{escape(s)}</text>')

    def arrow(self, x1, y1, x2, y2, stroke="#1a4470"):
        self.add(f'<line x1="{x1}" y1="{y1}" x2="{x2}" y2="{y2}" stroke="{stroke}" '
                 f'stroke-width="3" marker-end="url(#head)"/>')

    def save(self, name):
        svg = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{self.width}" '
               f'height="{self.height}" viewBox="0 0 {self.width} {self.height}">'
               '<defs><marker id="head" markerWidth="8" markerHeight="8" refX="6" refY="4" '
               'orient="auto"><path d="M0,0 L8,4 L0,8 z" fill="#1a4470"/></marker></defs>'
               f'<rect width="100%" height="100%" fill="#ffffff"/>{"".join(self.parts)}</svg>')
        svg_path = os.path.join(HERE, "src", name + ".svg")
        os.makedirs(os.path.dirname(svg_path), exist_ok=True)
        with open(svg_path, "w", encoding="utf-8") as f:
            f.write(svg)
        subprocess.run(["rsvg-convert", svg_path, "-o", os.path.join(HERE, name + ".png")],
                       check=True)


# --- forms ---------------------------------------------------------------

def form(caption, size, controls, menu=None):
    """Draws a form: caption bar, optional menu bar, then its controls."""
    w, h = size
    top = 26 + (22 if menu else 0)
    svg = Svg(int(w * DX) + 2, int(h * DY) + top + 2)
    svg.rect(0.5, 0.5, svg.width - 1, svg.height - 1, fill="#ececec", stroke="#555")
    svg.rect(1, 1, svg.width - 2, 25, fill="#2f6fa8", stroke="none")
    svg.text(10, 18, caption, size=13, fill="#fff", weight="bold")
    svg.text(svg.width - 14, 18, "\u00d7", size=15, fill="#fff", anchor="middle")
    if menu:
        svg.rect(1, 26, svg.width - 2, 22, fill="#f7f7f7", stroke="none")
        svg.line(1, 48, svg.width - 1, 48, stroke="#bbb")
        svg.text(10, 42, menu, size=11)
    for c in controls:
        kind, text, (x, y, cw, ch) = c[0], c[1], c[2]
        extra = c[3] if len(c) > 3 else {}
        px, py, pw, ph = x * DX, y * DY + top, cw * DX, ch * DY
        if kind == "static":
            svg.text(px, py + min(ph, 14) - 3, text, size=extra.get("size", 11),
                     font=extra.get("font", FONT))
        elif kind == "frame":
            svg.rect(px, py, pw, ph, stroke="#333")
        elif kind == "group":
            svg.rect(px, py + 6, pw, ph - 6, stroke="#999")
            svg.rect(px + 8, py, len(text) * 6.5 + 6, 12, fill="#ececec", stroke="none")
            svg.text(px + 11, py + 10, text)
        elif kind == "edit":
            svg.rect(px, py, pw, ph, fill="#fff", stroke="#777")
            if text:
                svg.text(px + 4, py + ph / 2 + 4, text, size=10.5)
        elif kind in ("button", "default"):
            svg.rect(px, py, pw, ph, fill="#e0e0e0", stroke="#1a4470" if kind == "default" else "#888",
                     sw=2 if kind == "default" else 1, rx=3)
            svg.text(px + pw / 2, py + ph / 2 + 4, text, anchor="middle",
                     fill="#999" if extra.get("disabled") else "#000")
        elif kind == "check":
            svg.rect(px, py + 1, 12, 12, fill="#fff", stroke="#777")
            if extra.get("checked"):
                svg.text(px + 6, py + 11, "\u2713", size=12, anchor="middle", fill="#1a4470")
            svg.text(px + 17, py + 11, text)
        elif kind == "list":
            svg.rect(px, py, pw, ph, fill="#fff", stroke="#777")
            svg.rect(px + pw - 14, py + 1, 13, ph - 2, fill="#eee", stroke="none")
            for i, row in enumerate(extra.get("rows", [])):
                ry = py + 4 + i * 16
                if i == extra.get("selected"):
                    svg.rect(px + 1, ry, pw - 16, 16, fill="#2f6fa8", stroke="none")
                for col, cell in zip(extra["cols"], row):
                    svg.text(col * DX, ry + 12, cell, size=10.5,
                             fill="#fff" if i == extra.get("selected") else "#000")
    return svg


def process_form():
    return form("Process", (372, 196), [
        ("static", "Config File", (10, 6, 39, 8)),
        ("edit", "/data/housing-a.cfg", (7, 15, 106, 15)),
        ("button", "Browse ...", (121, 15, 50, 14)),
        ("frame", "", (7, 38, 210, 48)),
        ("static", "Description", (13, 44, 41, 8)),
        ("static", "Housing A, bore positions", (14, 59, 192, 21)),
        ("static", "Result File", (10, 109, 42, 8)),
        ("edit", "/data/lot7.txt", (7, 118, 106, 15)),
        ("button", "Browse ...", (124, 118, 50, 14)),
        ("static", "Files to Process", (201, 107, 57, 8)),
        ("edit", "/data/lot7/*.dat", (198, 117, 106, 15)),
        ("button", "Browse ...", (315, 117, 50, 14)),
        ("default", "Process", (283, 14, 50, 14)),
        ("button", "Cancel", (283, 42, 50, 14)),
        ("button", "Help", (284, 71, 50, 14)),
        ("static", "Status", (171, 150, 30, 8)),
        ("static", "Processing Complete", (80, 167, 195, 12)),
        ("frame", "", (70, 159, 214, 28)),
    ])


def config_form():
    caption_cols = [26, 56, 83, 113, 143, 176, 209, 242]
    rows = [
        ["12", "D", "X", "", "", "", "", ""],
        ["12", "X", "X", "", "", "", "X", ""],
        ["15", "Z", "X", "X", "X", "X", "", ""],
    ]
    controls = [
        ("frame", "", (87, 9, 183, 25)),
        ("static", "Config File :", (93, 18, 42, 9)),
        ("static", "/data/housing-a.cfg", (141, 18, 117, 12)),
        ("static", "Description", (47, 40, 41, 8)),
        ("edit", "Housing A, bore positions", (93, 38, 169, 12)),
        ("static", "Address Record", (14, 57, 54, 9)),
        ("edit", "12", (14, 69, 45, 12)),
        ("static", "SY Value", (14, 93, 36, 9)),
        ("edit", "X", (14, 105, 45, 13)),
        ("group", "Values", (101, 57, 143, 60)),
        ("check", "Actual", (110, 70, 36, 10), {"checked": True}),
        ("check", "Upper Tolerance", (110, 85, 69, 10)),
        ("check", "Lower Tolerance", (110, 100, 69, 10)),
        ("check", "Nominal", (188, 70, 39, 10)),
        ("check", "Deviation", (188, 85, 48, 10), {"checked": True}),
        ("check", "Exception", (188, 100, 48, 10)),
        ("default", "Enter", (278, 61, 50, 14)),
        ("button", "Delete", (278, 84, 50, 14)),
        ("button", "Clear", (278, 108, 50, 14)),
        ("button", "Help", (278, 130, 50, 14)),
    ]
    for x, t in zip(caption_cols, ["ADR", "SY ", "ACT", "NOM", "UTOL", "LTOL", "DEV", "EXC"]):
        controls.append(("static", t, (x, 144, 24, 8)))
    controls.append(("list", "", (23, 156, 279, 66),
                     {"rows": rows, "cols": [c + 2 for c in caption_cols], "selected": 1}))
    return form("Configuration", (343, 224), controls, menu="File")


def adjust_form():
    return form("Config Adjust", (233, 208), [
        ("static", "Config File", (26, 6, 40, 12)),
        ("edit", "/data/housing-a.cfg", (24, 22, 117, 15)),
        ("button", "Browse . . .", (151, 24, 50, 14)),
        ("static", "Start Address", (20, 101, 49, 8)),
        ("edit", "300", (19, 112, 38, 11)),
        ("static", "End Address", (94, 103, 46, 8)),
        ("edit", "9999", (93, 113, 40, 12)),
        ("static", "Amount to Adjust", (165, 104, 60, 8)),
        ("edit", "-20", (165, 114, 54, 12)),
        ("static", "Status", (43, 137, 32, 8)),
        ("default", "Process", (13, 186, 50, 14)),
        ("button", "Cancel", (92, 187, 50, 14)),
        ("button", "Help", (165, 186, 50, 14)),
        ("frame", "", (39, 149, 162, 19)),
        ("static", "Processing Complete", (45, 154, 152, 11)),
        ("static", "Housing A, bore positions", (29, 63, 165, 25)),
        ("frame", "", (23, 44, 180, 50)),
        ("static", "Description", (30, 50, 43, 8)),
    ])


# --- diagrams ------------------------------------------------------------

def document(svg, x, y, w, h, title, lines, fill="#ffffff"):
    fold = 14
    svg.add(f'<path d="M{x},{y} h{w - fold} l{fold},{fold} v{h - fold} h{-w} z" '
            f'fill="{fill}" stroke="#1a4470" stroke-width="2"/>')
    svg.add(f'<path d="M{x + w - fold},{y} v{fold} h{fold}" fill="none" stroke="#1a4470" '
            f'stroke-width="2"/>')
    svg.text(x + w / 2, y + h + 18, title, size=12, anchor="middle", weight="bold")
    for i, s in enumerate(lines):
        svg.text(x + 8, y + 22 + i * 14, s, size=10, font=MONO)


def overview():
    svg = Svg(640, 250)
    document(svg, 20, 20, 150, 80, "config file (.cfg)", ["Housing A ...", "3", "  12 D X", "  12 X X  X"])
    for i in range(3):
        document(svg, 20 + i * 12, 140 + i * 10, 130, 60 if i < 2 else 60,
                 "data files (.dat)" if i == 2 else "", ["ADR|...", "  12 ... X 25.012"] if i == 2 else [])
    svg.rect(260, 85, 120, 60, fill="#dce8f4", stroke="#1a4470", sw=2, rx=8)
    svg.text(320, 112, "Process", size=14, anchor="middle", weight="bold")
    svg.text(320, 130, "(or quelt-extract)", size=10, anchor="middle")
    svg.arrow(175, 70, 255, 100)
    svg.arrow(180, 180, 255, 132)
    svg.arrow(385, 115, 455, 115)
    document(svg, 460, 60, 160, 100, "result file (.txt)",
             ["File Name,ADR:12..", "A.DAT,10.004,..", "B.DAT,10.006,..", "C.DAT, , ,.."])
    svg.text(95, 14, "made in the Configuration form", size=10, anchor="middle", fill="#23588c")
    return svg


def feature_line():
    svg = Svg(660, 120)
    fields = [(1, 4, "address", "#9cc3e8"), (5, 24, "not read", "#eeeeee"),
              (25, 26, "SY", "#ffc640"), (27, 37, "ACT", "#c8e6c9"), (38, 48, "NOM", "#dcedc8"),
              (49, 56, "UTOL", "#c8e6c9"), (57, 64, "LTOL", "#dcedc8"), (65, 72, "DEV", "#c8e6c9"),
              (73, 80, "EXC", "#dcedc8")]
    cw = 8
    x0 = 10
    line = "  12 BORE 1             X      25.012     25.000   0.020  -0.020   0.012        "
    for first, last, name, colour in fields:
        x = x0 + (first - 1) * cw
        w = (last - first + 1) * cw
        svg.rect(x, 30, w, 24, fill=colour, stroke="#1a4470")
        svg.text(x + w / 2, 72, name, size=10, anchor="middle")
        svg.text(x + w / 2, 88, f"{first}\u2013{last}" if last > first else str(first), size=9,
                 anchor="middle", fill="#555")
    for i, ch in enumerate(line):
        if ch != " ":
            svg.text(x0 + i * cw + cw / 2, 47, ch, size=12, anchor="middle", font=MONO)
    svg.text(x0, 20, "A feature line, column by column", size=11, weight="bold")
    svg.text(x0, 110, "Columns are counted from 1; the values are taken as text, blanks removed.",
             size=10, fill="#555")
    return svg


def main():
    if shutil.which("rsvg-convert") is None:
        raise SystemExit("rsvg-convert is missing: apt-get install librsvg2-bin")
    process_form().save("form-process")
    config_form().save("form-config")
    adjust_form().save("form-adjust")
    overview().save("overview")
    feature_line().save("feature-line")
    shutil.copyfile(os.path.join(HERE, "..", "..", "..", "packaging", "icons", "quelt-64.png"),
                    os.path.join(HERE, "quelt-64.png"))


if __name__ == "__main__":
    main()
