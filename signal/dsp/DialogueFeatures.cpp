#include "signal/dsp/DialogueFeatures.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace Morvellan::DSP::DolbyDI {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Per-stage rotation (cos, -sin of 2 pi / S) for spans S = 2^1 .. 2^10.
struct StageTable
{
	float c[11];
	float s[11];
	StageTable()
	{
		for (int k = 0; k <= 10; ++k)
		{
			const double span = double(1u << k);
			c[k] = float(std::cos(2.0 * kPi / span));
			s[k] = float(-std::sin(2.0 * kPi / span));
		}
	}
};

const StageTable& stageTable()
{
	static const StageTable table;
	return table;
}

template <unsigned N>
struct Window
{
	float w[N];
	Window()
	{
		for (unsigned n = 0; n < N; ++n)
			w[n] = float(0.54 - 0.46 * std::cos(2.0 * kPi * (double(n) + 0.5) / double(N)));
	}
};

// Power spectrum (imaginary part cleared) and a second forward transform: N times the
// autocorrelation of the zero-padded input at the lags 0..N/2 in re.
void autocorrelate(float* re, float* im, unsigned n)
{
	complexFft(re, im, n);
	for (unsigned k = 0; k < n; ++k)
	{
		re[k] = re[k] * re[k] + im[k] * im[k];
		im[k] = 0.0f;
	}
	complexFft(re, im, n);
}

template <size_t N>
void push(float (&ring)[N], int32_t& index, float v)
{
	ring[index] = v;
	index = int32_t((uint32_t(index) + 1) % N);
}

// Crossings of zero in one quarter; the sign state carries on.
float countCrossings(int32_t& sign, const float* x, unsigned n)
{
	int count = 0;
	for (unsigned i = 0; i < n; ++i)
	{
		if (sign == 0 && x[i] < 0.0f)
		{
			++count;
			sign = 1;
		}
		else if (sign == 1 && x[i] > 0.0f)
		{
			++count;
			sign = 0;
		}
	}
	return float(count);
}

float meanSquare(const float* x, unsigned n)
{
	float sum = 0.0f;
	for (unsigned i = 0; i < n; ++i)
		sum += x[i] * x[i];
	return sum / float(n);
}

} // namespace

int complexFft(float* re, float* im, unsigned n)
{
	if (n < 2 || n > 1024 || (n & (n - 1)) != 0)
		return -1;
	const StageTable& t = stageTable();
	int stage = 0;
	while ((1u << stage) < n)
		++stage;
	for (unsigned span = n; span >= 2; span >>= 1, --stage)
	{
		const unsigned half = span / 2;
		const float rc = t.c[stage];
		const float rs = t.s[stage];
		for (unsigned group = 0; group < n; group += span)
		{
			float wr = 1.0f;
			float wi = 0.0f;
			for (unsigned j = 0; j < half; ++j)
			{
				const unsigned a = group + j;
				const unsigned b = a + half;
				const float ar = re[a], ai = im[a];
				const float br = re[b], bi = im[b];
				re[a] = ar + br;
				im[a] = ai + bi;
				const float dr = ar - br, di = ai - bi;
				if (span == 2)
				{
					re[b] = dr;
					im[b] = di;
				}
				else
				{
					re[b] = dr * wr - di * wi;
					im[b] = dr * wi + di * wr;
					const float nr = wr * rc - wi * rs;
					wi = wr * rs + wi * rc;
					wr = nr;
				}
			}
		}
	}
	for (unsigned i = 1, j = 0; i < n; ++i)
	{
		unsigned bit = n >> 1;
		for (; j & bit; bit >>= 1)
			j ^= bit;
		j ^= bit;
		if (i < j)
		{
			std::swap(re[i], re[j]);
			std::swap(im[i], im[j]);
		}
	}
	return 0;
}

const float* analysisWindow512()
{
	static const Window<512> w;
	return w.w;
}

const float* analysisWindow1024()
{
	static const Window<1024> w;
	return w.w;
}

// ---- flux --------------------------------------------------------------------------------

void fluxInit(FluxFeature* s)
{
	std::memset(s->ring, 0, sizeof s->ring);
	s->index = 0;
	std::memset(s->previous, 0, sizeof s->previous);
}

int fluxPush(FluxFeature* s, const float* x, unsigned)
{
	const float* w = analysisWindow1024();
	float a = 1.0f;
	for (unsigned n = 0; n < 1024; ++n)
		a = std::max(a, std::fabs(x[n]));
	for (unsigned n = 0; n < 1024; ++n)
	{
		s->re[n] = x[n] / a * w[n];
		s->im[n] = 0.0f;
	}
	complexFft(s->re, s->im, 1024);
	float* mag = s->re; // magnitudes overwrite the first half
	float energy = 0.0f;
	for (unsigned k = 0; k < 512; ++k)
	{
		const float p = s->re[k] * s->re[k] + s->im[k] * s->im[k];
		mag[k] = p > 0.0f ? std::sqrt(p) : 0.0f;
		energy += mag[k] * mag[k] + s->previous[k] * s->previous[k];
	}
	energy /= 1024.0f;
	const float f = energy > 0.0f ? std::sqrt(energy) : 1.0f;
	float sum = 0.0f;
	for (unsigned k = 0; k < 512; ++k)
	{
		const float d = (k >= 7 && k <= 499) ? (mag[k] - s->previous[k]) / f : 0.0f;
		sum += d * d;
		s->previous[k] = mag[k];
	}
	push(s->ring, s->index, sum);
	return 0;
}

float fluxEvaluate(FluxFeature* s)
{
	float sum = 0.0f;
	for (float v : s->ring)
		sum += v;
	const float m = sum / 32.0f;
	return m > 0.0f ? std::log(m) : 0.0f;
}

// ---- spectral tilt ------------------------------------------------------------------------

void tiltSkewInit(TiltSkewFeature* s)
{
	std::memset(s->ring, 0, sizeof s->ring);
	s->index = 0;
	for (float& p : s->peaks)
		p = 32768.0f;
	s->peakIndex = 0;
}

int tiltSkewPush(TiltSkewFeature* s, const float* x, unsigned)
{
	float absSum = 0.0f;
	for (unsigned n = 0; n < 512; ++n)
		absSum += std::fabs(x[n]);
	float tilt = 0.0f;
	if (!(absSum < 5120.0f))
	{
		float sum = 0.0f;
		float p = 1.0f;
		for (unsigned n = 0; n < 512; ++n)
		{
			sum += x[n];
			p = std::max(p, std::fabs(x[n]));
		}
		const float mean = sum / 512.0f;
		push(s->peaks, s->peakIndex, p);
		float e = 1.0f;
		for (float v : s->peaks)
			e = std::max(e, v);
		const float* w = analysisWindow512();
		for (unsigned n = 0; n < 512; ++n)
		{
			s->re[n] = (x[n] - mean) * w[n] / e;
			s->im[n] = 0.0f;
		}
		complexFft(s->re, s->im, 512);
		float sumKL = 0.0f, sumL = 0.0f, sumK = 0.0f;
		for (unsigned k = 0; k < 256; ++k)
		{
			const float pw = s->re[k] * s->re[k] + s->im[k] * s->im[k];
			const float l = pw > 0.0f ? 10.0f * std::log10(pw) : -120.0f;
			sumKL += float(k) * l;
			sumL += l;
			sumK += float(k);
		}
		tilt = (256.0f * sumKL - sumL * sumK) / 357908480.0f;
	}
	push(s->ring, s->index, tilt);
	return 0;
}

float tiltSkewEvaluate(TiltSkewFeature* s)
{
	float sum = 0.0f;
	for (float v : s->ring)
		sum += v;
	const float mean = sum / 64.0f;
	float m3 = 0.0f;
	for (float v : s->ring)
	{
		const float d = v - mean;
		m3 += d * d * d;
	}
	m3 /= 64.0f;
	if (m3 != 0.0f && !std::isnan(m3))
		return float(std::log(std::fabs(double(m3))));
	return 0.0f;
}

// ---- energy dips ----------------------------------------------------------------------------

void energyDipInit(EnergyDipFeature* s)
{
	std::memset(s, 0, sizeof *s);
}

int energyDipPush(EnergyDipFeature* s, const float* x, unsigned)
{
	push(s->ring, s->index, meanSquare(x, 256));
	return 0;
}

float energyDipEvaluate(EnergyDipFeature* s)
{
	float sum = 0.0f;
	for (float v : s->ring)
		sum += v;
	const float mean = sum / 128.0f;
	int count = 0;
	for (int j = 1; j < 128; ++j)
		if (mean > 4.0f * s->ring[j] && 4.0f * s->ring[j - 1] > mean)
			++count;
	return float(count);
}

// ---- zero crossings -------------------------------------------------------------------------

void zeroCrossSkewInit(ZeroCrossSkewFeature* s)
{
	std::memset(s, 0, sizeof *s);
}

int zeroCrossSkewPush(ZeroCrossSkewFeature* s, const float* x, unsigned)
{
	push(s->ring, s->index, countCrossings(s->sign, x, 256));
	return 0;
}

float zeroCrossSkewEvaluate(ZeroCrossSkewFeature* s)
{
	float sum = 0.0f;
	for (float v : s->ring)
		sum += v;
	const float mean = sum / 128.0f;
	float m2 = 0.0f, m3 = 0.0f;
	for (float v : s->ring)
	{
		const float d = v - mean;
		m2 += d * d;
		m3 += d * d * d;
	}
	m2 /= 128.0f;
	m3 /= 128.0f;
	if (m3 != 0.0f && !std::isnan(m3) && m2 > 0.0f)
		return m3 / (m2 * std::sqrt(m2));
	return 0.0f;
}

void zeroCrossMedianInit(ZeroCrossMedianFeature* s)
{
	std::memset(s->ring, 0, sizeof s->ring);
	s->index = 0;
	s->sign = 0;
}

int zeroCrossMedianPush(ZeroCrossMedianFeature* s, const float* x, unsigned)
{
	push(s->ring, s->index, countCrossings(s->sign, x, 256));
	return 0;
}

float zeroCrossMedianEvaluate(ZeroCrossMedianFeature* s)
{
	float sum = 0.0f;
	for (int i = 0; i < 128; ++i)
	{
		s->sorted[i] = s->ring[i];
		sum += s->ring[i];
	}
	for (int i = 0; i < 127; ++i)
	{
		int best = i;
		for (int j = i + 1; j < 128; ++j)
			if (s->sorted[j] > s->sorted[best])
				best = j;
		std::swap(s->sorted[i], s->sorted[best]);
	}
	const float median = (s->sorted[63] + s->sorted[64]) / 2.0f;
	const float mean = sum / 128.0f;
	return mean != 0.0f ? median / mean : 0.0f;
}

// ---- variance rhythm ------------------------------------------------------------------------

void varianceRhythmInit(VarianceRhythmFeature* s)
{
	std::memset(s->ring, 0, sizeof s->ring);
	s->index = 0;
	std::memset(s->previous1, 0, sizeof s->previous1);
	std::memset(s->previous2, 0, sizeof s->previous2);
}

int varianceRhythmPush(VarianceRhythmFeature* s, const float* x, unsigned)
{
	float sum = 0.0f;
	for (unsigned n = 0; n < 256; ++n)
		sum += x[n];
	const float mean = sum / 256.0f;
	float var = 0.0f;
	for (unsigned n = 0; n < 256; ++n)
		var += (x[n] - mean) * (x[n] - mean);
	push(s->ring, s->index, var / 256.0f);
	return 0;
}

float varianceRhythmEvaluate(VarianceRhythmFeature* s)
{
	float sum = 0.0f;
	for (float v : s->ring)
		sum += v;
	const float mean = sum / 128.0f;
	if (!(mean > 0.0f))
		return 0.0f;
	float m = 0.0f;
	for (float v : s->ring)
		m += v / mean;
	m /= 128.0f;
	for (int k = 0; k < 128; ++k)
	{
		s->re[k] = s->ring[(s->index + k) % 128] / mean - m;
		s->re[128 + k] = 0.0f;
	}
	std::memset(s->im, 0, sizeof s->im);
	autocorrelate(s->re, s->im, 256);
	float smoothed[128];
	for (int lag = 0; lag < 128; ++lag)
	{
		const float r = s->re[lag];
		smoothed[lag] = r + 0.5f * s->previous1[lag] + 0.25f * s->previous2[lag];
		s->previous2[lag] = s->previous1[lag];
		s->previous1[lag] = r;
	}
	float peak = 0.0f;
	for (int lag = 10; lag < 128; ++lag)
		peak = std::max(peak, smoothed[lag]);
	return smoothed[0] != 0.0f ? peak / smoothed[0] : 0.0f;
}

// ---- energy rhythm --------------------------------------------------------------------------

void energyRhythmInit(EnergyRhythmFeature* s)
{
	std::memset(s->ring, 0, sizeof s->ring);
	s->index = 0;
	std::memset(s->older, 0, sizeof s->older);
}

int energyRhythmPush(EnergyRhythmFeature* s, const float* x, unsigned)
{
	push(s->ring, s->index, meanSquare(x, 256));
	return 0;
}

float energyRhythmEvaluate(EnergyRhythmFeature* s)
{
	float sum = 0.0f;
	for (float v : s->older)
		sum += v;
	for (float v : s->ring)
		sum += v;
	const float mean = sum / 256.0f;
	for (int k = 0; k < 128; ++k)
	{
		s->re[k] = s->older[k] - mean;
		s->re[128 + k] = s->ring[(s->index + k) % 128] - mean;
	}
	std::memset(s->re + 256, 0, 256 * sizeof(float));
	std::memset(s->im, 0, sizeof s->im);
	std::memmove(s->older, s->older + 32, 96 * sizeof(float));
	for (int k = 0; k < 32; ++k)
		s->older[96 + k] = s->ring[(s->index + k) % 128];
	autocorrelate(s->re, s->im, 512);
	float peak = 0.0f;
	for (int lag = 30; lag < 256; ++lag)
		peak = std::max(peak, s->re[lag]);
	return s->re[0] > 0.0f ? peak / s->re[0] : 0.0f;
}

// ---- 16 kHz resampler -----------------------------------------------------------------------

namespace {

struct Prototype
{
	std::vector<float> taps;
	unsigned up = 1;
	unsigned down = 1;
	// Per phase p (0..L) the taps h[p], h[p + L], ... in reverse order, contiguous, so an output
	// is one forward dot product with the doubled ring.
	std::vector<float> poly;
	std::vector<uint32_t> polyOffset;
	std::vector<uint32_t> polyCount;
};

// Linear-phase low-pass: a sinc cut at the -6 dB edge under a Kaiser window (beta 8.6), scaled
// to a DC gain of 0.99 per phase.
Prototype makePrototype(double rate, unsigned length, double cutoff, unsigned up, unsigned down)
{
	Prototype p;
	p.up = up;
	p.down = down;
	p.taps.resize(length);
	const double beta = 8.6;
	const double i0beta = std::cyl_bessel_i(0.0, beta);
	const double centre = double(length - 1) / 2.0;
	const double fc = 2.0 * cutoff / rate;
	double sum = 0.0;
	std::vector<double> h(length);
	for (unsigned n = 0; n < length; ++n)
	{
		const double t = double(n) - centre;
		const double sinc = t == 0.0 ? fc : std::sin(kPi * fc * t) / (kPi * t);
		const double r = t / centre;
		const double kaiser = std::cyl_bessel_i(0.0, beta * std::sqrt(std::max(0.0, 1.0 - r * r))) / i0beta;
		h[n] = sinc * kaiser;
		sum += h[n];
	}
	const double scale = 0.99 * double(up) / sum;
	for (unsigned n = 0; n < length; ++n)
		p.taps[n] = float(h[n] * scale);
	for (unsigned phase = 0; phase <= up; ++phase)
	{
		p.polyOffset.push_back(uint32_t(p.poly.size()));
		const unsigned count = phase < length ? (length - phase + up - 1) / up : 0;
		p.polyCount.push_back(count);
		for (unsigned k = count; k-- > 0;)
			p.poly.push_back(p.taps[phase + k * up]);
	}
	return p;
}

const Prototype* prototypeFor(int inputRate)
{
	switch (inputRate)
	{
	case 32000:
	{
		static const Prototype p = makePrototype(32000.0, 129, 7172.0, 1, 2);
		return &p;
	}
	case 44100:
	{
		static const Prototype p = makePrototype(44100.0 * 160.0, 28225, 7399.0, 160, 441);
		return &p;
	}
	case 48000:
	{
		static const Prototype p = makePrototype(48000.0, 193, 7448.0, 1, 3);
		return &p;
	}
	default:
		return nullptr;
	}
}

uint32_t ringLengthFor(unsigned filterLength, unsigned up)
{
	const uint32_t need = (filterLength + up - 1) / up;
	uint32_t len = 1;
	while (len < need)
		len <<= 1;
	return len;
}

size_t alignUp(size_t v)
{
	return (v + 63) & ~size_t(63);
}

} // namespace

const float* downsampler16kPrototype(int inputRate, unsigned* length, unsigned* up, unsigned* down)
{
	const Prototype* p = prototypeFor(inputRate);
	if (p == nullptr)
		return nullptr;
	*length = unsigned(p->taps.size());
	*up = p->up;
	*down = p->down;
	return p->taps.data();
}

size_t downsampler16kGetSize(int inputRate, int outputRate, unsigned outputLength, unsigned* inputPerBlock)
{
	if (outputRate != 16000)
		return 0;
	const Prototype* p = prototypeFor(inputRate);
	if (p == nullptr)
		return 0;
	*inputPerBlock = unsigned((uint64_t(outputLength) * p->down + p->up - 1) / p->up);
	// The ring is stored twice in a row so a window never wraps.
	return alignUp(sizeof(Downsampler16k)) + 2 * ringLengthFor(unsigned(p->taps.size()), p->up) * sizeof(float);
}

int downsampler16kInit(Downsampler16k* s, size_t size, unsigned outputLength, int inputRate, int outputRate)
{
	unsigned perBlock = 0;
	const size_t need = downsampler16kGetSize(inputRate, outputRate, outputLength, &perBlock);
	if (need == 0 || size < need)
		return -1;
	const Prototype* p = prototypeFor(inputRate);
	s->up = p->up;
	s->down = p->down;
	s->outputLength = outputLength;
	s->inputPerBlock = perBlock;
	s->filterLength = unsigned(p->taps.size());
	s->ringLength = ringLengthFor(s->filterLength, s->up);
	s->ringMask = s->ringLength - 1;
	s->phase = 0;
	s->writeIndex = 0;
	s->carry = 0;
	s->coefficients = p->taps.data();
	s->ring = reinterpret_cast<float*>(reinterpret_cast<uint8_t*>(s) + alignUp(sizeof(Downsampler16k)));
	std::memset(s->ring, 0, 2 * s->ringLength * sizeof(float));
	s->polyTaps = p->poly.data();
	s->polyOffset = p->polyOffset.data();
	s->polyCount = p->polyCount.data();
	s->held = 0.0f;
	s->primed = 0;
	return 0;
}

unsigned downsampler16kInputNeeded(const Downsampler16k* s)
{
	return s->inputPerBlock - s->carry;
}

int downsampler16kProcess(Downsampler16k* s, unsigned count, const float* x, float* y)
{
	unsigned i = 0;
	const uint32_t R = s->ringLength;
	if (!s->primed)
	{
		if (count == 0)
			return 0;
		s->ring[0] = s->ring[R] = x[0];
		s->writeIndex = 0;
		s->primed = 1;
		i = 1;
	}
	const uint32_t L = s->up;
	auto store = [s, R](float v) {
		s->writeIndex = (s->writeIndex + 1) & s->ringMask;
		s->ring[s->writeIndex] = v;
		s->ring[s->writeIndex + R] = v;
	};
	for (unsigned j = 0; j < s->outputLength; ++j)
	{
		// y = sum over k of h[phase + k L] * ring[w - k]: with the reversed phase taps and the
		// doubled ring this is a forward dot product ending at the newest sample.
		const uint32_t n = s->polyCount[s->phase];
		const float* taps = s->polyTaps + s->polyOffset[s->phase];
		const float* window = s->ring + (s->writeIndex + R + 1 - n);
		float a0 = 0.0f, a1 = 0.0f, a2 = 0.0f, a3 = 0.0f;
		uint32_t k = 0;
		for (; k + 4 <= n; k += 4)
		{
			a0 += taps[k] * window[k];
			a1 += taps[k + 1] * window[k + 1];
			a2 += taps[k + 2] * window[k + 2];
			a3 += taps[k + 3] * window[k + 3];
		}
		for (; k < n; ++k)
			a0 += taps[k] * window[k];
		y[j] = (a0 + a1) + (a2 + a3);
		s->phase += s->down;
		if (s->phase <= L)
			continue;
		uint32_t r = s->phase - L;
		if (s->carry)
		{
			store(s->held);
			s->carry = 0;
		}
		else if (i < count)
			store(x[i++]);
		while (r > L)
		{
			r -= L;
			if (i < count)
				store(x[i++]);
		}
		s->phase = r;
	}
	if (i < count)
	{
		s->held = x[i];
		s->carry = 1;
	}
	else
		s->carry = 0;
	return 0;
}

} // namespace Morvellan::DSP::DolbyDI
