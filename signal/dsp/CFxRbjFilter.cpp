// RBJ cookbook biquad of both families.
#define _GNU_SOURCE 1
#include "signal/dsp/CFxRbjFilter.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace Morvellan::DSP {

template <typename F>
CFxRbjFilterT<F>::CFxRbjFilterT()
{
	// Placeholder response until the owner designs the section.
	const float start[6] = {0.4234234f, 0.1234f, 0.44f, 1.0f, 0.324f, 0.23f};
	for (int k = 0; k < 6; ++k)
		biquad.taps[k] = Sample(start[k]);
	biquad.maxBlock = 1024;
	biquad.initialize();
}

template <typename F>
void CFxRbjFilterT<F>::process(const Sample* src, Sample* dst, int32_t n)
{
	if (n < 1)
		return;
	if (bypass != 0)
	{
		copySamples(src, dst, n);
		return;
	}
	const Sample* in = src;
	Sample* out = dst;
	int32_t left = n;
	while (left > 1024)
	{
		biquad.filter(in, out, 1024);
		in += 1024;
		out += 1024;
		left -= 1024;
	}
	biquad.filter(in, out, left);
	if (denormalGuard && isSubnormalFloat(float(dst[n - 1])))
		biquad.clearMemory();
}

template <typename F>
int32_t CFxRbjFilterT<F>::design(int32_t type, bool bandwidthMode, double frequency, double sampleRate, double q,
								 double gainDb)
{
	if (type < 0 || type > 8)
		return 1;
	double f = frequency < 0.0 ? 0.0 : frequency;
	f = std::min(f, 0.5 * sampleRate * 0.9);
	const double w0 = f * 6.283185307179586 / sampleRate;
	double s, c;
	sincos(w0, &s, &c);
	const double alpha = bandwidthMode ? s * std::sinh(0.34657359027997264 * q * w0 / s) : s / (q + q);
	double A = 1.0, R = 0.0;
	if (type >= 6)
	{
		A = std::pow(10.0, gainDb / 40.0);
		R = 2.0 * std::sqrt(A);
	}
	// Shelf slope factors from q and the gain.
	double fp = 1.0, fn = 1.0;
	if (type == 7 || type == 8)
	{
		const double g = std::fabs(gainDb);
		double e1 = 1.0, e2 = 1.0;
		if constexpr (F::isFloat)
		{
			if (q > 0.5)
				e1 = std::max(0.1, 1.0 - 0.9 * std::sqrt(g / 24.0) * (q - 0.5) / 5.5);
			if (q >= 6.0)
				e2 = std::max(0.1, 1.0 - 0.9 * 0.25 * std::pow(g / 24.0, 0.1) * (q - 6.0));
		}
		else
		{
			if (q > 0.5)
				e1 = std::max(0.1, 1.0 + (std::sqrt(g / 24.0) * (q - 0.5) * -0.9) / 5.5);
			if (q >= 6.0)
				e2 = std::max(0.1, 1.0 + std::pow(g / 24.0, 0.1) * (q - 6.0) * -0.9 * 0.25);
		}
		if (g >= 0.01)
		{
			fp = gainDb > 0.0 ? e1 : e2;
			fn = gainDb > 0.0 ? e2 : e1;
		}
	}
	double b0 = 0, b1 = 0, b2 = 0, a0 = 1, a1 = 0, a2 = 0;
	const double Ap = A + 1.0, Am = A - 1.0;
	switch (type)
	{
	case 0: b0 = (1 - c) / 2; b1 = 1 - c; b2 = (1 - c) / 2; a0 = 1 + alpha; a1 = -2 * c; a2 = 1 - alpha; break;
	case 1: b0 = (1 + c) / 2; b1 = -(1 + c); b2 = (1 + c) / 2; a0 = 1 + alpha; a1 = -2 * c; a2 = 1 - alpha; break;
	case 2: b0 = s / 2; b1 = 0; b2 = -s / 2; a0 = 1 + alpha; a1 = -2 * c; a2 = 1 - alpha; break;
	case 3: b0 = alpha; b1 = 0; b2 = -alpha; a0 = 1 + alpha; a1 = -2 * c; a2 = 1 - alpha; break;
	case 4: b0 = 1; b1 = -2 * c; b2 = 1; a0 = 1 + alpha; a1 = -2 * c; a2 = 1 - alpha; break;
	case 5: b0 = 1 - alpha; b1 = -2 * c; b2 = 1 + alpha; a0 = 1 + alpha; a1 = -2 * c; a2 = 1 - alpha; break;
	case 6:
		b0 = 1 + alpha * A; b1 = -2 * c; b2 = 1 - alpha * A;
		a0 = 1 + alpha / A; a1 = -2 * c; a2 = 1 - alpha / A;
		break;
	case 7:
		b0 = A * (Ap - Am * c + R * fp * s); b1 = 2 * A * (Am - Ap * c); b2 = A * (Ap - Am * c - R * fp * s);
		a0 = Ap + Am * c + R * fn * s; a1 = -2 * (Am + Ap * c); a2 = Ap + Am * c - R * fn * s;
		break;
	default:
		b0 = A * (Ap + Am * c + R * fp * s); b1 = -2 * A * (Am + Ap * c); b2 = A * (Ap + Am * c - R * fp * s);
		a0 = Ap - Am * c + R * fn * s; a1 = 2 * (Am - Ap * c); a2 = Ap - Am * c - R * fn * s;
		break;
	}
	const double raw[5] = {b0, b1, b2, a1, a2};
	Sample norm[5];
	if constexpr (F::isFloat)
	{
		if (type <= 5)
		{
			const double inv = 1.0 / a0;
			for (int k = 0; k < 5; ++k)
				norm[k] = float(raw[k] * inv);
		}
		else
		{
			const double inv = 1.0 / double(float(a0));
			for (int k = 0; k < 5; ++k)
				norm[k] = float(double(float(raw[k])) * inv);
		}
	}
	else
	{
		for (int k = 0; k < 5; ++k)
			norm[k] = raw[k] / a0;
	}
	if (!std::isfinite(double(norm[0])) || norm[0] == Sample(0))
		return 1;
	const Sample newTaps[6] = {norm[0], norm[1], norm[2], Sample(1), norm[3], norm[4]};
	if (!biquad.setTaps(newTaps))
		return 1;
	std::copy(norm, norm + 5, coefficients);
	return 0;
}

template class CFxRbjFilterT<Family32>;
template class CFxRbjFilterT<Family64>;

} // namespace Morvellan::DSP
