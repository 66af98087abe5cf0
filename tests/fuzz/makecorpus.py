#!/usr/bin/env python3
"""Writes the fuzz targets' seed corpus (corpus/state, corpus/process, corpus/clap); run by
hand.

State seeds are stored records: whole, each shorter length that the reader treats
differently, and records with values outside the parameters' ranges. Process seeds are
block scripts in the layout process_fuzz.cpp reads. Files in corpus/ that this script does
not write are inputs the fuzzer found faults with, kept byte for byte."""
import math
import os
import struct

here = os.path.dirname(os.path.abspath(__file__))

# name, format: f float32, i int32 (record order)
FIELDS = [
    ("inputGainDb", "f", 0.0), ("thresholdDb", "f", -20.0), ("ratioIndex", "i", 2),
    ("attRelIndex", "i", 0), ("autoMakeup", "i", 0), ("outputGainDb", "f", 0.0),
    ("saturationPercent", "f", 25.0), ("bypass", "i", 0), ("overdriveOn", "i", 0),
    ("overdrivePercent", "f", 50.0), ("distortionOn", "i", 0), ("distortionPercent", "f", 50.0),
    ("fuzzOn", "i", 0), ("fuzzPercent", "f", 50.0), ("driveFilterHz", "f", 80.0),
    ("oversampleIndex", "i", 1),
]


def record(**changes):
    out = b""
    for name, kind, default in FIELDS:
        out += struct.pack("<" + kind, changes.get(name, default))
    return out


def write(folder, name, data):
    os.makedirs(os.path.join(here, "corpus", folder), exist_ok=True)
    with open(os.path.join(here, "corpus", folder, name), "wb") as f:
        f.write(data)


def state_seeds():
    full = record()
    write("state", "default", full)
    for length in (0, 4, 27, 28, 32, 55, 56, 60, 63):
        write("state", "default-%d-bytes" % length, full[:length])
    write("state", "busy", record(inputGainDb=12.0, thresholdDb=-40.0, ratioIndex=10,
                                  attRelIndex=1, autoMakeup=1, saturationPercent=100.0,
                                  overdriveOn=1, distortionOn=1, fuzzOn=1,
                                  driveFilterHz=500.0, oversampleIndex=4))
    write("state", "indices-out-of-range", record(ratioIndex=-1, attRelIndex=7,
                                                  oversampleIndex=99, bypass=-1, fuzzOn=2))
    write("state", "values-out-of-range", record(inputGainDb=1e30, thresholdDb=-1e9,
                                                 saturationPercent=-5.0, driveFilterHz=0.0))
    write("state", "nan-and-infinity", record(inputGainDb=math.nan, outputGainDb=math.inf,
                                              fuzzPercent=-math.inf))
    write("state", "longer-than-a-record", full + b"\x01\x02\x03\x04\x05")


# point values: a float in [0, 1], or one of these by name (process_fuzz.cpp's table)
SPECIAL = {"nan": 0, "-nan": 1, "inf": 2, "-inf": 3, "1e300": 4, "-1e300": 5, "-5": 6, "7": 7}


def point_value(value):
    if isinstance(value, str):
        return struct.pack("<BB", 2, SPECIAL[value])
    return struct.pack("<BH", 0, int(round(value * 65535)))


def block(samples, layout, queues, channels, restore=None):
    """queues: list of (which, [(offset, value)]); channels: list of channel payloads;
    restore: the bytes of a restore before the block (see restore_*), sets layout bit 4"""
    if restore is not None:
        layout |= 4
    out = struct.pack("<HB", samples, layout)
    if restore is not None:
        out += restore
    out += struct.pack("<B", len(queues))
    for which, points in queues:
        out += struct.pack("<BB", which, len(points) - 1)
        for offset, value in points:
            if samples > 0:
                out += struct.pack("<H", offset)
            out += point_value(value)
    for payload in channels:
        out += payload
    return out


def restore_whole(data):
    """a restore of 64 given bytes"""
    assert len(data) == 64
    return b"\x01" + data


def restore_any(data):
    """a restore of up to 96 bytes, any length"""
    return b"\x02" + struct.pack("<B", len(data)) + data


def constant(which):
    return struct.pack("<BB", 0, which)


def sine(level, every, odd):
    return struct.pack("<BBBB", 1, level, every, odd)


SILENCE = b"\x03"
# rows of the parameter table (parametertable.cpp)
INPUT_GAIN, THRESHOLD, RATIO, BYPASS, OVERDRIVE_ON, OVERDRIVE, FUZZ_ON = 0, 1, 2, 7, 8, 9, 12
DRIVE_FILTER, OVERSAMPLE = 14, 15


def process_seeds():
    # the first byte: sample rate in the low bits, 0x80 when a 64-byte record follows
    # a stored output gain of +1000 dB once made every processed sample infinite
    write("process", "stored-level-out-of-range",
          b"\x82" + record(outputGainDb=1000.0, driveFilterHz=1e7, overdriveOn=1)
          + block(512, 0, [], [sine(11, 255, 11), sine(12, 255, 12)]))
    # 48 kHz, a loud sine through a hard compressor with every drive stage and 16x
    write("process", "drive-all-stages",
          b"\x02" + block(512, 0, [(INPUT_GAIN, [(0, 1.0)]), (THRESHOLD, [(0, 0.0)]),
                                   (RATIO, [(0, 1.0)]), (OVERDRIVE_ON, [(0, 1.0)]),
                                   (FUZZ_ON, [(0, 1.0)]), (OVERSAMPLE, [(0, 1.0)])],
                          [sine(11, 255, 11), sine(12, 255, 12)])
          + block(333, 0, [], [sine(11, 7, 2), sine(11, 9, 4)]))
    # NaN, infinity and denormals between normal blocks, mono and in place
    write("process", "non-finite-input",
          b"\x01" + block(64, 0, [], [constant(2), constant(4)])
          + block(1, 1, [], [constant(5)])
          + block(1024, 2, [], [constant(6), constant(7)])
          + block(256, 0, [], [sine(9, 3, 10), sine(12, 255, 0)]))
    # a mono block at the float minimum through the overdrive at 1:1, then silence: the drive
    # crossover once overflowed on it and the output stayed NaN for good
    write("process", "float-extreme-run",
          b"\x02" + block(960, 1, [(RATIO, [(0, 0.0)]), (OVERDRIVE_ON, [(0, 1.0)])],
                          [constant(10)])
          + block(512, 1, [], [SILENCE]))
    # drives on: one bad point for the drive filter and the overdrive amount, then sane
    # points; a bad value once left every later sample NaN
    write("process", "bad-parameter-values",
          b"\x02" + block(256, 0, [(OVERDRIVE_ON, [(0, 1.0)]), (FUZZ_ON, [(0, 1.0)]),
                                   (DRIVE_FILTER, [(0, "nan")]), (OVERDRIVE, [(0, "1e300")])],
                          [sine(11, 255, 11), sine(12, 255, 12)])
          + block(256, 0, [(DRIVE_FILTER, [(0, "-5")]), (OVERSAMPLE, [(0, "inf")]),
                           (RATIO, [(0, "7")])],
                          [sine(11, 255, 11), sine(12, 255, 12)])
          + block(256, 0, [(DRIVE_FILTER, [(0, 0.3)]), (OVERDRIVE, [(0, 0.5)])],
                          [sine(11, 255, 11), sine(12, 255, 12)]))
    # restores between blocks, one beside an "Oversample" change, one cut short, one of
    # garbage
    write("process", "restore-between-blocks",
          b"\x02" + block(128, 0, [(OVERDRIVE_ON, [(0, 1.0)]), (OVERSAMPLE, [(0, 0.25)])],
                          [sine(11, 255, 11), sine(12, 255, 12)],
                          restore=restore_whole(record(oversampleIndex=4, attRelIndex=1,
                                                      overdriveOn=1)))
          + block(128, 0, [], [sine(11, 255, 11), sine(12, 255, 12)],
                  restore=restore_any(record(oversampleIndex=2)[:60]))
          + block(128, 0, [(OVERSAMPLE, [(0, 1.0)])], [sine(11, 255, 11), SILENCE],
                  restore=restore_any(bytes(range(200, 256)) + b"\xff" * 30)))
    # bypass switched on and off, a parameter flush (no samples), oversampling changes
    write("process", "bypass-and-flush",
          b"\x03" + block(128, 0, [(BYPASS, [(0, 0.0), (64, 1.0)])], [sine(11, 5, 2), SILENCE])
          + block(0, 0, [(BYPASS, [(0, 0.0)]), (OVERSAMPLE, [(0, 0.0)])], [])
          + block(17, 0, [(OVERSAMPLE, [(3, 0.75)])], [sine(12, 255, 0), sine(12, 255, 0)]))


def clap_seeds():
    """Scripts in the layout clap_fuzz.cpp reads: rate, block range, then steps (a byte
    below 24 loads a state, below 40 flushes, otherwise a block)."""
    def u16(v):
        return struct.pack("<H", v)

    def value_event(time_step, table_index, value_byte):
        # kind 0: in order, core namespace, a value; table row; "one of the list" values
        return bytes([0, time_step, table_index, 1, value_byte])

    def block(frames, layout, events, samples):
        out = bytes([200]) + u16(frames) + bytes([layout])
        out += b"".join(bytes([0, s]) for s in samples)
        out += bytes([len(events)]) + b"".join(events)
        return out

    tone = [(i * 37) % 200 for i in range(2 * 64)]
    write("clap", "two-channel-blocks",
          bytes([3]) + u16(255)
          + block(64, 2, [value_event(0, 8, 1), value_event(10, 15, 4)], tone)
          + block(64, 2, [value_event(5, 7, 1)], tone)
          + block(64, 2, [], tone))
    write("clap", "mono-in-place-and-flush",
          bytes([2]) + u16(127)
          + block(64, 0x11, [value_event(3, 12, 1)], tone)
          + bytes([30, 1]) + value_event(0, 7, 0)
          + block(64, 0x11, [], tone))
    write("clap", "state-load-and-64-bit",
          bytes([4]) + u16(63)
          + bytes([5]) + bytes([0, 0] * 8) + bytes([1, 7])
          + block(32, 0x0e, [], tone[:64]))


if __name__ == "__main__":
    state_seeds()
    process_seeds()
    clap_seeds()
