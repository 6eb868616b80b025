#!/usr/bin/env python3
"""Writes the tests' own General MIDI SoundFont, tests/data/soundfont/vellato-test.sf2.

Every test that sounds the built-in synthesizer loads this file, so the suite
hears the same sound whatever SoundFont the machine has. It is tiny and plain
on purpose. Every melodic program of bank 0 plays a looped wave for as long as
the key is down, its fundamental the strongest partial (so a note's pitch is
its spectral peak), as General MIDI's families sound: the struck and plucked
ones (pianos, chromatic percussion, guitars, basses, ethnic and percussive
programs) a wave with two overtones, released over 0.5 s; the held ones
(organs, strings, ensembles, brass, reeds, pipes, synthesizers, effects) a
pure sine, released over 1.5 s. The percussion kit (bank 128, program 0)
plays a decaying noise burst on keys 35 to 81. Other banks and kits fall back
to these, as the synthesizer does for any SoundFont.

The committed file is what the tests use; run this again only to change it:

    python3 scripts/make-test-soundfont.py [output.sf2]
"""
import math
import os
import struct
import sys

SINE_RATE = 44100
SINE_PERIOD = 100          # samples: 441 Hz at 44,100 samples a second
SINE_PERIODS = 40
SINE_LOOP = (10, 30)       # in periods: the loop joins two zero crossings
SINE_ROOT_KEY = 69         # A4, 440 Hz ...
SINE_CORRECTION = -4       # ... in cents: 441 Hz lies 3.9 cents above it
NOISE_RATE = 22050
NOISE_SECONDS = 0.3
AMPLITUDE = 16383          # half of full scale
PADDING = 46               # zero points the format asks for after each sample

# Generator numbers of the format.
GEN_INSTRUMENT = 41
GEN_KEY_RANGE = 43
GEN_RELEASE_VOL_ENV = 38
GEN_SAMPLE_ID = 53
GEN_SAMPLE_MODES = 54
GEN_OVERRIDING_ROOT_KEY = 58
GEN_SCALE_TUNING = 56


def timecents(seconds):
    return round(1200 * math.log2(seconds))


def wave_sample(overtones):
    """SINE_PERIODS periods of a wave with partials 1, 2, 3... at the given levels, peaking at AMPLITUDE."""
    count = SINE_PERIOD * SINE_PERIODS
    partials = [1.0] + list(overtones)
    points = [sum(level * math.sin(2 * math.pi * (k + 1) * i / SINE_PERIOD) for k, level in enumerate(partials))
              for i in range(count)]
    scale = AMPLITUDE / max(abs(p) for p in points)
    return [round(scale * p) for p in points]


# Programs of the struck and plucked families: the rest are held.
STRUCK = set(range(0, 16)) | set(range(24, 40)) | set(range(104, 120))


def noise_sample():
    # A fixed linear congruential sequence: the file is the same at every run.
    state = 0x2545F491
    count = int(NOISE_RATE * NOISE_SECONDS)
    points = []
    for i in range(count):
        state = (state * 1103515245 + 12345) & 0x7FFFFFFF
        white = (state >> 16) / 32768.0 * 2.0 - 1.0
        points.append(round(AMPLITUDE * white * math.exp(-5.0 * i / count)))
    points[-1] = 0
    return points


def chunk(tag, body):
    data = tag.encode("ascii") + struct.pack("<I", len(body)) + body
    return data + (b"\0" if len(body) % 2 else b"")


def list_chunk(kind, body):
    return chunk("LIST", kind.encode("ascii") + body)


def zstr(text, size=None):
    raw = text.encode("ascii")
    if size is not None:
        return raw[:size - 1].ljust(size, b"\0")
    raw += b"\0"
    return raw + (b"\0" if len(raw) % 2 else b"")


def gen(oper, amount):
    return struct.pack("<Hh", oper, amount)


def gen_range(oper, low, high):
    return struct.pack("<HBB", oper, low, high)


def build():
    noise = noise_sample()
    points = []
    headers = []
    for name, data, rate, loop, root, correction in (
            ("Sine", wave_sample([]), SINE_RATE, SINE_LOOP, SINE_ROOT_KEY, SINE_CORRECTION),
            ("Bright", wave_sample([0.5, 0.25]), SINE_RATE, SINE_LOOP, SINE_ROOT_KEY, SINE_CORRECTION),
            ("Noise", noise, NOISE_RATE, None, 60, 0)):
        start = len(points)
        points.extend(data)
        end = len(points)
        points.extend([0] * PADDING)
        if loop is None:
            loop_start, loop_end = start + 8, end - 8
        else:
            loop_start, loop_end = start + loop[0] * SINE_PERIOD, start + loop[1] * SINE_PERIOD
        headers.append(struct.pack("<20sIIIIIBbHH", zstr(name, 20), start, end, loop_start, loop_end, rate,
                                   root, correction, 0, 1))
    headers.append(struct.pack("<20sIIIIIBbHH", zstr("EOS", 20), 0, 0, 0, 0, 0, 0, 0, 0, 0))
    smpl = struct.pack("<%dh" % len(points), *points)

    # Instruments: 0 held (the sine), 1 struck (the bright wave), both looped
    # while the key is down; 2 the noise.
    instruments = [
        ("Held", [gen(GEN_SAMPLE_MODES, 1), gen(GEN_RELEASE_VOL_ENV, timecents(1.5)), gen(GEN_SAMPLE_ID, 0)]),
        ("Struck", [gen(GEN_SAMPLE_MODES, 1), gen(GEN_RELEASE_VOL_ENV, timecents(0.5)), gen(GEN_SAMPLE_ID, 1)]),
        ("Noise", [gen_range(GEN_KEY_RANGE, 35, 81), gen(GEN_SCALE_TUNING, 0),
                   gen(GEN_OVERRIDING_ROOT_KEY, 60), gen(GEN_RELEASE_VOL_ENV, timecents(0.05)),
                   gen(GEN_SAMPLE_ID, 2)]),
    ]
    inst, ibag, igen = b"", b"", b""
    bag_index = gen_index = 0
    for name, generators in instruments:
        inst += struct.pack("<20sH", zstr(name, 20), bag_index)
        ibag += struct.pack("<HH", gen_index, 0)
        igen += b"".join(generators)
        bag_index += 1
        gen_index += len(generators)
    inst += struct.pack("<20sH", zstr("EOI", 20), bag_index)
    ibag += struct.pack("<HH", gen_index, 0)
    igen += gen(0, 0)

    # Presets: every program of bank 0 plays its family's instrument, the standard kit the noise.
    presets = [("Program %03d" % program, program, 0, 1 if program in STRUCK else 0) for program in range(128)]
    presets.append(("Standard Kit", 0, 128, 2))
    phdr, pbag, pgen = b"", b"", b""
    bag_index = gen_index = 0
    for name, program, bank, instrument in presets:
        phdr += struct.pack("<20sHHHIII", zstr(name, 20), program, bank, bag_index, 0, 0, 0)
        pbag += struct.pack("<HH", gen_index, 0)
        pgen += gen(GEN_INSTRUMENT, instrument)
        bag_index += 1
        gen_index += 1
    phdr += struct.pack("<20sHHHIII", zstr("EOP", 20), 0, 0, bag_index, 0, 0, 0)
    pbag += struct.pack("<HH", gen_index, 0)
    pgen += gen(0, 0)
    no_modulators = b"\0" * 10

    info = list_chunk("INFO", chunk("ifil", struct.pack("<HH", 2, 1)) + chunk("isng", zstr("EMU8000")) +
                      chunk("INAM", zstr("Vellato Test")) +
                      chunk("ICOP", zstr("Vellato's own work, CC0 1.0")) +
                      chunk("ICMT", zstr("Made by scripts/make-test-soundfont.py for the tests")))
    sdta = list_chunk("sdta", chunk("smpl", smpl))
    pdta = list_chunk("pdta", chunk("phdr", phdr) + chunk("pbag", pbag) + chunk("pmod", no_modulators) +
                      chunk("pgen", pgen) + chunk("inst", inst) + chunk("ibag", ibag) +
                      chunk("imod", no_modulators) + chunk("igen", igen) + chunk("shdr", b"".join(headers)))
    return chunk("RIFF", b"sfbk" + info + sdta + pdta)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    default = os.path.join(here, "..", "tests", "data", "soundfont", "vellato-test.sf2")
    target = sys.argv[1] if len(sys.argv) > 1 else default
    os.makedirs(os.path.dirname(os.path.abspath(target)), exist_ok=True)
    with open(target, "wb") as out:
        out.write(build())


if __name__ == "__main__":
    main()
