"""Sound effects, synthesised here and encoded as MP3 (mono, 22.05 kHz, 32 kbit/s) with
the lame encoder. Every sound is short; the six lane notes "1.mp3" to "6.mp3" are the
C major pentatonic scale from C5 (C D E G A C), so any tap order sounds tuneful, and
the 2048 merges climb the same scale by tile value.
"""
import array
import math
import os
import random
import subprocess
import tempfile
import wave

RATE = 22050


def _env(n, attack=0.005, decay=0.2, sustain=0.0, release=0.05, dur=None):
    out = []
    a = max(1, int(attack * RATE))
    r = max(1, int(release * RATE))
    for i in range(n):
        t = i / RATE
        if i < a:
            v = i / a
        else:
            v = sustain + (1 - sustain) * math.exp(-(t - attack) / max(1e-4, decay))
        if i > n - r:
            v *= (n - i) / r
        out.append(v)
    return out


def tone(freq, dur, harmonics=((1, 1.0),), attack=0.004, decay=0.15, sustain=0.0, release=0.03,
         glide=0.0, vibrato=0.0):
    n = int(dur * RATE)
    env = _env(n, attack, decay, sustain, release)
    out = [0.0] * n
    phase = 0.0
    for i in range(n):
        t = i / RATE
        f = freq * (1 + glide * t / dur) * (1 + vibrato * math.sin(2 * math.pi * 6 * t))
        phase += 2 * math.pi * f / RATE
        s = 0.0
        for h, amp in harmonics:
            s += amp * math.sin(phase * h)
        out[i] = s * env[i]
    return out


def noise(dur, seed, attack=0.002, decay=0.08, release=0.02, lowpass=0.5):
    rnd = random.Random(seed)
    n = int(dur * RATE)
    env = _env(n, attack, decay, 0.0, release)
    out, prev = [0.0] * n, 0.0
    for i in range(n):
        prev = prev + lowpass * (rnd.uniform(-1, 1) - prev)
        out[i] = prev * env[i]
    return out


def mix(*parts, offsets=None):
    offsets = offsets or [0.0] * len(parts)
    n = max(int(o * RATE) + len(p) for p, o in zip(parts, offsets))
    out = [0.0] * n
    for p, o in zip(parts, offsets):
        k = int(o * RATE)
        for i, v in enumerate(p):
            out[k + i] += v
    return out


def gain(p, g):
    return [v * g for v in p]


def normalise(p, peak=0.85):
    m = max(1e-9, max(abs(v) for v in p))
    return [v * peak / m for v in p]


def note(n):
    """Pentatonic step n (0 = C5)."""
    steps = [0, 2, 4, 7, 9]
    semis = steps[n % 5] + 12 * (n // 5)
    return 523.25 * 2 ** (semis / 12.0)


BELL = ((1, 1.0), (2, 0.35), (3, 0.12), (4.2, 0.06))
PLUCK = ((1, 1.0), (2, 0.5), (3, 0.25), (4, 0.12))


def sounds():
    """Yields (file name, samples)."""
    for i in range(6):
        yield "%d.mp3" % (i + 1), tone(note(i), 0.42, PLUCK, decay=0.16, release=0.08)
    yield "click.mp3", mix(tone(1800, 0.05, ((1, 1.0),), attack=0.001, decay=0.012),
                           gain(noise(0.03, 1, decay=0.006), 0.4))
    yield "COIN.mp3", mix(tone(987.8, 0.09, BELL, decay=0.05), tone(1318.5, 0.32, BELL, decay=0.12),
                          offsets=[0, 0.07])
    yield "sound-coin.mp3", mix(tone(1174.7, 0.08, BELL, decay=0.04), tone(1568.0, 0.22, BELL, decay=0.08),
                                offsets=[0, 0.05])
    yield "crash.mp3", mix(gain(noise(0.55, 2, decay=0.16, lowpass=0.35), 1.0),
                           tone(90, 0.4, ((1, 1.0), (2, 0.3)), decay=0.12, glide=-0.5))
    for k, v in enumerate([4, 8, 16, 32, 64, 128, 256, 512, 1024, 2048, 4096]):
        f = note(k)
        yield "1_merge_%d.mp3" % v, mix(tone(f, 0.2, BELL, decay=0.07, glide=0.12),
                                        tone(f * 1.5, 0.16, BELL, decay=0.06), offsets=[0, 0.05])
    for k in range(1, 6):
        yield "fireworks_%02d.mp3" % k, mix(
            gain(noise(0.35, 10 + k, attack=0.25, decay=0.1, lowpass=0.15), 0.5),
            gain(noise(0.6, 20 + k, decay=0.18, lowpass=0.6 - 0.05 * k), 1.0),
            tone(160 + 30 * k, 0.3, ((1, 1.0),), decay=0.08, glide=-0.4), offsets=[0, 0.3, 0.3])
    yield "Bomb_Timer.mp3", tone(1046.5, 0.1, ((1, 1.0), (3, 0.2)), decay=0.04)
    yield "TimerAlarm.mp3", mix(*[tone(880 if i % 2 == 0 else 660, 0.14, ((1, 1.0), (3, 0.3)), sustain=0.7,
                                       decay=0.05) for i in range(4)], offsets=[i * 0.15 for i in range(4)])
    yield "addTime.mp3", mix(tone(659.3, 0.1, BELL, decay=0.05), tone(987.8, 0.22, BELL, decay=0.09),
                             offsets=[0, 0.08])
    yield "SpeedUp.mp3", tone(300, 0.36, ((1, 1.0), (2, 0.3)), sustain=0.5, decay=0.1, glide=2.2)
    yield "cut.mp3", mix(gain(noise(0.12, 3, decay=0.03, lowpass=0.8), 0.9),
                         tone(140, 0.16, ((1, 1.0),), decay=0.05, glide=-0.4))
    yield "move.mp3", gain(noise(0.14, 4, attack=0.04, decay=0.05, lowpass=0.12), 1.0)
    yield "combine_success.mp3", mix(*[tone(note(k), 0.5 if k == 5 else 0.22, BELL, decay=0.16)
                                       for k in (0, 2, 3, 5)], offsets=[0, 0.11, 0.22, 0.33])
    yield "congrats.mp3", mix(*([tone(note(k), 0.3, BELL, decay=0.12) for k in (2, 3, 5, 7)] +
                                [gain(noise(0.5, 5, decay=0.2, lowpass=0.9), 0.15)]),
                              offsets=[0, 0.09, 0.18, 0.27, 0.3])
    yield "message.mp3", mix(tone(783.99, 0.2, BELL, decay=0.1), tone(1046.5, 0.35, BELL, decay=0.14),
                             offsets=[0, 0.12])
    yield "getMessage.mp3", mix(tone(600, 0.06, ((1, 1.0),), decay=0.02, glide=0.8),
                                tone(1318.5, 0.28, BELL, decay=0.1), offsets=[0, 0.05])
    yield "Launch.mp3", mix(tone(220, 0.55, ((1, 1.0), (2, 0.4)), sustain=0.6, decay=0.2, glide=3.0),
                            gain(noise(0.55, 6, attack=0.2, decay=0.2, lowpass=0.2), 0.4))


def encode(samples, path):
    """16-bit WAV in a temporary file, then lame to MP3 (fixed settings, no tags)."""
    data = array.array("h", (int(max(-1.0, min(1.0, v)) * 32000) for v in normalise(samples)))
    os.makedirs(os.path.dirname(path) or ".", exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, "s.wav")
        with wave.open(wav, "wb") as w:
            w.setnchannels(1)
            w.setsampwidth(2)
            w.setframerate(RATE)
            w.writeframes(data.tobytes())
        subprocess.run(["lame", "--quiet", "--nohist", "--noreplaygain", "-m", "m", "--cbr", "-b", "32",
                        "-q", "2", wav, path], check=True)
    return os.path.getsize(path)
