#!/usr/bin/env bash
# The Windows tools in a console under Wine (the pseudo-terminal of
# script(1)): accented letters in their messages and output show whole. A
# console that gets a character's bytes in separate writes shows one
# replacement character for each byte ("T��m��r��t�� hiba!").
#
#     wine_console.sh EMULATOR TOOLS_FOLDER EXAMPLES_FOLDER
set -euo pipefail
emulator=$1 tools=$2 examples=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
failures=0

# expect_shown TEXT PROGRAM ARGUMENT...: what the console shows, without its
# cursor and colour sequences, holds TEXT and no replacement character.
expect_shown() {
    local text=$1 program=$2
    shift 2
    local shown
    shown=$(script -q -e -c "$(printf '%q ' "$emulator" "$tools/$program" "$@")" /dev/null </dev/null |
        sed 's/\x1b\[[0-9]*C/ /g; s/\x1b\[[0-9;?]*[a-zA-Z]//g' || true)
    if [[ $shown != *"$text"* || $shown == *$'\xef\xbf\xbd'* ]]; then
        echo "$program $*: the console does not show \"$text\" whole:" >&2
        printf '%s\n' "$shown" >&2
        failures=$((failures + 1))
    fi
}

expect_shown "Tömörítő hiba!: missing.arc: Nem tudom megnyitni a fájlt 2" velkor-arc.exe d missing.arc x
expect_shown "velkor-dbf: hiányzó.dbf: no such file" velkor-dbf.exe info hiányzó.dbf
expect_shown "velkor-outline: hiányzó.xml: no such file" velkor-outline.exe hiányzó.xml
cp "$examples/catalog.xml" .
expect_shown "<cim> : Őszi árjegyzék" velkor-outline.exe catalog.xml
printf 'tükörfúrógép' >árvíztűrő.txt
"$emulator" "$tools/velkor-arc.exe" a u.arc árvíztűrő.txt >/dev/null 2>&1
expect_shown "árvíztűrő.txt            stored" velkor-arc.exe v u.arc
# The archiver's progress line in the console.
expect_shown "árvíztűrő.txt  17 B / 17 B  100%" velkor-arc.exe x u.arc árvíztűrő.txt

[ "$failures" = 0 ]
