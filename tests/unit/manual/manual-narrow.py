#!/usr/bin/python3
"""Reads each page of the manual at a phone's width, 390 CSS pixels, in
headless Chromium: nothing may reach past the right edge (no sideways
scrolling), and no table cell of four characters or more may be left less
than four characters' width (a narrow column would break a word a character
or two a line).

Usage: manual-narrow.py CHROMIUM PAGE...
"""
import json
import os
import re
import subprocess
import sys
import tempfile

WIDTH = 390


def measure(chromium, page):
    here = os.path.dirname(os.path.abspath(__file__))
    checker = "file://" + os.path.join(here, "manual-narrow.html")
    with tempfile.TemporaryDirectory() as profile:
        out = subprocess.run(
            [chromium, "--headless", "--no-sandbox", "--disable-gpu",
             "--allow-file-access-from-files", f"--user-data-dir={profile}",
             "--virtual-time-budget=10000", "--dump-dom",
             f"{checker}?{WIDTH}&file://{os.path.abspath(page)}"],
            capture_output=True, text=True, timeout=120).stdout
    m = re.search(r'<pre id="out">(.*?)</pre>', out, re.S)
    if not m or m.group(1) == "waiting":
        return None
    return json.loads(m.group(1).replace("&amp;", "&").replace("&lt;", "<").replace("&gt;", ">"))


def main():
    chromium, pages = sys.argv[1], sys.argv[2:]
    failures = 0
    for page in pages:
        r = measure(chromium, page)
        if r is None:
            print(f"FAIL {page}: the page was not measured")
            failures += 1
            continue
        faults = []
        if r["scrollWidth"] > WIDTH:
            faults.append(f"{r['scrollWidth']} px wide")
        faults += [f"reaches past the edge: {w}" for w in r["wide"]]
        faults += [f"narrow cell: {s}" for s in r["squeezed"]]
        for f in faults:
            print(f"FAIL {page}: {f}")
        failures += bool(faults)
    if failures:
        sys.exit(1)
    print(f"{len(pages)} pages read at {WIDTH} px")


main()
