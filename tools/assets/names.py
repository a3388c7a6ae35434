"""Reads names.txt: the resource names the game asks for, with {a,b} and {m..n} families."""
import os
import re

HERE = os.path.dirname(os.path.abspath(__file__))


def expand(pattern):
    m = re.search(r"\{([^{}]*)\}", pattern)
    if not m:
        return [pattern]
    body = m.group(1)
    r = re.fullmatch(r"(\d+)\.\.(\d+)", body)
    options = [str(i) for i in range(int(r.group(1)), int(r.group(2)) + 1)] if r else body.split(",")
    out = []
    for o in options:
        out.extend(expand(pattern[: m.start()] + o + pattern[m.end():]))
    return out


def load(path=os.path.join(HERE, "names.txt")):
    """Returns {"files": [...], "frames": [...]} in file order."""
    sections = {"files": [], "frames": []}
    current = None
    with open(path) as f:
        for line in f:
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            if line.startswith("["):
                current = line.strip("[]")
                continue
            sections[current].extend(expand(line))
    return sections
