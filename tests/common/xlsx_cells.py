#!/usr/bin/env python3
# Prints the cells of an .xlsx file's first sheet, one a line, as
# "<row>\t<column>\t<kind>\t<value>" (row and column from 1; kind: text,
# number or date, a date being a number shown with a date format), read with
# the standard library only, the way a spreadsheet program reads them.
# With --cols first, prints the sheet's column widths instead, one <col> a
# line: "<min>\t<max>\t<width>", the width in characters as a spreadsheet
# program shows it (the file's width holds 5 pixels of padding, at 7 pixels
# a character).
import re
import sys
import zipfile
import xml.etree.ElementTree as ET

NS = {"m": "http://schemas.openxmlformats.org/spreadsheetml/2006/main"}


def column_number(ref):
    n = 0
    for ch in re.match(r"[A-Z]+", ref).group(0):
        n = n * 26 + ord(ch) - 64
    return n


def date_styles(z):
    styles = ET.fromstring(z.read("xl/styles.xml"))
    custom = {int(f.get("numFmtId")): f.get("formatCode")
              for f in styles.iterfind("m:numFmts/m:numFmt", NS)}
    dates = set()
    for i, xf in enumerate(styles.iterfind("m:cellXfs/m:xf", NS)):
        fmt_id = int(xf.get("numFmtId", "0"))
        code = custom.get(fmt_id, "")
        if 14 <= fmt_id <= 22 or ("y" in code and "d" in code):
            dates.add(i)
    return dates


def shared_strings(z):
    if "xl/sharedStrings.xml" not in z.namelist():
        return []
    root = ET.fromstring(z.read("xl/sharedStrings.xml"))
    return ["".join(t.text or "" for t in si.iterfind(".//m:t", NS))
            for si in root.iterfind("m:si", NS)]


def cols(path):
    with zipfile.ZipFile(path) as z:
        sheet = ET.fromstring(z.read("xl/worksheets/sheet1.xml"))
    for c in sheet.iterfind("m:cols/m:col", NS):
        shown = round((float(c.get("width")) * 7 - 5) / 7, 2)
        print(f"{c.get('min')}\t{c.get('max')}\t{shown:g}")


def main(path):
    with zipfile.ZipFile(path) as z:
        dates = date_styles(z)
        strings = shared_strings(z)
        sheet = ET.fromstring(z.read("xl/worksheets/sheet1.xml"))
    out = []
    for row in sheet.iterfind("m:sheetData/m:row", NS):
        for c in row.iterfind("m:c", NS):
            r = int(row.get("r"))
            col = column_number(c.get("r"))
            t = c.get("t")
            if t == "inlineStr":
                value = "".join(x.text or "" for x in c.iterfind(".//m:t", NS))
                kind = "text"
            elif t == "s":
                value = strings[int(c.find("m:v", NS).text)]
                kind = "text"
            else:
                value = c.find("m:v", NS).text
                kind = "date" if int(c.get("s", "0")) in dates else "number"
            value = value.replace("\\", "\\\\").replace("\n", "\\n")
            out.append(f"{r}\t{col}\t{kind}\t{value}")
    sys.stdout.write("\n".join(out) + ("\n" if out else ""))


if __name__ == "__main__":
    if sys.argv[1] == "--cols":
        cols(sys.argv[2])
    else:
        main(sys.argv[1])
