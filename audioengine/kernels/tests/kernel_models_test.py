#!/usr/bin/env python3
"""numpy models of the kernel rules, checked against every build of the kernels through the C entry
points of the test shim; python's struct gives the packed 24-bit bytes. Usage: kernel_models_test.py <shim>"""
import ctypes
import struct
import sys
import unittest

import numpy as np

LIB = None
BUILDS = ("baseline", "sse2", "ssse3", "sse42", "avx2")
F32 = np.float32
F64 = np.float64
GAINS = (1.0, 0.5, 2.0, 0.1)
P = ctypes.c_void_p
I32 = ctypes.c_int32
CF = ctypes.c_float
CD = ctypes.c_double
CB = ctypes.c_bool


def kernel(build, name, restype, argtypes):
    fn = getattr(LIB, f"{build}_{name}")
    fn.restype = restype
    fn.argtypes = argtypes
    return fn


def ptr(array):
    return array.ctypes.data_as(ctypes.c_void_p)


def samples(dtype, count=1003, seed=3):
    rng = np.random.default_rng(seed)
    special = [1.0, -1.0, 0.5, -0.5, 0.25, 1.5, -1.5, 0.0, -0.0, 2.0 ** -16, -(2.0 ** -16), 1e-40, -1e-40,
               2.0 ** 31, -(2.0 ** 31), 0.99, -0.999, 0.999, 2.5 / 32768, -2.5 / 32768, 3.0, -3.0]
    values = np.concatenate([np.array(special), rng.uniform(-1.3, 1.3, count - len(special))])
    return values.astype(dtype)


def stored_bytes(count_bytes, seed=5):
    rng = np.random.default_rng(seed)
    head = bytes([0x00, 0x00, 0x80, 0xFF, 0xFF, 0x7F, 0x80, 0x00, 0x00, 0x01, 0x00, 0x00, 0x7F, 0xFF, 0xFF])
    return np.frombuffer(head + rng.integers(0, 256, count_bytes - len(head), dtype=np.uint8).tobytes(),
                         dtype=np.uint8).copy()


# ---- stored formats: decoding and encoding ----------------------------------------------------------

def decode(fmt, raw, count):
    data = raw.tobytes()
    if fmt == "Int8":
        return np.frombuffer(data, dtype=np.int8, count=count).astype(np.int64)
    if fmt == "UInt8":
        return np.frombuffer(data, dtype=np.uint8, count=count).astype(np.int64) - 128
    if fmt in ("Int16", "Int16Swapped"):
        return np.frombuffer(data, dtype="<i2" if fmt == "Int16" else ">i2", count=count).astype(np.int64)
    if fmt in ("Int24", "Int24Swapped"):
        out = []
        for i in range(count):
            b = data[3 * i:3 * i + 3]
            out.append(struct.unpack("<i", b + (b"\xff" if b[2] & 0x80 else b"\x00"))[0] if fmt == "Int24"
                       else struct.unpack(">i", (b"\xff" if b[0] & 0x80 else b"\x00") + b)[0])
        return np.array(out, dtype=np.int64)
    if fmt in ("Int32", "Int32Swapped"):
        return np.frombuffer(data, dtype="<i4" if fmt == "Int32" else ">i4", count=count).astype(np.int64)
    raise ValueError(fmt)


BITS = {"Int8": 8, "UInt8": 8, "Int16": 16, "Int16Swapped": 16, "Int24": 24, "Int24Swapped": 24,
        "Int32": 32, "Int32Swapped": 32}
WIDTH = {"Int8": 1, "UInt8": 1, "Int16": 2, "Int16Swapped": 2, "Int24": 3, "Int24Swapped": 3,
         "Int32": 4, "Int32Swapped": 4}


def encode(fmt, values):
    out = bytearray()
    for v in values.tolist():
        if fmt == "Int8":
            out += struct.pack("<b", v)
        elif fmt == "UInt8":
            out += struct.pack("<B", v)
        elif fmt == "Int16":
            out += struct.pack("<h", v)
        elif fmt == "Int16Swapped":
            out += struct.pack(">h", v)
        elif fmt == "Int24":
            out += struct.pack("<i", v)[:3]
        elif fmt == "Int24Swapped":
            out += struct.pack(">i", v)[1:]
        elif fmt == "Int32":
            out += struct.pack("<i", v)
        elif fmt == "Int32Swapped":
            out += struct.pack(">i", v)
    return bytes(out)


def read_model(fmt, raw, count, gain, target, shift=0):
    v = decode(fmt, raw, count)
    bits = BITS[fmt]
    if bits == 32 and shift:
        v = ((v << shift) & 0xFFFFFFFF).astype(np.int64)
        v = np.where(v >= 2 ** 31, v - 2 ** 32, v)
    scale = F32(gain) * F32(2.0 ** -(bits - 1))
    if target == F32:
        return (scale * v.astype(F32)).astype(F32)
    return v.astype(F64) * F64(scale)


def quantize_model(fmt, s, dtype, shift=0):
    """Clamp, round (16/24/32 bits) or truncate (8 bits); NaN writes silence."""
    bits = BITS[fmt]
    if fmt == "UInt8":
        upper, lower, top, bottom, silence = 255, 0, 255, 0, 128
    elif bits == 32:
        d = F32(2.0 ** (31 - shift))
        upper = (d - F32(1)) if dtype == F32 else F64(d) - 1.0
        lower = -d
        top, bottom, silence = 0x7FFFFFFF >> shift, -(2 ** 31) >> shift, 0
    else:
        upper, lower = 2 ** (bits - 1) - 1, -(2 ** (bits - 1))
        top, bottom, silence = upper, lower, 0
    with np.errstate(invalid="ignore"):
        if bits == 8:
            rounded = s
        else:
            rounded = np.where(s >= 0, s + dtype(0.5), s - dtype(0.5)).astype(dtype)
        inside = ~(s >= dtype(upper)) & ~(s < dtype(lower)) & ~np.isnan(s)
        value = np.trunc(np.where(inside, rounded, 0)).astype(np.int64)
        value = np.where(s >= dtype(upper), top, value)
        value = np.where(s < dtype(lower), bottom, value)
        value = np.where(np.isnan(s), silence, value)
    return value


def write_model(fmt, x, gain, shift=0):
    dtype = x.dtype.type
    bits = BITS[fmt]
    if bits == 32:
        k = F32(2.0 ** (31 - shift)) * F32(gain)
    else:
        k = F32(gain) * F32(2.0 ** (bits - 1))
    with np.errstate(invalid="ignore", over="ignore"):
        s = (x * dtype(k)).astype(dtype)
        if fmt == "UInt8":
            s = (s + dtype(128)).astype(dtype)
    return encode(fmt, quantize_model(fmt, s, dtype, shift))


class ConversionModels(unittest.TestCase):
    def test_readers(self):
        count = 301
        raw = stored_bytes(8 * count + 16)
        for fmt in BITS:
            for target, tname in ((F32, "Float"), (F64, "Double")):
                name = f"convert{fmt}To{tname}"
                shifted = BITS[fmt] == 32
                for build in BUILDS:
                    argtypes = [P, P, I32, I32, CF] if shifted else [P, P, I32, CF]
                    fn = kernel(build, name, CB, argtypes)
                    for gain in GAINS:
                        for shift in ((0, 8) if shifted else (0,)):
                            out = np.full(count, -7, dtype=target)
                            if shifted:
                                fn(ptr(raw), ptr(out), count, shift, gain)
                            else:
                                fn(ptr(raw), ptr(out), count, gain)
                            expected = read_model(fmt, raw, count, gain, target, shift)
                            np.testing.assert_array_equal(out, expected, err_msg=f"{name} {build} {gain} {shift}")

    def test_split_readers(self):
        frames = 150
        raw = stored_bytes(16 * frames + 16)
        for fmt in BITS:
            for target, tname in ((F32, "Float"), (F64, "Double")):
                name = f"splitStereo{fmt}To{tname}"
                for build in BUILDS:
                    fn = kernel(build, name, CB, [P, P, P, I32, CF, CF])
                    left = np.zeros(frames, dtype=target)
                    right = np.zeros(frames, dtype=target)
                    fn(ptr(raw), ptr(left), ptr(right), frames, 0.5, 2.0)
                    both = read_model(fmt, raw, 2 * frames, 0.5, target)
                    np.testing.assert_array_equal(left, both[0::2], err_msg=f"{name} {build}")
                    both = read_model(fmt, raw, 2 * frames, 2.0, target)
                    np.testing.assert_array_equal(right, both[1::2], err_msg=f"{name} {build}")

    def test_float_readers(self):
        x = samples(F32)
        swapped = x.astype(">f4")
        for build in BUILDS:
            for gain in GAINS:
                out = np.zeros(len(x), dtype=F32)
                kernel(build, "convertFloatToFloat", CB, [P, P, I32, CF])(ptr(x), ptr(out), len(x), gain)
                expected = x.copy() if gain == 1.0 else (x * F32(gain)).astype(F32)
                np.testing.assert_array_equal(out.view(np.uint32), expected.view(np.uint32))
                kernel(build, "convertFloatSwappedToFloat", CB, [P, P, I32, CF])(ptr(swapped), ptr(out), len(x), gain)
                np.testing.assert_array_equal(out, (x * F32(gain)).astype(F32))
                wide = np.zeros(len(x), dtype=F64)
                kernel(build, "convertFloatSwappedToDouble", CB, [P, P, I32, CF])(ptr(swapped), ptr(wide), len(x), gain)
                np.testing.assert_array_equal(wide, x.astype(F64) * F64(F32(gain)))

    def test_writers(self):
        for dtype, sname in ((F32, "Float"), (F64, "Double")):
            x = samples(dtype)
            x[40] = np.nan
            n = len(x)
            for fmt in BITS:
                name = f"convert{sname}To{fmt}"
                for build in BUILDS:
                    if BITS[fmt] == 8:
                        fn = kernel(build, name, CF, [P, P, I32, CF])
                    elif BITS[fmt] == 32:
                        fn = kernel(build, name, CF, [P, P, I32, CB, I32, CF])
                    else:
                        fn = kernel(build, name, CF, [P, P, I32, CB, CF])
                    for gain in GAINS:
                        for shift in ((0, 8) if BITS[fmt] == 32 else (0,)):
                            out = np.zeros(n * WIDTH[fmt], dtype=np.uint8)
                            source = x.copy()
                            if BITS[fmt] == 8:
                                fn(ptr(source), ptr(out), n, gain)
                            elif BITS[fmt] == 32:
                                fn(ptr(source), ptr(out), n, False, shift, gain)
                            else:
                                fn(ptr(source), ptr(out), n, False, gain)
                            self.assertEqual(out.tobytes(), write_model(fmt, x, gain, shift),
                                             f"{name} {build} gain {gain} shift {shift}")

    def test_interleavers(self):
        for dtype, sname in ((F32, "Float"), (F64, "Double")):
            left = samples(dtype, 400, 8)
            right = samples(dtype, 400, 9)[::-1].copy()
            for fmt in ("Int8", "UInt8", "Int16", "Int16Swapped", "Int24", "Int24Swapped"):
                name = f"interleaveStereo{sname}To{fmt}"
                a = np.frombuffer(write_model(fmt, left, 0.5), dtype=np.uint8).reshape(400, WIDTH[fmt])
                b = np.frombuffer(write_model(fmt, right, 2.0), dtype=np.uint8).reshape(400, WIDTH[fmt])
                expected = np.concatenate([a, b], axis=1).tobytes()
                for build in BUILDS:
                    out = np.zeros(800 * WIDTH[fmt], dtype=np.uint8)
                    kernel(build, name, CB, [P, P, P, I32, CF, CF])(ptr(left), ptr(right), ptr(out), 400, 0.5, 2.0)
                    self.assertEqual(out.tobytes(), expected, f"{name} {build}")

    def test_float_writers(self):
        for dtype, sname in ((F32, "Float"), (F64, "Double")):
            x = samples(dtype)
            narrowed = x.astype(F32)
            for build in BUILDS:
                out = np.zeros(len(x), dtype=">f4")
                peak = kernel(build, f"convert{sname}ToFloatSwapped", CF, [P, P, I32, CF])(ptr(x), ptr(out), len(x), 0.5)
                y = (narrowed * F32(0.5)).astype(F32)
                np.testing.assert_array_equal(out.astype(F32), y)
                self.assertEqual(F32(peak), np.max(np.abs(y)))
                clipped = np.zeros(len(x), dtype=F32)
                source = x.copy()
                kernel(build, f"convert{sname}ToFloatClipped", CF, [P, P, I32, CB, CF])(
                    ptr(source), ptr(clipped), len(x), True, 2.0)
                np.testing.assert_array_equal(clipped, np.clip((narrowed * F32(2.0)).astype(F32), -1, 1))
                self.assertFalse(np.any(source.view(np.uint8)))


class OperatorModels(unittest.TestCase):
    def test_volume_ramp(self):
        frames, ramp = 300, 64
        for dtype, name in ((F32, "splitVolRampFloat"), (F64, "splitVolRampDouble")):
            x = samples(dtype, frames)
            gains = np.array([0.0, 0.5, 1.0], dtype=F32)
            incs = np.array([1.0 / ramp, 0.0, -0.3 / ramp], dtype=F32)
            steps = np.minimum(np.arange(frames) + 1, ramp).astype(F32)
            for build in BUILDS:
                outs = [np.zeros(frames, dtype=dtype) for _ in range(3)]
                pointers = (ctypes.c_void_p * 3)(*[o.ctypes.data for o in outs])
                main = np.zeros(frames, dtype=dtype)
                gain_type = CF if dtype == F32 else CD
                fn = kernel(build, name, CB, [I32, I32, P, P, P, P, gain_type, gain_type, P, I32])
                fn(frames, ramp, ptr(x), ptr(main), pointers, ptr(gains), 0.25, 1.0 / ramp, ptr(incs), 3)
                for d in range(3):
                    g = (gains[d] + incs[d] * steps).astype(F32)
                    np.testing.assert_array_equal(outs[d], g.astype(dtype) * x, err_msg=f"{name} {build} {d}")
                if dtype == F32:
                    gm = (F32(0.25) + F32(1.0 / ramp) * steps).astype(F32)
                else:
                    gm = 0.25 + (1.0 / ramp) * steps.astype(F64)
                np.testing.assert_array_equal(main, gm * x, err_msg=f"{name} {build} main")

    def test_vu_and_curve(self):
        frames = 300
        x = samples(F32, frames)
        for build in BUILDS:
            vu = ctypes.c_float(0.5)
            main = np.zeros(frames, dtype=F32)
            kernel(build, "splitVuFloat", CB, [I32, I32, P, P, P, P, P, I32, P])(
                frames, 0, ptr(x), ptr(main), None, None, None, 0, ctypes.byref(vu))
            self.assertEqual(F32(vu.value), max(F32(0.5), np.max(np.abs(x))))
            np.testing.assert_array_equal(main.view(np.uint32), x.view(np.uint32))
            curve = np.linspace(0, 1, frames).astype(F32)
            dest = np.zeros(frames, dtype=F32)
            pointers = (ctypes.c_void_p * 1)(dest.ctypes.data)
            gains = np.array([0.3], dtype=F32)
            incs = np.array([0.01], dtype=F32)
            kernel(build, "splitVolCurveFloat", CB, [I32, I32, P, P, P, P, P, P, I32])(
                frames, 19, ptr(x), ptr(curve), ptr(main), pointers, ptr(gains), ptr(incs), 1)
            np.testing.assert_array_equal(main, (curve * x).astype(F32))
            # Blocks of eight ramp frames from lanes g - (7 - k) i, then single steps.
            g, i = F32(0.3), F32(0.01)
            lanes = np.array([g + i * F32(-(7 - k)) for k in range(6)] + [g - i, g], dtype=F32)
            expected = []
            for block in range(2):
                lanes = (lanes + F32(8) * i).astype(F32)
                expected += list(lanes)
            g = lanes[7]
            for _ in range(3):
                g = F32(g + i)
                expected.append(g)
            expected += [g] * (frames - 19)
            np.testing.assert_array_equal(dest, (np.array(expected, dtype=F32) * x).astype(F32))
            self.assertEqual(F32(gains[0]), g)

    def test_interpolation(self):
        positions = np.array([0, 7, 7, 1000, 1003], dtype=np.int32)
        values = np.array([0.1, 0.9, -0.3, 1.0 / 3, 0.5], dtype=F64)
        expected = []
        for a in range(4):
            n = positions[a + 1] - positions[a]
            if n <= 0:
                continue
            slope = (values[a + 1] - values[a]) / F64(n)
            expected += list((values[a] + np.arange(n, dtype=F64) * slope).astype(F32))
        expected.append(F32(values[-1]))
        for build in BUILDS:
            out = np.zeros(len(expected), dtype=F32)
            kernel(build, "interpolateBreakpoints", CB, [P, P, I32, P])(ptr(positions), ptr(values), 5, ptr(out))
            np.testing.assert_array_equal(out, np.array(expected, dtype=F32))


if __name__ == "__main__":
    LIB = ctypes.CDLL(sys.argv.pop(1))
    unittest.main()
