#!/usr/bin/env bash
# Runs bench/server/run.sh several times and sums the runs up: per row the median and the range
# of requests per second, p99 latency and share of the bare front's figure of the same run. On a
# machine that others share, one run says little; the medians of several say more.
#   bench/server/repeat.sh [runs, default 5] [seconds per run] [connections]
set -euo pipefail
cd "$(dirname "$0")/../.."
runs=${1:-5}
shift || true
out=$(mktemp /tmp/lumora-bench-runs.XXXXXX)
trap 'rm -f "$out"' EXIT
for run in $(seq "$runs"); do
    bash bench/server/run.sh "$@" | tee /dev/stderr | awk -v run="$run" -F'|' '
        /^\| (HTTP|lumora)/ { gsub(/^ +| +$/, "", $2); gsub(/ /, "", $3); print run "|" $2 "|" $3 "|" $4 "|" $5 }
        /^wrk:/ { sub(/.*load average /, ""); split($0, load, " "); print run "|load|" load[1] }' >>"$out"
done
echo
echo "$runs runs; 1-minute load average at the end of each: $(awk -F'|' '$2 == "load" { printf "%s ", $3 }' "$out")"
echo
echo "| Server | Call | Requests/s median (range) | p99 ms median (range) | Share of bare median (range) |"
echo "|---|---|---:|---:|---:|"
awk -F'|' '
    function median(list,   n, a, i, j, t) {
        n = split(list, a, " ")
        for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (a[j] < a[i]) { t = a[i]; a[i] = a[j]; a[j] = t }
        low = a[1]; high = a[n]
        return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
    }
    $2 == "load" { next }
    $3 == "-" { bare[$1] = $4 }
    { key = $2 "|" $3; if (!(key in seen)) { seen[key] = 1; order[++rows] = key }
      rps[key] = rps[key] " " $4; p99[key] = p99[key] " " $5; share[key] = share[key] " " $4 / bare[$1] }
    END {
        for (r = 1; r <= rows; r++) {
            key = order[r]; split(key, name, "|")
            m1 = median(rps[key]); l1 = low; h1 = high
            m2 = median(p99[key]); l2 = low; h2 = high
            m3 = median(share[key]); l3 = low; h3 = high
            printf "| %s | %s | %.0f (%.0f-%.0f) | %.2f (%.2f-%.2f) | %.2f (%.2f-%.2f) |\n", name[1], name[2], m1, l1, h1, m2, l2, h2, m3, l3, h3
        }
    }' "$out"
