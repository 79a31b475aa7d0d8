#include "signal/dsp/Resample.h"

#include <algorithm>

#include "signal/dsp/ButterworthFilterDesign.h"
#include "signal/dsp/DspFamily.h"

namespace Morvellan::DSP::Tool::Math {

namespace {
constexpr int kSlots = 16;
} // namespace

Resample<float, 16>::~Resample()
{
	release();
}

void Resample<float, 16>::freeSections()
{
	for (float*** arr : {&numerators, &denominators})
	{
		if (*arr == nullptr)
			continue;
		for (int i = 0; i < kSlots; ++i)
			delete[] (*arr)[i];
		delete[] *arr;
		*arr = nullptr;
	}
}

bool Resample<float, 16>::initialize()
{
	initialised = true;
	upLength = upFactor * blockSize;
	downPhase = downFactor > 0 ? int(downFactor) - 1 : 0;
	freeSections();
	numerators = new float*[kSlots];
	denominators = new float*[kSlots];
	for (int i = 0; i < kSlots; ++i)
	{
		numerators[i] = new float[3]{0.0f, 0.0f, 0.0f};
		denominators[i] = new float[3]{1.0f, 0.0f, 0.0f};
	}

	Filter::ButterworthFilterDesign<float> design;
	design.order = 16;
	design.capacity = 16;
	design.bandType = Filter::ButterworthFilterDesign<float>::LowPass;
	design.outputForm = Filter::ButterworthFilterDesign<float>::Sections;
	design.analog = false;
	if (design.initialize())
		return true;
	bool failed = design.design(1.0f / float(std::max(upFactor, downFactor)), 0.1f, 1.0f, 0.0f, 0.0f);
	const uint32_t count = failed ? 0 : std::min<uint32_t>(design.sectionCount, kSections);
	if (!failed && count != kSections)
		failed = true;
	// The design's own overall gain underflows float for narrow cut-offs (1.7e-42 at a ratio of
	// 640, zero under denormals-are-zero) and the unscaled cascade overflows float. Each
	// section is scaled to unit DC gain instead, computed in double: the product of the eight
	// factors is the overall gain, spread over the sections.
	for (uint32_t s = 0; s < count; ++s)
	{
		const float* b = design.sectionNumerators[s];
		const float* a = design.sectionDenominators[s];
		const double num = double(b[0]) + double(b[1]) + double(b[2]);
		const double den = double(a[0]) + double(a[1]) + double(a[2]);
		const double g = num != 0.0 ? den / num : 1.0;
		for (int k = 0; k < 3; ++k)
		{
			numerators[s][k] = float(double(b[k]) * g);
			denominators[s][k] = a[k];
		}
	}
	gain = 1.0f;
	if (design.release() != 0)
		failed = true;

	filter.maxBlock = int32_t(upLength);
	for (int s = 0; s < kSections; ++s)
		for (int k = 0; k < 3; ++k)
		{
			filter.taps[6 * s + k] = numerators[s][k];
			filter.taps[6 * s + 3 + k] = denominators[s][k];
		}
	if (!failed && filter.initialize())
		failed = true;

	freeSamples(workBuffer);
	workBuffer = allocSamples<float>(int32_t(upLength));
	if (upLength > 0 && workBuffer == nullptr)
		failed = true;
	return failed;
}

int Resample<float, 16>::release()
{
	freeSections();
	filter.release();
	freeSamples(workBuffer);
	initialised = false;
	return 0;
}

void Resample<float, 16>::reset()
{
	filter.reset();
	downPhase = downFactor > 0 ? int(downFactor) - 1 : 0;
}

uint32_t Resample<float, 16>::maxOutput() const
{
	if (downFactor == 0)
		return 0;
	return uint32_t((uint64_t(blockSize) * upFactor + downFactor - 1) / downFactor) + 1;
}

uint32_t Resample<float, 16>::process(const float* x, uint32_t n, float* y)
{
	if (n == 0 || workBuffer == nullptr)
		return 0;
	n = std::min(n, blockSize);
	int len = 0;
	int upPhase = 0;
	sigSampleUpF32(x, int(n), workBuffer, &len, int(upFactor), &upPhase);
	filter.filter(workBuffer, workBuffer, len);
	int out = 0;
	sigSampleDownF32(workBuffer, len, y, &out, int(downFactor), &downPhase);
	if (out > 0)
		sigMulConstF32(y, y, out, float(upFactor) * gain);
	return uint32_t(out);
}

} // namespace Morvellan::DSP::Tool::Math
