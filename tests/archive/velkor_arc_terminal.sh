#!/usr/bin/env bash
# velkor-arc where a terminal and signals come in (native build): the prompt
# for a new name when a member's file cannot be created, answered in a tmux
# pane; the progress line at a terminal, and none with -q; and Ctrl-C, a
# termination request and a hang-up in the middle of `a`, which must leave
# no temporary file and the old archive as it was. Exit 77 (skipped)
# without tmux.
#
#     velkor_arc_terminal.sh VELKOR_ARC
set -euo pipefail
tool=$1
command -v tmux >/dev/null || { echo "tmux is not installed: skipped"; exit 77; }

work=$(mktemp -d)
socket=$work/tmux.sock
tm() { tmux -S "$socket" -f /dev/null "$@"; }
cleanup() {
    tm kill-server 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*"
    exit 1
}
cd "$work"
printf 'three' > three.txt
"$tool" a t.arc three.txt 2>/dev/null

# --- the prompt: a folder stands where the member's file would go
mkdir out out/three.txt
tm new-session -d -s arc -x 100 -y 10 \
    "cd '$work/out' && LC_ALL=C.UTF-8 '$tool' x ../t.arc three.txt; echo \$? > '$work/exit'; sleep 30"
asked=
for _ in $(seq 100); do
    if tm capture-pane -p -t arc | grep -qF "three.txt: mappa áll a helyén. Új név (üres sor: kihagyom):"; then
        asked=1
        break
    fi
    sleep 0.05
done
[ -n "$asked" ] || fail "no prompt: $(tm capture-pane -p -t arc)"
tm send-keys -t arc "másik.txt" Enter
for _ in $(seq 100); do
    [ -s "$work/exit" ] && break
    sleep 0.05
done
[ "$(cat "$work/exit" 2>/dev/null)" = 0 ] || fail "x after the prompt: exit $(cat "$work/exit" 2>/dev/null)"
[ "$(cat out/másik.txt)" = three ] || fail "the member did not go to the new name"

# --- progress at a terminal: one line per member, its name, the bytes and
# the share done, which is all of it at the end; -q: none
seq 1 2000000 > big.txt
"$tool" -q a big.arc big.txt three.txt
mkdir shown
for quiet in "" -q; do
    rm -f "$work/exit" shown/*
    tm new-window -t arc \
        "cd '$work/shown' && LC_ALL=C.UTF-8 '$tool' $quiet x ../big.arc '*'; echo \$? > '$work/exit'; sleep 30"
    for _ in $(seq 200); do
        [ -s "$work/exit" ] && break
        sleep 0.05
    done
    [ "$(cat "$work/exit" 2>/dev/null)" = 0 ] || fail "x $quiet at a terminal: exit $(cat "$work/exit" 2>/dev/null)"
    screen=$(tm capture-pane -p -t arc)
    if [ -z "$quiet" ]; then
        echo "$screen" | grep -qE '^big.txt  1[0-9.]+ MiB / 1[0-9.]+ MiB  100%$' ||
            fail "no progress line for big.txt: $screen"
        echo "$screen" | grep -qE '^three.txt  5 B / 5 B  100%$' || fail "no progress line for three.txt: $screen"
    else
        [ -z "$(echo "$screen" | tr -d '[:space:]')" ] || fail "progress with -q: $screen"
    fi
    tm kill-window -t arc
done
cmp -s big.txt shown/big.txt || fail "big.txt came out otherwise"

# --- signals: a command in the middle of compressing a large file (its
# temporary archive made) gets each signal in turn
cp t.arc old.arc
for signal in INT TERM HUP; do
    rm -f ./*.tmp
    # A shell starts a background job with SIGINT ignored, which the tool
    # respects: this one gets the signals as a command at a terminal does.
    env --default-signal "$tool" -j1 a t.arc big.txt 2>/dev/null &
    pid=$!
    for _ in $(seq 500); do
        ls ./*.tmp >/dev/null 2>&1 && break
        sleep 0.01
    done
    kill -"$signal" "$pid"
    status=0
    wait "$pid" || status=$?
    expected=$((128 + $(kill -l "$signal")))
    [ "$status" = "$expected" ] || fail "SIG$signal: exit $status, expected $expected"
    cmp -s t.arc old.arc || fail "SIG$signal: the archive changed"
    ls ./*.tmp ./*.lck >/dev/null 2>&1 && fail "SIG$signal: left $(ls ./*.tmp ./*.lck 2>/dev/null)"
done
echo "passed"
