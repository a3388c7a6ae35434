#!/usr/bin/env python3
"""The social flow in a real JVM against a real lumora-server.

Starts lumora-server on a free loopback port with a fresh SQLite file, stores the three friends'
leaderboard records, the device's progress and the profile pictures the game would have cached,
runs the Java harness (SocialFlowHarness) with the leaderboard pointed at the server, and then
reads the player's record back from the server: it must hold the new best the harness won.
"""
import argparse
import json
import os
import subprocess
import sys
import tempfile
import urllib.parse
import urllib.request

from PIL import Image

PREFIX = {"api_key": "3d0a9c57b1e6f24a8c03d7e91b5f62a0c48e7d13", "game_id": "b7e40c9f25", "response": "json"}


def call(base, name, **fields):
    body = urllib.parse.urlencode({**PREFIX, **fields}).encode()
    with urllib.request.urlopen(base + "/api/" + name, body, timeout=10) as answer:
        return json.loads(answer.read().decode())


def write_progress(path):
    values = {"LUMORA_UNLOCKED_LEVEL_KEY": 2, "LUMORA_LEVEL_HIGHSCORE_PREFIX_0": 500,
              "LUMORA_LEVEL_HIGHSCORE_PREFIX_1": 300}
    entries = "".join(f"<key>{k}</key><integer>{v}</integer>" for k, v in values.items())
    with open(path, "w") as f:
        f.write('<?xml version="1.0" encoding="UTF-8"?>\n<plist version="1.0"><dict>' + entries + "</dict></plist>\n")


def cache_picture(path, side, colour):
    picture = Image.new("RGB", (side, side), (244, 244, 244))
    picture.paste(Image.new("RGB", (side - 8, side - 8), colour), (4, 4))
    picture.save(path, "JPEG")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--server", required=True)
    parser.add_argument("--java", required=True)
    parser.add_argument("--classes", required=True)
    parser.add_argument("--lib", required=True)
    parser.add_argument("--resources", required=True)
    args = parser.parse_args()

    with tempfile.TemporaryDirectory(prefix="lumora-jvm-social-") as work:
        server = subprocess.Popen([args.server, "--port", "0", "--database", os.path.join(work, "lumora.sqlite")],
                                  stdout=subprocess.PIPE, stderr=open(os.path.join(work, "server.log"), "w"), text=True)
        try:
            line = server.stdout.readline()
            marker = "listening on 127.0.0.1:"
            if not line.startswith(marker):
                print("server did not start: " + line)
                return 1
            base = "http://127.0.0.1:" + line[len(marker):].strip()
            for user, name, bests in (("101", "Ana Lindqvist", "900,40"), ("102", "Bo", "200"),
                                      ("103", "Cyprian Wojtaszek", "700,10")):
                call(base, "createPlayer", username=user, last_name=name, unlocked_items=bests)

            writable = os.path.join(work, "writable")
            os.makedirs(writable)
            write_progress(os.path.join(writable, "settings.plist"))
            colours = [(128, 64, 192), (48, 128, 224), (64, 192, 96), (208, 64, 112)]
            cache_picture(os.path.join(writable, "100_58_58.jpg"), 58, colours[0])
            for i, colour in enumerate(colours):
                cache_picture(os.path.join(writable, f"{100 + i}_48_48.jpg"), 48, colour)

            env = dict(os.environ, LUMORA_SCOREOID_URL=base)
            harness = subprocess.run([args.java, "-Xss4m", "-Xcheck:jni", "-cp", args.classes,
                                      "com.velmark.game.lumora.SocialFlowHarness", args.lib, args.resources, writable],
                                     env=env, timeout=240)
            if harness.returncode != 0:
                print(f"harness failed ({harness.returncode})")
                return 1
            record = call(base, "getPlayer", username="100")
            bests = record[0]["Player"].get("unlocked_items") if isinstance(record, list) and record else None
            if bests != "1600,300":
                print(f"the server's record of the player holds {bests!r}, not the new best 1600,300: {record}")
                return 1
            print("ok: the server's record of the player holds the new best (1600,300)")
            return 0
        finally:
            server.terminate()
            server.wait(timeout=10)


if __name__ == "__main__":
    sys.exit(main())
