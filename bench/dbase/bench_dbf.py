"""python3-dbf's side of bench_dbase: the same operations on a table of the
same shape, timed from inside (the interpreter's start left out).

    bench_dbf.py append|read|update TABLE RECORDS

Prints the seconds the operation took.
"""
import datetime
import random
import sys
import time

import dbf

FIELDS = ("name C(20); city C(15); street C(25); qty N(8,0); price N(12,2); rate N(6,3); "
          "born D; paid D; ok L; code C(6)")


def row(i):
    return ("Name %d" % i, "Budapest", "Fő utca %d" % i, i, i * 1.25, 0.5,
            datetime.date(2000, 1, 1), datetime.date(2024, 3, 15), i % 2 == 0, "C%05d" % i)


def main():
    operation, path, records = sys.argv[1], sys.argv[2], int(sys.argv[3])
    if operation == "append":
        table = dbf.Table(path, FIELDS, dbf_type="db3", codepage="cp852")
        table.open(dbf.READ_WRITE)
        start = time.perf_counter()
        for i in range(records):
            table.append(row(i))
        elapsed = time.perf_counter() - start
    elif operation == "read":
        table = dbf.Table(path)
        table.open()
        start = time.perf_counter()
        total = 0
        for record in table:
            for i in range(10):
                total += len(str(record[i]))
        elapsed = time.perf_counter() - start
    else:
        table = dbf.Table(path)
        table.open(dbf.READ_WRITE)
        chosen = random.Random(1)
        start = time.perf_counter()
        for _ in range(records):
            dbf.write(table[chosen.randrange(len(table))], qty=42, price=9.99)
        elapsed = time.perf_counter() - start
    table.close()
    print("%.6f" % elapsed)


main()
