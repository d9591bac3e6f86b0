"""Tables exchanged between velkor-dbf and Debian's python3-dbf and
python3-dbfread (which Debian installs for /usr/bin/python3). Neither peer
is told a code page: the language byte of each table tells them, and
velkor-dbf too.

1. tables that velkor-dbf writes (every field type, memo texts of 0, 510,
   511 and 70,000 bytes, Hungarian letters in code pages 852 and 1250,
   deleted records) read back value for value by both peers;
2. tables that python3-dbf writes (dBase III with memo, code pages 852 and
   1250, ending with 0x1A) read value for value by velkor-dbf (memo texts
   whole), appended to by it, and read again by both peers;
3. whole-table copies across: velkor-dbf's pack and sort into another file
   of python3-dbf's table, its append-from of python3-dbf's table into its
   own and of its own into python3-dbf's, and append-from of the lines its
   text export wrote, all read back value for value (memo texts whole) by
   both peers.

    interop.py VELKOR_DBF WORK_FOLDER
"""
import datetime
import os
import shutil
import sys

import dbf
import dbfread

from tool_runs import Tool

TOOL, WORK = sys.argv[1], sys.argv[2]
tool = Tool(TOOL)
dumped = tool.dumped


def check(what, got, wanted):
    if got != wanted:
        sys.exit("%s: got %r, wanted %r" % (what, got, wanted))


# The rows both sides agree on: name, quantity, date, logical, memo text.
ROWS = [
    ("Árvíztűrő Őrző", 3.14, datetime.date(2024, 2, 29), True, ""),
    ("Ünnepi ütő", -12.5, None, False, "x" * 510),
    ("törölt sor", 0.0, datetime.date(1999, 12, 31), True, "ő" * 511),
    ("Zoé", 1234567.89, datetime.date(2000, 1, 1), None, "hosszú szöveg " * 5000),
]
DELETED = {3}


def write_with_velkor(path, code_page_options):
    tool("create", "--force", path, "NAME:C:20", "QTY:N:10:2", "BORN:D", "OK:L", "NOTE:M", *code_page_options)
    for name, qty, born, ok, note in ROWS:
        values = ["NAME=" + name, "QTY=%.2f" % qty, "NOTE=" + note[:70000]]
        if born:
            values.append("BORN=" + born.isoformat())
        if ok is not None:
            values.append("OK=" + ("T" if ok else "F"))
        tool("append", path, *values, *code_page_options)
    # A written empty text: a block of its own holding only the end marks.
    tool("update", path, "1", "NOTE=placeholder", *code_page_options)
    tool("update", path, "1", "NOTE=", *code_page_options)
    for k in DELETED:
        tool("delete", path, str(k), *code_page_options)


def read_with_dbf(path):
    table = dbf.Table(path)
    table.open()
    rows = []
    for record in table:
        name, qty, born, ok, note = (record[i] for i in range(5))
        rows.append(((name or "").rstrip(), qty, born, ok, note or "", dbf.is_deleted(record)))
    table.close()
    return rows


def read_with_dbfread(path):
    table = dbfread.DBF(path, load=True)
    live = [(r["NAME"], r["QTY"], r["BORN"], r["OK"], r["NOTE"] or "", False) for r in table.records]
    deleted = [(r["NAME"], r["QTY"], r["BORN"], r["OK"], r["NOTE"] or "", True) for r in table.deleted]
    return live, deleted


def expected(rows, deleted):
    return [(n, q, b, o, t, k in deleted) for k, (n, q, b, o, t) in enumerate(rows, 1)]


def velkor_tables():
    for code_page, options in (("cp852", []), ("cp1250", ["--ansi"])):
        path = os.path.join(WORK, "velkor-%s.dbf" % code_page)
        write_with_velkor(path, options)
        wanted = expected(ROWS, DELETED)
        check("python3-dbf reading " + code_page, read_with_dbf(path), wanted)
        live, deleted = read_with_dbfread(path)
        check("python3-dbfread reading " + code_page, live + deleted,
              [r for r in wanted if not r[5]] + [r for r in wanted if r[5]])


def velkor_read(path, *options):
    """The rows of velkor-dbf's dump, as the peers give them."""
    got = []
    for number, deleted, (name, qty, born, ok, note) in dumped(path, *options):
        got.append((name.rstrip(), float(qty) if qty.strip() else None,
                    datetime.datetime.strptime(born, "%Y%m%d").date() if born.strip() else None,
                    {"T": True, "F": False}.get(ok), note, deleted))
    return got


def peer_table():
    for code_page in ("cp852", "cp1250"):
        path = os.path.join(WORK, "peer-%s.dbf" % code_page)
        table = dbf.Table(path, "name C(20); qty N(10,2); born D; ok L; note M", dbf_type="db3",
                          codepage=code_page)
        table.open(dbf.READ_WRITE)
        for name, qty, born, ok, note in ROWS:
            table.append((name, qty, born, ok, note))
        dbf.delete(table[2])
        table.close()
        check("python3-dbf ends its table with 0x1A", open(path, "rb").read()[-1:], b"\x1a")
        check("python3-dbf names the memo file", os.path.exists(path[:-3] + "dbt"), True)

        # velkor-dbf reads what python3-dbf wrote, in the code page its
        # language byte names, whatever --ansi says.
        for options in ([], ["--ansi"]):
            check("velkor-dbf reading python3-dbf's %s table %s" % (code_page, options),
                  velkor_read(path, *options), expected(ROWS, DELETED))

        # velkor-dbf appends; both peers read the old records and the new one.
        added = ("Új sor", 7.5, datetime.date(2025, 1, 31), False, "Új szöveg ő ű")
        number = tool("append", path, "NAME=" + added[0], "QTY=7.5", "BORN=2025-01-31", "OK=F", "NOTE=" + added[4])
        check("the appended record's number", number, "%d\n" % (len(ROWS) + 1))
        check("the end-of-file byte after the appended record", open(path, "rb").read()[-1:], b"\x1a")
        both_peers("%s after velkor-dbf appended" % code_page, path, expected(ROWS + [added], DELETED))


def both_peers(what, path, wanted):
    """Both peers read the table at path as the rows wanted (deleted last)."""
    check("python3-dbf reading " + what, read_with_dbf(path), wanted)
    live, deleted = read_with_dbfread(path)
    check("python3-dbfread reading " + what, live + deleted,
          [r for r in wanted if not r[5]] + [r for r in wanted if r[5]])


def peer_written(name, rows, deleted=()):
    path = os.path.join(WORK, name)
    table = dbf.Table(path, "name C(20); qty N(10,2); born D; ok L; note M", dbf_type="db3", codepage="cp852")
    table.open(dbf.READ_WRITE)
    for row in rows:
        table.append(row)
    for k in deleted:
        dbf.delete(table[k - 1])
    table.close()
    return path


def renamed(copy, name):
    """A copy under a name of its own, as the caller who keeps it renames it:
    the table and its memo file."""
    path = os.path.join(WORK, name)
    os.replace(copy, path)
    os.replace(copy[:-1] + "T", path[:-3] + "dbt")
    return path


def whole_table_copies():
    # pack of python3-dbf's table: its live records as they are (a logical
    # value that is none stays none), memo texts whole, and the copy's
    # header bytes 12-31 (python3-dbf's language byte among them) the
    # table's.
    source = peer_written("packed-source.dbf", ROWS, DELETED)
    copy = tool("pack", source).rstrip("\n")
    check("the packed copy's name", copy, source + "5")
    check("the packed copy's header bytes 12-31", open(copy, "rb").read()[12:32], open(source, "rb").read()[12:32])
    live = [r for k, r in enumerate(ROWS, 1) if k not in DELETED]
    both_peers("velkor-dbf's pack of python3-dbf's table", renamed(copy, "packed.dbf"), expected(live, ()))

    # sort into another file: it gets memo texts of its own.
    tool("sort", source, "QTY", os.path.join(WORK, "sorted.dbf"))
    by_quantity = sorted(enumerate(ROWS, 1), key=lambda row: row[1][1])
    both_peers("velkor-dbf's sort of python3-dbf's table", os.path.join(WORK, "sorted.dbf"),
               [(n, q, b, o, t, k in DELETED) for k, (n, q, b, o, t) in by_quantity])

    # append-from python3-dbf's table into one of velkor-dbf's, and back.
    ours = os.path.join(WORK, "ours.dbf")
    write_with_velkor(ours, [])
    tool("append-from", ours, peer_written("theirs.dbf", ROWS[:2]))
    both_peers("velkor-dbf's table after append-from python3-dbf's", ours, expected(ROWS + ROWS[:2], DELETED))
    theirs = peer_written("theirs-too.dbf", ROWS[3:])
    tool("append-from", theirs, ours)
    # The deleted record comes along, live: SET_DELETED is off.
    both_peers("python3-dbf's table after append-from velkor-dbf's", theirs, expected(ROWS[3:] + ROWS + ROWS[:2], ()))

    # The lines of the text export append back as the same records; a line
    # holds no memo text.
    lines = os.path.join(WORK, "ours.txt")
    tool("text", ours, lines)
    again = tool("copy-structure", ours).rstrip("\n")
    tool("append-from", again, lines)
    no_memo = [(n, q, b, o, "") for n, q, b, o, t in ROWS + ROWS[:2]]
    both_peers("velkor-dbf's table appended from its text export", renamed(again, "again.dbf"),
               expected(no_memo, ()))


shutil.rmtree(WORK, ignore_errors=True)
os.makedirs(WORK)
velkor_tables()
peer_table()
whole_table_copies()
print("interoperability with python3-dbf and python3-dbfread: all values agree")
