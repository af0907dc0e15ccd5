#!/usr/bin/env python3
"""Quality figures of lossy outputs against their sources, for scripts/bench.

    lossy-quality.py <source> <output> [<source> <output>...]

Each output is decoded by ffmpeg to 32-bit floats and lined up with its
source: the delay (an encoder's priming that the file does not state) is
the one of 0 to 4096 frames, in steps of 64, that leaves the least
difference over the first seconds. Then, over every channel and the
length both have:

- SNR: the source's energy against that of the difference, in dB;
- NMR: the noise-to-mask ratio in dB, the mean over frames of 2048 samples
  (half overlapping, Hann window) and critical bands of the difference's
  energy against a masking threshold made from the source alone (its band
  energies spread over the neighbouring bands, 27 dB a Bark downwards and
  15 dB upwards, lowered by 10 dB, kept above the threshold in quiet with
  a full-scale sine at 96 dB), counting only frames where the source is
  above the threshold in quiet; and the share of such bands whose noise
  is above the mask (audible).

Prints one line: "snr <dB> nmr <dB> audible <percent>", the figures of all
pairs together (energies and band counts summed). The threshold model is
this script's own, simpler than any encoder's, so that it judges every
encoder alike.
"""

import cmath
import math
import subprocess
import sys
import wave
import struct

FRAME = 2048
HOP = 1024
MAX_SECONDS = 30.0


def read_decoded(path):
    data = subprocess.run(['ffmpeg', '-nostdin', '-v', 'error', '-i', path, '-f', 'f32le', '-'],
                          check=True, capture_output=True).stdout
    probe = subprocess.run(['ffprobe', '-v', 'error', '-select_streams', 'a:0', '-show_entries',
                            'stream=channels,sample_rate', '-of', 'csv=p=0', path],
                           check=True, capture_output=True, text=True).stdout.strip().split(',')
    rate, channels = int(probe[0]), int(probe[1])
    count = len(data) // 4
    values = struct.unpack('<%df' % count, data[:count * 4])
    return rate, channels, values


def deinterleave(values, channels, limit):
    frames = min(len(values) // channels, limit)
    return [list(values[c:frames * channels:channels]) for c in range(channels)]


def fft(values):
    n = len(values)
    if n == 1:
        return list(values)
    even = fft(values[0::2])
    odd = fft(values[1::2])
    out = [0j] * n
    for k in range(n // 2):
        t = cmath.exp(-2j * math.pi * k / n) * odd[k]
        out[k] = even[k] + t
        out[k + n // 2] = even[k] - t
    return out


def bark(f):
    return 13.0 * math.atan(0.00076 * f) + 3.5 * math.atan((f / 7500.0) ** 2)


def quiet_db(f):
    khz = min(max(f, 20.0), 16000.0) / 1000.0
    return 3.64 * khz ** -0.8 - 6.5 * math.exp(-0.6 * (khz - 3.3) ** 2) + 0.001 * khz ** 4


def bands_for(rate):
    # Critical bands: bins grouped by whole Barks.
    edges = []
    last = -1
    for k in range(FRAME // 2):
        z = int(bark(k * rate / FRAME))
        if z != last:
            edges.append(k)
            last = z
    edges.append(FRAME // 2)
    return edges


def best_delay(source, decoded):
    length = min(len(source[0]), 3 * 44100)
    best, best_error = 0, None
    for delay in range(0, 4097, 64):
        error = 0.0
        for s, d in zip(source, decoded):
            for i in range(0, length, 7):
                if i + delay < len(d):
                    e = d[i + delay] - s[i]
                    error += e * e
        if best_error is None or error < best_error:
            best, best_error = delay, error
    return best


def main():
    pairs = sys.argv[1:]
    signal = noise = 0.0
    nmr_sum = 0.0
    counted = audible = 0
    for index in range(0, len(pairs), 2):
        rate, channels, values = read_decoded(pairs[index])
        limit = int(rate * MAX_SECONDS)
        source = deinterleave(values, channels, limit)
        _, _, decoded_values = read_decoded(pairs[index + 1])
        decoded = deinterleave(decoded_values, channels, limit + 8192)
        delay = best_delay(source, decoded)
        length = min(len(source[0]), len(decoded[0]) - delay)
        window = [0.5 - 0.5 * math.cos(2 * math.pi * (n + 0.5) / FRAME) for n in range(FRAME)]
        edges = bands_for(rate)
        # A full-scale sine's peak bin power with this window.
        full_scale = (FRAME * 0.5 / 2.0) ** 2
        centres = [bark((edges[b] + edges[b + 1]) / 2.0 * rate / FRAME) for b in range(len(edges) - 1)]
        quiet = [full_scale * 10 ** ((min(quiet_db(k * rate / FRAME) for k in range(edges[b], edges[b + 1])) - 96.0) / 10)
                 for b in range(len(edges) - 1)]
        for s, d in zip(source, decoded):
            for i in range(length):
                e = d[i + delay] - s[i]
                signal += s[i] * s[i]
                noise += e * e
            for start in range(0, length - FRAME, HOP):
                block = [s[start + n] * window[n] for n in range(FRAME)]
                if max(abs(v) for v in block) < 1e-5:
                    continue
                error = [(d[start + delay + n] - s[start + n]) * window[n] for n in range(FRAME)]
                spectrum = fft(block)
                error_spectrum = fft(error)
                energies = []
                noises = []
                for b in range(len(edges) - 1):
                    energies.append(sum(abs(spectrum[k]) ** 2 for k in range(edges[b], edges[b + 1])))
                    noises.append(sum(abs(error_spectrum[k]) ** 2 for k in range(edges[b], edges[b + 1])))
                for b in range(len(energies)):
                    if energies[b] <= quiet[b]:
                        continue
                    spread = 0.0
                    for j in range(len(energies)):
                        dz = centres[b] - centres[j]
                        attenuation = 15.0 * dz if dz >= 0 else 27.0 * -dz
                        if attenuation < 80.0:
                            spread += energies[j] * 10 ** (-attenuation / 10.0)
                    mask = max(spread * 10 ** (-10.0 / 10.0), quiet[b])
                    ratio = max(noises[b], 1e-30) / mask
                    nmr_sum += 10.0 * math.log10(ratio)
                    counted += 1
                    if ratio > 1.0:
                        audible += 1
    snr = 10.0 * math.log10(signal / max(noise, 1e-30))
    nmr = nmr_sum / max(counted, 1)
    print('snr %.2f nmr %.2f audible %.1f' % (snr, nmr, 100.0 * audible / max(counted, 1)))


if __name__ == '__main__':
    main()
