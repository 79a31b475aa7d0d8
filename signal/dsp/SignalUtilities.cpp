// Free signal helpers of the DSP library.
#include "signal/dsp/SignalUtilities.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "foundation/base/text/String.h"
#include "signal/dsp/DspFamily.h"

namespace Morvellan::DSP {

void crossfadeFullCenter(float* a, float* b, float x)
{
	if (x <= 0.5f)
	{
		*a = 1.0f;
		*b = x * 2.0f;
	}
	else
	{
		*a = 1.0f - (x - 0.5f) * 2.0f;
		*b = 1.0f;
	}
}

void crossfadeFullCenter(double* a, double* b, double x)
{
	if (x <= 0.5)
	{
		*a = 1.0;
		*b = x * 2.0;
	}
	else
	{
		*a = 1.0 - (x - 0.5) * 2.0;
		*b = 1.0;
	}
}

void crossfadeFullCenterScaled(float* a, float* b, float x)
{
	crossfadeFullCenter(a, b, x);
	*a *= 0.707f;
	*b *= 0.707f;
}

void crossfadeLinear(float* a, float* b, float x)
{
	*a = 1.0f - x;
	*b = x;
}

void crossfadeLinear(double* a, double* b, double x)
{
	*a = 1.0 - x;
	*b = x;
}

void crossfadeAdd(float* a, float* b, float x)
{
	*a = 1.0f;
	*b = x;
}

namespace {
template <typename T>
void copyToOthers(T** channels, int32_t numChannels, int32_t n)
{
	for (int32_t c = 1; c < numChannels; ++c)
		copySamples(channels[0], channels[c], n);
}
} // namespace

void generatePinkNoise(float** channels, int32_t numChannels, int32_t n)
{
	if (numChannels < 1 || n < 1)
		return;
	float p1 = 0, p2 = 0, p3 = 0, p4 = 0, p5 = 0, p6 = 0;
	float* out = channels[0];
	for (int32_t i = 0; i < n; ++i)
	{
		const float w = (float(rand()) * 4.656613e-10f - 0.5f) * 0.55f * 2.0f;
		p1 = 0.997f * p1 + 0.029591f * w;
		p2 = 0.985f * p2 + 0.032534f * w;
		p3 = 0.95f * p3 + 0.048056f * w;
		p4 = 0.85f * p4 + 0.090579f * w;
		p5 = 0.62f * p5 + 0.10899f * w;
		p6 = 0.25f * p6 + 0.255784f * w;
		out[i] = p1 + p2 + p3 + p4 + p5 + p6;
	}
	copyToOthers(channels, numChannels, n);
}

void generatePinkNoise(double** channels, int32_t numChannels, int32_t n)
{
	if (numChannels < 1 || n < 1)
		return;
	double s1 = 0, s2 = 0, s3 = 0, s4 = 0, s5 = 0, s6 = 0;
	double* out = channels[0];
	for (int32_t i = 0; i < n; ++i)
	{
		const double w = (double(rand()) / 2147483647.0 - 0.5) * 0.55 * 2.0;
		s1 = 0.25 * s1 + 0.255784 * w;
		s2 = 0.62 * s2 + 0.10899 * w;
		s3 = 0.85 * s3 + 0.090579 * w;
		s4 = 0.95 * s4 + 0.048056 * w;
		s5 = 0.997 * s5 + 0.029591 * w;
		s6 = 0.985 * s6 + 0.032534 * w;
		out[i] = s6 + s5 + s4 + s3 + s2 + s1;
	}
	copyToOthers(channels, numChannels, n);
}

void bandFilter(const float* src, float* dst, int32_t n, float sampleRate)
{
	const float a = expf(-1000.0f / (0.01790672168135643f * sampleRate));
	const float b = expf(-1000.0f / (sampleRate * 0.21080124378204346f));
	float y1 = 0, y2 = 0, y3 = 0;
	for (int32_t i = 0; i < n; ++i)
	{
		y1 = y1 * a + src[i] * (1.0f - a);
		y2 = y2 * b + (1.0f - b) * y1;
		y3 = y3 * b + (1.0f - b) * y2;
		dst[i] = y1 - y3;
	}
}

void bandFilter(const double* src, double* dst, int32_t n, float sampleRate)
{
	const double a = std::exp(-1000.0 / (0.017906721770042548 * double(sampleRate)));
	const double b = std::exp(-1000.0 / (double(sampleRate) * 0.2108012491286598));
	double y1 = 0, y2 = 0, y3 = 0;
	for (int32_t i = 0; i < n; ++i)
	{
		y1 = y1 * a + src[i] * (1.0 - a);
		y2 = y2 * b + (1.0 - b) * y1;
		y3 = y3 * b + (1.0 - b) * y2;
		dst[i] = y1 - y3;
	}
}

bool findNearest(const float* values, int32_t count, float* value, int32_t* index, float target)
{
	*index = -1;
	float best = 10000000.0f;
	for (int32_t i = 0; i < count; ++i)
	{
		const float d = std::fabs(values[i] - target);
		if (d < best)
		{
			best = d;
			*index = i;
		}
	}
	if (*index < 0)
		return false;
	*value = values[*index];
	return true;
}

void swapBytes32(uint32_t* data, int32_t byteCount)
{
	// Whole words only: a trailing partial word lies (partly) outside the caller's bytes.
	for (int32_t i = 0; i < byteCount / 4; ++i)
		data[i] = __builtin_bswap32(data[i]);
}

void mixdown(float* dst, float** src, int32_t n, int32_t numSrc, bool average)
{
	if (numSrc < 1 || n < 1)
		return;
	copySamples(src[0], dst, n);
	for (int32_t i = 1; i < numSrc; ++i)
		sigAddF32(src[i], dst, dst, n);
	if (average)
		sigMulConstF32(dst, dst, n, float(1.0f / float(numSrc)));
}

void mixdown(double* dst, double** src, int32_t n, int32_t numSrc, bool average)
{
	if (numSrc < 1 || n < 1)
		return;
	copySamples(src[0], dst, n);
	for (int32_t i = 1; i < numSrc; ++i)
		sigAddF64(src[i], dst, dst, n);
	if (average)
		sigMulConstF64(dst, dst, n, 1.0 / double(numSrc));
}

namespace {
template <typename T>
void encode(T* const* in, T* const* out, int32_t n)
{
	for (int32_t i = 0; i < n; ++i)
	{
		const T l = in[0][i], r = in[1][i];
		out[0][i] = (l + r) * T(0.5);
		out[1][i] = (l - r) * T(0.5);
	}
}
template <typename T>
void decode(T* const* in, T* const* out, int32_t n)
{
	for (int32_t i = 0; i < n; ++i)
	{
		const T m = in[0][i], s = in[1][i];
		out[0][i] = s + m;
		out[1][i] = m - s;
	}
}
} // namespace

void encodeMidSide(float* const* in, float* const* out, int32_t n) { encode(in, out, n); }
void encodeMidSide(double* const* in, double* const* out, int32_t n) { encode(in, out, n); }
void decodeMidSide(float* const* in, float* const* out, int32_t n) { decode(in, out, n); }
void decodeMidSide(double* const* in, double* const* out, int32_t n) { decode(in, out, n); }

float sumFloat(const float* src, const int32_t* n)
{
	float sum = 0.0f;
	sigSumF32(src, *n, &sum, 1);
	return sum;
}

double sumDouble(const double* src, const int32_t* n)
{
	double sum = 0.0;
	sigSumF64(src, *n, &sum);
	return sum;
}

float peakWithSign(const float* src, int32_t n)
{
	float mn = src[0], mx = src[0];
	sigMinMaxF32(src, n, &mn, &mx);
	return mx < std::fabs(mn) ? mn : mx;
}

void lineThroughPoints(double* slope, double* intercept, double x1, double y1, double x2, double y2)
{
	*slope = (y2 - y1) / (x2 - x1);
	*intercept = y1 - *slope * x1;
}

bool isBelowLevel(float** channels, const int32_t* length, const int32_t* numChannels, const float* threshold,
				  const int32_t* step)
{
	const int32_t s = std::max(*step, 1);
	double sum = 0.0;
	int64_t count = 0;
	if (*length > 0)
		for (int32_t c = 0; c < *numChannels; ++c)
			for (int32_t i = 0; i < std::max(*length, s); i += s)
			{
				sum += std::fabs(i < *length ? channels[c][i] : 0.0f);
				++count;
			}
	if (count == 0)
		return true; // the mean is undefined: nothing to hear
	return float(sum / double(count)) <= *threshold;
}

int32_t blockSizeForRate(int32_t rate)
{
	if (rate < 32000)
		return 256;
	const uint32_t r = uint32_t(rate);
	if (r < 64000u)
		return 512;
	if (r < 176000u)
		return 1024;
	if (r < 356000u)
		return 2048;
	return 4096;
}

void copyStringUtf16(const Morvellan::String& text, uint16_t* dst, int32_t capacity)
{
	// Reading the UTF-16 text converts an 8-bit text in place (default code page).
	const char16* wide = text.wideText();
	const int32_t n = std::clamp(text.isWide() ? text.length() : 0, 0, std::max(capacity, 0));
	for (int32_t i = 0; i < n; ++i)
		dst[i] = uint16_t(wide[i]);
	dst[n] = 0;
}

} // namespace Morvellan::DSP
