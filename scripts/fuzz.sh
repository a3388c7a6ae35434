#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, the "fuzz" preset) and runs each for SECONDS (default 60),
# FUZZ_JOBS of them at a time (default 4: the machine is shared). New inputs gather in
# build/fuzz/work/<target>, logs in build/fuzz/logs; a crash lands in build/fuzz/crashes and
# fails the run: fix it, then commit the input to tests/fuzz/corpus/<target>/.
# Usage: scripts/fuzz.sh [SECONDS] [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then targets=(plist image bmfont atlas level script leaderboard social); fi
jobs=${FUZZ_JOBS:-4}

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j"${BUILD_JOBS:-8}" | tail -n 3
mkdir -p build/fuzz/work build/fuzz/crashes build/fuzz/logs

run_target() {
    local target=$1 seconds=$2 seeds max_len
    case $target in
    script) seeds="tests/e2e tests/desktop" ;;
    leaderboard | social) seeds="" ;;
    *) seeds="resources" ;;
    esac
    case $target in
    image) max_len=1048576 ;;
    plist | atlas | level) max_len=65536 ;;
    *) max_len=16384 ;;
    esac
    mkdir -p "build/fuzz/work/$target"
    # shellcheck disable=SC2086 # the seed directories are words
    build/fuzz/tests/fuzz/"fuzz_$target" "build/fuzz/work/$target" "tests/fuzz/corpus/$target" $seeds \
        -dict="tests/fuzz/dict/$target.dict" -max_total_time="$seconds" -max_len="$max_len" -timeout=10 \
        -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="build/fuzz/crashes/$target-" \
        >"build/fuzz/logs/$target.log" 2>&1 || true
}
export -f run_target
printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash -c "run_target {} $seconds"

status=0
printf '%-12s %14s %8s %8s %8s\n' target executions cov ft corpus
for target in "${targets[@]}"; do
    log="build/fuzz/logs/$target.log"
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    line=$(grep -E '^#[0-9]+.*(DONE|pulse|NEW|REDUCE|INITED)' "$log" | tail -1 || true)
    cov=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$line")
    ft=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$line")
    corp=$(sed -n 's/.* corp: \([0-9]*\).*/\1/p' <<<"$line")
    printf '%-12s %14s %8s %8s %8s\n' "$target" "${runs:-?}" "${cov:-?}" "${ft:-?}" "${corp:-?}"
    if grep -qE '^==[0-9]+==ERROR|^SUMMARY: |fuzz property failed|deadly signal' "$log"; then
        echo "  $target: a report; see $log and build/fuzz/crashes/" >&2
        status=1
    fi
done
exit $status
