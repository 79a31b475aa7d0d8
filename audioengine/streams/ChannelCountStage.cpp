// Changing the channel count of interleaved frames by position: consecutive groups are averaged,
// channels repeated, cut off or padded with the last channel.
#include "audioengine/streams/ASampleConverter.h"

#include <cmath>
#include <cstring>

namespace Morvellan {

namespace {

using Byte = uint8;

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

// Copy, repeat and pad move whole samples; only averaging does arithmetic in the sample type.
template <int Bytes, class Average>
void mixChannels(const Byte* in, Byte* out, uint32 frames, int32 s, int32 t, Average average)
{
	const size_t inFrame = static_cast<size_t>(s) * Bytes;
	const size_t outFrame = static_cast<size_t>(t) * Bytes;
	for (uint32 f = 0; f < frames; ++f)
	{
		const Byte* src = in + f * inFrame;
		Byte* dst = out + f * outFrame;
		if (t < s && s >= 3 && s % t != 0)
			std::memcpy(dst, src, outFrame);
		else if (t < s)
		{
			const int32 k = s / t;
			const double scale = 1.0 / k;
			for (int32 j = 0; j < t; ++j)
				average(src + static_cast<size_t>(j * k) * Bytes, dst + static_cast<size_t>(j) * Bytes, k, scale);
		}
		else if (t % s == 0)
		{
			const int32 k = t / s;
			for (int32 c = 0; c < s; ++c)
				for (int32 r = 0; r < k; ++r)
					std::memcpy(dst + static_cast<size_t>(c * k + r) * Bytes, src + static_cast<size_t>(c) * Bytes, Bytes);
		}
		else
		{
			std::memcpy(dst, src, inFrame);
			for (int32 c = s; c < t; ++c)
				std::memcpy(dst + static_cast<size_t>(c) * Bytes, src + static_cast<size_t>(s - 1) * Bytes, Bytes);
		}
	}
}

template <class T>
auto truncatingAverage()
{
	return [](const Byte* src, Byte* dst, int32 k, double scale) {
		double sum = 0.0;
		for (int32 i = 0; i < k; ++i)
			sum += static_cast<double>(load<T>(src + static_cast<size_t>(i) * sizeof(T)));
		store<T>(dst, static_cast<T>(sum * scale));
	};
}

void average24(const Byte* src, Byte* dst, int32 k, double scale)
{
	double sum = 0.0;
	for (int32 i = 0; i < k; ++i)
	{
		const Byte* p = src + static_cast<size_t>(i) * 3;
		const int32 v = static_cast<int32>((uint32(p[0]) << 8) | (uint32(p[1]) << 16) | (uint32(p[2]) << 24)) >> 8;
		sum += static_cast<double>(static_cast<float>(v) * (1.0f / 8388608.0f));
	}
	const float value = static_cast<float>(sum * scale) * 2147483648.0f;
	int32 result;
	if (value >= 2147483648.0f)
		result = 8388607 << 8;
	else if (value < -2147483648.0f)
		result = static_cast<int32>(0x80000000u);
	else
		result = static_cast<int32>(value + (value < 0.0f ? -0.5f : 0.5f));
	dst[0] = static_cast<Byte>(result >> 8);
	dst[1] = static_cast<Byte>(result >> 16);
	dst[2] = static_cast<Byte>(result >> 24);
}

} // namespace

bool ASampleConverter::convertChannelCount(const void* input, void* output, uint32 frames)
{
	const int32 s = source.channels;
	const int32 t = target.channels;
	const int32 size = target.sampleSize;
	const int32 format = target.sampleFormat;
	int32 bytes = 0;
	switch (size)
	{
	case 8: bytes = format == 0 || format == 1 ? 1 : 0; break;
	case 16: bytes = format == 1 ? 2 : 0; break;
	case 24: bytes = 3; break;
	case 32: bytes = format >= 0 && format <= 2 ? 4 : 0; break;
	case 64: bytes = format == 2 ? 8 : 0; break;
	default: break;
	}
	if (bytes == 0)
		return false;
	if (t <= 0)
		return true;
	const Byte* in = static_cast<const Byte*>(input);
	Byte* out = static_cast<Byte*>(output);
	if (s <= 0)
	{
		std::memset(out, 0, static_cast<size_t>(frames) * static_cast<size_t>(t) * static_cast<size_t>(bytes));
		return true;
	}
	switch (size)
	{
	case 8:
		if (format == 0)
			mixChannels<1>(in, out, frames, s, t, truncatingAverage<uint8>());
		else
			mixChannels<1>(in, out, frames, s, t, truncatingAverage<int8>());
		return true;
	case 16: mixChannels<2>(in, out, frames, s, t, truncatingAverage<int16>()); return true;
	case 24:
		// Only whole ratios: averaging groups or repeating channels.
		if ((t < s && s % t != 0) || (t > s && t % s != 0))
			return false;
		mixChannels<3>(in, out, frames, s, t, average24);
		return true;
	case 32:
		if (format == 0)
			mixChannels<4>(in, out, frames, s, t, truncatingAverage<uint32>());
		else if (format == 1)
			mixChannels<4>(in, out, frames, s, t, truncatingAverage<int32>());
		else
			mixChannels<4>(in, out, frames, s, t, [](const Byte* src, Byte* dst, int32 k, double scale) {
				double sum = 0.0;
				for (int32 i = 0; i < k; ++i)
					sum += static_cast<double>(load<float>(src + static_cast<size_t>(i) * 4));
				store<float>(dst, static_cast<float>(sum * scale));
			});
		return true;
	default:
		mixChannels<8>(in, out, frames, s, t, [](const Byte* src, Byte* dst, int32 k, double scale) {
			double sum = 0.0;
			for (int32 i = 0; i < k; ++i)
				sum += load<double>(src + static_cast<size_t>(i) * 8);
			store<double>(dst, sum * scale);
		});
		return true;
	}
}

} // namespace Morvellan
