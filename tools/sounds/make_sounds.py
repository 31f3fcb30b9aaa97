#!/usr/bin/env python3
"""Synthesizes the game's sound effects as 22050 Hz mono 16-bit PCM WAV files.

    python3 tools/sounds/make_sounds.py [output folder]     (default: content/sounds)

Everything is made from sines, filtered noise and envelopes with a fixed random seed, so running it
again writes the same bytes. Standard library only.
"""

import math
import os
import random
import struct
import sys
import wave
import zlib

RATE = 22050
PEAK = 0.8                # normalized peak, about -2 dBFS: loud enough, never clipping after resampling
FADE_IN_SECONDS = 0.0005  # short, so clicks and cracks keep their attack
FADE_OUT_SECONDS = 0.005  # no file stops on a step


def silence(seconds):
    return [0.0] * int(round(seconds * RATE))


def add(dst, src, at_seconds=0.0, gain=1.0):
    """Mixes src into dst starting at a time, growing dst if needed."""
    start = int(round(at_seconds * RATE))
    if len(dst) < start + len(src):
        dst.extend([0.0] * (start + len(src) - len(dst)))
    for i, s in enumerate(src):
        dst[start + i] += s * gain
    return dst


def tone(freq, seconds, decay=None, attack=0.003, harmonics=((1, 1.0),), freq_end=None, vibrato=(0.0, 0.0)):
    """A tone with optional pitch glide, vibrato (rate Hz, depth in semitones), harmonics and decay.

    harmonics: (multiple, amplitude) pairs. decay: exponential time constant in seconds, or None for
    a flat tone with a short release at the end.
    """
    n = int(round(seconds * RATE))
    out = []
    phase = 0.0
    rate_hz, depth = vibrato
    for i in range(n):
        t = i / RATE
        f = freq if freq_end is None else freq * (freq_end / freq) ** (t / seconds)
        if depth:
            f *= 2 ** (depth * math.sin(2 * math.pi * rate_hz * t) / 12)
        phase += 2 * math.pi * f / RATE
        s = sum(a * math.sin(m * phase) for m, a in harmonics)
        env = min(1.0, t / attack) if attack > 0 else 1.0
        if decay is not None:
            env *= math.exp(-t / decay)
        else:
            env *= min(1.0, (seconds - t) / 0.03)
        out.append(s * env)
    return out


def noise(seconds, rng, decay, lowpass=None, highpass=None, attack=0.0005):
    """White noise through one-pole filters (cut-offs in Hz), with an exponential decay."""
    n = int(round(seconds * RATE))
    lp_a = 1 - math.exp(-2 * math.pi * lowpass / RATE) if lowpass else 1.0
    hp_a = math.exp(-2 * math.pi * highpass / RATE) if highpass else 0.0
    low = 0.0
    prev_in = 0.0
    prev_out = 0.0
    out = []
    for i in range(n):
        t = i / RATE
        x = rng.uniform(-1, 1)
        low += lp_a * (x - low)
        y = low
        if highpass:
            hp = hp_a * (prev_out + y - prev_in)
            prev_in, prev_out = y, hp
            y = hp
        env = min(1.0, t / attack) * math.exp(-t / decay)
        out.append(y * env)
    return out


def lowpass(samples, cutoff):
    a = 1 - math.exp(-2 * math.pi * cutoff / RATE)
    low = 0.0
    out = []
    for s in samples:
        low += a * (s - low)
        out.append(low)
    return out


def finish(samples, peak=PEAK):
    """Fades both edges, then normalizes to the peak."""
    fade_in = max(1, int(FADE_IN_SECONDS * RATE))
    fade_out = max(1, int(FADE_OUT_SECONDS * RATE))
    n = len(samples)
    out = []
    for i, s in enumerate(samples):
        g = 1.0
        if i < fade_in:
            g *= i / fade_in
        if i >= n - fade_out:
            g *= (n - 1 - i) / fade_out
        out.append(s * g)
    top = max(abs(s) for s in out) or 1.0
    return [s * peak / top for s in out]


# The sounds. Button clicks are short and quiet-natured; the bone sounds are noise-based and dry;
# coin and the level jingles are bell-like tones in C major (failure slides down chromatically).

BELL = ((1, 1.0), (2, 0.28), (3, 0.08), (4.2, 0.04))  # slightly inharmonic top: a small bell
SOFT_SQUARE = ((1, 1.0), (3, 0.28), (5, 0.1), (7, 0.04))


def button_click_neutral(rng):
    s = tone(1750, 0.05, decay=0.007, attack=0.0005, harmonics=((1, 1.0), (0.5, 0.5)))
    return finish(add(s, noise(0.01, rng, decay=0.0015, highpass=2500), gain=0.35), peak=0.6)


def button_click_positive(rng):
    s = tone(880, 0.08, decay=0.03, harmonics=BELL)
    add(s, tone(1318.5, 0.11, decay=0.04, harmonics=BELL), at_seconds=0.05)
    return finish(add(s, noise(0.008, rng, decay=0.0015, highpass=3000), gain=0.15), peak=0.65)


def button_click_negative(rng):
    s = tone(392, 0.09, decay=0.05, attack=0.004, harmonics=SOFT_SQUARE)
    add(s, tone(293.7, 0.12, decay=0.06, attack=0.004, harmonics=SOFT_SQUARE), at_seconds=0.075)
    return finish(lowpass(s, 2200), peak=0.55)


def crackle(rng, size):
    """One pop of a joint: a few milliseconds of bright noise."""
    return noise(0.012 + 0.01 * size, rng, decay=0.0015 + 0.002 * size, highpass=900, lowpass=7000)


def bone_crack(rng):
    # A neck crack: a quick run of pops over a dull knock of the body.
    s = tone(150, 0.12, decay=0.025, attack=0.001, freq_end=85)
    t = 0.0
    for k in range(5):
        add(s, crackle(rng, 1.0 - 0.15 * k), at_seconds=t, gain=1.6 * (0.85 ** k))
        t += rng.uniform(0.012, 0.035)
    s.extend(silence(0.1))
    return finish(s)


def bone_break(rng):
    # A snap: a hard broadband burst and a deep thump, then splinters thinning out.
    s = noise(0.12, rng, decay=0.018, lowpass=9000, attack=0.0003)
    add(s, tone(120, 0.35, decay=0.08, attack=0.001, freq_end=42), gain=1.3)
    add(s, noise(0.05, rng, decay=0.006, highpass=1500), at_seconds=0.004, gain=0.8)
    t = 0.05
    level = 0.7
    while t < 0.5:
        add(s, crackle(rng, rng.uniform(0.2, 0.8)), at_seconds=t, gain=level * rng.uniform(0.5, 1.0))
        t += rng.uniform(0.01, 0.05) * (1 + 4 * t)
        level *= 0.86
    s.extend(silence(0.08))
    return finish(s)


def coin(rng):
    s = tone(987.8, 0.08, decay=None, attack=0.002, harmonics=BELL)       # B5
    add(s, tone(1318.5, 0.34, decay=0.1, attack=0.002, harmonics=BELL), at_seconds=0.07)  # E6
    return finish(s, peak=0.7)


def level_complete(rng):
    # C5 E5 G5 rising, then a C major chord with C6 on top, ringing out.
    notes = [523.25, 659.25, 783.99]
    s = []
    for k, f in enumerate(notes):
        add(s, tone(f, 0.45, decay=0.16, harmonics=BELL), at_seconds=0.11 * k, gain=0.8)
    for f, gain in ((523.25, 0.45), (659.25, 0.4), (783.99, 0.4), (1046.5, 0.7)):
        add(s, tone(f, 0.85, decay=0.32, harmonics=BELL, vibrato=(5.5, 0.08)), at_seconds=0.34, gain=gain)
    return finish(s)


def level_failed(rng):
    # Three steps down and a long sagging last note: "wah, wah, wah, waaah".
    s = []
    t = 0.0
    for f, length in ((392.0, 0.2), (370.0, 0.2), (349.2, 0.2), (329.6, 0.48)):
        last = length > 0.3
        note = tone(f, length, decay=None, attack=0.02, harmonics=SOFT_SQUARE,
                    freq_end=f * 0.94 if last else None, vibrato=(6.0, 0.25) if last else (0.0, 0.0))
        add(s, note, at_seconds=t)
        t += length + 0.02
    return finish(lowpass(s, 1600), peak=0.45)  # sustained notes: a lower peak sounds as loud


def creak(rng):
    # A neck turning: the stick-slip of a joint, a run of woody clicks that speeds up and slows down.
    # About a third of a second, so creaks under a long drag come one after another, never stacked.
    s = []
    t = 0.0
    length = 0.32
    while t < length:
        x = t / length
        swell = math.sin(math.pi * x) ** 0.7
        f = rng.uniform(380, 470) * (1 + 0.25 * x)
        click = tone(f, 0.03, decay=0.0045, attack=0.0004, harmonics=((1, 1.0), (2.13, 0.45), (3.4, 0.15)))
        add(click, noise(0.006, rng, decay=0.0012, highpass=1200, lowpass=5000), gain=0.4)
        add(s, click, at_seconds=t, gain=swell * rng.uniform(0.7, 1.0))
        t += rng.uniform(0.006, 0.012) + 0.014 * abs(x - 0.45)  # quickest in the middle of the turn
    s.extend(silence(0.03))
    return finish(lowpass(s, 4500), peak=0.5)  # heard again and again while dragging: kept below the crack


def bone_burst(rng):
    # The fake bone giving way: a crunch as it starts to shake (with the heavy haptic), a trembling
    # crackle that fades with the shake, then the pop as the pieces fly, one second later (as
    # BrokeableFakeBone pushes them) and their quick scatter.
    s = noise(0.06, rng, decay=0.012, lowpass=8000, attack=0.0003)
    add(s, tone(140, 0.2, decay=0.05, attack=0.001, freq_end=70), gain=1.0)
    t = 0.05
    while t < 0.95:
        fade = (1 - t / 0.95) ** 0.5
        add(s, crackle(rng, rng.uniform(0.2, 0.6)), at_seconds=t, gain=1.1 * fade * rng.uniform(0.5, 1.0))
        t += rng.uniform(0.015, 0.04)
    pop = 1.0
    add(s, noise(0.09, rng, decay=0.014, lowpass=10000, attack=0.0002), at_seconds=pop, gain=1.2)
    add(s, tone(95, 0.3, decay=0.07, attack=0.001, freq_end=38), at_seconds=pop, gain=1.4)
    t = pop + 0.03
    while t < pop + 0.3:
        add(s, crackle(rng, rng.uniform(0.3, 0.9)), at_seconds=t, gain=0.6 * rng.uniform(0.5, 1.0))
        t += rng.uniform(0.015, 0.04)
    s.extend(silence(0.05))
    return finish(s)


def hammer_thud(rng):
    # The rubber mallet landing on the arm: a dull wooden knock (a wood block's uneven partials over
    # a soft low thump), then the smaller knock of its bounce.
    def knock(gain):
        k = tone(105, 0.16, decay=0.035, attack=0.001, freq_end=70)
        add(k, tone(540, 0.1, decay=0.028, attack=0.0006, harmonics=((1, 1.0), (2.57, 0.35), (4.1, 0.12))),
            gain=0.7)
        add(k, noise(0.02, rng, decay=0.004, lowpass=3000, highpass=300), gain=0.5)
        return [x * gain for x in k]
    s = knock(1.0)
    add(s, knock(0.35), at_seconds=0.11)
    s.extend(silence(0.05))
    return finish(lowpass(s, 5000))


def bell(rng):
    # A small desk bell struck once: a bright ding whose partials (a bell's, not a string's) ring out
    # over about a second, the high ones first; a faint strike of noise at its start.
    # E6, its partials kept under half the sample rate.
    s = tone(1318.5, 1.1, decay=0.32, attack=0.001, harmonics=((1, 1.0), (2.76, 0.45), (5.4, 0.2)),
             vibrato=(4.0, 0.03))
    add(s, noise(0.01, rng, decay=0.002, highpass=3000), gain=0.3)
    return finish(s, peak=0.55)  # a prop's sound, under the game's own


def gauge_tick(rng):
    # The gauge's stick entering a zone of another score: a soft, low wooden tick, rounder and quieter
    # than a button click, so it can sound often under a drag without tiring.
    s = tone(1150, 0.035, decay=0.006, attack=0.0008, harmonics=((1, 1.0), (2.02, 0.25)))
    add(s, tone(520, 0.035, decay=0.009, attack=0.0008), gain=0.6)
    return finish(lowpass(add(s, noise(0.006, rng, decay=0.001, highpass=1800), gain=0.2), 5000), peak=0.4)


SOUNDS = {
    "button_click_neutral": button_click_neutral,
    "button_click_positive": button_click_positive,
    "button_click_negative": button_click_negative,
    "bone_crack": bone_crack,
    "bone_break": bone_break,
    "coin": coin,
    "level_complete": level_complete,
    "level_failed": level_failed,
    "creak": creak,
    "bone_burst": bone_burst,
    "hammer_thud": hammer_thud,
    "bell": bell,
    "gauge_tick": gauge_tick,
}


def write_wav(path, samples):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", max(-32768, min(32767, int(round(s * 32767))))) for s in samples))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "content", "sounds")
    os.makedirs(out_dir, exist_ok=True)
    for name, make in SOUNDS.items():
        # Seeded by its name, so a sound comes out the same wherever it stands in the table.
        samples = make(random.Random(zlib.crc32(name.encode())))
        path = os.path.join(out_dir, name + ".wav")
        write_wav(path, samples)
        print(f"{os.path.normpath(path)}: {len(samples) / RATE:.2f} s, {os.path.getsize(path)} bytes")


if __name__ == "__main__":
    main()
