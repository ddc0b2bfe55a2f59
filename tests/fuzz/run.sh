#!/bin/sh
# Builds the two fuzzers with clang++, runs them side by side for MINUTES
# (default 30) from the committed corpora, then merges what they found back
# into tests/corpus, minimised. Usage: tests/fuzz/run.sh [MINUTES [BUILDDIR]]
set -e
cd "$(dirname "$0")/../.."
tools/install-deps fuzz
MINUTES=${1:-30}
BUILD=${2:-build-fuzz}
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
        -max_total_time=$((MINUTES * 60)) -artifact_prefix="$WORK/artifacts/$kind-" \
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
for kind in palette picture; do
    rm -rf "$WORK/merged-$kind"
    mkdir -p "$WORK/merged-$kind"
    # shellcheck disable=SC2086
    "$BUILD/tests/fuzz/fuzz_$kind" $LIMITS -merge=1 "$WORK/merged-$kind" "$WORK/$kind" \
        2>&1 | grep "MERGE-OUTER: .* new files"
    rm -rf tests/corpus/$kind
    mv "$WORK/merged-$kind" tests/corpus/$kind
done
