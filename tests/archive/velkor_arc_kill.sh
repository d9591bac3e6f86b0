#!/usr/bin/env bash
# velkor-arc killed with SIGKILL at moments spread over a command that
# changes a large archive (native build): whatever the moment, the archive's
# name holds the old archive or the new one, readable, once the next command
# has run (which puts back the backup of an archive rewritten in place, and
# says so). Both forms of the commit: an archive with hard links, rewritten
# in place, and one without, replaced by a move.
#
#     velkor_arc_kill.sh VELKOR_ARC [KILLS]
set -euo pipefail
tool=$1
kills=${2:-10}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
fail() {
    echo "FAIL: $*"
    exit 1
}

# An archive of some 100 MB: one member of random bytes (stored), twelve
# times over, and a small text member; built by joining the members of a
# small archive, which is quicker than compressing it all.
head -c 8000000 /dev/urandom > random.bin
printf 'small text\n' > small.txt
"$tool" -q a one.arc random.bin
head -c -2 one.arc > member
for _ in $(seq 12); do cat member; done > old.arc
printf '\0\0' >> old.arc
rm member one.arc random.bin

# A copy of the old archive under h1.arc, with a second name h2.arc for the
# form rewritten in place.
reset() {
    rm -f h1.arc h2.arc ./*.bak ./*.tmp ./*.lck
    cp old.arc h1.arc
    if [ "$1" = linked ]; then ln h1.arc h2.arc; fi
}
# The tool itself, not a shell around it, is what the kill must hit.
change() { exec "$tool" -q -j 1 a h1.arc small.txt; }

# An archive as the commands read it: its members' names and contents (the
# new one's time stamp differs from run to run).
contents() { { "$tool" l "$1" '*' && "$tool" p "$1" '*' | sha256sum; } 2>/dev/null; }
reset single
(change)
old=$(contents old.arc)
new=$(contents h1.arc)

for form in linked single; do
    # The time the command takes, over which the kills are spread.
    reset "$form"
    start=$(date +%s%N)
    (change)
    took=$(( ($(date +%s%N) - start) / 1000000 ))
    echo "$form: a takes $took ms on an archive of $(stat -c %s old.arc) bytes"
    for k in $(seq "$kills"); do
        reset "$form"
        (change 2>/dev/null) &
        pid=$!
        sleep "$(awk -v t="$took" -v k="$k" -v n="$kills" 'BEGIN { printf "%.3f", t * k / (n + 1) / 1000 }')"
        kill -9 "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
        # The next command finds the archive readable, putting it back first
        # when the kill came in the middle of a rewrite in place.
        said=$("$tool" l h1.arc '*' 2>&1 >/dev/null) || fail "$form, kill $k of $kills: the archive is unreadable: $said"
        now=$(contents h1.arc)
        if [ "$now" = "$old" ]; then
            outcome=old
        elif [ "$now" = "$new" ]; then
            outcome=new
        else
            fail "$form, kill $k of $kills: neither the old archive nor the new one"
        fi
        case $said in *"visszaállítottam"*) outcome="$outcome, put back" ;; esac
        ls ./*.bak >/dev/null 2>&1 && fail "$form, kill $k of $kills: a backup is left"
        if [ "$form" = linked ]; then
            cmp -s h1.arc h2.arc || fail "$form, kill $k of $kills: the two names differ"
        fi
        echo "$form, kill $k of $kills: $outcome"
    done
done
echo "passed"
