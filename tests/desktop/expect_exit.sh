#!/usr/bin/env bash
# expect_exit.sh STATUS REGEX COMMAND...: passes when COMMAND exits with STATUS and its stderr
# matches REGEX (extended grep).
want=$1
pattern=$2
shift 2
err=$("$@" 2>&1 >/dev/null)
got=$?
if [ "$got" != "$want" ]; then
    echo "exit status $got, expected $want; stderr:"
    echo "$err"
    exit 1
fi
if ! grep -Eq -- "$pattern" <<<"$err"; then
    echo "stderr does not match /$pattern/:"
    echo "$err"
    exit 1
fi
echo "ok: status $got, stderr: $err"
