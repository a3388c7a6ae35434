"""Sound effects and looping tunes, synthesised with numpy, normalised with sox and encoded
with lame (mono, 44.1 kHz, constant bit rate, no tags): deterministic from run to run.

Tunes are whole bars long and every note's tail is wrapped around to the start, so a tune
loops without a gap or a click."""
import math
import os
import subprocess
import tempfile
import wave

import numpy as np

RATE = 44100


def t_axis(dur):
    return np.arange(int(dur * RATE)) / float(RATE)


def env(n, a=0.005, d=0.1, s=0.0, r=0.05, dur=None):
    """ADSR envelope over n samples (times in seconds)."""
    t = np.arange(n) / float(RATE)
    total = n / float(RATE)
    e = np.ones(n)
    e = np.where(t < a, t / max(a, 1e-6), e)
    dec = (t >= a) & (t < a + d)
    e = np.where(dec, 1 - (1 - s) * (t - a) / max(d, 1e-6), e)
    e = np.where(t >= a + d, s, e) if s > 0 else np.where(t >= a + d, 0, e)
    if s > 0:
        rel = t > total - r
        e = np.where(rel, e * np.clip((total - t) / max(r, 1e-6), 0, 1), e)
    return e


def tone(freq, dur, kind="sine", a=0.005, d=None, s=0.0, r=0.05, vib=0.0, sweep=None):
    t = t_axis(dur)
    f = freq if sweep is None else freq * (sweep / freq) ** (t / dur)
    if vib:
        f = f * (1 + vib * np.sin(2 * np.pi * 5.5 * t))
    ph = 2 * np.pi * np.cumsum(f) / RATE
    if kind == "sine":
        w = np.sin(ph)
    elif kind == "tri":
        w = 2 / np.pi * np.arcsin(np.sin(ph))
    elif kind == "square":
        w = np.tanh(3 * np.sin(ph))
    elif kind == "bell":
        w = np.sin(ph) + 0.35 * np.sin(2.76 * ph) * np.exp(-t * 6) + 0.2 * np.sin(5.4 * ph) * np.exp(-t * 10)
    elif kind == "pluck":
        w = np.sin(ph) + 0.5 * np.sin(2 * ph) * np.exp(-t * 8) + 0.25 * np.sin(3 * ph) * np.exp(-t * 12)
    elif kind == "saw":
        w = 2 * ((ph / (2 * np.pi)) % 1) - 1
    else:
        raise ValueError(kind)
    return w * env(len(t), a, d if d is not None else dur, s, r)


def noise(dur, seed, lp=None, hp=None):
    rng = np.random.RandomState(seed)
    x = rng.uniform(-1, 1, int(dur * RATE))
    if lp:
        x = lowpass(x, lp)
    if hp:
        x = x - lowpass(x, hp)
    return x


def lowpass(x, fc):
    a = math.exp(-2 * math.pi * fc / RATE)
    y = np.zeros_like(x)
    acc = 0.0
    # One-pole filter; written as a recurrence on blocks for speed.
    b = 1 - a
    for i in range(len(x)):
        acc = b * x[i] + a * acc
        y[i] = acc
    return y


def lowpass_fast(x, fc):
    """Low-pass by FFT windowing (zero phase), used for long buffers."""
    X = np.fft.rfft(x)
    f = np.fft.rfftfreq(len(x), 1.0 / RATE)
    X *= 1 / (1 + (f / fc) ** 4)
    return np.fft.irfft(X, len(x))


def mixdown(parts, dur):
    out = np.zeros(int(dur * RATE))
    for start, sig, gain in parts:
        i = int(start * RATE)
        j = min(len(out), i + len(sig))
        if j > i:
            out[i:j] += gain * sig[: j - i]
    return out


def note_freq(n):
    """MIDI note number to Hz."""
    return 440.0 * 2 ** ((n - 69) / 12.0)


# --- effects ----------------------------------------------------------------------------------------
def fx_click():
    return mixdown([(0, tone(1800, 0.03, "sine", a=0.001, d=0.03), 0.6), (0, noise(0.015, 1) * env(661, 0.0005, 0.015), 0.3)], 0.06)


def arpeggio(notes, step, kind="bell", length=0.35, gain=0.5):
    dur = step * len(notes) + length
    return mixdown([(i * step, tone(note_freq(n), length, kind, a=0.003, d=length), gain) for i, n in enumerate(notes)], dur)


def fx_thunder(seed, dur=0.6):
    n = noise(dur, seed) * env(int(dur * RATE), 0.002, dur)
    crack = lowpass_fast(n, 3000)
    zap = tone(900, dur * 0.6, "saw", a=0.001, d=dur * 0.6, sweep=120) * 0.4
    return mixdown([(0, crack, 1.0), (0, zap, 0.6)], dur)


def fx_bomb(seed, dur=0.8, low=60):
    n = lowpass_fast(noise(dur, seed), 900) * env(int(dur * RATE), 0.002, dur)
    thump = tone(low * 2, dur * 0.7, "sine", a=0.001, d=dur * 0.7, sweep=low * 0.5)
    return mixdown([(0, n, 1.6), (0, thump, 1.0)], dur)


def fx_ice():
    parts = [(0.0, lowpass_fast(noise(0.25, 5, hp=2500), 9000) * env(11025, 0.001, 0.25), 0.7)]
    for i, n in enumerate((96, 100, 103, 108)):
        parts.append((0.02 + 0.03 * i, tone(note_freq(n), 0.25, "bell", a=0.001), 0.25))
    return mixdown(parts, 0.4)


def fx_stone():
    return mixdown([(0, lowpass_fast(noise(0.3, 8), 1400) * env(13230, 0.001, 0.25), 1.2),
                    (0, tone(180, 0.15, "tri", a=0.001, sweep=90), 0.6),
                    (0.07, lowpass_fast(noise(0.15, 9), 2500) * env(6615, 0.001, 0.15), 0.6)], 0.35)


def fx_glue():
    t = t_axis(0.35)
    f = 200 + 180 * np.sin(2 * np.pi * 9 * t) * np.exp(-t * 5)
    w = np.sin(2 * np.pi * np.cumsum(f) / RATE) * env(len(t), 0.01, 0.35)
    return mixdown([(0, w, 0.8), (0.05, tone(520, 0.1, "sine", sweep=260), 0.4)], 0.4)


def fx_lock():
    return mixdown([(0, tone(2400, 0.2, "bell", a=0.001, d=0.2), 0.5), (0.06, tone(3000, 0.25, "bell", a=0.001, d=0.25), 0.4),
                    (0, noise(0.05, 3, hp=3000) * env(2205, 0.0005, 0.05), 0.4)], 0.35)


def fx_treasure():
    return arpeggio([84, 88, 91, 96, 100], 0.05, "bell", 0.4, 0.4)


def fx_stone_bg():
    return mixdown([(0, lowpass_fast(noise(0.25, 12), 800) * env(11025, 0.002, 0.22), 1.2), (0, tone(120, 0.2, "sine", sweep=70), 0.7)], 0.3)


def fx_special_appear():
    t = t_axis(0.5)
    w = tone(400, 0.5, "tri", a=0.01, d=0.5, sweep=1600)
    sh = np.sin(2 * np.pi * 30 * t) * 0.5 + 0.5
    return mixdown([(0, w * sh, 0.5), (0.25, arpeggio([91, 96], 0.06, "bell", 0.25, 0.4), 1.0)], 0.6)


def fx_colors():
    parts = []
    for i, n in enumerate((72, 76, 79, 84, 88, 91, 96)):
        parts.append((i * 0.045, tone(note_freq(n), 0.3, "bell", a=0.002), 0.35))
    parts.append((0, tone(300, 0.6, "saw", a=0.01, d=0.6, sweep=1200) * 0.25, 1.0))
    return mixdown(parts, 0.7)


def fx_match3():
    return arpeggio([79, 84], 0.05, "pluck", 0.22, 0.5)


def fx_combo():
    return arpeggio([72, 76, 79, 84, 88], 0.06, "pluck", 0.3, 0.45)


def fx_win():
    mel = [(0, 72), (0.12, 76), (0.24, 79), (0.36, 84), (0.6, 79), (0.72, 84), (0.84, 88)]
    parts = [(t, tone(note_freq(n), 0.5, "pluck", a=0.004, d=0.5), 0.4) for t, n in mel]
    parts += [(0.84, tone(note_freq(n), 0.9, "bell", a=0.01, d=0.9), 0.25) for n in (72, 76, 79)]
    return mixdown(parts, 1.8)


def fx_fail():
    mel = [(0, 67), (0.25, 66), (0.5, 65), (0.75, 64)]
    parts = [(t, tone(note_freq(n), 0.45, "tri", a=0.01, d=0.45, vib=0.01), 0.45) for t, n in mel]
    parts.append((0.75, tone(note_freq(52), 0.9, "tri", a=0.01, d=0.9), 0.3))
    return mixdown(parts, 1.7)


def fx_star():
    return mixdown([(0, tone(note_freq(96), 0.5, "bell", a=0.001), 0.4), (0.05, tone(note_freq(103), 0.5, "bell", a=0.001), 0.3),
                    (0, noise(0.2, 21, hp=6000) * env(8820, 0.001, 0.2), 0.15)], 0.6)


def fx_new_highscore():
    return arpeggio([84, 88, 91, 96, 91, 96, 100], 0.08, "bell", 0.45, 0.4)


def fx_shuffle():
    t = t_axis(0.6)
    n = noise(0.6, 31, hp=1500) * (0.5 + 0.5 * np.sin(2 * np.pi * 14 * t)) * env(len(t), 0.05, 0.6)
    return mixdown([(0, n, 0.6), (0, tone(300, 0.6, "tri", a=0.05, sweep=700), 0.3)], 0.65)


def fx_no_more_match():
    return mixdown([(0, tone(note_freq(64), 0.25, "tri", a=0.005), 0.5), (0.22, tone(note_freq(60), 0.4, "tri", a=0.005), 0.5)], 0.7)


def fx_move_bonus():
    return arpeggio([72, 79, 84, 91, 96], 0.07, "pluck", 0.3, 0.45)


def fx_final_try():
    return mixdown([(0, tone(note_freq(67), 0.18, "square", a=0.005) * 0.4, 1.0), (0.18, tone(note_freq(72), 0.18, "square", a=0.005) * 0.4, 1.0),
                    (0.36, tone(note_freq(79), 0.4, "square", a=0.005) * 0.4, 1.0)], 0.85)


def fx_start_game():
    return mixdown([(0, tone(500, 0.4, "tri", a=0.01, sweep=1000), 0.4), (0.2, arpeggio([79, 84, 91], 0.06, "bell", 0.3, 0.4), 1.0)], 0.7)


EFFECTS = {
    "click": fx_click, "win": fx_win, "star": fx_star, "new_highscore": fx_new_highscore, "fail": fx_fail,
    "shuffle_board": fx_shuffle, "no_more_match": fx_no_more_match, "move_bonus": fx_move_bonus,
    "final_try": fx_final_try, "treasure_item": fx_treasure, "thunder2": lambda: fx_thunder(41, 0.8),
    "thunder1": lambda: fx_thunder(42, 0.5), "special_jewel_appear": fx_special_appear, "lock": fx_lock,
    "colors": fx_colors, "bomb_ice": lambda: mixdown([(0, fx_bomb(51, 0.6, 90), 0.7), (0.02, fx_ice(), 0.9)], 0.7),
    "start_game": fx_start_game, "glue": fx_glue, "stone_bg": fx_stone_bg, "ice_break": fx_ice,
    "stone_break": fx_stone, "bomb2": lambda: fx_bomb(61, 1.1, 45), "bomb": lambda: fx_bomb(62, 0.7, 60),
    "combo": fx_combo, "match_3": fx_match3,
}


# --- tunes --------------------------------------------------------------------------------------------
def tune(bpm, bars, chords, melody_fn, lead="pluck", seed=0, drums=True, pad_gain=0.18, swing=0.0):
    """A loop of `bars` 4/4 bars; chords is a list of (root midi, minor?) per bar."""
    beat = 60.0 / bpm
    dur = bars * 4 * beat
    n = int(round(dur * RATE))
    out = np.zeros(n + RATE * 3)
    rng = np.random.RandomState(seed)

    def put(start, sig, gain):
        i = int(round(start * RATE))
        out[i:i + len(sig)] += gain * sig

    for b in range(bars):
        root, minor = chords[b % len(chords)]
        third = 3 if minor else 4
        t0 = b * 4 * beat
        # Pad: soft chord held over the bar.
        for iv in (0, third, 7, 12):
            put(t0, tone(note_freq(root + iv), 4 * beat + 0.3, "tri", a=0.25, d=4 * beat, s=0.8, r=0.3), pad_gain / 4)
        # Bass on beats 1 and 3.
        for k in (0, 2):
            put(t0 + k * beat, tone(note_freq(root - 12), beat * 1.6, "sine", a=0.01, d=beat * 1.6), 0.32)
        # Arpeggio eighths.
        for k in range(8):
            iv = (0, third, 7, 12, 7, third, 12, 7)[k]
            put(t0 + k * beat / 2 + (swing * beat / 2 if k % 2 else 0), tone(note_freq(root + 12 + iv), beat * 0.6, "pluck", a=0.003, d=beat * 0.5), 0.07)
        if drums:
            for k in range(4):
                put(t0 + k * beat, tone(110, 0.18, "sine", a=0.001, d=0.18, sweep=45), 0.45 if k % 2 == 0 else 0.0)
                if k % 2 == 1:
                    put(t0 + k * beat, lowpass_fast(noise(0.16, seed + b * 4 + k), 5000) * env(int(0.16 * RATE), 0.001, 0.14), 0.18)
            for k in range(8):
                put(t0 + k * beat / 2, noise(0.04, seed + 100 + b * 8 + k, hp=7000) * env(int(0.04 * RATE), 0.0005, 0.04), 0.06)
    for start, midi, length in melody_fn(beat, bars, chords):
        put(start, tone(note_freq(midi), length * beat + 0.2, lead, a=0.01, d=length * beat + 0.2, vib=0.004), 0.2)
    # Wrap the tails that ring past the end back onto the start: a seamless loop.
    loop = out[:n].copy()
    tail = out[n:]
    loop[:len(tail)] += tail[:n] if len(tail) <= n else tail[:n]
    return loop


def melody_from(pattern, octave=72):
    """pattern: per bar a list of (beat offset, scale degree or None, length in beats)."""
    def fn(beat, bars, chords):
        notes = []
        for b in range(bars):
            root, minor = chords[b % len(chords)]
            scale = [0, 2, 3, 5, 7, 8, 10] if minor else [0, 2, 4, 5, 7, 9, 11]
            for off, deg, ln in pattern[b % len(pattern)]:
                if deg is None:
                    continue
                o, dd = divmod(deg, 7)
                notes.append(((b * 4 + off) * beat, octave + (root % 12) + 12 * o + scale[dd] - 12 * (root % 12 > 6), ln))
        return notes
    return fn


MEL_A = [[(0, 4, 1), (1, 2, 0.5), (1.5, 4, 0.5), (2, 7, 1.5), (3.5, 5, 0.5)],
         [(0, 4, 1.5), (1.5, 2, 0.5), (2, 0, 2)],
         [(0, 2, 0.5), (0.5, 4, 0.5), (1, 5, 1), (2, 4, 1), (3, 2, 1)],
         [(0, 0, 3), (3, 2, 1)]]
MEL_B = [[(0, 0, 0.5), (0.5, 2, 0.5), (1, 4, 0.5), (1.5, 7, 0.5), (2, 6, 1), (3, 4, 1)],
         [(0, 5, 1), (1, 4, 0.5), (1.5, 2, 0.5), (2, 4, 2)],
         [(0, 3, 0.5), (0.5, 4, 0.5), (1, 5, 0.5), (1.5, 7, 0.5), (2, 8, 1), (3, 7, 1)],
         [(0, 4, 2), (2, None, 1), (3, 7, 1)]]
MEL_C = [[(0, 7, 0.75), (0.75, 6, 0.25), (1, 4, 1), (2, 2, 0.5), (2.5, 4, 0.5), (3, 5, 1)],
         [(0, 4, 0.5), (0.5, 2, 0.5), (1, 0, 1), (2, 1, 1), (3, 2, 1)],
         [(0, 3, 1), (1, 5, 1), (2, 7, 1.5), (3.5, 8, 0.5)],
         [(0, 7, 3), (3, None, 1)]]
MEL_MENU = [[(0, 4, 2), (2, 2, 1), (3, 4, 1)], [(0, 5, 3), (3, 4, 1)], [(0, 2, 2), (2, 0, 2)], [(0, 1, 3), (3, None, 1)]]


TUNES = {
    # calm menu tune: slow, no drums, bell lead
    "menu_music": lambda: tune(84, 12, [(60, False), (57, True), (65, False), (67, False)], melody_from(MEL_MENU, 72), "bell", 1, drums=False, pad_gain=0.26),
    "game_music1": lambda: tune(118, 16, [(60, False), (67, False), (57, True), (65, False)], melody_from(MEL_A), "pluck", 2),
    "game_music2": lambda: tune(124, 16, [(57, True), (65, False), (60, False), (67, False)], melody_from(MEL_B, 69), "tri", 3, swing=0.15),
    "game_music3": lambda: tune(112, 16, [(62, False), (59, True), (67, False), (69, False)], melody_from(MEL_C, 74), "pluck", 4),
}


def write_wav(path, x, rms_db=-18.0):
    """Writes 16-bit mono at a target loudness (RMS in dBFS); peaks above -1 dBFS are softly
    limited so loud and quiet effects sit at the same level."""
    x = np.asarray(x, np.float64)
    rms = math.sqrt(float(np.mean(x * x))) or 1.0
    x = x * (10 ** (rms_db / 20.0) / rms)
    lim = 10 ** (-1 / 20.0)
    x = np.where(np.abs(x) > lim * 0.7, np.sign(x) * (lim * 0.7 + (lim * 0.3) * np.tanh((np.abs(x) - lim * 0.7) / (lim * 0.3))), x)
    data = (x * 32767).astype("<i2").tobytes()
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(data)


def encode(wav, mp3, kbps):
    tmp = wav + ".norm.wav"
    # sox checks and fixes the format (no dither: the input is already 16-bit).
    subprocess.run(["sox", "-D", "-V1", wav, "-r", "44100", "-c", "1", "-b", "16", tmp], check=True)
    subprocess.run(["lame", "--quiet", "--noreplaygain", "-m", "m", "--cbr", "-b", str(kbps), "-q", "2", "--resample", "44.1",
                    tmp, mp3], check=True)
    os.remove(tmp)


def _effect_job(args):
    name, out_dir, tmp = args
    wav = os.path.join(tmp, name + ".wav")
    write_wav(wav, EFFECTS[name](), -16.0)
    encode(wav, os.path.join(out_dir, name + ".mp3"), 64)
    return name


def write_all(out_dir):
    tmp = tempfile.mkdtemp(prefix="lumora_snd_")
    for name in EFFECTS:
        _effect_job((name, out_dir, tmp))
    for name, fn in TUNES.items():
        wav = os.path.join(tmp, name + ".wav")
        # The menu tune sits a little lower than the level tunes.
        write_wav(wav, fn(), -23.0 if name == "menu_music" else -20.0)
        encode(wav, os.path.join(out_dir, name + ".mp3"), 80)
    for f in os.listdir(tmp):
        os.remove(os.path.join(tmp, f))
    os.rmdir(tmp)
