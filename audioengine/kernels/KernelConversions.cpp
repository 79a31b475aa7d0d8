// The sample conversion kernels, written once and compiled once per instruction-set level (KERNEL_NS).
// Every loop is the plain loop over increasing indices; the compiler vectorises it where the buffers do
// not overlap and keeps the in-order result where they do. Contraction is off in every build, so all
// builds give the same bits.
#include "audioengine/kernels/KernelBuilds.h"
#include "audioengine/kernels/KernelFormats.h"

#include <type_traits>

namespace Morvellan::Kernels::KERNEL_NS {

using namespace detail;

namespace {

#ifdef __SSSE3__
// Packed 24-bit samples in blocks of 16 (48 bytes), with byte shuffles; only for buffers that do not
// overlap, where handling a whole block at once cannot change the in-order result.
//
// Packing: byte k of a 48-byte group comes from byte 4 (k / 3) + k mod 3 of the 16 integers
// (2 - k mod 3 swapped); each mask takes its 16 bytes from two neighbouring vectors of four integers.
typedef uint8_t PackBytes __attribute__((vector_size(16)));
typedef int32_t PackInts __attribute__((vector_size(16)));
constexpr PackBytes kPack24[3] = {{0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, 16, 17, 18, 20}, {5, 6, 8, 9, 10, 12, 13, 14, 16, 17, 18, 20, 21, 22, 24, 25}, {10, 12, 13, 14, 16, 17, 18, 20, 21, 22, 24, 25, 26, 28, 29, 30}};
constexpr PackBytes kPack24Swapped[3] = {{2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, 18, 17, 16, 22}, {5, 4, 10, 9, 8, 14, 13, 12, 18, 17, 16, 22, 21, 20, 26, 25}, {8, 14, 13, 12, 18, 17, 16, 22, 21, 20, 26, 25, 24, 30, 29, 28}};
// Unpacking: the three bytes of a sample go to the top of a 32-bit lane, and an arithmetic shift by 8
// extends the sign (the lowest byte of each lane is shifted out, so its source does not matter).
constexpr PackBytes kUnpack24[4] = {{0, 0, 1, 2, 3, 3, 4, 5, 6, 6, 7, 8, 9, 9, 10, 11}, {12, 12, 13, 14, 15, 15, 16, 17, 18, 18, 19, 20, 21, 21, 22, 23}, {8, 8, 9, 10, 11, 11, 12, 13, 14, 14, 15, 16, 17, 17, 18, 19}, {4, 4, 5, 6, 7, 7, 8, 9, 10, 10, 11, 12, 13, 13, 14, 15}};
constexpr PackBytes kUnpack24Swapped[4] = {{0, 2, 1, 0, 3, 5, 4, 3, 6, 8, 7, 6, 9, 11, 10, 9}, {12, 14, 13, 12, 15, 17, 16, 15, 18, 20, 19, 18, 21, 23, 22, 21}, {8, 10, 9, 8, 11, 13, 12, 11, 14, 16, 15, 14, 17, 19, 18, 17}, {4, 6, 5, 4, 7, 9, 8, 7, 10, 12, 11, 10, 13, 15, 14, 13}};

// Two-source byte shuffle with a constant mask. gcc lowers its builtin to one or two byte shuffles;
// clang has no such builtin, so its builds (the fuzzing tree) take the plain loop with the same result.
inline PackBytes shuffleBytes(PackBytes a, PackBytes b, PackBytes mask)
{
#if defined(__clang__)
    PackBytes result;
    for (int i = 0; i < 16; ++i)
    {
        const int index = mask[i] & 31;
        result[i] = index < 16 ? a[index] : b[index - 16];
    }
    return result;
#else
    return __builtin_shuffle(a, b, mask);
#endif
}

inline bool apart(const void* a, size_t aBytes, const void* b, size_t bBytes)
{
    const Byte* x = static_cast<const Byte*>(a);
    const Byte* y = static_cast<const Byte*>(b);
    return x + aBytes <= y || y + bBytes <= x;
}

template <class F>
inline void pack24Block(const int32_t* values, Byte* out)
{
    constexpr bool kSwapped = std::is_same_v<F, Int24SwappedFormat>;
    constexpr PackBytes kFirst = kSwapped ? kPack24Swapped[0] : kPack24[0];
    constexpr PackBytes kSecond = kSwapped ? kPack24Swapped[1] : kPack24[1];
    constexpr PackBytes kThird = kSwapped ? kPack24Swapped[2] : kPack24[2];
    PackBytes a, b, c, d;
    __builtin_memcpy(&a, values, 16);
    __builtin_memcpy(&b, values + 4, 16);
    __builtin_memcpy(&c, values + 8, 16);
    __builtin_memcpy(&d, values + 12, 16);
    const PackBytes first = shuffleBytes(a, b, kFirst);
    const PackBytes second = shuffleBytes(b, c, kSecond);
    const PackBytes third = shuffleBytes(c, d, kThird);
    __builtin_memcpy(out, &first, 16);
    __builtin_memcpy(out + 16, &second, 16);
    __builtin_memcpy(out + 32, &third, 16);
}

template <class F>
inline void unpack24Vectors(const Byte* in, PackInts* vectors)
{
    constexpr bool kSwapped = std::is_same_v<F, Int24SwappedFormat>;
    constexpr PackBytes k0 = kSwapped ? kUnpack24Swapped[0] : kUnpack24[0];
    constexpr PackBytes k1 = kSwapped ? kUnpack24Swapped[1] : kUnpack24[1];
    constexpr PackBytes k2 = kSwapped ? kUnpack24Swapped[2] : kUnpack24[2];
    constexpr PackBytes k3 = kSwapped ? kUnpack24Swapped[3] : kUnpack24[3];
    PackBytes a, b, c;
    __builtin_memcpy(&a, in, 16);
    __builtin_memcpy(&b, in + 16, 16);
    __builtin_memcpy(&c, in + 32, 16);
    vectors[0] = reinterpret_cast<PackInts>(shuffleBytes(a, b, k0)) >> 8;
    vectors[1] = reinterpret_cast<PackInts>(shuffleBytes(a, b, k1)) >> 8;
    vectors[2] = reinterpret_cast<PackInts>(shuffleBytes(b, c, k2)) >> 8;
    vectors[3] = reinterpret_cast<PackInts>(shuffleBytes(c, c, k3)) >> 8;
}

template <class F>
inline void unpack24Block(const Byte* in, int32_t* values)
{
    constexpr bool kSwapped = std::is_same_v<F, Int24SwappedFormat>;
    constexpr PackBytes k0 = kSwapped ? kUnpack24Swapped[0] : kUnpack24[0];
    constexpr PackBytes k1 = kSwapped ? kUnpack24Swapped[1] : kUnpack24[1];
    constexpr PackBytes k2 = kSwapped ? kUnpack24Swapped[2] : kUnpack24[2];
    constexpr PackBytes k3 = kSwapped ? kUnpack24Swapped[3] : kUnpack24[3];
    PackBytes a, b, c;
    __builtin_memcpy(&a, in, 16);
    __builtin_memcpy(&b, in + 16, 16);
    __builtin_memcpy(&c, in + 32, 16);
    const PackInts v0 = reinterpret_cast<PackInts>(shuffleBytes(a, b, k0)) >> 8;
    const PackInts v1 = reinterpret_cast<PackInts>(shuffleBytes(a, b, k1)) >> 8;
    const PackInts v2 = reinterpret_cast<PackInts>(shuffleBytes(b, c, k2)) >> 8;
    const PackInts v3 = reinterpret_cast<PackInts>(shuffleBytes(c, c, k3)) >> 8;
    __builtin_memcpy(values, &v0, 16);
    __builtin_memcpy(values + 4, &v1, 16);
    __builtin_memcpy(values + 8, &v2, 16);
    __builtin_memcpy(values + 12, &v3, 16);
}

#endif

// ---- reading ---------------------------------------------------------------------------------------

inline float scaleSample(int32_t value, float scale, float*) { return scale * static_cast<float>(value); }
inline double scaleSample(int32_t value, float scale, double*)
{
    return static_cast<double>(value) * static_cast<double>(scale);
}

template <class F, class D>
bool readSame(const void* source, D* destination, int32_t count, float gain)
{
    const Byte* src = static_cast<const Byte*>(source);
    const float scale = gain * kScaleDown<F>;
    int32_t i = 0;
#ifdef __SSSE3__
    if constexpr (F::kBits == 24 && std::is_same_v<D, float>)
    {
        if (apart(src, size_t(count > 0 ? count : 0) * 3, destination, size_t(count > 0 ? count : 0) * 4))
        {
            typedef float PackFloats __attribute__((vector_size(16)));
            const PackFloats scales = {scale, scale, scale, scale};
            for (; i + 16 <= count; i += 16)
            {
                PackInts vectors[4];
                unpack24Vectors<F>(src + 3 * i, vectors);
                for (int32_t q = 0; q < 4; ++q)
                {
                    const PackFloats y = scales * __builtin_convertvector(vectors[q], PackFloats);
                    __builtin_memcpy(destination + i + 4 * q, &y, 16);
                }
            }
        }
    }
#endif
    for (; i < count; ++i)
        destination[i] = scaleSample(F::read(src + i * F::kBytes), scale, destination);
    return true;
}

template <class F, class D>
bool readShifted(const void* source, D* destination, int32_t count, int32_t shift, float gain)
{
    const Byte* src = static_cast<const Byte*>(source);
    const float scale = gain * kScaleDown<F>;
    const uint32_t bits = static_cast<uint32_t>(shift) & 31u;
    for (int32_t i = 0; i < count; ++i)
    {
        const int32_t value = static_cast<int32_t>(static_cast<uint32_t>(F::read(src + i * 4)) << bits);
        destination[i] = scaleSample(value, scale, destination);
    }
    return true;
}

template <class F, class D>
bool splitInt(const void* source, D* left, D* right, int32_t frames, float leftGain, float rightGain)
{
    const Byte* src = static_cast<const Byte*>(source);
    const float leftScale = leftGain * kScaleDown<F>;
    const float rightScale = rightGain * kScaleDown<F>;
    int32_t f = 0;
#ifdef __SSSE3__
    if constexpr (F::kBits == 24)
    {
        const size_t sourceBytes = size_t(frames > 0 ? frames : 0) * 6;
        const size_t planeBytes = size_t(frames > 0 ? frames : 0) * sizeof(D);
        if (apart(src, sourceBytes, left, planeBytes) && apart(src, sourceBytes, right, planeBytes))
        {
            for (; f + 8 <= frames; f += 8)
            {
                if constexpr (std::is_same_v<D, float>)
                {
                    // Frames arrive as L R L R lanes: scale each lane by its channel, then deinterleave.
                    typedef float PackFloats __attribute__((vector_size(16)));
                    const PackFloats scales = {leftScale, rightScale, leftScale, rightScale};
                    PackInts vectors[4];
                    unpack24Vectors<F>(src + 6 * f, vectors);
                    for (int32_t q = 0; q < 2; ++q)
                    {
                        const PackFloats a = scales * __builtin_convertvector(vectors[2 * q], PackFloats);
                        const PackFloats b = scales * __builtin_convertvector(vectors[2 * q + 1], PackFloats);
                        const PackFloats l = __builtin_shufflevector(a, b, 0, 2, 4, 6);
                        const PackFloats r = __builtin_shufflevector(a, b, 1, 3, 5, 7);
                        __builtin_memcpy(left + f + 4 * q, &l, 16);
                        __builtin_memcpy(right + f + 4 * q, &r, 16);
                    }
                }
                else
                {
                    int32_t values[16];
                    unpack24Block<F>(src + 6 * f, values);
                    for (int32_t k = 0; k < 8; ++k)
                    {
                        left[f + k] = scaleSample(values[2 * k], leftScale, left);
                        right[f + k] = scaleSample(values[2 * k + 1], rightScale, right);
                    }
                }
            }
        }
    }
#endif
    for (; f < frames; ++f)
    {
        left[f] = scaleSample(F::read(src + (2 * f) * F::kBytes), leftScale, left);
        right[f] = scaleSample(F::read(src + (2 * f + 1) * F::kBytes), rightScale, right);
    }
    return true;
}

// Float sources: at unity gain a float target receives the bits unchanged (NaN payloads, -0).
template <class F>
bool readFloatToFloat(const void* source, float* destination, int32_t count, float gain, bool unityCopies)
{
    const Byte* src = static_cast<const Byte*>(source);
    Byte* dst = reinterpret_cast<Byte*>(destination);
    if (unityCopies && gain == 1.0f)
    {
        for (int32_t i = 0; i < count; ++i)
            storeAs<uint32_t>(dst + 4 * i, loadAs<uint32_t>(src + 4 * i));
        return true;
    }
    for (int32_t i = 0; i < count; ++i)
        storeAs<float>(dst + 4 * i, F::read(src + 4 * i) * gain);
    return true;
}

template <class F>
bool readFloatToDouble(const void* source, double* destination, int32_t count, float gain, bool unityWidens)
{
    const Byte* src = static_cast<const Byte*>(source);
    if (unityWidens && gain == 1.0f)
    {
        for (int32_t i = 0; i < count; ++i)
            destination[i] = static_cast<double>(F::read(src + 4 * i));
        return true;
    }
    const double g = gain;
    for (int32_t i = 0; i < count; ++i)
        destination[i] = static_cast<double>(F::read(src + 4 * i)) * g;
    return true;
}

template <class F>
bool splitFloatToFloat(const void* source, float* left, float* right, int32_t frames, float leftGain,
                       float rightGain)
{
    const Byte* src = static_cast<const Byte*>(source);
    if (leftGain == 1.0f && rightGain == 1.0f)
    {
        for (int32_t f = 0; f < frames; ++f)
        {
            left[f] = F::read(src + 8 * f);
            right[f] = F::read(src + 8 * f + 4);
        }
        return true;
    }
    for (int32_t f = 0; f < frames; ++f)
    {
        left[f] = F::read(src + 8 * f) * leftGain;
        right[f] = F::read(src + 8 * f + 4) * rightGain;
    }
    return true;
}

template <class F>
bool splitFloatToDouble(const void* source, double* left, double* right, int32_t frames, float leftGain,
                        float rightGain)
{
    const Byte* src = static_cast<const Byte*>(source);
    if (leftGain == 1.0f && rightGain == 1.0f)
    {
        for (int32_t f = 0; f < frames; ++f)
        {
            left[f] = static_cast<double>(F::read(src + 8 * f));
            right[f] = static_cast<double>(F::read(src + 8 * f + 4));
        }
        return true;
    }
    const double gl = leftGain;
    const double gr = rightGain;
    for (int32_t f = 0; f < frames; ++f)
    {
        left[f] = static_cast<double>(F::read(src + 8 * f)) * gl;
        right[f] = static_cast<double>(F::read(src + 8 * f + 4)) * gr;
    }
    return true;
}

// ---- writing ---------------------------------------------------------------------------------------

template <class S>
struct IntTarget
{
    S scale;  // gain x 2^(bits - 1), formed as a float and widened for double sources
    S offset; // 128 for UInt8, else 0
    IntRange<S> range;
};

// s = k x x, and for offset binary + 128.
template <class F, class S>
inline S scaledSample(S x, S scale, S offset)
{
    if constexpr (std::is_same_v<F, UInt8Format>)
        return x * scale + offset;
    else
        return x * scale;
}

// 8-bit formats truncate, the wider ones round.
template <class F, class S>
inline int32_t quantized(S s, const IntRange<S>& range)
{
    if constexpr (F::kBits == 32)
        return clampRound32(s, range);
    else
        return clampRound<S, F::kBits != 8, std::is_same_v<F, UInt8Format>>(s, range.upper, range.lower);
}

template <class F, class S>
IntTarget<S> targetOf(float gain)
{
    IntTarget<S> target;
    target.scale = static_cast<S>(gain * kScaleUp<F>);
    target.offset = S(0);
    constexpr int32_t top = static_cast<int32_t>((1ll << (F::kBits - 1)) - 1);
    target.range = {S(top), S(-top - 1), top, -top - 1, 0};
    if constexpr (std::is_same_v<F, UInt8Format>)
    {
        // UInt8: the signal is scaled and 128 added afterwards, so silence stays 128 for every gain.
        target.offset = S(128);
        target.range = {S(255), S(0), 255, 0, 128};
    }
    return target;
}

// Int32 with a shift: full scale D = 2^(31 - shift) as a float; the result is right-aligned.
template <class S>
IntTarget<S> int32TargetOf(float gain, int32_t shift)
{
    const uint32_t bits = static_cast<uint32_t>(shift) & 31u;
    const float fullScale = static_cast<float>(1u << (31u - bits));
    IntTarget<S> target;
    target.scale = static_cast<S>(fullScale * gain);
    target.offset = S(0);
    // For float sources D - 1 is formed in float (2^31 itself when the shift is small).
    const S upper = sizeof(S) == 4 ? static_cast<S>(fullScale - 1.0f) : static_cast<S>(fullScale) - S(1);
    target.range = {upper, -static_cast<S>(fullScale), static_cast<int32_t>(0x7FFFFFFFu >> bits),
                    static_cast<int32_t>(INT32_MIN) >> bits, 0};
    return target;
}

template <class S>
void clearBlock(S* source, int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
        source[i] = S(0);
}

// The same-layout integer writers; the peak is max |s| before clamping, in the precision of s.
#ifdef __SSSE3__
template <class F, class S>
int32_t writeInt24Blocks(const S* source, Byte* destination, int32_t count, S scale, const IntRange<S>& limits)
{
    if (!apart(source, size_t(count) * sizeof(S), destination, size_t(count) * 3))
        return 0;
    const IntRange<S> range = limits;
    int32_t i = 0;
    for (; i + 16 <= count; i += 16)
    {
        int32_t values[16];
        for (int32_t k = 0; k < 16; ++k)
            values[k] = quantized<F>(source[i + k] * scale, range);
        pack24Block<F>(values, destination + 3 * i);
    }
    return i;
}
#endif

// The target is copied into locals first: byte stores may alias anything in memory, and a target read
// through a reference would be reloaded for every sample, which keeps the loop scalar.
template <class F, class S>
S writeInt(const S* source, void* destination, int32_t count, const IntTarget<S>& target)
{
    const S scale = target.scale;
    const S offset = target.offset;
    const IntRange<S> range = target.range;
    // The peak is taken before writing, so an in-place conversion still sees the samples it reads.
    const S peak = peakOf(source, count, [&](S x) { return scaledSample<F>(x, scale, offset); });
    Byte* dst = static_cast<Byte*>(destination);
    int32_t i = 0;
#ifdef __SSSE3__
    if constexpr (F::kBits == 24)
        i = writeInt24Blocks<F>(source, dst, count, scale, range);
#endif
    for (; i < count; ++i)
        F::write(dst + i * F::kBytes, quantized<F>(scaledSample<F>(source[i], scale, offset), range));
    return peak;
}

template <class F, class S>
float writeIntPeak(const S* source, void* destination, int32_t count, float gain, float peakDivisor)
{
    const S peak = writeInt<F>(source, destination, count, targetOf<F, S>(gain));
    return static_cast<float>(peak / static_cast<S>(peakDivisor));
}

template <class F, class S>
float writeIntClearing(S* source, void* destination, int32_t count, bool clearSource, float gain,
                       float peakDivisor, float emptyPeak)
{
    if (count <= 0)
        return emptyPeak;
    const float peak = writeIntPeak<F>(source, destination, count, gain, peakDivisor);
    if (clearSource)
        clearBlock(source, count);
    return peak;
}

template <class F, class S>
float writeInt32(S* source, void* destination, int32_t count, bool clearSource, int32_t shift, float gain)
{
    if (count <= 0)
        return -1.0f;
    const IntTarget<S> target = int32TargetOf<S>(gain, shift);
    const S peak = writeInt<F>(source, destination, count, target);
    if (clearSource)
        clearBlock(source, count);
    const float fullScale = static_cast<float>(1u << (31u - (static_cast<uint32_t>(shift) & 31u)));
    return static_cast<float>(peak / static_cast<S>(fullScale));
}

// Float targets: double samples are narrowed first and scaled in float.
inline float toFloatScaled(float x, float gain) { return x * gain; }
inline float toFloatScaled(double x, float gain) { return static_cast<float>(x) * gain; }

template <class F, class S>
float writeFloat(const S* source, void* destination, int32_t count, float gain)
{
    if (count <= 0)
        return -1.0f;
    const float peak = peakOf(source, count, [&](S x) { return toFloatScaled(x, gain); });
    Byte* dst = static_cast<Byte*>(destination);
    for (int32_t i = 0; i < count; ++i)
        F::write(dst + 4 * i, toFloatScaled(source[i], gain));
    return peak;
}

template <class F, class S>
float writeFloatClipped(S* source, void* destination, int32_t count, bool clearSource, float gain)
{
    if (count <= 0)
        return -1.0f;
    const float peak = peakOf(source, count, [&](S x) { return toFloatScaled(x, gain); });
    Byte* dst = static_cast<Byte*>(destination);
    for (int32_t i = 0; i < count; ++i)
        F::write(dst + 4 * i, clipToUnit(toFloatScaled(source[i], gain)));
    if (clearSource)
        clearBlock(source, count);
    return peak;
}

template <class F, class S>
bool interleaveInt(const S* left, const S* right, void* destination, int32_t frames, float leftGain,
                   float rightGain)
{
    Byte* dst = static_cast<Byte*>(destination);
    const IntTarget<S> leftTarget = targetOf<F, S>(leftGain);
    const IntTarget<S> rightTarget = targetOf<F, S>(rightGain);
    const S leftScale = leftTarget.scale;
    const S rightScale = rightTarget.scale;
    const S offset = leftTarget.offset;
    const IntRange<S> range = leftTarget.range;
    int32_t f = 0;
#ifdef __SSSE3__
    if constexpr (F::kBits == 24)
    {
        const size_t planeBytes = size_t(frames > 0 ? frames : 0) * sizeof(S);
        const size_t targetBytes = size_t(frames > 0 ? frames : 0) * 6;
        if (apart(left, planeBytes, dst, targetBytes) && apart(right, planeBytes, dst, targetBytes))
        {
            for (; f + 8 <= frames; f += 8)
            {
                int32_t values[16];
                for (int32_t k = 0; k < 8; ++k)
                {
                    values[2 * k] = quantized<F>(left[f + k] * leftScale, range);
                    values[2 * k + 1] = quantized<F>(right[f + k] * rightScale, range);
                }
                pack24Block<F>(values, dst + 6 * f);
            }
        }
    }
#endif
    for (; f < frames; ++f)
    {
        F::write(dst + (2 * f) * F::kBytes, quantized<F>(scaledSample<F>(left[f], leftScale, offset), range));
        F::write(dst + (2 * f + 1) * F::kBytes, quantized<F>(scaledSample<F>(right[f], rightScale, offset), range));
    }
    return true;
}

template <class F, class S>
bool interleaveFloat(const S* left, const S* right, void* destination, int32_t frames, float leftGain,
                     float rightGain)
{
    Byte* dst = static_cast<Byte*>(destination);
    for (int32_t f = 0; f < frames; ++f)
    {
        F::write(dst + 8 * f, toFloatScaled(left[f], leftGain));
        F::write(dst + 8 * f + 4, toFloatScaled(right[f], rightGain));
    }
    return true;
}

// Mixes. Float targets narrow double samples first and mix in float.
inline float mixToFloat(float l, float r, float gl, float gr) { return gl * l + gr * r; }
inline float mixToFloat(double l, double r, float gl, float gr)
{
    return gl * static_cast<float>(l) + gr * static_cast<float>(r);
}

template <class F, class S>
float mixMono(const S* left, const S* right, void* destination, int32_t frames, float leftGain, float rightGain)
{
    if (frames <= 0)
        return -1.0f;
    Byte* dst = static_cast<Byte*>(destination);
    uint32_t peak = 0;
    for (int32_t f = 0; f < frames; ++f)
    {
        const float m = mixToFloat(left[f], right[f], leftGain, rightGain);
        peak = maxOf(peak, magnitudeBits(m));
        F::write(dst + 4 * f, m);
    }
    return magnitudeOf(peak);
}

template <class F, class S>
float mixDualFloat(const S* left, const S* right, void* first, void* second, int32_t frames, float leftGain,
                   float rightGain)
{
    if (frames <= 0)
        return -1.0f;
    Byte* one = static_cast<Byte*>(first);
    Byte* two = static_cast<Byte*>(second);
    uint32_t peak = 0;
    for (int32_t f = 0; f < frames; ++f)
    {
        const float m = mixToFloat(left[f], right[f], leftGain, rightGain);
        peak = maxOf(peak, magnitudeBits(m));
        const float clipped = clipToUnit(m);
        F::write(one + 4 * f, clipped);
        F::write(two + 4 * f, clipped);
    }
    return magnitudeOf(peak);
}

// Integer targets: m in the precision of the source, then the format's full scale (Int32: 2^31).
template <class F, class S>
float mixDualInt(const S* left, const S* right, void* first, void* second, int32_t frames, float leftGain,
                 float rightGain, float peakDivisor, float emptyPeak)
{
    if (frames <= 0)
        return emptyPeak;
    Byte* one = static_cast<Byte*>(first);
    Byte* two = static_cast<Byte*>(second);
    const IntTarget<S> target = F::kBits == 32 ? int32TargetOf<S>(1.0f, 0) : targetOf<F, S>(1.0f);
    const S scale = target.scale;
    const S offset = target.offset;
    const IntRange<S> range = target.range;
    const S gl = leftGain;
    const S gr = rightGain;
    MagnitudeBits<S> peak = 0;
    for (int32_t f = 0; f < frames; ++f)
    {
        const S m = gl * left[f] + gr * right[f];
        const S s = scaledSample<F>(m, scale, offset);
        peak = maxOf(peak, magnitudeBits(s));
        const int32_t value = quantized<F>(s, range);
        F::write(one + f * F::kBytes, value);
        F::write(two + f * F::kBytes, value);
    }
    return static_cast<float>(magnitudeOf(peak) / static_cast<S>(peakDivisor));
}

constexpr float kTwoTo31 = 2147483648.0f;

} // namespace

// ---- the kernels -----------------------------------------------------------------------------------

#define ORV_READERS(Fmt, Name) \
    bool convert##Name##ToFloat(const void* s, float* d, int32_t n, float g) { return readSame<Fmt>(s, d, n, g); } \
    bool convert##Name##ToDouble(const void* s, double* d, int32_t n, float g) \
    { \
        return readSame<Fmt>(s, d, n, g); \
    } \
    bool splitStereo##Name##ToFloat(const void* s, float* l, float* r, int32_t n, float gl, float gr) \
    { \
        return splitInt<Fmt>(s, l, r, n, gl, gr); \
    } \
    bool splitStereo##Name##ToDouble(const void* s, double* l, double* r, int32_t n, float gl, float gr) \
    { \
        return splitInt<Fmt>(s, l, r, n, gl, gr); \
    }

ORV_READERS(Int8Format, Int8)
ORV_READERS(UInt8Format, UInt8)
ORV_READERS(Int16Format, Int16)
ORV_READERS(Int16SwappedFormat, Int16Swapped)
ORV_READERS(Int24Format, Int24)
ORV_READERS(Int24SwappedFormat, Int24Swapped)
#undef ORV_READERS

#define ORV_READERS32(Fmt, Name) \
    bool convert##Name##ToFloat(const void* s, float* d, int32_t n, int32_t shift, float g) \
    { \
        return readShifted<Fmt>(s, d, n, shift, g); \
    } \
    bool convert##Name##ToDouble(const void* s, double* d, int32_t n, int32_t shift, float g) \
    { \
        return readShifted<Fmt>(s, d, n, shift, g); \
    } \
    bool splitStereo##Name##ToFloat(const void* s, float* l, float* r, int32_t n, float gl, float gr) \
    { \
        return splitInt<Fmt>(s, l, r, n, gl, gr); \
    } \
    bool splitStereo##Name##ToDouble(const void* s, double* l, double* r, int32_t n, float gl, float gr) \
    { \
        return splitInt<Fmt>(s, l, r, n, gl, gr); \
    }

ORV_READERS32(Int32Format, Int32)
ORV_READERS32(Int32SwappedFormat, Int32Swapped)
#undef ORV_READERS32

bool convertFloatToFloat(const void* s, float* d, int32_t n, float g)
{
    return readFloatToFloat<FloatFormat>(s, d, n, g, true);
}
bool convertFloatSwappedToFloat(const void* s, float* d, int32_t n, float g)
{
    return readFloatToFloat<FloatSwappedFormat>(s, d, n, g, false);
}
bool convertFloatToDouble(const void* s, double* d, int32_t n, float g)
{
    return readFloatToDouble<FloatFormat>(s, d, n, g, true);
}
bool convertFloatSwappedToDouble(const void* s, double* d, int32_t n, float g)
{
    return readFloatToDouble<FloatSwappedFormat>(s, d, n, g, false);
}
bool splitStereoFloatToFloat(const void* s, float* l, float* r, int32_t n, float gl, float gr)
{
    return splitFloatToFloat<FloatFormat>(s, l, r, n, gl, gr);
}
bool splitStereoFloatSwappedToFloat(const void* s, float* l, float* r, int32_t n, float gl, float gr)
{
    return splitFloatToFloat<FloatSwappedFormat>(s, l, r, n, gl, gr);
}
bool splitStereoFloatToDouble(const void* s, double* l, double* r, int32_t n, float gl, float gr)
{
    return splitFloatToDouble<FloatFormat>(s, l, r, n, gl, gr);
}
bool splitStereoFloatSwappedToDouble(const void* s, double* l, double* r, int32_t n, float gl, float gr)
{
    return splitFloatToDouble<FloatSwappedFormat>(s, l, r, n, gl, gr);
}

// Peaks: max |s| / 128 (Int8), / 128 - 1/128 (UInt8), / 32768 (16 bits), / 2^31 (24 bits).
float convertFloatToInt8(const float* s, void* d, int32_t n, float g)
{
    return n <= 0 ? -1.0f : writeIntPeak<Int8Format>(s, d, n, g, 128.0f);
}
float convertDoubleToInt8(const double* s, void* d, int32_t n, float g)
{
    return n <= 0 ? -1.0f : writeIntPeak<Int8Format>(s, d, n, g, 128.0f);
}
float convertFloatToUInt8(const float* s, void* d, int32_t n, float g)
{
    return n <= 0 ? -1.0f / 128.0f : writeIntPeak<UInt8Format>(s, d, n, g, 128.0f) - 1.0f / 128.0f;
}
float convertDoubleToUInt8(const double* s, void* d, int32_t n, float g)
{
    return n <= 0 ? -1.0f / 128.0f : writeIntPeak<UInt8Format>(s, d, n, g, 128.0f) - 1.0f / 128.0f;
}

#define ORV_WRITERS_CLEAR(Fmt, Name, divisor, empty) \
    float convertFloatTo##Name(float* s, void* d, int32_t n, bool c, float g) \
    { \
        return writeIntClearing<Fmt>(s, d, n, c, g, divisor, empty); \
    } \
    float convertDoubleTo##Name(double* s, void* d, int32_t n, bool c, float g) \
    { \
        return writeIntClearing<Fmt>(s, d, n, c, g, divisor, empty); \
    }
ORV_WRITERS_CLEAR(Int16Format, Int16, 32768.0f, -1.0f)
ORV_WRITERS_CLEAR(Int16SwappedFormat, Int16Swapped, 32768.0f, -1.0f)
ORV_WRITERS_CLEAR(Int24Format, Int24, kTwoTo31, -1.0f / 256.0f)
ORV_WRITERS_CLEAR(Int24SwappedFormat, Int24Swapped, kTwoTo31, -1.0f / 256.0f)
#undef ORV_WRITERS_CLEAR

float convertFloatToInt32(float* s, void* d, int32_t n, bool c, int32_t shift, float g)
{
    return writeInt32<Int32Format>(s, d, n, c, shift, g);
}
float convertDoubleToInt32(double* s, void* d, int32_t n, bool c, int32_t shift, float g)
{
    return writeInt32<Int32Format>(s, d, n, c, shift, g);
}
float convertFloatToInt32Swapped(float* s, void* d, int32_t n, bool c, int32_t shift, float g)
{
    return writeInt32<Int32SwappedFormat>(s, d, n, c, shift, g);
}
float convertDoubleToInt32Swapped(double* s, void* d, int32_t n, bool c, int32_t shift, float g)
{
    return writeInt32<Int32SwappedFormat>(s, d, n, c, shift, g);
}

float convertFloatToFloatSwapped(const float* s, void* d, int32_t n, float g)
{
    return writeFloat<FloatSwappedFormat>(s, d, n, g);
}
float convertDoubleToFloatSwapped(const double* s, void* d, int32_t n, float g)
{
    return writeFloat<FloatSwappedFormat>(s, d, n, g);
}
float convertFloatToFloatWithPeak(const float* s, void* d, int32_t n, float g)
{
    return writeFloat<FloatFormat>(s, d, n, g);
}
float convertDoubleToFloat(const double* s, void* d, int32_t n, float g)
{
    return writeFloat<FloatFormat>(s, d, n, g);
}
float convertFloatToFloatClipped(float* s, void* d, int32_t n, bool c, float g)
{
    return writeFloatClipped<FloatFormat>(s, d, n, c, g);
}
float convertDoubleToFloatClipped(double* s, void* d, int32_t n, bool c, float g)
{
    return writeFloatClipped<FloatFormat>(s, d, n, c, g);
}
float convertFloatToFloatSwappedClipped(float* s, void* d, int32_t n, bool c, float g)
{
    return writeFloatClipped<FloatSwappedFormat>(s, d, n, c, g);
}
float convertDoubleToFloatSwappedClipped(double* s, void* d, int32_t n, bool c, float g)
{
    return writeFloatClipped<FloatSwappedFormat>(s, d, n, c, g);
}

#define ORV_INTERLEAVERS(Fmt, Name, how) \
    bool interleaveStereoFloatTo##Name(const float* l, const float* r, void* d, int32_t n, float gl, float gr) \
    { \
        return how<Fmt>(l, r, d, n, gl, gr); \
    } \
    bool interleaveStereoDoubleTo##Name(const double* l, const double* r, void* d, int32_t n, float gl, float gr) \
    { \
        return how<Fmt>(l, r, d, n, gl, gr); \
    }
ORV_INTERLEAVERS(Int8Format, Int8, interleaveInt)
ORV_INTERLEAVERS(UInt8Format, UInt8, interleaveInt)
ORV_INTERLEAVERS(Int16Format, Int16, interleaveInt)
ORV_INTERLEAVERS(Int16SwappedFormat, Int16Swapped, interleaveInt)
ORV_INTERLEAVERS(Int24Format, Int24, interleaveInt)
ORV_INTERLEAVERS(Int24SwappedFormat, Int24Swapped, interleaveInt)
ORV_INTERLEAVERS(FloatFormat, Float, interleaveFloat)
ORV_INTERLEAVERS(FloatSwappedFormat, FloatSwapped, interleaveFloat)
#undef ORV_INTERLEAVERS

float mixMonoFloatToFloat(const float* l, const float* r, void* d, int32_t n, float gl, float gr)
{
    return mixMono<FloatFormat>(l, r, d, n, gl, gr);
}
float mixMonoDoubleToFloat(const double* l, const double* r, void* d, int32_t n, float gl, float gr)
{
    return mixMono<FloatFormat>(l, r, d, n, gl, gr);
}
float mixMonoFloatToFloatSwapped(const float* l, const float* r, void* d, int32_t n, float gl, float gr)
{
    return mixMono<FloatSwappedFormat>(l, r, d, n, gl, gr);
}
float mixMonoDoubleToFloatSwapped(const double* l, const double* r, void* d, int32_t n, float gl, float gr)
{
    return mixMono<FloatSwappedFormat>(l, r, d, n, gl, gr);
}

#define ORV_DUAL_FLOAT(Fmt, Name) \
    float mixDualMonoFloatTo##Name(const float* l, const float* r, void* a, void* b, int32_t n, float gl, float gr) \
    { \
        return mixDualFloat<Fmt>(l, r, a, b, n, gl, gr); \
    } \
    float mixDualMonoDoubleTo##Name(const double* l, const double* r, void* a, void* b, int32_t n, float gl, \
                                    float gr) \
    { \
        return mixDualFloat<Fmt>(l, r, a, b, n, gl, gr); \
    }
ORV_DUAL_FLOAT(FloatFormat, Float)
ORV_DUAL_FLOAT(FloatSwappedFormat, FloatSwapped)
#undef ORV_DUAL_FLOAT

#define ORV_DUAL_INT(Fmt, Name, divisor, empty, offset) \
    float mixDualMonoFloatTo##Name(const float* l, const float* r, void* a, void* b, int32_t n, float gl, float gr) \
    { \
        return n <= 0 ? (empty) : mixDualInt<Fmt>(l, r, a, b, n, gl, gr, divisor, empty) - (offset); \
    } \
    float mixDualMonoDoubleTo##Name(const double* l, const double* r, void* a, void* b, int32_t n, float gl, \
                                    float gr) \
    { \
        return n <= 0 ? (empty) : mixDualInt<Fmt>(l, r, a, b, n, gl, gr, divisor, empty) - (offset); \
    }
ORV_DUAL_INT(Int8Format, Int8, 128.0f, -1.0f, 0.0f)
ORV_DUAL_INT(UInt8Format, UInt8, 128.0f, -1.0f / 128.0f, 1.0f / 128.0f)
ORV_DUAL_INT(Int16Format, Int16, 32768.0f, -1.0f, 0.0f)
ORV_DUAL_INT(Int16SwappedFormat, Int16Swapped, 32768.0f, -1.0f, 0.0f)
ORV_DUAL_INT(Int24Format, Int24, kTwoTo31, -1.0f / 256.0f, 0.0f)
ORV_DUAL_INT(Int24SwappedFormat, Int24Swapped, kTwoTo31, -1.0f / 256.0f, 0.0f)
ORV_DUAL_INT(Int32Format, Int32, kTwoTo31, -1.0f, 0.0f)
ORV_DUAL_INT(Int32SwappedFormat, Int32Swapped, kTwoTo31, -1.0f, 0.0f)
#undef ORV_DUAL_INT

} // namespace Morvellan::Kernels::KERNEL_NS
