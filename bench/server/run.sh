#!/usr/bin/env bash
# Leaderboard server benchmark (not a test): wrk on loopback against lumora-server with 10,000
# players, on SQLite and on a throwaway PostgreSQL cluster, next to the same HTTP front answering a
# fixed tiny body (lumora-server-bare) in the same run. Prints a Markdown table of requests per
# second and 99th-percentile latency. Build: the default (optimised) preset.
#   bench/server/run.sh [seconds per run, default 5] [connections, default 16]
set -euo pipefail
cd "$(dirname "$0")/../.."
# The whole run happens inside a throwaway PostgreSQL cluster (the tests' script starts it).
if [ -z "${LUMORA_TEST_POSTGRES:-}" ]; then exec bash tests/server/with_postgres.sh bash "$0" "$@"; fi
duration=${1:-5}
connections=${2:-16}
# Worker threads of both servers: their default (one per CPU) unless LUMORA_BENCH_THREADS is set.
threads=${LUMORA_BENCH_THREADS:-}
thread_options=()
if [ -n "$threads" ]; then thread_options=(--threads "$threads"); fi
players=10000
cmake --preset default >/dev/null
cmake --build --preset default -j8 --target lumora-server lumora-server-bare >/dev/null
bin=build/default/server
work=$(mktemp -d /tmp/lumora-bench.XXXXXX)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# start NAME COMMAND...: runs a server, waits for its listening line, sets $port.
start() {
    local name=$1
    shift
    "$@" >"$work/$name.out" 2>"$work/$name.err" &
    pids+=($!)
    for _ in $(seq 100); do
        if grep -q '^listening on' "$work/$name.out"; then break; fi
        sleep 0.05
    done
    port=$(sed -n 's/^listening on .*:\([0-9]*\)$/\1/p' "$work/$name.out")
    [ -n "$port" ] || { cat "$work/$name.err"; exit 1; }
}

stop_last() {
    local pid=${pids[-1]}
    kill "$pid"
    wait "$pid" || true
    unset 'pids[-1]'
}

# measure LABEL CALL: one wrk run; appends a table row.
measure() {
    local label=$1 call=$2
    local line
    line=$(wrk -t2 -c"$connections" -d"${duration}s" -s bench/server/request.lua "http://127.0.0.1:$port" \
        -- "$call" "$players" | grep '^RESULT')
    read -r _ rps p99 errors total <<<"$line"
    rows+=("| $label | $call | $rps | $p99 | $errors |")
}

seed_sql() { # the players p1..p10000 of the built-in game, in the SQL both databases take
    local series=$1
    echo "INSERT INTO players (game, username, last_name, current_level, unlocked_items, created, updated)
          SELECT (SELECT id FROM games WHERE public_id = 'b7e40c9f25'), 'p' || i, 'Player ' || i, '12',
                 '1200,3400,560,7800', '2026-01-01 00:00:00', '2026-01-01 00:00:00' FROM $series;"
}

check_seeded() {
    curl -s -d "api_key=3d0a9c57b1e6f24a8c03d7e91b5f62a0c48e7d13&game_id=b7e40c9f25&response=json&username=p$players" \
        "http://127.0.0.1:$port/api/getPlayer" | grep -q '"Player"' || { echo "seeding failed"; exit 1; }
}

rows=()
server_options=(--port 0 "${thread_options[@]}" --rate-limit 0 --quiet)

start bare "$bin/lumora-server-bare" --port 0 "${thread_options[@]}"
measure "HTTP front alone (fixed body)" "-"
stop_last

# SQLite: the server creates the schema and the built-in game, then the players are added.
start sqlite "$bin/lumora-server" --database "$work/bench.sqlite" "${server_options[@]}"
sqlite3 "$work/bench.sqlite" "$(seed_sql "(WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < $players) SELECT i FROM n)")"
check_seeded
measure "lumora-server, SQLite" getPlayer
measure "lumora-server, SQLite" editPlayer
stop_last

# PostgreSQL
psql -q "$LUMORA_TEST_POSTGRES" -c "CREATE DATABASE bench" >/dev/null
pg="$LUMORA_TEST_POSTGRES dbname=bench"
start postgres "$bin/lumora-server" --postgres "$pg" "${server_options[@]}"
psql -q "$pg" -c "$(seed_sql "generate_series(1, $players) AS i")" >/dev/null
# What autovacuum does within a minute on a serving database: without statistics the freshly
# loaded table gets a worse plan for getPlayer, and the first run measured that instead.
psql -q "$pg" -c "VACUUM ANALYZE players" >/dev/null
check_seeded
measure "lumora-server, PostgreSQL" getPlayer
measure "lumora-server, PostgreSQL" editPlayer
stop_last

echo
echo "wrk: 2 threads, $connections connections, ${duration} s per run; servers: ${threads:-default} worker threads;" \
    "$(nproc) CPUs, load average $(cut -d' ' -f1-3 /proc/loadavg)"
echo
echo "| Server | Call | Requests/s | p99 (ms) | Errors |"
echo "|---|---|---:|---:|---:|"
printf '%s\n' "${rows[@]}"
