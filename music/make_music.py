#!/usr/bin/env python3
"""Synthesize the game's tune from a note list (see music/README.md).

Usage: python3 music/make_music.py music/theme.txt assets/music.wav [RATE]

RATE (samples a second, default 22050) lets the web page carry a smaller copy.

Standard library only. The output is deterministic: the same note list always
gives the same bytes (16-bit PCM, mono, 22050 Hz).
"""

import math
import re
import sys
import wave
from array import array

RATE = 22050
NOTE_NAMES = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


class SongError(Exception):
    pass


def note_number(name):
    """'C#5' -> MIDI note number (C4 = 60)."""
    m = re.fullmatch(r"([A-Ga-g])([#b]?)(-?\d)", name)
    if not m:
        raise SongError(f"bad note name {name!r}")
    n = NOTE_NAMES[m.group(1).upper()] + 12 * (int(m.group(3)) + 1)
    if m.group(2) == "#":
        n += 1
    elif m.group(2) == "b":
        n -= 1
    return n


def freq(midi):
    return 440.0 * 2.0 ** ((midi - 69) / 12.0)


# ---------------------------------------------------------------- parsing


class Voice:
    def __init__(self, name, wave_kind, opts):
        self.name = name
        self.kind = wave_kind
        self.duty = float(opts.get("duty", 0.5))
        self.vol = float(opts.get("vol", 0.3))
        self.attack = float(opts.get("attack", 0.005))
        self.release = float(opts.get("release", 0.03))
        self.decay = float(opts.get("decay", 1.0))  # level reached after 1 s of holding
        self.gate = float(opts.get("gate", 0.9))  # fraction of the step the note sounds
        self.vibrato = float(opts.get("vibrato", 0.0))  # depth in semitones
        self.echo = float(opts.get("echo", 0.0))  # echo mix
        self.events = []  # (start_step, length_steps, [midi...] or drum letter)


def parse(text):
    tempo = 150.0
    transpose = 0
    voices = {}
    macros = {}
    sections = {}
    order = []
    current = None
    for lineno, raw in enumerate(text.splitlines(), 1):
        line = raw.split("#", 1)[0].strip()
        if not line:
            continue
        word, _, rest = line.partition(" ")
        rest = rest.strip()
        try:
            if current is not None:
                if word == "end":
                    current = None
                    continue
                vname, colon, tokens = line.partition(":")
                if not colon or vname.strip() not in voices:
                    raise SongError(f"expected 'voice: notes' or 'end', got {line!r}")
                current.setdefault(vname.strip(), []).extend(expand(tokens.split(), macros))
            elif word == "tempo":
                tempo = float(rest)
            elif word == "transpose":
                transpose = int(rest)
            elif word == "voice":
                parts = rest.split()
                opts = dict(p.split("=", 1) for p in parts[2:])
                voices[parts[0]] = Voice(parts[0], parts[1], opts)
            elif word == "def":
                name, _, tokens = rest.partition(" ")
                macros[name] = expand(tokens.split(), macros)
            elif word == "section":
                current = sections.setdefault(rest, {})
            elif word == "song":
                order = rest.split()
            else:
                raise SongError(f"unknown command {word!r}")
        except SongError as e:
            raise SongError(f"line {lineno}: {e}") from None
    if current is not None:
        raise SongError("last section has no 'end'")
    return tempo, transpose, voices, sections, order


def expand(tokens, macros):
    out = []
    for t in tokens:
        if t.startswith("@"):
            if t[1:] not in macros:
                raise SongError(f"unknown macro {t}")
            out.extend(macros[t[1:]])
        else:
            out.append(t)
    return out


def token_length(tok):
    _, _, n = tok.rpartition(":")
    if not n.isdigit():
        raise SongError(f"token {tok!r} needs ':length' in sixteenths")
    return int(n)


def lay_out(tempo, transpose, voices, sections, order):
    """Place every section of the song on one time line, in sixteenth steps."""
    pos = 0
    for sname in order:
        if sname not in sections:
            raise SongError(f"song names unknown section {sname!r}")
        sec = sections[sname]
        lengths = {v: sum(token_length(t) for t in toks) for v, toks in sec.items()}
        if len(set(lengths.values())) > 1:
            raise SongError(f"section {sname!r}: voices differ in length {lengths}")
        sec_len = next(iter(lengths.values()))
        for vname, toks in sec.items():
            voice = voices[vname]
            at = pos
            for tok in toks:
                body, _, n = tok.rpartition(":")
                n = int(n)
                if body != "-":
                    if voice.kind == "noise":
                        voice.events.append((at, n, body))
                    else:
                        names = body.strip("[]").split(",")
                        voice.events.append((at, n, [note_number(x) + transpose for x in names]))
                at += n
        pos += sec_len
    return pos


# ---------------------------------------------------------------- synthesis


def poly_blep(t, dt):
    """Band-limiting correction for a step at phase 0 (t, dt in cycles)."""
    if t < dt:
        t /= dt
        return t + t - t * t - 1.0
    if t > 1.0 - dt:
        t = (t - 1.0) / dt
        return t * t + t + t + 1.0
    return 0.0


def envelope(i, n_on, voice):
    """Attack, decay toward voice.decay, then a short release after the gate."""
    t = i / RATE
    a = min(1.0, t / voice.attack) if voice.attack > 0 else 1.0
    d = voice.decay ** min(t, n_on / RATE)
    if i >= n_on:
        r = 1.0 - (i - n_on) / (voice.release * RATE)
        return max(0.0, r) * d
    return a * d


def render_tone(buf, start, n_on, midi, voice):
    n_rel = int(voice.release * RATE)
    f0 = freq(midi)
    phase = 0.0
    amp = voice.vol
    for i in range(n_on + n_rel):
        j = start + i
        if j >= len(buf):
            break
        f = f0
        if voice.vibrato and i > RATE * 0.18:
            f = f0 * 2.0 ** (voice.vibrato / 12.0 * math.sin(2 * math.pi * 5.5 * (i / RATE - 0.18)))
        dt = f / RATE
        if voice.kind == "square":
            s = 1.0 if phase < voice.duty else -1.0
            s += poly_blep(phase, dt)
            s -= poly_blep((phase - voice.duty) % 1.0, dt)
            s -= 2.0 * voice.duty - 1.0  # remove the DC offset of a narrow pulse
        elif voice.kind == "triangle":
            s = 4.0 * abs(phase - 0.5) - 1.0
        elif voice.kind == "sine":
            s = math.sin(2 * math.pi * phase)
        else:
            raise SongError(f"unknown wave {voice.kind!r}")
        buf[j] += amp * envelope(i, n_on, voice) * s
        phase += dt
        if phase >= 1.0:
            phase -= 1.0


class Lfsr:
    """15-bit shift-register noise, as the old sound chips made it."""

    def __init__(self):
        self.reg = 1

    def step(self):
        bit = (self.reg ^ (self.reg >> 1)) & 1
        self.reg = (self.reg >> 1) | (bit << 14)
        return 1.0 if self.reg & 1 else -1.0


def render_drum(buf, start, kind, voice, lfsr):
    amp = voice.vol
    if kind == "k":  # kick: falling-pitch triangle thump with a tiny click
        n = int(0.16 * RATE)
        phase = 0.0
        for i in range(n):
            t = i / RATE
            f = 45.0 + 140.0 * math.exp(-t / 0.03)
            s = 4.0 * abs(phase - 0.5) - 1.0
            e = math.exp(-t / 0.05) * min(1.0, i / 40.0)
            click = lfsr.step() * math.exp(-t / 0.004) * 0.3
            if start + i < len(buf):
                buf[start + i] += amp * 1.3 * (e * s + click)
            phase = (phase + f / RATE) % 1.0
    elif kind in ("s", "h", "c", "o"):
        # noise held for `hold` samples per value: lower = brighter
        hold, length, tau, tone = {
            "s": (2, 0.16, 0.045, 190.0),
            "h": (1, 0.05, 0.012, 0.0),
            "o": (1, 0.16, 0.05, 0.0),
            "c": (1, 1.2, 0.35, 0.0),
        }[kind]
        n = int(length * RATE)
        val = 0.0
        prev = 0.0
        phase = 0.0
        gain = {"s": 0.9, "h": 0.45, "o": 0.4, "c": 0.5}[kind]
        for i in range(n):
            if i % hold == 0:
                val = lfsr.step()
            t = i / RATE
            e = math.exp(-t / tau) * min(1.0, i / 30.0)
            if n - i < 200:
                e *= (n - i) / 200.0
            s = val
            if kind in ("h", "o", "c"):
                s, prev = val - prev, val  # thin it out: keep the hiss, lose the rumble
                s *= 0.6
            if tone:
                s = 0.65 * s + 0.6 * (4.0 * abs(phase - 0.5) - 1.0) * math.exp(-t / 0.03)
                phase = (phase + tone * (1.0 + 0.5 * math.exp(-t / 0.01)) / RATE) % 1.0
            if start + i < len(buf):
                buf[start + i] += amp * gain * e * s
    else:
        raise SongError(f"unknown drum {kind!r} (use k, s, h, o or c)")


def add_echo(buf, delay_s, mix, feedback=0.35):
    """A feedback delay line: the dry signal plus repeats every delay_s."""
    d = int(delay_s * RATE)
    out = array("d", buf)
    line = array("d", bytes(8 * len(buf)))
    for i in range(len(buf)):
        echoed = line[i - d] if i >= d else 0.0
        line[i] = buf[i] + feedback * echoed
        out[i] = buf[i] + mix * echoed
    return out


def synthesize(song_text):
    tempo, transpose, voices, sections, order = parse(song_text)
    steps = lay_out(tempo, transpose, voices, sections, order)
    step_s = 60.0 / tempo / 4.0
    tail_s = 1.4
    total = int((steps * step_s + tail_s) * RATE)
    mix = array("d", bytes(8 * total))
    for voice in voices.values():
        buf = array("d", bytes(8 * total))
        lfsr = Lfsr()
        for at, n, what in voice.events:
            start = int(round(at * step_s * RATE))
            if voice.kind == "noise":
                render_drum(buf, start, what, voice, lfsr)
            else:
                # the last note of the song rings out instead of being gated
                last = at + n >= steps
                n_on = int(n * step_s * RATE * (1.0 if last else voice.gate))
                v = voice
                if last:
                    v = Voice(voice.name, voice.kind, {})
                    v.__dict__.update(voice.__dict__)
                    v.release = 1.0
                for m in what:
                    render_tone(buf, start, n_on, m, v)
        if voice.echo:
            buf = add_echo(buf, 3 * step_s, voice.echo)
        for i in range(total):
            mix[i] += buf[i]
    # gentle one-pole low-pass to take the edge off the square waves
    y = 0.0
    a = 0.55
    for i in range(total):
        y += a * (mix[i] - y)
        mix[i] = y
    # fade the very end to silence and normalize the peak to -1 dBFS
    fade = int(0.5 * RATE)
    for i in range(fade):
        mix[total - fade + i] *= 1.0 - i / fade
    peak = max(max(mix), -min(mix)) or 1.0
    gain = 10 ** (-1.0 / 20.0) / peak
    pcm = array("h", (int(round(max(-1.0, min(1.0, s * gain)) * 32767)) for s in mix))
    if sys.byteorder != "little":
        pcm.byteswap()
    return pcm


def main(argv):
    global RATE
    if len(argv) not in (3, 4) or (len(argv) == 4 and not argv[3].isdigit()):
        print(__doc__.strip(), file=sys.stderr)
        return 2
    if len(argv) == 4:
        RATE = int(argv[3])
    with open(argv[1], encoding="utf-8") as f:
        text = f.read()
    try:
        pcm = synthesize(text)
    except SongError as e:
        print(f"{argv[1]}: {e}", file=sys.stderr)
        return 1
    with wave.open(argv[2], "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(pcm.tobytes())
    print(f"{argv[2]}: {len(pcm) / RATE:.1f} s, {len(pcm)} samples at {RATE} Hz")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
