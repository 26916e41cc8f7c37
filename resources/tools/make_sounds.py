#!/usr/bin/env python3
"""Writes the program's event sounds and its start-up sound as WAV files.

Run from anywhere: python3 make_sounds.py <output folder>. Standard library only.
Every sound is a few soft bell-like notes (sine with a little second harmonic and
a quick attack, exponential decay), 22050 Hz, 16-bit mono.
"""
import math
import struct
import sys
import wave
from pathlib import Path

RATE = 22050


def note_freq(name):
    names = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}
    semitone = names[name[0]]
    rest = name[1:]
    if rest.startswith("#"):
        semitone += 1
        rest = rest[1:]
    elif rest.startswith("b"):
        semitone -= 1
        rest = rest[1:]
    octave = int(rest)
    return 440.0 * 2 ** ((semitone + 12 * (octave - 4)) / 12)


def bell(samples, start, freq, length, volume=0.5, decay=6.0, vibrato=0.0, glide=1.0):
    first = int(start * RATE)
    count = int(length * RATE)
    phase = 0.0
    for i in range(count):
        t = i / RATE
        if first + i >= len(samples):
            break
        f = freq * (glide ** (t / length))
        if vibrato:
            f *= 1 + vibrato * math.sin(2 * math.pi * 6 * t)
        phase += 2 * math.pi * f / RATE
        attack = min(1.0, t / 0.008)
        envelope = attack * math.exp(-decay * t)
        release = min(1.0, (count - i) / (0.02 * RATE))
        value = math.sin(phase) + 0.25 * math.sin(2 * phase) + 0.08 * math.sin(3 * phase)
        samples[first + i] += volume * envelope * release * value / 1.33


def render(path, length, notes):
    samples = [0.0] * int(length * RATE)
    for note in notes:
        bell(samples, *note[:3], **(note[3] if len(note) > 3 else {}))
    peak = max(1e-9, max(abs(s) for s in samples))
    scale = min(1.0, 0.8 / peak)
    with wave.open(str(path), "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(b"".join(struct.pack("<h", int(s * scale * 32767)) for s in samples))


def main():
    target = Path(sys.argv[1] if len(sys.argv) > 1 else ".")
    target.mkdir(parents=True, exist_ok=True)
    n = note_freq
    sounds = {
        # the splash screen's jingle
        "1000.wav": (1.1, [(0.00, n("C5"), 0.5), (0.12, n("E5"), 0.5), (0.24, n("G5"), 0.5),
                           (0.36, n("C6"), 0.74, {"decay": 4.0}), (0.36, n("G5"), 0.74, {"decay": 4.0, "volume": 0.25})]),
        # a ROM was loaded: two rising notes
        "1001.wav": (0.35, [(0.0, n("G5"), 0.15), (0.1, n("D6"), 0.25, {"decay": 9.0})]),
        # a ROM was closed: two falling notes
        "1002.wav": (0.35, [(0.0, n("D6"), 0.15), (0.1, n("G5"), 0.25, {"decay": 9.0})]),
        # an IPS patch was written: a small fanfare
        "1003.wav": (0.75, [(0.0, n("E5"), 0.12), (0.1, n("E5"), 0.12), (0.2, n("A5"), 0.55, {"decay": 5.0}),
                            (0.2, n("C#6"), 0.55, {"decay": 5.0, "volume": 0.3})]),
        # the list order changed: a short blip
        "1004.wav": (0.12, [(0.0, n("A6"), 0.12, {"decay": 30.0})]),
        # the ROM is possessed: a wobbling fall
        "1005.wav": (0.8, [(0.0, n("E5"), 0.8, {"decay": 3.0, "vibrato": 0.03, "glide": 0.5}),
                           (0.0, n("A#4"), 0.8, {"decay": 3.0, "vibrato": 0.03, "glide": 0.5, "volume": 0.3})]),
        # the ROM is free again: a rising sparkle
        "1006.wav": (0.6, [(0.0, n("C6"), 0.2), (0.07, n("E6"), 0.2), (0.14, n("G6"), 0.2),
                           (0.21, n("C7"), 0.39, {"decay": 7.0})]),
        # played once at start-up, before the splash screen
        "tobrel.wav": (0.8, [(0.0, n("C5"), 0.8, {"decay": 4.0, "volume": 0.3}),
                             (0.05, n("E5"), 0.75, {"decay": 4.0, "volume": 0.3}),
                             (0.1, n("G5"), 0.7, {"decay": 4.0, "volume": 0.3})]),
    }
    for name, (length, notes) in sounds.items():
        render(target / name, length, notes)


if __name__ == "__main__":
    main()
