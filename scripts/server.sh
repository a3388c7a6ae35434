#!/usr/bin/env bash
# Builds lumora-server and runs it on this machine: 127.0.0.1:7480, SQLite database under
# $XDG_DATA_HOME/lumora-server/ (~/.local/share/lumora-server/ when XDG_DATA_HOME is unset).
#   scripts/server.sh [--address ADDR] [--port N] [--database PATH | --postgres CONNINFO]
#                     [--threads N] [other lumora-server options]
#   scripts/server.sh add-game NAME     registers a game and prints its api key and game id
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/bootstrap.sh
cmake --preset default >/dev/null
cmake --build --preset default -j"$(nproc)" --target lumora-server >/dev/null
# Without --database or --postgres the server itself uses the SQLite file named above.
exec build/default/server/lumora-server "$@"
