#!/bin/sh
# Builds the two fuzzers with clang++ and runs them side by side for TIME
# (minutes, default 30, or seconds as 10s) from copies of the committed
# corpora; with --merge, merges what they found back into tests/corpus,
# minimised. Usage: tests/fuzz/run.sh [--merge] [TIME [BUILDDIR]]
set -e
cd "$(dirname "$0")/../.."
MERGE=
if [ "${1:-}" = --merge ]; then
    MERGE=1
    shift
fi
TIME=${1:-30}
case "$TIME" in
*s) SECONDS_EACH=${TIME%s} ;;
*) SECONDS_EACH=$((TIME * 60)) ;;
esac
BUILD=${2:-build-fuzz}
tools/install-deps fuzz
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
    -DKINDREL_FUZZ=ON >/dev/null
cmake --build "$BUILD" --target fuzz_palette fuzz_picture -j"$(nproc)"

# A small quarantine, so that the sanitizer's own keeping of freed memory
# stays inside the 64 MiB limit on the whole process.
export ASAN_OPTIONS=quarantine_size_mb=4:malloc_context_size=4
LIMITS="-rss_limit_mb=64 -malloc_limit_mb=64 -timeout=1"
WORK="$BUILD/fuzz-run"
rm -rf "$WORK"
pids=""
for kind in palette picture; do
    mkdir -p "$WORK/$kind" "$WORK/artifacts"
    cp tests/corpus/$kind/* "$WORK/$kind/"
    # shellcheck disable=SC2086
    "$BUILD/tests/fuzz/fuzz_$kind" $LIMITS -max_len=65536 -print_final_stats=1 \
        -max_total_time="$SECONDS_EACH" -artifact_prefix="$WORK/artifacts/$kind-" \
        "$WORK/$kind" >"$WORK/$kind.log" 2>&1 &
    pids="$pids $!"
done
status=0
for pid in $pids; do
    wait "$pid" || status=1
done
for kind in palette picture; do
    echo "== $kind"
    grep -E "DONE|SUMMARY|stat::number_of_executed_units|stat::peak_rss_mb" "$WORK/$kind.log"
done
[ "$status" -eq 0 ] || { echo "a fuzzer found a fault: see $WORK/artifacts" >&2; exit 1; }
if [ -z "$MERGE" ]; then
    echo "tests/corpus left as it was; what the fuzzers kept is in $WORK (--merge to merge it)"
    exit 0
fi
for kind in palette picture; do
    rm -rf "$WORK/merged-$kind"
    mkdir -p "$WORK/merged-$kind"
    # shellcheck disable=SC2086
    "$BUILD/tests/fuzz/fuzz_$kind" $LIMITS -merge=1 "$WORK/merged-$kind" "$WORK/$kind" \
        2>&1 | grep "MERGE-OUTER: .* new files"
    rm -rf tests/corpus/$kind
    mv "$WORK/merged-$kind" tests/corpus/$kind
done
