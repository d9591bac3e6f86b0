"""Tables exchanged between velkor-dbf and the programs that people open
dBase files in, value for value, both ways: LibreOffice headless through
its dBase driver (Debian's libreoffice-calc-nogui and
libreoffice-base-drivers), which goes by the code page it is told and not
by the language byte, and GDAL's ogr2ogr (Debian's gdal-bin), told no code
page at all.

1. tables that velkor-dbf writes, in code pages 852 and 1250, with memo
   texts and a deleted record: LibreOffice and GDAL show their live records
   (LibreOffice the memo texts too);
2. a table that LibreOffice writes, in either code page, after velkor-dbf's
   append, update, delete, sort and pack: LibreOffice reads it (and the
   copy) back;
3. a shapefile table that GDAL writes (code page 1250 in its .cpg, null
   numbers and dates, 0x1A at its end) after velkor-dbf's append, update,
   sort and pack: GDAL reads it (and the copy) back, nulls and all.

Each LibreOffice start takes a while: the conversions of one code page go
in one call.

    clients.py VELKOR_DBF WORK_FOLDER
"""
import csv
import datetime
import os
import shutil
import subprocess
import sys

from tool_runs import Tool

TOOL, WORK = sys.argv[1], sys.argv[2]
tool = Tool(TOOL)

# LibreOffice's dBase filter options: 25 is code page 852, 33 is 1250.
LIBREOFFICE_CODE_PAGES = {"852": "25", "1250": "33"}
# CSV out of LibreOffice: comma, double quote, UTF-8, values as stored (a
# date with its four-digit year).
CSV_OUT = "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false"
# CSV into LibreOffice: comma, double quote, UTF-8, the first line the
# names, the columns text, number, date (Y-M-D), number, and English numbers.
CSV_IN = "CSV:44,34,76,1,1/2/2/1/3/5/4/1,1033"

ROWS = [
    ("Árvíztűrő Őrző", 3.14, datetime.date(2024, 2, 29), True, "első sor\nmásodik <sor> & társa"),
    ("Ünnepi ütő", -12.5, None, False, ""),
    ("törölt sor", 0.0, datetime.date(1999, 12, 31), True, "ő" * 600),
    ("Zoé", 1234567.89, datetime.date(2000, 1, 1), None, "hosszú szöveg " * 100),
]
DELETED = {3}


def check(what, got, wanted):
    if got != wanted:
        sys.exit("%s: got %r, wanted %r" % (what, got, wanted))


def run(command, what):
    done = subprocess.run(command, capture_output=True, timeout=240)
    if done.returncode != 0:
        sys.exit("%s failed (%d): %s" % (what, done.returncode, done.stderr.decode(errors="replace")[-2000:]))


def soffice(*arguments):
    profile = "file://" + os.path.join(WORK, "libreoffice-profile")
    run(["soffice", "--headless", "--norestore", "-env:UserInstallation=" + profile, *arguments], "LibreOffice")


def libreoffice_read(paths, code_page):
    """The records LibreOffice shows of each table (all in one code page):
    (name, quantity, date, logical value, text of the fifth field)."""
    out = os.path.join(WORK, "libreoffice-csv")
    shutil.rmtree(out, ignore_errors=True)
    soffice("--convert-to", CSV_OUT, "--infilter=dBase:" + LIBREOFFICE_CODE_PAGES[code_page], "--outdir", out,
            *paths)
    tables = {}
    for path in paths:
        name = os.path.splitext(os.path.basename(path))[0] + ".csv"
        with open(os.path.join(out, name), encoding="utf-8", newline="") as f:
            lines = list(csv.reader(f))[1:]
        tables[path] = [(n, float(q) if q else None,
                         datetime.datetime.strptime(b, "%m/%d/%Y").date() if b else None,
                         {"TRUE": True, "FALSE": False}.get(o), rest[0] if rest else "")
                        for n, q, b, o, *rest in lines]
    return tables


def gdal_read(path):
    """The records GDAL shows of the table (no code page told): each field's
    text as ogr2ogr writes it to CSV."""
    out = os.path.join(WORK, "gdal.csv")
    if os.path.exists(out):
        os.remove(out)
    run(["ogr2ogr", "-f", "CSV", out, path], "ogr2ogr " + path)
    with open(out, encoding="utf-8", newline="") as f:
        return list(csv.reader(f))[1:]


def velkor_table(path, options):
    tool("create", "--force", path, "NAME:C:20", "QTY:N:10:2", "BORN:D", "OK:L", "NOTE:M", *options)
    for name, qty, born, ok, note in ROWS:
        values = ["NAME=" + name, "QTY=%.2f" % qty, "NOTE=" + note]
        if born:
            values.append("BORN=" + born.isoformat())
        if ok is not None:
            values.append("OK=" + ("T" if ok else "F"))
        tool("append", path, *values, *options)
    for k in DELETED:
        tool("delete", path, str(k), *options)


def tables_velkor_writes():
    live = [row for k, row in enumerate(ROWS, 1) if k not in DELETED]
    for code_page, options in (("852", []), ("1250", ["--ansi"])):
        path = os.path.join(WORK, "velkor-%s.dbf" % code_page)
        velkor_table(path, options)
        check("LibreOffice reading velkor-dbf's %s table" % code_page,
              libreoffice_read([path], code_page)[path], live)
        shown = [row[:4] for row in gdal_read(path)]
        check("GDAL reading velkor-dbf's %s table" % code_page, [r[0] for r in shown], [r[0] for r in live])
        check("GDAL's numbers, dates and logical values of the %s table" % code_page,
              [(float(q) if q else None, b, o) for n, q, b, o in shown],
              [(q, b.strftime("%Y/%m/%d") if b else "", {True: "T", False: "F"}.get(o, ""))
               for n, q, b, o, t in live])


def tables_libreoffice_writes():
    source = os.path.join(WORK, "libreoffice.csv")
    with open(source, "w", encoding="utf-8", newline="") as f:
        out = csv.writer(f)
        out.writerow(["NAME", "QTY", "BORN", "OK"])
        for name, qty, born, ok, note in ROWS:
            out.writerow([name, qty, born.isoformat() if born else "", {True: "TRUE", False: "FALSE"}.get(ok, "")])
    paths = {}
    for code_page, number in LIBREOFFICE_CODE_PAGES.items():
        folder = os.path.join(WORK, "libreoffice-" + code_page)
        shutil.rmtree(folder, ignore_errors=True)
        soffice("--infilter=" + CSV_IN, "--convert-to", "dbf:dBase:" + number, "--outdir", folder, source)
        paths[code_page] = os.path.join(folder, "libreoffice.dbf")
        check("LibreOffice ends its table with 0x1A", open(paths[code_page], "rb").read()[-1:], b"\x1a")

    for code_page, path in paths.items():
        # LibreOffice writes no language byte: the code page is velkor-dbf's
        # to be told.
        options = ["--ansi"] if code_page == "1250" else []
        as_written = libreoffice_read([path], code_page)[path]
        tool("append", path, "NAME=Új sor ű", "QTY=7.5", "BORN=2025-01-31", "OK=T", *options)
        check("the end-of-file byte after velkor-dbf's append", open(path, "rb").read()[-1:], b"\x1a")
        tool("update", path, "2", "NAME=Őszi", "QTY=-3", *options)
        tool("delete", path, "1", *options)
        tool("sort", "--plain", path, "NAME", *options)
        copy = tool("pack", path, *options).rstrip("\n")
        packed = os.path.join(os.path.dirname(path), "packed.dbf")
        os.replace(copy, packed)
        # What LibreOffice showed, changed as velkor-dbf changed it.
        wanted = [("Új sor ű", 7.5, datetime.date(2025, 1, 31), True, "")]
        wanted += [("Őszi", -3.0) + row[2:] if k == 2 else row for k, row in enumerate(as_written, 1) if k != 1]
        wanted.sort(key=lambda row: row[0].encode("cp" + code_page))
        got = libreoffice_read([path, packed], code_page)
        check("LibreOffice reading its %s table after velkor-dbf" % code_page, got[path], wanted)
        check("LibreOffice reading velkor-dbf's pack of its %s table" % code_page, got[packed], wanted)


def shapefile_gdal_writes():
    source = os.path.join(WORK, "gdal-source.csv")
    with open(source, "w", encoding="utf-8", newline="") as f:
        out = csv.writer(f)
        out.writerow(["NAME", "QTY", "BORN", "FLAG"])
        for name, qty, born, ok, note in ROWS:
            out.writerow([name, qty if qty else "", born.strftime("%Y/%m/%d") if born else "",
                          {True: 1, False: 0}.get(ok, "")])
    with open(source[:-3] + "csvt", "w") as f:
        f.write('"String(20)","Real(10.2)","Date","Integer(1)"\n')
    folder = os.path.join(WORK, "shapes")
    shutil.rmtree(folder, ignore_errors=True)
    run(["ogr2ogr", "-f", "ESRI Shapefile", "-lco", "ENCODING=CP1250", folder, source], "ogr2ogr")
    path = os.path.join(folder, "gdal-source.dbf")
    check("GDAL writes null numbers as asterisks", b"**********" in open(path, "rb").read(), True)
    before = gdal_read(path)

    tool("--ansi", "append", path, "NAME=Új sor ű", "QTY=7.5", "BORN=2025-01-31", "FLAG=1")
    check("the end-of-file byte after velkor-dbf's append", open(path, "rb").read()[-1:], b"\x1a")
    tool("--ansi", "update", path, "1", "NAME=Őszi")
    tool("--ansi", "sort", path, "QTY")
    copy = tool("--ansi", "pack", path).rstrip("\n")
    packed = os.path.join(folder, "packed.dbf")
    os.replace(copy, packed)
    shutil.copy(path[:-3] + "cpg", packed[:-3] + "cpg")

    wanted = [["Őszi"] + before[0][1:]] + before[1:] + [["Új sor ű", "7.50", "2025/01/31", "1"]]
    # By quantity, the nulls first, equal ones as they were.
    wanted.sort(key=lambda row: float(row[1]) if row[1] else float("-inf"))
    check("GDAL reading its table after velkor-dbf", gdal_read(path), wanted)
    check("GDAL reading velkor-dbf's pack of its table", gdal_read(packed), wanted)


shutil.rmtree(WORK, ignore_errors=True)
os.makedirs(WORK)
tables_velkor_writes()
tables_libreoffice_writes()
shapefile_gdal_writes()
print("LibreOffice and GDAL: every value agrees, both ways")
