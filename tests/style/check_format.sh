#!/usr/bin/env bash
# Fails, naming the places, when a tracked C++ or Java source differs from its clang-format output.
# Usage: check_format.sh CLANG_FORMAT (run from the repository's root).
set -euo pipefail
format=$1
if ! git ls-files -z -- '*.cpp' '*.h' '*.java' ':!:resources/*' |
        xargs -0 -P "$(nproc)" -n 16 "$format" --dry-run --Werror; then
    echo "sources are not formatted: run $format -i on the files named above"
    exit 1
fi
