// Stored sample formats and the per-sample arithmetic shared by the kernel sources. Included only by
// sources compiled once per build: everything here lives in the build's own namespace, so no inline
// function compiled for one instruction set can be merged into another build at link time.
#pragma once

#ifndef KERNEL_NS
#error "compiled only as part of a kernel build"
#endif

#include <cstdint>

namespace Morvellan::Kernels::KERNEL_NS::detail {

using Byte = uint8_t;

template <class T>
inline T loadAs(const Byte* p)
{
    T value;
    __builtin_memcpy(&value, p, sizeof value);
    return value;
}

template <class T>
inline void storeAs(Byte* p, T value)
{
    __builtin_memcpy(p, &value, sizeof value);
}

inline uint32_t bitsOf(float value) { return __builtin_bit_cast(uint32_t, value); }
inline uint64_t bitsOf(double value) { return __builtin_bit_cast(uint64_t, value); }
inline float floatOf(uint32_t bits) { return __builtin_bit_cast(float, bits); }
inline double doubleOf(uint64_t bits) { return __builtin_bit_cast(double, bits); }

// |x| as its bit pattern: for values that are not NaN the patterns order like the magnitudes, so the
// peak becomes an integer maximum, exact and free of NaN rules in every build.
inline uint32_t magnitudeBits(float value) { return bitsOf(value) & 0x7FFFFFFFu; }
inline uint64_t magnitudeBits(double value) { return bitsOf(value) & 0x7FFFFFFFFFFFFFFFull; }
inline float magnitudeOf(uint32_t bits) { return floatOf(bits); }
inline double magnitudeOf(uint64_t bits) { return doubleOf(bits); }
template <class T>
using MagnitudeBits = decltype(magnitudeBits(T()));

// Minimum and maximum of two values that are not NaN (the callers test NaN on the bit pattern).
inline float lowerOf(float a, float b) { return __builtin_fminf(a, b); }
inline double lowerOf(double a, double b) { return __builtin_fmin(a, b); }
inline float higherOf(float a, float b) { return __builtin_fmaxf(a, b); }
inline double higherOf(double a, double b) { return __builtin_fmax(a, b); }

// +-0.5 with the sign of t, in t's own precision.
inline float halfWithSignOf(float t) { return __builtin_copysignf(0.5f, t); }
inline double halfWithSignOf(double t) { return __builtin_copysign(0.5, t); }

template <class T>
inline T maxOf(T a, T b)
{
    return a > b ? a : b;
}

// Largest and smallest sample of a block, a register of lanes at a time. The maximum is exact whatever
// the order of comparison, so the builds agree although their registers differ in width.
#ifdef __AVX__
constexpr int32_t kVectorBytes = 32;
#else
constexpr int32_t kVectorBytes = 16;
#endif

template <class T>
struct Extremes
{
    T lowest;
    T highest;
};

template <class T>
inline Extremes<T> extremesOf(const T* values, int32_t count)
{
    // Four independent accumulators: one chain of comparisons would wait on its own latency every step.
    constexpr int32_t kLanes = kVectorBytes / static_cast<int32_t>(sizeof(T));
    constexpr int32_t kChains = 4;
    typedef T Vector __attribute__((vector_size(kVectorBytes)));
    int32_t i = 0;
    Extremes<T> result{values[0], values[0]};
    if (count >= kLanes * kChains)
    {
        Vector low[kChains];
        Vector high[kChains];
        for (int32_t c = 0; c < kChains; ++c)
        {
            __builtin_memcpy(&low[c], values + c * kLanes, sizeof(Vector));
            high[c] = low[c];
        }
        for (i = kLanes * kChains; i + kLanes * kChains <= count; i += kLanes * kChains)
        {
            for (int32_t c = 0; c < kChains; ++c)
            {
                Vector v;
                __builtin_memcpy(&v, values + i + c * kLanes, sizeof v);
                high[c] = v > high[c] ? v : high[c];
                low[c] = v < low[c] ? v : low[c];
            }
        }
        for (int32_t c = 0; c < kChains; ++c)
        {
            for (int32_t k = 0; k < kLanes; ++k)
            {
                result.highest = high[c][k] > result.highest ? high[c][k] : result.highest;
                result.lowest = low[c][k] < result.lowest ? low[c][k] : result.lowest;
            }
        }
    }
    for (; i < count; ++i)
    {
        result.highest = values[i] > result.highest ? values[i] : result.highest;
        result.lowest = values[i] < result.lowest ? values[i] : result.lowest;
    }
    return result;
}

// Rounding is monotonic and symmetric, so the largest |scale x x| of a block is |scale| x max |x|, and
// for x x scale + offset the largest magnitude lies at one of the two extreme samples. The writers take
// their peak from the extremes instead of carrying a maximum through the conversion loop.
template <class T, class Product>
inline auto peakOf(const T* values, int32_t count, Product product)
{
    const Extremes<T> extremes = extremesOf(values, count);
    const auto a = product(extremes.highest);
    const auto b = product(extremes.lowest);
    const auto magnitudeA = a < 0 ? -a : a;
    const auto magnitudeB = b < 0 ? -b : b;
    return magnitudeA > magnitudeB ? magnitudeA : magnitudeB;
}

struct Int8Format
{
    static constexpr int kBytes = 1;
    static constexpr int kBits = 8;
    static int32_t read(const Byte* p) { return static_cast<int8_t>(p[0]); }
    static void write(Byte* p, int32_t value) { p[0] = static_cast<Byte>(value); }
};

// Offset binary: the stored byte is the value plus 128.
struct UInt8Format
{
    static constexpr int kBytes = 1;
    static constexpr int kBits = 8;
    static int32_t read(const Byte* p) { return static_cast<int32_t>(p[0]) - 128; }
    static void write(Byte* p, int32_t value) { p[0] = static_cast<Byte>(value); }
};

struct Int16Format
{
    static constexpr int kBytes = 2;
    static constexpr int kBits = 16;
    static int32_t read(const Byte* p) { return loadAs<int16_t>(p); }
    static void write(Byte* p, int32_t value) { storeAs<uint16_t>(p, static_cast<uint16_t>(value)); }
};

struct Int16SwappedFormat
{
    static constexpr int kBytes = 2;
    static constexpr int kBits = 16;
    static int32_t read(const Byte* p) { return static_cast<int16_t>(__builtin_bswap16(loadAs<uint16_t>(p))); }
    static void write(Byte* p, int32_t value)
    {
        storeAs<uint16_t>(p, __builtin_bswap16(static_cast<uint16_t>(value)));
    }
};

// Packed: exactly three bytes per sample are read and written, never a fourth.
struct Int24Format
{
    static constexpr int kBytes = 3;
    static constexpr int kBits = 24;
    static int32_t read(const Byte* p)
    {
        const uint32_t top = (uint32_t(p[0]) << 8) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 24);
        return static_cast<int32_t>(top) >> 8;
    }
    static void write(Byte* p, int32_t value)
    {
        p[0] = static_cast<Byte>(value);
        p[1] = static_cast<Byte>(value >> 8);
        p[2] = static_cast<Byte>(value >> 16);
    }
};

struct Int24SwappedFormat
{
    static constexpr int kBytes = 3;
    static constexpr int kBits = 24;
    static int32_t read(const Byte* p)
    {
        const uint32_t top = (uint32_t(p[2]) << 8) | (uint32_t(p[1]) << 16) | (uint32_t(p[0]) << 24);
        return static_cast<int32_t>(top) >> 8;
    }
    static void write(Byte* p, int32_t value)
    {
        p[0] = static_cast<Byte>(value >> 16);
        p[1] = static_cast<Byte>(value >> 8);
        p[2] = static_cast<Byte>(value);
    }
};

// Big-endian 32-bit words. Without byte shuffles (the SSE2-level builds) the swap is done as two 16-bit
// swaps, which the compiler can vectorise with shifts, where a 32-bit swap would stay scalar.
inline uint32_t loadSwapped32(const Byte* p)
{
#ifdef __SSSE3__
    return __builtin_bswap32(loadAs<uint32_t>(p));
#else
    const uint32_t high = __builtin_bswap16(loadAs<uint16_t>(p));
    const uint32_t low = __builtin_bswap16(loadAs<uint16_t>(p + 2));
    return (high << 16) | low;
#endif
}

inline void storeSwapped32(Byte* p, uint32_t value)
{
#ifdef __SSSE3__
    storeAs<uint32_t>(p, __builtin_bswap32(value));
#else
    storeAs<uint16_t>(p, __builtin_bswap16(static_cast<uint16_t>(value >> 16)));
    storeAs<uint16_t>(p + 2, __builtin_bswap16(static_cast<uint16_t>(value)));
#endif
}

struct Int32Format
{
    static constexpr int kBytes = 4;
    static constexpr int kBits = 32;
    static int32_t read(const Byte* p) { return loadAs<int32_t>(p); }
    static void write(Byte* p, int32_t value) { storeAs<int32_t>(p, value); }
};

struct Int32SwappedFormat
{
    static constexpr int kBytes = 4;
    static constexpr int kBits = 32;
    static int32_t read(const Byte* p) { return static_cast<int32_t>(loadSwapped32(p)); }
    static void write(Byte* p, int32_t value) { storeSwapped32(p, static_cast<uint32_t>(value)); }
};

struct FloatFormat
{
    static float read(const Byte* p) { return loadAs<float>(p); }
    static void write(Byte* p, float value) { storeAs<float>(p, value); }
};

struct FloatSwappedFormat
{
    static float read(const Byte* p) { return floatOf(loadSwapped32(p)); }
    static void write(Byte* p, float value) { storeSwapped32(p, bitsOf(value)); }
};

// 2^-(bits - 1) and 2^(bits - 1) of a format, as floats.
template <class F>
constexpr float kScaleDown = 1.0f / static_cast<float>(1ull << (F::kBits - 1));
template <class F>
constexpr float kScaleUp = static_cast<float>(1ull << (F::kBits - 1));

// The clamping of an integer writer: s >= upper writes upperValue, s < lower writes lowerValue, values in
// between are rounded half away from zero (8 bits: truncated), and a NaN sample writes the format's silence
// (a plain conversion would give the most negative integer, a full-scale click).
template <class T>
struct IntRange
{
    T upper;
    T lower;
    int32_t upperValue;
    int32_t lowerValue;
    int32_t nanValue; // 0, or 128 for offset binary
};

// NaN test on the bit pattern: the conversion sources are compiled without NaN semantics (so that clamps
// become single min and max instructions), and only an integer test still sees a NaN there.
inline bool isNaN(float value) { return (bitsOf(value) & 0x7FFFFFFFu) > 0x7F800000u; }
// Narrowed to float, a double is NaN exactly when it was (finite values round at most to infinity); the
// 32-bit test vectorises in builds that have no 64-bit integer comparison.
inline bool isNaN(double value) { return isNaN(static_cast<float>(value)); }

// For limits that are exact integers of T with room for the half (8, 16 and 24 bits), clamping first and
// rounding after gives the same integers as testing first, with fewer operations; the value reaching the
// conversion always lies in range, so it truncates as the rule says.
template <class T, bool Rounds, bool OffsetBinary>
inline int32_t clampRound(T s, T upper, T lower)
{
    const bool nan = isNaN(s);
    T t = higherOf(lowerOf(s, upper), lower);
    if constexpr (Rounds)
        t = t + halfWithSignOf(t);
    t = nan ? T(0) : t;
    const int32_t value = static_cast<int32_t>(t);
    if constexpr (OffsetBinary)
        return nan ? 128 : value;
    return value;
}

// 32 bits: the float limit 2^31 itself does not fit, so the conversion sees the value clamped below it and
// the upper test selects the largest integer afterwards; -D - 0.5 still truncates to -D.
template <class T>
inline int32_t clampRound32(T s, const IntRange<T>& range)
{
    constexpr T kBelowTop = sizeof(T) == 4 ? T(2147483520.0f) : T(2147483647.0);
    const bool nan = isNaN(s);
    const T top = range.upper < kBelowTop ? range.upper : kBelowTop;
    T t = higherOf(lowerOf(s, top), range.lower);
    t = t + halfWithSignOf(t);
    t = nan ? T(0) : t;
    const int32_t value = static_cast<int32_t>(t);
    return (s >= range.upper && !nan) ? range.upperValue : value;
}

// Clipped float writers: NaN writes 0, which lies in the permitted range.
inline float clipToUnit(float s)
{
    float value = s < 1.0f ? s : 1.0f;
    value = value > -1.0f ? value : -1.0f;
    return isNaN(s) ? 0.0f : value;
}

} // namespace Morvellan::Kernels::KERNEL_NS::detail
