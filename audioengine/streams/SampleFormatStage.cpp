// Changing the sample type of a run of samples: integers by moving bits, floats by widening or
// narrowing, and integer/float pairs through the engine converters at gain 1.
#include "audioengine/kernels/ConversionKernels.h"
#include "audioengine/streams/ASampleConverter.h"

#include <cstring>

namespace Morvellan {

namespace {

using Byte = uint8;
namespace K = Kernels;

enum SampleType
{
	kNoType,
	kU8,
	kS8,
	kS16,
	kS24,
	kS32,
	kF32,
	kF64
};

SampleType sourceTypeOf(int32 size, int32 format)
{
	switch (size)
	{
	case 8: return format == 0 ? kU8 : format == 1 ? kS8 : kNoType;
	case 16: return format == 1 ? kS16 : kNoType;
	case 24: return format == 1 ? kS24 : kNoType;
	case 32: return format == 1 ? kS32 : format == 2 ? kF32 : kNoType;
	case 64: return format == 2 ? kF64 : kNoType;
	default: return kNoType;
	}
}

// The engine kernels count in int32: longer runs go in pieces.
constexpr uint32 kPiece = 1u << 28;

template <class Fn>
void inPieces(uint32 count, int32 inBytes, int32 outBytes, const void* input, void* output, Fn fn)
{
	const Byte* in = static_cast<const Byte*>(input);
	Byte* out = static_cast<Byte*>(output);
	while (count > 0)
	{
		const uint32 n = count < kPiece ? count : kPiece;
		fn(in, out, static_cast<int32>(n));
		in += static_cast<size_t>(n) * static_cast<size_t>(inBytes);
		out += static_cast<size_t>(n) * static_cast<size_t>(outBytes);
		count -= n;
	}
}

inline int32 read24(const Byte* p)
{
	return static_cast<int32>((uint32(p[0]) << 8) | (uint32(p[1]) << 16) | (uint32(p[2]) << 24)) >> 8;
}

inline void write24(Byte* p, int32 v)
{
	p[0] = static_cast<Byte>(v);
	p[1] = static_cast<Byte>(v >> 8);
	p[2] = static_cast<Byte>(v >> 16);
}

template <class T>
inline T load(const Byte* p)
{
	T v;
	std::memcpy(&v, p, sizeof v);
	return v;
}

template <class T>
inline void store(Byte* p, T v)
{
	std::memcpy(p, &v, sizeof v);
}

// Integer sample of any integer type as a left-aligned 32-bit value (unsigned 8-bit offset removed).
inline int32 leftAligned(SampleType type, const Byte* p)
{
	switch (type)
	{
	case kU8: return static_cast<int32>(static_cast<uint32>(p[0] ^ 0x80u) << 24);
	case kS8: return static_cast<int32>(static_cast<uint32>(p[0]) << 24);
	case kS16: return static_cast<int32>(static_cast<uint32>(load<uint16>(p)) << 16);
	case kS24: return static_cast<int32>(static_cast<uint32>(read24(p)) << 8);
	case kS32: return load<int32>(p);
	default: return 0;
	}
}

inline void storeLeftAligned(SampleType type, Byte* p, int32 v)
{
	const uint32 u = static_cast<uint32>(v);
	switch (type)
	{
	case kU8: p[0] = static_cast<Byte>((u >> 24) ^ 0x80u); break;
	case kS8: p[0] = static_cast<Byte>(u >> 24); break;
	case kS16: store<uint16>(p, static_cast<uint16>(u >> 16)); break;
	case kS24: write24(p, static_cast<int32>(u) >> 8); break;
	case kS32: store<int32>(p, v); break;
	default: break;
	}
}

int32 bytesOf(SampleType type)
{
	switch (type)
	{
	case kU8:
	case kS8: return 1;
	case kS16: return 2;
	case kS24: return 3;
	case kS32:
	case kF32: return 4;
	case kF64: return 8;
	default: return 0;
	}
}

bool integerToInteger(SampleType from, SampleType to, const void* input, void* output, uint32 count)
{
	const Byte* in = static_cast<const Byte*>(input);
	Byte* out = static_cast<Byte*>(output);
	const size_t inBytes = static_cast<size_t>(bytesOf(from));
	const size_t outBytes = static_cast<size_t>(bytesOf(to));
	if (from == kS16 && to == kS24)
	{
		// Widening may share memory with the input's start, so it runs from the last sample back.
		for (uint32 i = count; i-- > 0;)
		{
			const uint16 x = load<uint16>(in + i * 2);
			Byte* p = out + static_cast<size_t>(i) * 3;
			p[2] = static_cast<Byte>(x >> 8);
			p[1] = static_cast<Byte>(x);
			p[0] = 0;
		}
		return true;
	}
	for (uint32 i = 0; i < count; ++i)
		storeLeftAligned(to, out + i * outBytes, leftAligned(from, in + i * inBytes));
	return true;
}

bool integerToFloat(SampleType from, SampleType to, const void* input, void* output, uint32 count)
{
	const int32 inBytes = bytesOf(from);
	if (to == kF32)
	{
		auto run = [from](const Byte* in, Byte* out, int32 n) {
			float* dst = reinterpret_cast<float*>(out);
			switch (from)
			{
			case kU8: K::convertUInt8ToFloat(in, dst, n, 1.0f); break;
			case kS8: K::convertInt8ToFloat(in, dst, n, 1.0f); break;
			case kS16: K::convertInt16ToFloat(in, dst, n, 1.0f); break;
			case kS24: K::convertInt24ToFloat(in, dst, n, 1.0f); break;
			default: K::convertInt32ToFloat(in, dst, n, 0, 1.0f); break;
			}
		};
		inPieces(count, inBytes, 4, input, output, run);
		return true;
	}
	auto run = [from](const Byte* in, Byte* out, int32 n) {
		double* dst = reinterpret_cast<double*>(out);
		switch (from)
		{
		case kU8: K::convertUInt8ToDouble(in, dst, n, 1.0f); break;
		case kS8: K::convertInt8ToDouble(in, dst, n, 1.0f); break;
		case kS16: K::convertInt16ToDouble(in, dst, n, 1.0f); break;
		case kS24: K::convertInt24ToDouble(in, dst, n, 1.0f); break;
		default: K::convertInt32ToDouble(in, dst, n, 0, 1.0f); break;
		}
	};
	inPieces(count, inBytes, 8, input, output, run);
	return true;
}

bool floatToInteger(SampleType from, SampleType to, const void* input, void* output, uint32 count)
{
	const int32 outBytes = bytesOf(to);
	if (from == kF32)
	{
		auto run = [to](const Byte* in, Byte* out, int32 n) {
			float* src = const_cast<float*>(reinterpret_cast<const float*>(in));
			switch (to)
			{
			case kU8: K::convertFloatToUInt8(src, out, n, 1.0f); break;
			case kS8: K::convertFloatToInt8(src, out, n, 1.0f); break;
			case kS16: K::convertFloatToInt16(src, out, n, false, 1.0f); break;
			case kS24: K::convertFloatToInt24(src, out, n, false, 1.0f); break;
			default: K::convertFloatToInt32(src, out, n, false, 0, 1.0f); break;
			}
		};
		inPieces(count, 4, outBytes, input, output, run);
		return true;
	}
	auto run = [to](const Byte* in, Byte* out, int32 n) {
		double* src = const_cast<double*>(reinterpret_cast<const double*>(in));
		switch (to)
		{
		case kU8: K::convertDoubleToUInt8(src, out, n, 1.0f); break;
		case kS8: K::convertDoubleToInt8(src, out, n, 1.0f); break;
		case kS16: K::convertDoubleToInt16(src, out, n, false, 1.0f); break;
		case kS24: K::convertDoubleToInt24(src, out, n, false, 1.0f); break;
		default: K::convertDoubleToInt32(src, out, n, false, 0, 1.0f); break;
		}
	};
	inPieces(count, 8, outBytes, input, output, run);
	return true;
}

} // namespace

bool ASampleConverter::convertSampleFormat(const void* input, void* output, uint32 count)
{
	const SampleType from = sourceTypeOf(source.sampleSize, source.sampleFormat);
	if (from == kNoType)
		return false;
	// Two 8-bit types differ only by the offset: flip the top bit.
	if ((from == kU8 || from == kS8) && target.sampleSize == 8)
	{
		if (target.sampleFormat == source.sampleFormat)
			return false;
		const Byte* in = static_cast<const Byte*>(input);
		Byte* out = static_cast<Byte*>(output);
		for (uint32 i = 0; i < count; ++i)
			out[i] = static_cast<Byte>(in[i] ^ 0x80u);
		return true;
	}
	SampleType to = kNoType;
	switch (target.sampleSize)
	{
	case 8: to = target.sampleFormat == 0 ? kU8 : target.sampleFormat == 1 ? kS8 : kNoType; break;
	case 16: to = target.sampleFormat == 1 ? kS16 : kNoType; break;
	case 24: to = target.sampleFormat == 1 ? kS24 : kNoType; break;
	case 32: to = target.sampleFormat == 1 ? kS32 : target.sampleFormat == 2 ? kF32 : kNoType; break;
	case 64: to = target.sampleFormat == 2 ? kF64 : kNoType; break;
	default: break;
	}
	if (to == kNoType || to == from)
		return false;
	const bool fromFloat = from == kF32 || from == kF64;
	const bool toFloat = to == kF32 || to == kF64;
	if (!fromFloat && !toFloat)
		return integerToInteger(from, to, input, output, count);
	if (!fromFloat)
		return integerToFloat(from, to, input, output, count);
	if (!toFloat)
		return floatToInteger(from, to, input, output, count);
	if (from == kF32)
	{
		const float* in = static_cast<const float*>(input);
		double* out = static_cast<double*>(output);
		for (uint32 i = 0; i < count; ++i)
			out[i] = static_cast<double>(in[i]);
	}
	else
	{
		const double* in = static_cast<const double*>(input);
		float* out = static_cast<float*>(output);
		for (uint32 i = 0; i < count; ++i)
			out[i] = static_cast<float>(in[i]);
	}
	return true;
}

} // namespace Morvellan
