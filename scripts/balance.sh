#!/usr/bin/env bash
# Plays every bundled level with the bot's three players and writes the difficulty table
# (docs/difficulty.md), its picture (docs/difficulty.png) and the raw figures
# (docs/difficulty.csv). Fails when the look-ahead player wins some level on none of its seeds.
#   scripts/balance.sh [RUNS]      (RUNS plays per level and player, seeds 1…RUNS; default 200)
# BOT_THREADS sets the threads (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."
runs="${1:-200}"
threads="${BOT_THREADS:-0}"

cmake --preset default >/dev/null
cmake --build --preset default -j8 --target lumora_bot_tool >/dev/null
bot=build/default/tools/bot/lumora-bot

levels=()
for n in $(seq 1 125); do levels+=("resources/level_$n.plist"); done
mkdir -p docs
start=$(date +%s)
"$bot" --player all --runs "$runs" --threads "$threads" --csv "${levels[@]}" >docs/difficulty.csv.tmp
echo "balance: ${#levels[@]} levels x 3 players x $runs plays in $(($(date +%s) - start)) s" >&2
# The timing columns vary from machine to machine; the committed table keeps the rest.
cut -d, -f1-14 docs/difficulty.csv.tmp >docs/difficulty.csv
rm docs/difficulty.csv.tmp
/usr/bin/python3 tools/bot/difficulty.py docs/difficulty.csv resources docs/difficulty.md docs/difficulty.png \
    tools/assets/balance.csv

never=$(awk -F, '$2 == "lookahead" && $5 == 0 {print $1}' docs/difficulty.csv)
if [ -n "$never" ]; then
    echo "balance: the look-ahead player never wins:" $never >&2
    exit 1
fi
echo "balance: every level is won by the look-ahead player; docs/difficulty.{md,png,csv} written" >&2
