#!/usr/bin/env bash
# The Debian packages of the build, as a user gets them: made by CPack,
# their contents and control fields, lintian (no error and no warning; its
# other tags are printed), and, unpacked into a scratch folder, the programs
# run from there and the consumer built against the development package.
#
#     check_deb.sh BUILD_FOLDER SOURCE_FOLDER WORK_FOLDER VERSION CXX
set -euo pipefail
build=$1 source=$2 work=$3 version=$4 cxx=$5
for tool in dpkg-deb dpkg-shlibdeps lintian; do
    command -v "$tool" >/dev/null || { echo "check_deb: $tool is missing (scripts/test installs it)"; exit 77; }
done
. "$(dirname "$0")/package_check.sh"
make_package check_deb DEB
programs=$work/packages/velkor_${version}_amd64.deb
development=$work/packages/libvelkor-dev_${version}_amd64.deb
for deb in "$programs" "$development"; do
    [ -f "$deb" ] || { echo "check_deb: no $deb" >&2; exit 1; }
done

# contains DEB PATH...: each PATH is in the package.
contains() {
    local deb=$1 path
    shift
    dpkg-deb --contents "$deb" | awk '{print $6}' >"$work/contents"
    for path in "$@"; do
        grep -qx "./$path" "$work/contents" || fail "$(basename "$deb") lacks $path"
    done
}
contains "$programs" usr/bin/velkor usr/bin/velkor-outline usr/bin/velkor-arc usr/bin/velkor-dbf \
    usr/share/man/man1/velkor.1.gz usr/share/man/man1/velkor-outline.1.gz usr/share/man/man1/velkor-arc.1.gz \
    usr/share/man/man1/velkor-dbf.1.gz usr/share/doc/velkor/copyright usr/share/doc/velkor/changelog.gz
contains "$development" usr/lib/libvelkor.a usr/include/velkor/velkor.h usr/include/velkor/velkor_version.h \
    usr/lib/cmake/velkor/velkorConfig.cmake usr/lib/cmake/velkor/velkorConfigVersion.cmake \
    usr/share/doc/libvelkor-dev/copyright
dpkg-deb --contents "$programs" | awk '{print $6}' | grep -q '^./usr/include/' && fail "headers in the velkor package"
# The dependencies come from what the programs link.
depends=$(dpkg-deb --field "$programs" Depends)
[[ $depends == *libc6* && $depends == *libncursesw6* ]] || fail "velkor depends on \"$depends\""
[ "$(dpkg-deb --field "$programs" Version)" = "$version" ] || fail "the package's version is not $version"

# lintian: errors and warnings fail; information is shown.
lintian --display-info "$programs" "$development" >"$work/lintian" 2>&1 || true
sed 's/^/lintian: /' "$work/lintian" | grep -v 'running with root privileges' || true
grep -q '^[EW]: ' "$work/lintian" && fail "lintian reports errors or warnings"

# Unpacked, the programs work from there.
root=$work/root
dpkg-deb -x "$programs" "$root"
dpkg-deb -x "$development" "$root"
bin=$root/usr/bin
for program in velkor velkor-outline velkor-arc velkor-dbf; do
    shown=$("$bin/$program" --version) || fail "$program --version failed"
    [[ $shown == "$program $version"* ]] || fail "$program --version says \"$shown\""
done
"$bin/velkor-outline" "$root/usr/share/doc/velkor/examples/catalog.xml" >"$work/catalog.tree" &&
    cmp -s "$work/catalog.tree" "$source/tests/tools/data/catalog.tree" || fail "the outline of the sample differs"
mkdir "$work/files" "$work/out"
printf 'árvíztűrő tükörfúrógép\n%.0s' $(seq 1 200) >"$work/files/szöveg.txt"
(cd "$work/files" && "$bin/velkor-arc" a ../round.arc szöveg.txt 2>/dev/null) || fail "velkor-arc a failed"
(cd "$work/out" && "$bin/velkor-arc" x ../round.arc '*' 2>/dev/null) || fail "velkor-arc x failed"
cmp -s "$work/files/szöveg.txt" "$work/out/szöveg.txt" || fail "the archive round trip differs"
table=$work/vevők.dbf
"$bin/velkor-dbf" create "$table" nev:C:20 nap:D >/dev/null &&
    "$bin/velkor-dbf" append "$table" "nev=Őrző Ágnes" nap=2024-02-29 >/dev/null &&
    [ "$("$bin/velkor-dbf" dump "$table")" = "$(printf '1\t\tŐrző Ágnes          \t20240229')" ] ||
    fail "the table round trip differs"
gzip -dc "$root/usr/share/man/man1/velkor-arc.1.gz" | grep -q '^\.SH EXIT STATUS' || fail "velkor-arc(1) has no exit status"

# The development package alone serves a consumer.
cmake -DPREFIX="$root/usr" -DCONSUMER_DIR="$source/tests/install/consumer" -DWORK_DIR="$work/consumer" \
    -DCXX="$cxx" -DVERSION="$version" -P "$source/tests/install/check_install.cmake" || fail "the consumer failed"

[ "$failures" = 0 ]
