"""Eight velkor-dbf processes at once, each updating the memo text (and the
name) of a record of its own 150 times with --wait 60: every update is done
(a lock that another process holds for a moment is waited for, never
reported as a failure), and the table ends with each record's last text,
its name beside it.

    many_writers.py VELKOR_DBF WORK_FOLDER
"""
import os
import shutil
import subprocess
import sys
import threading

from tool_runs import Tool, unescape

TOOL, WORK = sys.argv[1], sys.argv[2]
tool = Tool(TOOL)
PROCESSES, UPDATES = 8, 150


def text(record, n):
    # Lengths around a block: most texts take fresh blocks (the memo
    # header's lock is held longest then), some go in place.
    return ("%d/%d " % (record, n)) * (40 + (n * 37) % 120)


def writer(path, record, failures):
    for n in range(1, UPDATES + 1):
        done = subprocess.run([TOOL, "update", "--wait", "60", path, str(record), "NAME=w%d.%d" % (record, n),
                               "NOTE=" + text(record, n)], capture_output=True)
        if done.returncode != 0:
            failures.append("record %d, update %d: %s" % (record, n, done.stderr.decode(errors="replace")))


shutil.rmtree(WORK, ignore_errors=True)
os.makedirs(WORK)
path = os.path.join(WORK, "many.dbf")
tool("create", path, "NAME:C:10", "NOTE:M")
for record in range(1, PROCESSES + 1):
    tool("append", path, "NAME=r%d" % record)
failures = []
threads = [threading.Thread(target=writer, args=(path, record, failures)) for record in range(1, PROCESSES + 1)]
for t in threads:
    t.start()
for t in threads:
    t.join()
if failures:
    sys.exit("%d of %d updates failed; the first: %s" % (len(failures), PROCESSES * UPDATES, failures[0]))
for number, deleted, (name, note) in tool.dumped(path):
    if (name.rstrip(), note) != ("w%d.%d" % (number, UPDATES), text(number, UPDATES)):
        sys.exit("record %d holds %r, %r" % (number, name, unescape(note)[:80]))
print("%d updates by %d processes at once: all done, none lost" % (PROCESSES * UPDATES, PROCESSES))
