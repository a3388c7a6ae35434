#!/usr/bin/env bash
# Runs a command against a throwaway PostgreSQL cluster: initdb in a temporary directory, a server
# that listens on a unix socket in that directory only, stopped and removed at the end. The
# command gets the cluster's connection string in LUMORA_TEST_POSTGRES. PostgreSQL refuses to run
# as root, so under root (as in CI) the cluster runs as the postgres user.
set -euo pipefail
bindir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
if [ -z "$bindir" ]; then echo "with_postgres: PostgreSQL is not installed (scripts/bootstrap.sh)"; exit 1; fi
dir=$(mktemp -d /tmp/lumora-pg.XXXXXX)
as_owner=()
if [ "$(id -u)" = 0 ]; then
    chown postgres "$dir"
    as_owner=(runuser -u postgres --)
fi
cleanup() {
    "${as_owner[@]}" "$bindir/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1 || true
    rm -rf "$dir"
}
trap cleanup EXIT
"${as_owner[@]}" "$bindir/initdb" -D "$dir/data" -A trust -U postgres -E UTF8 --no-sync >"$dir/initdb.log" 2>&1 ||
    { cat "$dir/initdb.log"; exit 1; }
# fsync is off: the tests kill lumora-server, never the machine, so PostgreSQL's own flushes to
# disk do not change what they check, only how long cluster set-up takes.
options="-k $dir -c listen_addresses= -c fsync=off -c max_connections=200"
"${as_owner[@]}" "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -o "$options" start >/dev/null ||
    { cat "$dir/server.log"; exit 1; }
export LUMORA_TEST_POSTGRES="host=$dir user=postgres dbname=postgres"
# How a test restarts the cluster (to check that servers outlive a database restart).
export LUMORA_TEST_POSTGRES_RESTART="${as_owner[*]} $bindir/pg_ctl -D $dir/data -l $dir/server.log -m fast -w -o '$options' restart"
"$@"
