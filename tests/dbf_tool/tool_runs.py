"""velkor-dbf run from the Python tests: a command that must succeed, and
the records that dump prints."""
import subprocess
import sys


class Tool:
    def __init__(self, path):
        self.path = path

    def __call__(self, *args):
        done = subprocess.run([self.path, *args], capture_output=True)
        if done.returncode != 0:
            sys.exit("velkor-dbf %s failed (%d): %s" % (" ".join(args)[:200], done.returncode, done.stderr.decode()))
        return done.stdout.decode("utf-8")

    def dumped(self, path, *options):
        """The records velkor-dbf prints: (number, deleted, [field texts])."""
        rows = []
        for line in self("dump", path, *options).split("\n")[:-1]:
            cells = line.split("\t")
            rows.append((int(cells[0]), cells[1] == "*", [unescape(c) for c in cells[2:]]))
        return rows


def unescape(text):
    out, i = [], 0
    while i < len(text):
        if text[i] == "\\" and i + 1 < len(text):
            out.append({"\\": "\\", "t": "\t", "r": "\r", "n": "\n"}[text[i + 1]])
            i += 2
        else:
            out.append(text[i])
            i += 1
    return "".join(out)
