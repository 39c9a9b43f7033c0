"""The README's pandas lines, run as they stand on the result files that
quelt-extract writes of examples/: every value column is read as numbers,
the single blank of a missing value and the empty cell of a blank field as
missing, the error row left out, and the decimal-comma CSV read alike.
Usage: check_readme_pandas.py README QUELT_EXTRACT EXAMPLES_DIR
"""
import os
import re
import subprocess
import sys
import tempfile

import pandas as pd

readme, extract, examples = sys.argv[1:4]


def fail(text):
    print("FAIL: " + text, file=sys.stderr)
    sys.exit(1)


with open(readme, encoding="utf-8") as f:
    blocks = re.findall(r"```python\n(.*?)```", f.read(), re.S)
blocks = [b for b in blocks if "pd.read_csv" in b]
if len(blocks) != 2:
    fail("README.md shows %d pandas blocks, not the two of the result formats" % len(blocks))

with tempfile.TemporaryDirectory() as work:
    os.chdir(work)
    for name, args in (("result.txt", []), ("result.csv", ["--format", "csv-decimal-comma"])):
        run = subprocess.run([extract, "--quiet", *args, os.path.join(examples, "example.cfg"), name,
                              os.path.join(examples, "part*.dat")], capture_output=True)
        if run.returncode != 4:  # part3.dat has no header line
            fail("quelt-extract ended with %d: %s" % (run.returncode, run.stderr.decode()))
    for block, error_rows in zip(blocks, (0, 1)):
        space = {"pd": pd}  # the second block goes on from the first one's import
        exec(block, space)
        rows = space["rows"]
        if rows.columns[0] != "File Name":
            fail("the first column is %r, not 'File Name'" % rows.columns[0])
        values = rows[~rows["File Name"].str.startswith("Error in processing header for ")]
        if len(rows) - len(values) != error_rows or len(values) != 2:
            fail("the block read %d rows, %d of them error rows:\n%s" % (len(rows), len(rows) - len(values), block))
        for column in rows.columns[1:]:
            if rows[column].dtype != "float64":
                fail("%s is read as %s, not as numbers:\n%s" % (column, rows[column].dtype, block))
        part2 = values.set_index("File Name").loc["part2.dat"]
        # 30/R is not in part2.dat (a single blank or an empty cell); the DEV
        # field of 10/X is blank (an empty cell); both are missing.
        if not (pd.isna(part2["ADR:30 SY:R ACT"]) and pd.isna(part2["ADR:10 SY:X DEV"])):
            fail("the missing values of part2.dat are not read as missing:\n%s" % block)
        if part2["ADR:10 SY:X ACT"] != 24.991:
            fail("ADR:10 SY:X ACT of part2.dat is read as %r" % part2["ADR:10 SY:X ACT"])
print("README pandas ok")
