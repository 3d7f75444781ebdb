#!/usr/bin/env python3
"""Synthesizes the game's sound effects, one 16-bit mono WAV per sound kind, into data/sounds/.
Deterministic (a fixed noise seed), so a rerun writes the same bytes. Run from anywhere:

    python3 tools/sfxgen/sfxgen.py
"""
import math
import os
import random
import struct
import wave

RATE = 22050
OUT = os.path.join(os.path.dirname(__file__), "..", "..", "data", "sounds")


def envelope(t, length, attack=0.005, decay=None):
    """A short attack, then an exponential fall that reaches silence at the end."""
    if t < attack:
        return t / attack
    decay = decay or length / 5.0
    fade = max(0.0, 1.0 - (t - attack) / max(1e-6, length - attack))
    return math.exp(-(t - attack) / decay) * fade


def tone(freq, length, partials=(1.0, 0.3, 0.1), decay=None, vibrato=0.0):
    out = []
    for i in range(int(RATE * length)):
        t = i / RATE
        f = freq * (1.0 + vibrato * math.sin(2 * math.pi * 6 * t))
        s = sum(a * math.sin(2 * math.pi * f * (k + 1) * t) for k, a in enumerate(partials))
        out.append(s * envelope(t, length, decay=decay))
    return out


def sweep(f0, f1, length, decay=None, partials=(1.0, 0.2)):
    out, phase = [], 0.0
    for i in range(int(RATE * length)):
        t = i / RATE
        f = f0 * (f1 / f0) ** (t / length)
        phase += 2 * math.pi * f / RATE
        s = sum(a * math.sin(phase * (k + 1)) for k, a in enumerate(partials))
        out.append(s * envelope(t, length, decay=decay))
    return out


def noise(length, rng, low=0.0, high=1.0, decay=None, attack=0.005, rise=False):
    """Filtered noise: a one-pole low-pass whose cut-off moves from `low` to `high` (0..1)."""
    out, y = [], 0.0
    for i in range(int(RATE * length)):
        t = i / RATE
        k = low + (high - low) * (t / length)
        y += k * (rng.uniform(-1, 1) - y)
        env = math.sin(math.pi * t / length) if rise else envelope(t, length, attack=attack, decay=decay)
        out.append(y * env)
    return out


def mix(*parts, at=None):
    at = at or [0.0] * len(parts)
    n = max(int(a * RATE) + len(p) for p, a in zip(parts, at))
    out = [0.0] * n
    for p, a in zip(parts, at):
        o = int(a * RATE)
        for i, s in enumerate(p):
            out[o + i] += s
    return out


def chime(notes, step, length=0.35):
    return mix(*[tone(f, length, partials=(1.0, 0.5, 0.25, 0.12), decay=0.09) for f in notes],
               at=[i * step for i in range(len(notes))])


def thud(freq, length, rng, click=0.4):
    body = sweep(freq * 2.2, freq, length, decay=length / 4, partials=(1.0, 0.15))
    hit = noise(0.03, rng, 0.6, 0.2, decay=0.008)
    return mix(body, [s * click for s in hit])


def sounds(rng):
    c5, e5, g5, c6, e6, g6 = 523.25, 659.25, 783.99, 1046.5, 1318.5, 1568.0
    return {
        "rope_hit": thud(70, 0.22, rng, click=0.8),
        "collect_gem": chime([e6, g6 * 1.335], 0.05, 0.3),
        "collect_yarn": chime([c5 * 1.5, e5 * 1.5], 0.04, 0.25),
        "obstacle_throw": mix(noise(0.35, rng, 0.05, 0.5, rise=True), thud(90, 0.15, rng)),
        "collected_key": chime([g5, c6, e6, g6], 0.06, 0.4),
        "reward_slider": sweep(440, 990, 0.3, decay=0.2, partials=(1.0, 0.4, 0.2)),
        "level_fail": mix(*[tone(f, 0.45, partials=(1.0, 0.4, 0.3), decay=0.25, vibrato=0.01)
                            for f in (392.0, 349.2, 311.1, 261.6)], at=[0.0, 0.22, 0.44, 0.66]),
        "level_win": chime([c5, e5, g5, c6, e6], 0.07, 0.5),
        # The win: a rising fanfare ending on a held major chord.
        "finish_hit": mix(*[tone(f, 0.22, partials=(1.0, 0.6, 0.4, 0.2), decay=0.2) for f in (c5, e5, g5)],
                          mix(*[tone(f, 0.9, partials=(1.0, 0.6, 0.4, 0.2), decay=0.5, vibrato=0.004)
                                for f in (c6, e5 * 2 * 0.75, g5)]),
                          at=[0.0, 0.14, 0.28, 0.42]),
        "open_chest": mix(thud(110, 0.18, rng), chime([g5, c6, e6], 0.05, 0.45), at=[0.0, 0.08]),
        "power_up": sweep(300, 1200, 0.4, decay=0.35, partials=(1.0, 0.5, 0.33, 0.25)),
        "jump": mix(noise(0.28, rng, 0.1, 0.6, rise=True), sweep(250, 600, 0.2, decay=0.1)),
        "wall_break": mix(thud(55, 0.35, rng, click=1.0), noise(0.4, rng, 0.5, 0.1, decay=0.1)),
        "rope_throw": noise(0.3, rng, 0.2, 0.8, rise=True),
        "hammer_pop": mix(tone(880, 0.12, partials=(1.0, 0.2), decay=0.03), thud(160, 0.1, rng, 0.3)),
        "hammer_reach": chime([c6, g6], 0.04, 0.25),
        # The roll finish's confetti: a paper pop, then a bright sparkle.
        "confetti": mix(thud(140, 0.12, rng, click=1.0), noise(0.5, rng, 0.7, 0.3, decay=0.15),
                        chime([c6, e6, g6, c6 * 2], 0.05, 0.4), at=[0.0, 0.02, 0.06]),
        # A shovel biting into soil: a dull knock under a short gravel rasp.
        "dig": mix(thud(80, 0.16, rng, click=0.6), noise(0.22, rng, 0.15, 0.55, decay=0.08), at=[0.0, 0.01]),
    }


def write(name, samples):
    peak = max(1e-6, max(abs(s) for s in samples))
    gain = 0.8 / peak
    with wave.open(os.path.join(OUT, name + ".wav"), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(max(-1.0, min(1.0, s * gain)) * 32767)) for s in samples))


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, samples in sounds(random.Random(7)).items():
        write(name, samples)


if __name__ == "__main__":
    main()
