#!/usr/bin/env bash
# The Windows ZIP of the build, as a user gets it: made by CPack, unpacked
# into a scratch folder, its contents, no DLL needed beyond Windows' own
# (the MinGW runtime is linked into each program), and its programs run
# under Wine from there: the outline of the sample, an archive round trip,
# --version, and Velkor.exe starting with the sample.
#
#     check_zip.sh BUILD_FOLDER SOURCE_FOLDER WORK_FOLDER VERSION EMULATOR
set -euo pipefail
build=$1 source=$2 work=$3 version=$4 emulator=$5
# One display for every Wine start here (the tests' Wine session's, or one
# of its own), so that Velkor.exe's process is the one that is ended.
if [ -z "${DISPLAY:-}" ] && [ -f "$build/wine-session/display" ]; then
    DISPLAY=$(cat "$build/wine-session/display")
    export DISPLAY
fi
[ -n "${DISPLAY:-}" ] || exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
. "$(dirname "$0")/package_check.sh"
make_package check_zip ZIP
zip=$work/packages/velkor-$version-win32.zip
[ -f "$zip" ] || { echo "check_zip: no $zip" >&2; exit 1; }
(cd "$work" && cmake -E tar xf "$zip")
top=$work/velkor-$version-win32
for path in Velkor.exe velkor-outline.exe velkor-arc.exe velkor-dbf.exe README.md LICENSE examples/catalog.xml \
    lib/libvelkor.a include/velkor/velkor.h include/velkor/velkor_version.h lib/cmake/velkor/velkorConfig.cmake; do
    [ -f "$top/$path" ] || fail "the ZIP lacks $path"
done

# Each program needs only the DLLs that every Windows has.
for program in "$top"/*.exe; do
    i686-w64-mingw32-objdump -p "$program" | sed -n 's/^\tDLL Name: //p' | while read -r dll; do
        case ${dll,,} in
        kernel32.dll | user32.dll | gdi32.dll | msvcrt.dll | comctl32.dll | comdlg32.dll | ole32.dll | shell32.dll | \
            shlwapi.dll | advapi32.dll) ;;
        *) echo "$(basename "$program") needs $dll" ;;
        esac
    done
done >"$work/dlls"
[ -s "$work/dlls" ] && fail "$(cat "$work/dlls")"

# Run from the unpacked folder, as a user would after unzipping.
cd "$top"
run() { "$emulator" "$@" 2>>"$work/errors"; }
run velkor-outline.exe examples/catalog.xml >"$work/catalog.tree" &&
    cmp -s "$work/catalog.tree" "$source/tests/tools/data/catalog.tree" || fail "the outline of the sample differs"
mkdir "$work/out"
run velkor-arc.exe a "$work/round.arc" README.md LICENSE >/dev/null || fail "velkor-arc.exe a failed"
(cd "$work/out" && run "$top/velkor-arc.exe" x ../round.arc '*' >/dev/null) || fail "velkor-arc.exe x failed"
# The archiver keeps names in lower case.
cmp -s README.md "$work/out/readme.md" && cmp -s LICENSE "$work/out/license" || fail "the archive round trip differs"
for program in velkor-outline velkor-arc velkor-dbf; do
    [[ $(run "$program.exe" --version) == "$program $version"* ]] || fail "$program.exe --version"
done
[[ $(run Velkor.exe --version) == "Velkor $version"* ]] || fail "Velkor.exe --version"
# Velkor.exe with the sample: still running (its window open) after a few
# seconds, then ended.
(exec "$emulator" Velkor.exe examples/catalog.xml >/dev/null 2>>"$work/errors") &
viewer=$!
sleep 5
if kill -0 "$viewer" 2>/dev/null; then
    kill "$viewer"
    wait "$viewer" 2>/dev/null || true
else
    wait "$viewer" || true
    fail "Velkor.exe did not start (or ended at once)"
fi

[ "$failures" = 0 ] || { cat "$work/errors" >&2; exit 1; }
