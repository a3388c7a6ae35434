#!/usr/bin/env bash
# Takes a screenshot of lumora-server's page (GET /) in headless Chromium, with a handful of sample
# players, so the page can be looked at as a player would see it.
#   bench/server/page_screenshot.sh [OUTPUT.png, default build/server-page.png] [WIDTHxHEIGHT]
set -euo pipefail
cd "$(dirname "$0")/../.."
out=$(realpath -m "${1:-build/server-page.png}")
size=${2:-1280x900}
cmake --preset default >/dev/null
cmake --build --preset default -j8 --target lumora-server >/dev/null
work=$(mktemp -d /tmp/lumora-page.XXXXXX)
build/default/server/lumora-server --port 0 --database "$work/page.sqlite" --quiet >"$work/out" 2>"$work/err" &
pid=$!
trap 'kill $pid 2>/dev/null || true; wait $pid 2>/dev/null || true; rm -rf "$work"' EXIT
for _ in $(seq 100); do grep -q '^listening on' "$work/out" && break; sleep 0.05; done
port=$(sed -n 's/^listening on .*:\([0-9]*\)$/\1/p' "$work/out")
base="http://127.0.0.1:$port"
key="api_key=3d0a9c57b1e6f24a8c03d7e91b5f62a0c48e7d13&game_id=b7e40c9f25&response=json"
add() { # username, full name, per-level bests
    curl -s -d "$key&username=$1&last_name=$2" "$base/api/createPlayer" >/dev/null
    curl -s -d "$key&username=$1&fields=current_level=0&unlocked_items=$3" "$base/api/editPlayer" >/dev/null
}
add 1001 "Ada Lovelace" "5200,6100,4800,7300,9100,3900"
add 1002 "Grace Hopper" "6400,5900,5100,6900"
add 1003 "Alan Turing" "4100,7200,3300,8800,9900,4400,5600"
add 1004 "Tom %26 %22Jerry%22" "3000,2500"
add 1005 "%3Cb%3ENot bold%3C%2Fb%3E" "7700"
add 1006 "Katherine Johnson" "8100,6600,7000,9400,8800"
chromium --headless --no-sandbox --disable-gpu --hide-scrollbars --window-size="${size/x/,}" \
    --screenshot="$out" "$base/" >/dev/null 2>&1
echo "$out"
