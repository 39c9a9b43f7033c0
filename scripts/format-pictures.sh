#!/usr/bin/env bash
# Takes the pictures of the result formats in docs/help/images/, shown by the
# help file and the README: a small batch (the examples and one part with its
# flange out of tolerance) written by quelt-extract as CSV, as decimal-comma
# CSV and as a workbook, each opened by LibreOffice headless as a spreadsheet
# reads it (the decimal-comma CSV in German), printed with its grid to PDF
# and cut to the cells with pdftoppm.
#
#   scripts/format-pictures.sh [BUILD=build]
set -euo pipefail
build=${1:-build}
cd "$(dirname "$0")/.."
cmake --build "$build" --target quelt-extract -j"${JOBS:-4}" >/dev/null
tool="$build/cli/quelt-extract"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The config: bore 10 X and flange 20 D with their limits, radius 30 R.
printf '%s\r\n' "Bore, flange and radius of part 4711, with limits" 3 \
  "  10	X	X	X	X	X	X	 " "  20	D	X	X	X	X	 	 " \
  "  30	R	X	 	 	 	 	 " > "$work/pictures.cfg"
cp examples/part1.dat examples/part2.dat examples/part3.dat "$work/"
sed 's/80\.110     80\.000   0\.150  -0\.150   0\.110/80.180     80.000   0.150  -0.150   0.180/' \
  examples/part1.dat > "$work/part4.dat"
for format in csv csv-decimal-comma xlsx; do
  "$tool" --quiet --format "$format" "$work/pictures.cfg" "$work/result.$format" \
    "$work/part1.dat" "$work/part2.dat" "$work/part3.dat" "$work/part4.dat" 2>/dev/null || true
done
mv "$work/result.csv" "$work/result.txt"
mv "$work/result.csv-decimal-comma" "$work/result.csv"

# A LibreOffice profile of its own, in `locale`, with one macro: load a
# file through an import filter, print every sheet with grid and headers on
# a page wide enough for all its columns, store as PDF.
make_profile() {
  local profile=$1 locale=$2
  soffice -env:UserInstallation="file://$profile" --headless --terminate_after_init 2>/dev/null || true
  sed -i "s|</oor:items>|<item oor:path=\"/org.openoffice.Setup/L10N\"><prop oor:name=\"ooSetupSystemLocale\" oor:op=\"fuse\"><value>$locale</value></prop></item></oor:items>|" \
    "$profile/user/registrymodifications.xcu"
  cat > "$profile/user/basic/Standard/Module1.xba" <<'XBA'
<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE script:module PUBLIC "-//OpenOffice.org//DTD OfficeDocument 1.0//EN" "module.dtd">
<script:module xmlns:script="http://openoffice.org/2000/script" script:name="Module1" script:language="StarBasic">
Sub ToPdf(source As String, filter As String, options As String, target As String)
    Dim args(2) As New com.sun.star.beans.PropertyValue
    args(0).Name = &quot;Hidden&quot; : args(0).Value = True
    args(1).Name = &quot;FilterName&quot; : args(1).Value = filter
    args(2).Name = &quot;FilterOptions&quot; : args(2).Value = options
    Dim doc As Object
    doc = StarDesktop.loadComponentFromURL(ConvertToURL(source), &quot;_blank&quot;, 0, args())
    Dim styles As Object
    styles = doc.StyleFamilies.getByName(&quot;PageStyles&quot;)
    Dim i As Integer
    For i = 0 To styles.Count - 1
        styles.getByIndex(i).PrintGrid = True
        styles.getByIndex(i).PrintHeaders = True
        styles.getByIndex(i).IsLandscape = True
        styles.getByIndex(i).Width = 60000
        styles.getByIndex(i).Height = 21000
        styles.getByIndex(i).HeaderIsOn = False
        styles.getByIndex(i).FooterIsOn = False
    Next i
    Dim out(0) As New com.sun.star.beans.PropertyValue
    out(0).Name = &quot;FilterName&quot; : out(0).Value = &quot;calc_pdf_Export&quot;
    doc.storeToURL(ConvertToURL(target), out())
    doc.close(True)
End Sub
</script:module>
XBA
}

to_pdf() {
  local profile=$1 source=$2 filter=$3 options=$4 target=$5
  soffice -env:UserInstallation="file://$profile" --headless \
    "macro:///Standard.Module1.ToPdf(\"$source\",\"$filter\",\"$options\",\"$target\")" 2>/dev/null
}

# Page `page` of the PDF as a PNG, cut to what is printed on it.
to_png() {
  local pdf=$1 page=$2 png=$3 resolution=110
  pdftoppm -r "$resolution" -f "$page" -l "$page" -singlefile "$pdf" "$work/page"
  local box
  box=$(/usr/bin/python3 - "$work/page.ppm" <<'PY'
import sys
import numpy
data = open(sys.argv[1], "rb").read()
# P6, width, height, maxval, then the pixels.
fields, at = [], 0
while len(fields) < 4:
    while data[at:at + 1].isspace():
        at += 1
    end = at
    while not data[end:end + 1].isspace():
        end += 1
    fields.append(data[at:end])
    at = end
width, height = int(fields[1]), int(fields[2])
pixels = numpy.frombuffer(data[at + 1:at + 1 + width * height * 3], numpy.uint8)
ink = (pixels.reshape(height, width, 3) < 250).any(axis=2)
rows, cols = numpy.where(ink.any(axis=1))[0], numpy.where(ink.any(axis=0))[0]
margin = 6
x, y = max(cols[0] - margin, 0), max(rows[0] - margin, 0)
print(x, y, min(cols[-1] + margin, width - 1) - x + 1, min(rows[-1] + margin, height - 1) - y + 1)
PY
)
  read -r x y w h <<<"$box"
  pdftoppm -png -r "$resolution" -f "$page" -l "$page" -singlefile -x "$x" -y "$y" -W "$w" -H "$h" \
    "$pdf" "${png%.png}"
}

english="$work/profile-en"
german="$work/profile-de"
make_profile "$english" en-US
make_profile "$german" de-DE
csv_filter="Text - txt - csv (StarCalc)"
to_pdf "$english" "$work/result.txt" "$csv_filter" "44,34,76,1,,1033" "$work/csv.pdf"
to_pdf "$german" "$work/result.csv" "$csv_filter" "59,34,76,1,,1031" "$work/csv-decimal-comma.pdf"
to_pdf "$english" "$work/result.xlsx" "Calc MS Excel 2007 XML" "" "$work/xlsx.pdf"
to_png "$work/csv.pdf" 1 docs/help/images/format-csv.png
to_png "$work/csv-decimal-comma.pdf" 1 docs/help/images/format-csv-decimal-comma.png
to_png "$work/xlsx.pdf" 1 docs/help/images/format-xlsx.png
to_png "$work/xlsx.pdf" 2 docs/help/images/format-xlsx-summary.png
echo "format-pictures: docs/help/images/format-csv.png, docs/help/images/format-csv-decimal-comma.png, docs/help/images/format-xlsx.png, docs/help/images/format-xlsx-summary.png"
