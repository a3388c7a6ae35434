#!/usr/bin/python3
"""Regenerates every file of resources/ from code: atlases, file pictures, bitmap fonts, sounds,
level files. Deterministic: the same sources give the same bytes.

Usage: /usr/bin/python3 tools/assets/generate.py [--only pictures|sounds|levels|fonts] [--out DIR]
"""
import argparse
import multiprocessing
import os
import shutil
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import atlas  # noqa: E402
import levels  # noqa: E402
import names  # noqa: E402

ROOT = os.path.abspath(os.path.join(HERE, "..", ".."))

# Which frame groups go to which atlas page.
ATLASES = {
    "lumora": ["jewels.frames", "effects.frames_board_effects"],
    "lumora2": ["effects.frames_breaks"],
    "lumora_gui": ["gui.frames_menus"],
    "lumora_gui_play": ["gui.frames_play"],
}


def _call(spec, *args):
    mod, fn = spec.split(".")
    m = __import__(mod)
    return getattr(m, fn)(*args)


def _frames_task(spec):
    t = time.time()
    out = _call(spec)
    return spec, out, time.time() - t


def _files_task(args):
    spec, out_dir = args
    t = time.time()
    _call(spec, out_dir)
    return spec, time.time() - t


FILE_TASKS = ["backgrounds.write_all", "gui.write_files", "fonts.write_all", "sounds.write_all"]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--out", default=os.path.join(ROOT, "resources"))
    ap.add_argument("--jobs", type=int, default=min(8, os.cpu_count() or 2))
    args = ap.parse_args()

    tmp = tempfile.mkdtemp(prefix="lumora_res_")
    start = time.time()
    frame_specs = [s for specs in ATLASES.values() for s in specs]
    with multiprocessing.Pool(args.jobs) as pool:
        file_jobs = pool.map_async(_files_task, [(s, tmp) for s in FILE_TASKS], chunksize=1)
        level_jobs = pool.map_async(levels.make_level, range(1, levels.LEVEL_COUNT + 1), chunksize=4)
        results = {}
        for spec, frames, dt in pool.imap_unordered(_frames_task, frame_specs):
            print("  %-32s %4d frames %5.1fs" % (spec, len(frames), dt))
            results[spec] = frames
        for spec, dt in file_jobs.get():
            print("  %-32s %5.1fs" % (spec, dt))
        levels.write_all(tmp, level_jobs.get())
        print("  %-32s %5.1fs" % ("levels", time.time() - start))
    for base, specs in ATLASES.items():
        frames = {}
        for s in specs:
            for k, v in results[s].items():
                assert k not in frames, "frame %s made twice" % k
                frames[k] = v
        w, h, n = atlas.write_atlas(frames, tmp, base)
        print("  %-32s %4d frames on a %dx%d page" % (base + ".plist", n, w, h))

    # Every name the game asks for must have been made.
    wanted = names.load()
    made_frames = set()
    for s in frame_specs:
        made_frames.update(results[s])
    missing = [n for n in wanted["files"] if not os.path.exists(os.path.join(tmp, n))]
    missing += [n for n in wanted["frames"] if n not in made_frames]
    if missing:
        print("missing: %s" % ", ".join(missing))
        shutil.rmtree(tmp)
        return 1

    os.makedirs(args.out, exist_ok=True)
    for n in os.listdir(args.out):
        p = os.path.join(args.out, n)
        if os.path.isfile(p):
            os.remove(p)
    for n in sorted(os.listdir(tmp)):
        shutil.move(os.path.join(tmp, n), os.path.join(args.out, n))
    shutil.rmtree(tmp)
    total = sum(os.path.getsize(os.path.join(args.out, n)) for n in os.listdir(args.out))
    print("resources: %d files, %.1f MB, %.0fs" % (len(os.listdir(args.out)), total / 1e6, time.time() - start))
    return 0


if __name__ == "__main__":
    sys.exit(main())
