#!/bin/bash
# The platform layer's private header as a compiler meets it: it builds in
# the platform target against the installed 4.4 library, and refuses with its
# own message a 4.2 library or a file outside the platform target.
# private_header.sh CXX SOURCE_DIR
CXX=${1:?usage: private_header.sh CXX SOURCE_DIR}
SRC=${2:?usage: private_header.sh CXX SOURCE_DIR}
HERE=$(cd "$(dirname "$0")" && pwd)
failures=0

# compile EXPECT MESSAGE FLAGS...: EXPECT is "builds" or "fails"; a failure
# must say MESSAGE.
compile() {
    local expect=$1 message=$2 label=$3
    shift 3
    local out status
    out=$("$CXX" -std=c++17 -fsyntax-only -x c++ "$@" "$SRC/src/platform/i_private.h" 2>&1)
    status=$?
    if [ "$expect" = builds ] && [ $status -ne 0 ]; then
        echo "FAIL: $label: does not build:"; echo "$out" | head -20
        failures=$((failures + 1))
    elif [ "$expect" = fails ] && { [ $status -eq 0 ] || ! grep -qF "$message" <<<"$out"; }; then
        echo "FAIL: $label: expected a failure saying '$message', got status $status:"
        echo "$out" | head -20
        failures=$((failures + 1))
    else
        echo "ok: $label"
    fi
}

compile builds "" "the platform target against the installed library" -DKINDREL_PLATFORM_BUILD
compile fails "Kindrel needs Allegro 4.4.x" "a faked 4.2 library" \
    -DKINDREL_PLATFORM_BUILD -I "$HERE/allegro42"
compile fails "only files in src/platform may include it" "a file outside the platform target"
exit $((failures > 0))
