#!/usr/bin/env python3
"""Runs lumora headless over a script that takes a screenshot and dumps the state, then checks
both files: the picture has the design size and is not one flat colour, the state is JSON with
a scene name, and the splash has handed over five seconds later. Usage: check_headless_run.py LUMORA WORKDIR"""
import json
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from screenshot_check import check_screenshot  # noqa: E402
from PIL import Image

lumora, work = sys.argv[1], sys.argv[2]
os.makedirs(work, exist_ok=True)
# A resource directory of our own, so the picture does not depend on the bundled art.
resources = os.path.join(work, "resources")
os.makedirs(resources, exist_ok=True)
splash = Image.new("RGBA", (640, 1136))
for y in range(0, 1136, 8):
    for x in range(0, 640, 8):
        splash.paste((x * 255 // 640, y * 255 // 1136, 128, 255), (x, y, x + 8, y + 8))
splash.save(os.path.join(resources, "splash.png"))

shot = os.path.join(work, "shot.png")
state = os.path.join(work, "state.json")
for path in (shot, state):
    if os.path.exists(path):
        os.remove(path)
script = os.path.join(work, "script.txt")
with open(script, "w") as f:
    f.write(f"wait 0.5\ntap 320 568\nshot {shot}\nstate {state}\nwait 5\nstate {state}.later\n")

env = dict(os.environ, XDG_DATA_HOME=os.path.join(work, "data"))
run = subprocess.run([lumora, "--headless", "--size", "640x1136", "--resources", resources, "--seed", "7",
                      "--script", script], env=env, capture_output=True, text=True, timeout=300)
if run.returncode != 0:
    sys.exit(f"lumora exited with {run.returncode}\n{run.stderr[-4000:]}")

check_screenshot(shot)

with open(state) as f:
    data = json.load(f)
if not isinstance(data.get("scene"), str) or not data["scene"]:
    sys.exit(f"state has no scene name: {data}")
if not isinstance(data.get("clock"), (int, float)) or len(data.get("visibleOrigin", [])) != 2:
    sys.exit(f"state lacks clock or visibleOrigin: {data}")
# The splash hands over a few seconds after its pictures have loaded. However slow the loading
# is next to the virtual clock, five more seconds must see the next scene.
with open(state + ".later") as f:
    later = json.load(f)
if later.get("scene") == data["scene"]:
    sys.exit(f"still on {data['scene']} after five more seconds: {later}")
print("headless run ok:", data["scene"], "then", later.get("scene"))
