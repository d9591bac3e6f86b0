#!/usr/bin/env bash
# The README's commands wait for the package manager's lock while another
# program holds it, instead of failing at once; other failures stay
# failures. A stand-in apt-get plays the package manager.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
cat >"$work/bin/apt-get" <<'FAKE'
#!/bin/sh
# Fails with the lock held while $work/held has lines left, one per call;
# with $work/other, fails for another reason.
calls=$(cat "$WORK/calls" 2>/dev/null || echo 0)
echo $((calls + 1)) >"$WORK/calls"
if [ -f "$WORK/other" ]; then
    echo "E: Unable to locate package nothing" >&2
    exit 100
fi
if [ -s "$WORK/held" ]; then
    sed -i 1d "$WORK/held"
    echo "E: Could not get lock /var/lib/dpkg/lock-frontend. It is held by process 4242 (apt-get)" >&2
    exit 100
fi
echo installed
FAKE
chmod +x "$work/bin/apt-get"
export WORK=$work PATH=$work/bin:$PATH
. "$root/scripts/lib/setup.sh"
lock_poll=1
failures=0
check() {
    if ! eval "$2"; then
        echo "$1: $2 does not hold" >&2
        failures=$((failures + 1))
    fi
}

# Held for two tries: a word once, then done.
printf 'x\nx\n' >"$work/held"
status=0
with_package_lock apt-get install x >"$work/out" 2>"$work/err" || status=$?
check "lock freed" '[ "$status" = 0 ] && [ "$(cat "$work/calls")" = 3 ] && grep -q installed "$work/out"'
check "lock freed" '[ "$(grep -c "waiting for the package manager" "$work/err")" = 1 ]'

# Held for longer than the wait: the package manager's own message and status.
rm -f "$work/calls"
printf 'x\nx\nx\nx\nx\n' >"$work/held"
lock_wait=2
status=0
with_package_lock apt-get install x >/dev/null 2>"$work/err" || status=$?
check "lock held" '[ "$status" = 100 ] && grep -q "Could not get lock" "$work/err"'
check "lock held" '[ "$(cat "$work/calls")" = 3 ]'

# Another failure: no waiting.
rm -f "$work/calls" "$work/held"
touch "$work/other"
status=0
with_package_lock apt-get install nothing >/dev/null 2>"$work/err" || status=$?
check "other failure" '[ "$status" = 100 ] && [ "$(cat "$work/calls")" = 1 ] && ! grep -q waiting "$work/err"'

[ "$failures" = 0 ]
