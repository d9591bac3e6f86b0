# Shared by the README's commands: install what is missing, nothing more.
# Needs root (or sudo) only when something has to be installed.

as_root() { if [ "$(id -u)" = 0 ]; then "$@"; else sudo "$@"; fi; }

# with_package_lock COMMAND...: runs the package manager's COMMAND; while
# another program (an update, another install) holds the package manager's
# lock, says so and tries again, for up to lock_wait seconds.
lock_wait=600
lock_poll=5
with_package_lock() {
    local errors status waited=0
    errors=$(mktemp)
    while :; do
        status=0
        "$@" 2>"$errors" || status=$?
        if [ "$status" = 0 ] || [ "$waited" -ge "$lock_wait" ] ||
            ! grep -q 'Could not get lock\|locked by another process' "$errors"; then
            cat "$errors" >&2
            rm -f "$errors"
            return "$status"
        fi
        [ "$waited" = 0 ] && echo "waiting for the package manager: another program holds its lock" \
            "(up to $((lock_wait / 60)) minutes)" >&2
        sleep "$lock_poll"
        waited=$((waited + lock_poll))
    done
}

apt_updated=
apt_install() {
    if [ -z "$apt_updated" ]; then
        with_package_lock as_root apt-get update -qq
        apt_updated=1
    fi
    with_package_lock as_root env DEBIAN_FRONTEND=noninteractive \
        apt-get install -y -qq --no-install-recommends "$@" >/dev/null
}

# ensure_packages PACKAGE...: installs the Debian packages that are missing.
ensure_packages() {
    local missing=()
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
    if [ ${#missing[@]} -gt 0 ]; then
        echo "installing: ${missing[*]}" >&2
        apt_install "${missing[@]}"
    fi
}

native_packages=(cmake ninja-build g++ googletest libncurses-dev tmux python3)

ensure_native() { ensure_packages "${native_packages[@]}"; }

# The table tests exchange tables with Debian's Python dBase libraries (run
# under /usr/bin/python3, where Debian installs them).
ensure_dbf_peers() { ensure_packages python3-dbf python3-dbfread; }

# The table engine's HTML pages are opened in Debian's chromium (headless).
ensure_browser() { ensure_packages chromium; }

# Tables are exchanged with LibreOffice (headless, through its dBase driver)
# and GDAL's ogr2ogr, the programs that people open dBase files in.
ensure_dbf_clients() { ensure_packages libreoffice-calc-nogui libreoffice-base-drivers gdal-bin; }

# The table benchmark runs beside python3-dbf and GDAL's ogr2ogr.
ensure_dbf_bench() { ensure_dbf_peers; ensure_packages gdal-bin; }

# Wine runs the 32-bit Windows build; it needs the i386 architecture and a
# Hungarian locale (ANSI code page 1250, OEM 852).
ensure_windows() {
    if ! dpkg --print-foreign-architectures | grep -qx i386; then
        echo "adding the i386 architecture (Wine runs the 32-bit Windows build)" >&2
        with_package_lock as_root dpkg --add-architecture i386
        apt_updated=
    fi
    ensure_packages mingw-w64 wine wine32 xvfb xauth locales
    if ! locale -a 2>/dev/null | grep -qix 'hu_HU.utf8'; then
        echo "generating the hu_HU.UTF-8 locale (the Windows tests run in it)" >&2
        as_root sed -i 's/^# *\(hu_HU.UTF-8 UTF-8\)/\1/' /etc/locale.gen
        grep -q '^hu_HU.UTF-8 UTF-8' /etc/locale.gen || echo 'hu_HU.UTF-8 UTF-8' | as_root tee -a /etc/locale.gen >/dev/null
        as_root locale-gen >/dev/null
    fi
}

ensure_fuzz() { ensure_packages clang libclang-rt-14-dev; }

# The package checks: CPack's DEB generator takes the dependencies from
# dpkg-shlibdeps (dpkg-dev), and lintian checks the packages.
ensure_packaging() { ensure_packages dpkg-dev lintian; }

# A virtual X display for Wine, unless one is set; stopped when the script ends.
start_display() {
    [ -n "${DISPLAY:-}" ] && return
    local n
    for n in $(seq 90 130); do
        [ -e /tmp/.X$n-lock ] && continue
        Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
        xvfb_pid=$!
        sleep 1
        if kill -0 "$xvfb_pid" 2>/dev/null; then
            export DISPLAY=":$n"
            trap 'kill $xvfb_pid 2>/dev/null' EXIT
            return
        fi
    done
    echo "no virtual display could be started" >&2
    return 1
}

build_preset() {
    cmake --preset "$1" >/dev/null
    cmake --build --preset "$1" -j "$(nproc)"
}

# build_quietly PRESET: the same, its output shown only when it fails.
build_quietly() {
    local log status=0
    log=$(mktemp)
    build_preset "$1" >"$log" 2>&1 || status=$?
    [ "$status" = 0 ] || cat "$log" >&2
    rm -f "$log"
    return "$status"
}
