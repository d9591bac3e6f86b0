#!/usr/bin/env bash
# The terminal viewer end to end, as a user sees it: velkor runs in a tmux
# pane of a fixed size, keys and mouse clicks are sent to it and the screen
# is read back. Exit 77 (skipped) without tmux.
#
#     run_in_tmux.sh VIEWER DATA_DIR
set -euo pipefail
viewer=$1
data=$2
command -v tmux >/dev/null || { echo "tmux is not installed: skipped"; exit 77; }

work=$(mktemp -d)
# One tmux server per start: a server told to end is not gone at once.
runs=0
socket=$work/tmux.0.sock
tm() { tmux -S "$socket" -f /dev/null "$@"; }
cleanup() {
    local s
    stop_viewer
    for s in "$work"/tmux.*.sock; do
        if [ -S "$s" ]; then tmux -S "$s" kill-server 2>/dev/null || true; fi
    done
    rm -rf "$work"
}
trap cleanup EXIT
cp -r "$data/docs" "$work/docs"

screen() { tm capture-pane -p -t viewer; }
fail() {
    echo "FAIL: $*"
    echo "---- screen ----"
    screen || true
    exit 1
}
# wait_for TEXT: until the screen shows TEXT (5 s at most).
wait_for() {
    for _ in $(seq 100); do
        screen | grep -qF -- "$1" && return 0
        sleep 0.05
    done
    fail "the screen never showed: $1"
}
# wait_gone TEXT: until the screen no longer shows TEXT.
wait_gone() {
    for _ in $(seq 100); do
        screen | grep -qF -- "$1" || return 0
        sleep 0.05
    done
    fail "the screen still shows: $1"
}
# row N: line N of the screen (0 = top).
row() { screen | sed -n "$(($1 + 1))p"; }
expect_row() {
    local n=$1 text=$2
    for _ in $(seq 100); do
        row "$n" | grep -qF -- "$text" && return 0
        sleep 0.05
    done
    fail "row $n does not show: $text (it shows: $(row "$n"))"
}
keys() { tm send-keys -t viewer "$@"; }
# click COLUMN ROW: a left press and release as an xterm reports them.
click() {
    local x y
    x=$(printf '%02x' $(($1 + 33)))
    y=$(printf '%02x' $(($2 + 33)))
    # One write, so that the reports are not torn apart under load.
    tm send-keys -t viewer -H 1b 5b 4d 20 "$x" "$y" 1b 5b 4d 23 "$x" "$y"
}
# A stand-in for the desktop's clipboard program, first on the viewer's
# PATH: it writes down its arguments and the text it is given.
mkdir -p "$work/bin"
printf '#!/bin/sh\nprintf "%%s\\n" "$@" > "%s/xclip.args"\ncat > "%s/xclip.text"\n' "$work" "$work" > "$work/bin/xclip"
chmod +x "$work/bin/xclip"

# stop_viewer: ends a velkor that still runs with Ctrl-C and waits for it to
# be gone, before its pane's server is killed. Killing the server under it
# hangs up its process group while it exits; a sanitizer build's leak check
# then waits forever for a stop that the hang-up's SIGCONT took away, and
# the program is left spinning.
stop_viewer() {
    [ -S "$socket" ] && [ ! -s "$work/exit" ] || return 0
    tm send-keys -t viewer C-c 2>/dev/null || return 0
    for _ in $(seq 200); do
        [ -s "$work/exit" ] && return 0
        sleep 0.05
    done
}
# start ARGS...: velkor in a fresh 100x20 pane; its exit code goes to $work/exit.
# tmux takes the clipboard requests (OSC 52) into its paste buffers.
start() {
    local args
    args=$([ $# -eq 0 ] || printf ' %q' "$@")
    stop_viewer
    tm kill-server 2>/dev/null || true
    rm -f "$work/exit"
    runs=$((runs + 1))
    socket=$work/tmux.$runs.sock
    tm -f /dev/null new-session -d -s viewer -x 100 -y 20 "sleep 60"
    tm set-option -g set-clipboard on
    tm respawn-pane -k -t viewer \
        "cd '$work' && env -u WAYLAND_DISPLAY DISPLAY=:77 PATH='$work/bin':\"\$PATH\" LC_ALL=C.UTF-8 TERM=tmux-256color '$viewer'$args; echo \$? > '$work/exit'; sleep 30"
}
# expect_copied TEXT: tmux's newest buffer and the clipboard program hold TEXT.
expect_copied() {
    for _ in $(seq 100); do
        [ "$(tm show-buffer 2>/dev/null)" = "$1" ] && [ "$(cat "$work/xclip.text" 2>/dev/null)" = "$1" ] && return 0
        sleep 0.05
    done
    fail "not copied: $1 (tmux has: $(tm show-buffer 2>/dev/null); xclip has: $(cat "$work/xclip.text" 2>/dev/null))"
}
exit_code() {
    for _ in $(seq 100); do
        [ -s "$work/exit" ] && { cat "$work/exit"; return; }
        sleep 0.05
    done
    echo "still running"
}

# --- no document: the usage caption and an empty tree
start
wait_for "Használat : Velkor <fájlnév>"
wait_for "[ Keres ] [ Megnyit ] [ Bezár ]"

# --- open: the arguments joined with one space and the quotes removed
start '"docs/my' 'books.xml"'
expect_row 0 "docs/my books.xml"
expect_row 1 '<?xml version="1.0" encoding="UTF-8"?>'
expect_row 2 "<catalog>"
# Buttons, folder and item pictures and the tree lines, at the root too.
expect_row 1 '├─■ <?xml'
expect_row 2 "⊟─■ <catalog>"
expect_row 3 '  ⊟─■ <book id="1">'
expect_row 4 "  │ ├─• <title> : Egri csillagok"
expect_row 5 "  │ └─• <author> : Gárdonyi Géza"   # decoded from UTF-8, shown in UTF-8
expect_row 8 "    └─• <author> : Molnár Ferenc"
expect_row 19 '<?xml version="1.0"'         # the tree has the focus: its first row is selected

# --- navigate
keys Down
expect_row 19 "<catalog>"
keys Down Left                              # collapse <book id="1">
expect_row 4 '<book id="2">'
keys Right Right                            # expand, then to the first child
expect_row 19 "<title> : Egri csillagok"
keys End
expect_row 19 "<author> : Molnár Ferenc"
keys Home
expect_row 19 '<?xml'
keys Escape                                 # does nothing
sleep 0.2
[ -s "$work/exit" ] && fail "Escape ended the program"
expect_row 19 '<?xml'

# --- search: Tab to the search field, Enter runs it; the found node is selected
keys Tab
keys -l "molnár"
keys Enter
expect_row 19 "<author> : Molnár Ferenc"
keys Tab
keys -l "csillag"
keys Enter                                  # from the last node found on: nothing
sleep 0.2
expect_row 19 "<author> : Molnár Ferenc"
keys BTab Tab                               # back into the field: its text selected
keys -l "ő中"                               # no Windows-1250 form: '?'
expect_row 19 " ő?"

# --- F3 and Shift+F3: the next and the previous match from the selection
keys BTab Tab
keys -l "<author>"
keys F3                                     # from Molnár Ferenc round the end
expect_row 19 "<author> : Gárdonyi Géza"
keys S-F3                                   # and back round the beginning
expect_row 19 "<author> : Molnár Ferenc"

# --- select with the mouse; the button glyph collapses without selecting
click 12 4
expect_row 19 "<title> : Egri csillagok"
click 2 6                                   # the button of <book id="2">
wait_gone "A Pál utcai fiúk"
expect_row 19 "<title> : Egri csillagok"

# --- open another file through the picker, moving between folders
keys M-m
wait_for "Fájl kiválasztás"
wait_for "Hely: /"
keys Escape                                 # cancel changes nothing
wait_gone "Fájl kiválasztás"
expect_row 0 "docs/my books.xml"
keys M-m
wait_for "Fájl kiválasztás"
keys Tab
keys -l "$work/docs"
keys Enter                                  # a folder: the picker goes there
wait_for "Hely: $work/docs"
wait_for "my books.xml"
wait_for "other.xml"
screen | grep -qF "schema.xsd" && fail "the XML filter shows an XSD file"
keys Tab Right                              # the filter: XSD fájlok
wait_for "XSD fájlok"
wait_for "schema.xsd"
keys Left
wait_for "other.xml"
keys BTab BTab Down Down Enter              # back to the list: .., my books.xml, other.xml
expect_row 0 "$work/docs/other.xml"
expect_row 3 "<leaf> : ő"
keys M-m                                    # starts where the last pick was made
wait_for "Hely: $work/docs"
keys Escape

# --- resize: laid out again; below the minimum it says so
tm resize-window -t viewer -x 50 -y 10
wait_for "túl kicsi"
tm resize-window -t viewer -x 120 -y 12
expect_row 11 "[ Keres ] [ Megnyit ] [ Bezár ]"
expect_row 0 "$work/docs/other.xml"
# 120 columns: the close button ends one column before the right edge.
row 11 | LC_ALL=C.UTF-8 grep -qE '^.{110}\[ Bezár \]$' || fail "the buttons do not keep to the right edge: $(row 11)"

# --- close: the close button ends the program with exit code 0
keys M-b
[ "$(exit_code)" = 0 ] || fail "closing gave exit code $(exit_code)"

# --- '/' closes everything, '*' opens a whole subtree; the copy keys
start "docs/my books.xml"
expect_row 3 '<book id="1">'
keys /
wait_gone '<book id="1">'
expect_row 2 "<catalog>"
keys Down '*'
expect_row 8 "<author> : Molnár Ferenc"
keys End c
expect_copied "<author> : Molnár Ferenc"
[ "$(cat "$work/xclip.args")" = "$(printf -- '-selection\nclipboard')" ] || fail "xclip was given: $(cat "$work/xclip.args")"
keys p
expect_copied "/catalog/book/author"

# --- a long node text moves sideways in its field, by keys and by the wheel
printf '<?xml version="1.0"?>\n<r>\n<a>eleje %svége</a>\n</r>\n' "$(printf 'közepe %.0s' $(seq 12))" > "$work/long.xml"
start long.xml
expect_row 3 "<a> : eleje közepe"
keys Down Down
expect_row 19 "<a> : eleje közepe"
keys S-Right S-Right S-Right S-Right S-Right S-Right
expect_row 19 "közepe vége"
keys S-Left S-Left S-Left S-Left S-Left S-Left
expect_row 19 "<a> : eleje közepe"
# The wheel down over the field (button 5 in an xterm report), four times.
for _ in 1 2 3 4 5 6; do tm send-keys -t viewer -H 1b 5b 4d 61 55 34; done
expect_row 19 "közepe vége"

# --- the terminal's interrupt ends it cleanly too
start docs/other.xml
expect_row 3 "<leaf> : ő"
keys C-c
[ "$(exit_code)" = 0 ] || fail "Ctrl-C gave exit code $(exit_code)"

echo "velkor in tmux: all steps passed"
