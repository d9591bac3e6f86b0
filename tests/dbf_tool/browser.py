"""HTML pages of velkor-dbf opened in a real browser: Debian's chromium,
headless, prints the document it built from each page, and what it shows
must be what the table holds.

For a DOS (code page 852) table and a Windows-1250 one, holding accented
letters, characters that ISO-8859-2 lacks or keeps elsewhere (Š ž € „ ”),
markup characters and a blank field, with a deleted record: the title and
the caption (the page's path) show as the text given, with no element made
of their markup; the headings are the field names; the rows are the live
records, each cell the field's text at its full width, a blank one a
non-breaking space, a memo field's cell its whole text with its line
breaks.

    browser.py VELKOR_DBF WORK_FOLDER
"""
import html.parser
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile

from tool_runs import Tool

TOOL, WORK = sys.argv[1], sys.argv[2]
tool = Tool(TOOL)

TITLE = '</TITLE><script>document.title="x"</script> & "Ügyfelek"'
TABLES = [
    ("dos", [], ["Árvíztűrő tükörfúrógép", "Őrző & <Ű>", 'Šárka "ž"', "", "törölt"]),
    ("ansi", ["--ansi"], ["„Ő” – €100", "a<b>c</b>", "  ", "Ž&amp;š", "törölt"]),
]
# Memo texts, one per record: lines of every ending, markup, a long one.
NOTES = ["első sor\r\nmásodik <sor> & társa\nharmadik\rnegyedik", "", "ő" * 64500, "x", "törölt"]


class Page(html.parser.HTMLParser):
    """The texts of the title, the caption, the heading and data cells, and
    every element's name."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.title, self.caption, self.headings, self.rows, self.elements = "", "", [], [], []
        self._into = None

    def handle_starttag(self, tag, attrs):
        self.elements.append(tag)
        if tag == "tr":
            self.rows.append([])
        elif tag == "br" and self._into == "td":
            self.rows[-1][-1] += "\n"
        elif tag in ("title", "caption", "th", "td"):
            self._into = tag
            if tag == "th":
                self.headings.append("")
            elif tag == "td":
                self.rows[-1].append("")

    def handle_endtag(self, tag):
        if tag == self._into:
            self._into = None

    def handle_data(self, data):
        if self._into == "title":
            self.title += data
        elif self._into == "caption":
            self.caption += data
        elif self._into == "th":
            self.headings[-1] += data
        elif self._into == "td":
            self.rows[-1][-1] += data


def chromium():
    for name in ("chromium", "chromium-browser"):
        found = shutil.which(name)
        if found:
            return found
    sys.exit("no chromium on the PATH")


def shown(page_path):
    """The document that the browser built from the page."""
    with tempfile.TemporaryDirectory() as profile:
        command = [chromium(), "--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
                   "--disable-component-update", "--disable-sync", "--user-data-dir=" + profile]
        if os.geteuid() == 0:
            command.append("--no-sandbox")  # its sandbox refuses to run as root
        command += ["--dump-dom", pathlib.Path(page_path).as_uri()]
        done = subprocess.run(command, capture_output=True, timeout=120)
    if done.returncode != 0 or not done.stdout:
        sys.exit("chromium failed (%d): %s" % (done.returncode, done.stderr.decode(errors="replace")[-2000:]))
    page = Page()
    page.feed(done.stdout.decode("utf-8"))
    return page


def check(what, got, wanted):
    if got != wanted:
        sys.exit("%s: the browser shows %r, the table holds %r" % (what, got, wanted))


def main():
    shutil.rmtree(WORK, ignore_errors=True)
    os.makedirs(WORK)
    for name, options, values in TABLES:
        table = os.path.join(WORK, name + ".dbf")
        tool("create", "--force", table, "NEV:C:24", "QTY:N:6:1", "NOTE:M", *options)
        for k, (value, note) in enumerate(zip(values, NOTES), 1):
            note = note if name == "dos" or "ő" not in note else note.replace("ő", "ű")
            tool("append", table, "NEV=" + value, "QTY=%d.5" % k, "NOTE=" + note, *options)
        tool("delete", table, str(len(values)), *options)
        out = os.path.join(WORK, name + " lap & <társ>.html")
        tool("html", table, out, TITLE, *options)
        page = shown(out)

        check(name + ": title", page.title, TITLE)
        check(name + ": caption", page.caption, out)
        check(name + ": no element from the texts", "script" in page.elements, False)
        check(name + ": headings", page.headings, ["NEV", "QTY", "NOTE"])
        wanted = [[cell if cell.strip(" ") else "\u00a0" for cell in fields]
                  for number, deleted, fields in tool.dumped(table, "--no-deleted", *options)]
        for row in wanted:
            row[2] = row[2].replace("\r\n", "\n").replace("\r", "\n")
        check(name + ": a memo text whole", len(wanted[2][2]), 64500)
        check(name + ": rows", [row for row in page.rows if row], wanted)
        check(name + ": records", len(wanted), len(values) - 1)
    print("HTML pages in chromium: every title, caption, heading and cell as stored")


main()
