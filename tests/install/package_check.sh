# What check_deb.sh and check_zip.sh share (sourced): a fresh work folder,
# the failures counted, and the package made by CPack from the build.
#
#     make_package NAME GENERATOR: empties $work and runs CPack there, into
#                                  $work/packages; fail MESSAGE counts one.
failures=0
fail() {
    echo "$check_name: $*" >&2
    failures=$((failures + 1))
}
make_package() {
    check_name=$1
    rm -rf "$work"
    mkdir -p "$work"
    cpack --config "$build/CPackConfig.cmake" -G "$2" -B "$work/packages" >"$work/cpack.log" 2>&1 ||
        { cat "$work/cpack.log" >&2; exit 1; }
}
