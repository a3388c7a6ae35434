#!/usr/bin/python3
"""Whole-process figures of the lumora executable (run through bench/process/run.sh).

- start-up, headless: the whole process from start to exit with a script that quits at once
  (the splash's set-up and its preloads, then shut-down), and to the running menu (the splash's
  40 pictures, the sounds, then 3 s of virtual clock);
- a level played headless by the scripted driver: the six moves of tests/e2e/determinism with
  their cascades on a copy of its level that allows more moves, then ten minutes of play clock
  (about 38 000 frames); the cost per frame with the start-up of that run taken off;
- optionally (--window) in a window (the whole script under one xvfb-run when there is no
  display): the first presented frame against a bare SDL program that opens the same window and
  renderer and presents (bench/process/bare_window.cpp), the level paced by the real frame loop
  (the CPU time of all its threads per 1/60 s of wall time), and its peak memory against the
  bare program's over the same seconds;
- peak memory (maximum resident set, /usr/bin/time -v) of the whole-game e2e run and of the
  level run, against a budget of 120 MB; with --window also the whole game in a window against
  the bare program over the same seconds.

Times are medians of several runs, with their ranges, and are given as ratios of the 16.7 ms
frame of a 60 Hz screen or of the anchor measured in the same run. Headless runs do not draw (only the window run does), so the headless frame is the
game's own work per frame. Every run uses a fresh data directory; nothing here is a test.
"""
import argparse
import json
import os
import plistlib
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

FRAME_MS = 1000.0 / 60.0
BUDGET_MB = 120.0
HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
LEVEL_DIR = os.path.join(ROOT, "tests", "e2e", "determinism")
FLOW_DIR = os.path.join(ROOT, "tests", "e2e", "flow")
LEVEL_SEED, FLOW_SEED = "11", "7"


def run(command, work, env_extra=None, window=False):
    """Runs one process in a fresh working and data directory; wall seconds, CPU seconds, peak KB,
    out dir, and (when the process reports it) the seconds from start to its first presented
    frame."""
    out = tempfile.mkdtemp(prefix="run-", dir=work)
    env = dict(os.environ, XDG_DATA_HOME=os.path.join(out, "data"), HOME=out)
    env.update(env_extra or {})
    timing = os.path.join(out, "time.txt")
    wrapped = ["/usr/bin/time", "-v", "-o", timing] + command
    if window and not os.environ.get("DISPLAY"):
        raise SystemExit("no display for the window run (run.sh starts one under xvfb-run)")
    start = time.perf_counter()
    launched = time.monotonic()
    result = subprocess.run(wrapped, cwd=out, env=env, capture_output=True, text=True)
    wall = time.perf_counter() - start
    if result.returncode != 0:
        raise SystemExit(f"{' '.join(command)} failed ({result.returncode}):\n{result.stderr[-2000:]}")
    with open(timing, encoding="utf-8") as f:
        usage = f.read()
    peak_kb = int(re.search(r"Maximum resident set size \(kbytes\): (\d+)", usage).group(1))
    user = float(re.search(r"User time \(seconds\): ([\d.]+)", usage).group(1))
    system = float(re.search(r"System time \(seconds\): ([\d.]+)", usage).group(1))
    stamp = re.search(r"first frame presented at ([\d.]+)", result.stdout + result.stderr)
    first_frame = float(stamp.group(1)) - launched if stamp else None
    return {"wall": wall, "cpu": user + system, "peak_kb": peak_kb, "out": out, "first_frame": first_frame}


def state(out, name):
    with open(os.path.join(out, name), encoding="utf-8") as f:
        return json.load(f)


def write_script(work, name, text):
    path = os.path.join(work, name)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)
    return path


def median(runs, key):
    return statistics.median(r[key] for r in runs)


def spread(runs, key, scale=1.0):
    values = [r[key] * scale for r in runs]
    return f"{min(values):.1f}-{max(values):.1f}"


def ratio(ms):
    return f"{ms / FRAME_MS:.3g} of the 16.7 ms frame"


def frames_of(ms):
    return f"{ms / FRAME_MS:.1f} frames of 16.7 ms"


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("lumora", help="the lumora executable (an optimised build)")
    parser.add_argument("--repeat", type=int, default=5)
    parser.add_argument("--window", action="store_true", help="also play the level in a window")
    parser.add_argument("--json", help="also write the figures to this file")
    parser.add_argument("--bare", help="the bare SDL window program (default: bench/lumora_bare_window "
                        "next to LUMORA)")
    args = parser.parse_args()
    lumora = os.path.abspath(args.lumora)
    figures = {}
    lines = []

    with tempfile.TemporaryDirectory(prefix="lumora-bench-") as work:
        quit_now = write_script(work, "quit.txt", "quit\n")
        first_frames = write_script(work, "first.txt", "wait 0.1\nquit\n")
        # The splash hands over on the first frame after 3 s of clock once everything is loaded.
        to_menu = write_script(work, "menu.txt", "wait 3.05\nstate menu.json\n")
        level_script = os.path.join(LEVEL_DIR, "run.txt")
        headless = [lumora, "--headless"]
        level_args = ["--seed", LEVEL_SEED, "--level", "1", "--resources", LEVEL_DIR]

        first = [run(headless + ["--script", quit_now], work) for _ in range(args.repeat)]
        menu = [run(headless + ["--script", to_menu], work) for _ in range(args.repeat)]
        for r in menu:
            scene = state(r["out"], "menu.json")["scene"]
            if scene != "menu":
                raise SystemExit(f"after 3.05 s the running scene is {scene!r}, not the menu")
        first_ms = median(first, "wall") * 1000
        menu_ms = median(menu, "wall") * 1000
        figures["startup_and_exit_headless_ms"] = round(first_ms, 1)
        figures["startup_to_menu_ms"] = round(menu_ms, 1)
        lines.append(f"start-up and exit, headless            {first_ms:8.1f} ms  ({frames_of(first_ms)}; "
                     f"range {spread(first, 'wall', 1000)} ms)")
        lines.append(f"start-up to the menu                   {menu_ms:8.1f} ms  ({frames_of(menu_ms)})")

        # The seeded level of the determinism check with room for more moves: its six scripted
        # moves and their cascades, then ten minutes of play clock with the hint wobbling, so
        # that the frames outweigh the start-up taken off.
        long_dir = os.path.join(work, "level")
        os.makedirs(long_dir)
        shutil.copy(os.path.join(LEVEL_DIR, "levels.plist"), long_dir)
        with open(os.path.join(LEVEL_DIR, "level_1.plist"), "rb") as f:
            level_file = plistlib.load(f)
        level_file["setting"]["moves"] = 99
        with open(os.path.join(long_dir, "level_1.plist"), "wb") as f:
            plistlib.dump(level_file, f, sort_keys=False)
        with open(level_script, encoding="utf-8") as f:
            moves_text = "".join(line for line in f if not line.lstrip().startswith("state "))
        long_script = write_script(work, "level.txt", moves_text + "wait 600\nstate final.json\n")
        long_args = ["--seed", LEVEL_SEED, "--level", "1", "--resources", long_dir]
        # The baseline plays the same opening (target popup, tutorial, board sliding in) and quits,
        # so start-up, loading and shut-down cancel out.
        opening = moves_text[:moves_text.index("\ndrag ") + 1] + "quit\n"
        opening_script = write_script(work, "opening.txt", opening)
        level_start = [run(headless + long_args + ["--script", opening_script], work) for _ in range(args.repeat)]
        level = [run(headless + long_args + ["--script", long_script], work) for _ in range(args.repeat)]
        final = state(level[0]["out"], "final.json")
        if final.get("gameState") != 1 or final.get("movesLeft") != 93:
            raise SystemExit(f"the benchmark level is not in play after its six moves: {final.get('gameState')}, "
                             f"{final.get('movesLeft')} moves left")
        game_seconds = final["clock"]
        frames = round(game_seconds * 60)
        play_ms = max(0.0, median(level, "wall") - median(level_start, "wall")) * 1000
        per_frame = play_ms / frames
        figures["level_headless_frames"] = frames
        figures["level_headless_ms_per_frame"] = round(per_frame, 5)
        figures["level_headless_fps"] = round(1000 / per_frame) if per_frame > 0 else None
        lines.append(f"level played headless                  {per_frame:8.4f} ms/frame ({ratio(per_frame)}; "
                     f"{figures['level_headless_fps']} frames/s over {frames} frames)")
        # The six moves alone, to their level-end popup: the busiest part of the run.
        moves = [run(headless + level_args + ["--script", level_script], work) for _ in range(args.repeat)]
        moves_frames = round(state(moves[0]["out"], "final.json")["clock"] * 60)
        moves_ms = max(0.0, median(moves, "wall") - median(level_start, "wall")) * 1000
        # Process start and exit vary from run to run by more than these frames cost: the spread
        # of the baseline bounds what the difference can tell.
        spread_ms = (max(r["wall"] for r in level_start) - min(r["wall"] for r in level_start)) * 1000
        bound = moves_ms + spread_ms
        figures["six_moves_headless_ms"] = round(moves_ms, 1)
        figures["six_moves_headless_ms_bound"] = round(bound, 1)
        lines.append(f"  of which six moves with cascades     {moves_ms:8.1f} ms for {moves_frames} frames "
                     f"(at most {bound:.0f} ms with the run-to-run spread: {ratio(bound / moves_frames)} per frame)")

        # Without its screenshots: the offscreen renderer of a shot holds copies of the pictures
        # it draws, which the game itself never needs.
        with open(os.path.join(FLOW_DIR, "run.txt"), encoding="utf-8") as f:
            flow_text = "".join(line for line in f if not line.lstrip().startswith("shot "))
        flow_script = write_script(work, "flow.txt", flow_text)
        peaks = {"whole game (e2e flow), headless": run(headless + [
            "--seed", FLOW_SEED, "--resources", FLOW_DIR, "--script", flow_script], work)["peak_kb"],
            "level, headless": max(r["peak_kb"] for r in level)}
        window_peaks = {}

        if args.window:
            bare = os.path.abspath(args.bare or os.path.join(os.path.dirname(lumora), "bench", "lumora_bare_window"))
            if not os.access(bare, os.X_OK):
                raise SystemExit(f"no bare window program at {bare} (cmake --build --preset default "
                                 "--target lumora_bare_window)")
            report = {"LUMORA_REPORT_FIRST_FRAME": "1", "SDL_AUDIODRIVER": "dummy"}
            # Alternating, so that both see the same load on a shared machine.
            game_first, bare_first = [], []
            for _ in range(args.repeat):
                game_first.append(run([lumora, "--script", first_frames], work, report, window=True))
                bare_first.append(run([bare], work, report, window=True))
            if any(r["first_frame"] is None for r in game_first + bare_first):
                raise SystemExit("a window run did not report its first presented frame")
            game_ms = median(game_first, "first_frame") * 1000
            bare_ms = median(bare_first, "first_frame") * 1000
            figures["window_first_frame_ms"] = round(game_ms, 1)
            figures["bare_window_first_frame_ms"] = round(bare_ms, 1)
            figures["window_first_frame_ratio"] = round(game_ms / bare_ms, 2)
            lines.append(f"first presented frame in a window      {game_ms:8.1f} ms  (range "
                         f"{spread(game_first, 'first_frame', 1000)} ms; {game_ms / bare_ms:.2f} x the bare SDL "
                         f"window's {bare_ms:.1f} ms, range {spread(bare_first, 'first_frame', 1000)} ms)")

            def window_peak(command):
                """A window run of `command`, and the bare program's median peak (MB) over the same
                seconds."""
                played = run(command, work, {"SDL_AUDIODRIVER": "dummy"}, window=True)
                bare_runs = [run([bare, f"{played['wall']:.1f}"], work, window=True) for _ in range(args.repeat)]
                return played, median(bare_runs, "peak_kb") / 1024

            def report_above_bare(name, played, bare_mb, bare_key, above_key, text):
                """Records a window run's peak under `name` and how far it lies above the bare
                program's."""
                window_peaks[name] = played["peak_kb"]
                above = played["peak_kb"] / 1024 - bare_mb
                figures[bare_key] = round(bare_mb, 1)
                figures[above_key] = round(above, 1)
                lines.append(f"{text} {bare_mb:.1f} MB: {above:+.1f} MB (goal +40 MB)")

            window, bare_mb = window_peak([lumora] + level_args + ["--script", level_script])
            wall = window["wall"]
            cpu_per_frame = window["cpu"] * 1000 / (wall * 60)
            figures["level_window_cpu_ms_per_frame"] = round(cpu_per_frame, 2)
            lines.append(f"level played in a window (60 Hz loop)  {cpu_per_frame:8.2f} ms CPU/frame, all threads ({ratio(cpu_per_frame)}; "
                         f"{wall:.1f} s for {moves_frames / 60:.1f} s of game)")
            report_above_bare("level, window", window, bare_mb, "bare_window_peak_mb", "window_peak_above_bare_mb",
                              "peak memory in a window above the bare SDL window's")
            # The whole game in a window (splash, menu, map, two levels, the map again).
            flow_window, bare_flow_mb = window_peak(
                [lumora, "--seed", FLOW_SEED, "--resources", FLOW_DIR, "--script", flow_script])
            report_above_bare("whole game (e2e flow), window", flow_window, bare_flow_mb, "bare_window_flow_peak_mb",
                              "flow_window_peak_above_bare_mb", "whole game in a window, peak above the bare window's")

        for name, kb in peaks.items():
            mb = kb / 1024
            verdict = "within" if mb <= BUDGET_MB else "OVER"
            figures[f"peak_mb {name}"] = round(mb, 1)
            lines.append(f"peak memory, {name:32} {mb:6.1f} MB  ({verdict} the {BUDGET_MB:.0f} MB budget)")
        # A window's goal is its distance from the bare window (above); the budget is for headless runs.
        for name, kb in window_peaks.items():
            figures[f"peak_mb {name}"] = round(kb / 1024, 1)
            lines.append(f"peak memory, {name:32} {kb / 1024:6.1f} MB")

    print("\n".join(lines))
    if args.json:
        with open(args.json, "w", encoding="utf-8") as f:
            json.dump(figures, f, indent=2)
            f.write("\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
