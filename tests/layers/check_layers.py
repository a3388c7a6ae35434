#!/usr/bin/env python3
"""The layers' header fences hold: a file of a layer that includes a header of a room it may not
use fails to build, and one that includes what it may use builds; and no include climbs out of
its room by a relative or absolute path, which would pass beside the fences.

Each case borrows the exact compile command of a real source file of the layer's room (from the
build's compile_commands.json) and compiles, syntax only, a one-line file including the header.
Usage: check_layers.py COMPILE_COMMANDS_JSON SOURCE_DIR
"""

import json
import os
import re
import shlex
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

# (room whose compile command is borrowed, header, True when the layer may include it)
CASES = [
    ("engine/core", "engine/core/Node.h", True),
    ("engine/core", "common/GameGlobals.h", False),
    ("engine/core", "rules/Board.h", False),
    ("engine/core", "Classes/menu/MenuScene.h", False),
    ("Classes/rules", "rules/Game.h", True),
    ("Classes/rules", "engine/core/Node.h", False),
    ("Classes/common", "engine/io/Log.h", True),
    ("Classes/common", "social/SocialCallbackManager.h", False),
    ("Classes/common", "scenes/SceneFlow.h", False),
    ("Classes/social", "common/Progress.h", True),
    ("Classes/social", "menu/MapScene.h", False),
    ("Classes/social", "board/GameScene.h", False),
    ("Classes/social", "rules/Game.h", False),
    ("Classes/menu", "social/SocialCallbackManager.h", True),
    ("Classes/menu", "rules/Game.h", True),
    ("Classes/menu", "app/GameApplication.h", False),
    ("Classes/menu", "desktop/Options.h", False),
    ("Classes/app", "board/GameScene.h", True),
    ("Classes/app", "desktop/Options.h", False),
    ("jni", "app/GameApplication.h", True),
    ("jni", "desktop/Options.h", False),
    ("desktop", "app/GameApplication.h", True),
]

# The rooms whose includes must name a header through the fences, never by a path of its own.
FENCED_ROOMS = ["engine", "Classes", "jni", "desktop"]
CLIMBING_INCLUDE = re.compile(r'^\s*#\s*include\s*[<"](\.\.|/)[^">]*[">]', re.MULTILINE)


def header_path(source_dir, header):
    """The source file a header names: a room's link in the build tree points at Classes/<room>."""
    for root in ("", "Classes"):
        path = os.path.join(source_dir, root, header)
        if os.path.isfile(path):
            return path
    return None


def borrowed_command(entries, source_dir, room):
    """The compile command of the first source file directly in `room`, as an argument list."""
    room_dir = os.path.join(source_dir, room) + os.sep
    for entry in entries:
        path = os.path.normpath(entry["file"])
        if path.startswith(room_dir) and os.sep not in path[len(room_dir):]:
            args = entry.get("arguments") or shlex.split(entry["command"])
            return args, entry["file"], entry["directory"]
    return None


def probe_command(args, source, probe):
    """`args` with the output dropped and `source` replaced by `probe`, checking syntax only."""
    out, skip = [], False
    for arg in args:
        if skip:
            skip = False
        elif arg == "-o":
            skip = True
        elif arg == "-c":
            continue
        elif arg == source:
            out.append(probe)
        else:
            out.append(arg)
    return out + ["-fsyntax-only"]


def not_found(header, stderr):
    """True when the compiler's complaint is that `header` is missing (gcc and clang wordings)."""
    name = re.escape(header)
    return re.search(name + r".*(No such file or directory|file not found)", stderr) is not None


def run_case(entries, source_dir, scratch, index, case):
    room, header, allowed = case
    label = f"{room} including {header}"
    if header_path(source_dir, header) is None:
        return f"{label}: the header is not in the source tree (update the table)"
    borrowed = borrowed_command(entries, source_dir, room)
    if borrowed is None:
        return f"{label}: no compiled source file in the room"
    args, source, directory = borrowed
    probe = os.path.join(scratch, f"probe{index}.cpp")
    with open(probe, "w") as file:
        file.write(f'#include "{header}"\n')
    result = subprocess.run(probe_command(args, source, probe), cwd=directory,
                            capture_output=True, text=True)
    if allowed and result.returncode != 0:
        return f"{label}: should build but fails:\n{result.stderr}"
    if not allowed and result.returncode == 0:
        return f"{label}: should fail to build but builds"
    if not allowed and not not_found(header, result.stderr):
        return f"{label}: fails, but not for the fenced header:\n{result.stderr}"
    return None


def climbing_includes(source_dir):
    """Every include in the fenced rooms that reaches a header by "../" or an absolute path."""
    found = []
    for room in FENCED_ROOMS:
        for directory, _, names in os.walk(os.path.join(source_dir, room)):
            for name in names:
                if not name.endswith((".cpp", ".h")):
                    continue
                path = os.path.join(directory, name)
                with open(path, errors="replace") as file:
                    for match in CLIMBING_INCLUDE.finditer(file.read()):
                        found.append(f"{os.path.relpath(path, source_dir)}: {match.group(0).strip()}"
                                     " climbs out of its room (include it by its room's name)")
    return found


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    with open(sys.argv[1]) as file:
        entries = json.load(file)
    source_dir = os.path.realpath(sys.argv[2])
    with tempfile.TemporaryDirectory() as scratch:
        with ThreadPoolExecutor(max_workers=4) as pool:
            faults = list(pool.map(lambda item: run_case(entries, source_dir, scratch, *item),
                                   enumerate(CASES)))
    faults = [fault for fault in faults if fault] + climbing_includes(source_dir)
    for fault in faults:
        print("FAIL", fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
