#include "audioengine/meters/VolumeTranslator.h"

#include "audioengine/meters/MeterText.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace Morvellan {

namespace {

constexpr double kTopStep = 32767.0;
constexpr double kStepToPosition = 3.051850947599719e-05;
constexpr double kHugeGain = 1e30;
// The single-precision limits of the +12 dB law.
constexpr double kLaw1MaxGain = 1.0000000150474662e+30;
constexpr double kLaw1MinGain = 1.7782794009026104e-13;

double law1StepsToGain(double s)
{
	if (s <= 328.0)
		return s * 9.611786201118542e-8;
	if (s < 10813.0)
		return powf(10.0f, float(-10813.0 / (s * 0.802185234643266 + 2138.971057802365)));
	if (s > 24516.6 && s < 24517.001)
		return 1.0;
	const double db = s * 0.0014594697925917487 - 35.78124686729458;
	if (db > 600.0)
		return kLaw1MaxGain;
	if (db < -255.0)
		return kLaw1MinGain;
	return std::pow(10.0, db / 20.0);
}

double law0StepsToGain(double s)
{
	if (s < 18688.0)
		return s * s * 1.43167471e-9;
	if (std::fabs(s - 25856.0) < 0.001)
		return 1.0;
	if (s < 25856.0)
		return s * 6.975446428e-5 - 0.80357142857;
	if (s != kTopStep)
		return s * 0.00014469686 - 2.74128201418;
	return 2.0;
}

double law1GainToSteps(bool clamp, double gain)
{
	if (gain < 3.162277660168e-5)
		return gain * 10372270.725353528;
	if (gain < 0.1)
		return (-10813.0 / std::log10(gain) - 2138.971057802365) / 0.802185234643266;
	if (gain == 1.0)
		return 24517.0;
	if (gain > 4.0 && clamp)
		return kTopStep;
	if (gain > kHugeGain)
		return 635.7812468672946 / 0.0014594697925917487;
	return (20.0 * std::log10(gain) + 35.78124686729458) / 0.0014594697925917487;
}

double law0GainToSteps(bool clamp, double gain)
{
	if (gain < 0.5)
		return std::sqrt(gain * 698482688.0);
	if (gain < 1.0)
		return (gain + 0.80357142857) * 14336.0;
	if (gain > 2.0 && clamp)
		return kTopStep;
	if (gain == 1.0)
		return 25856.0;
	return (gain + 2.74128201418) * 6911.0 + 1e-7;
}

// The decibels a fader text compares: limited like the +12 dB law's gains.
double faderDb(double gain)
{
	if (gain > kHugeGain)
		return 600.0;
	if (gain < kLaw1MinGain)
		return -255.0;
	return 20.0 * std::log10(gain);
}

} // namespace

tresult VolumeHelper::queryInterface(const TUID id, void** obj)
{
	if (obj && iidEqual(id, IVolumeTranslator::iid.toTUID()))
	{
		addRef();
		*obj = static_cast<IVolumeTranslator*>(this);
		return resultOk;
	}
	return FObject::queryInterface(id, obj);
}

double VolumeHelper::faderPositionToGain(int32 law, double position)
{
	const double steps = position * kTopStep;
	return law == 1 ? law1StepsToGain(steps) : law0StepsToGain(steps);
}

double VolumeHelper::gainToFaderPosition(int32 law, bool clamp, double gain)
{
	// The laws take no negative gain (the square law would take a root of it) and NaN has no place.
	if (!(gain > 0.0))
		return 0.0;
	const double steps = law == 1 ? law1GainToSteps(clamp, gain) : law0GainToSteps(clamp, gain);
	return steps * kStepToPosition;
}

void VolumeHelper::gainToText(char16_t* buffer, size_t bufferSize, int32 mode, double gain)
{
	if (!buffer || bufferSize == 0)
		return;
	char text[64];
	if (!(gain >= 1e-6))
		std::snprintf(text, sizeof text, "-oo");
	else
	{
		const double db = gain > kHugeGain ? 600.0 : 20.0 * std::log10(gain);
		std::snprintf(text, sizeof text, mode == 1 || db < -10.0 ? "%.1f" : "%.2f", db);
	}
	MeterText::copyTo16(text, buffer, bufferSize);
}

void VolumeHelper::faderPositionToText(char16_t* buffer, size_t bufferSize, int32 mode, int32 law, double position)
{
	gainToText(buffer, bufferSize, mode, faderPositionToGain(law, position));
}

double VolumeHelper::textToPosition(const char16_t* text, int32 law)
{
	const std::string narrow = MeterText::toNarrow(text);
	if (narrow == "-" || narrow == "-oo")
		return 0.0;
	double db = 0.0;
	if (!MeterText::scanDecimal(narrow, db) || !std::isfinite(db))
		return 0.0;
	if (db < -120.0)
		return 0.0;
	const double gain = db > 600.0 ? kHugeGain : std::pow(10.0, db / 20.0);
	return gainToFaderPosition(law, true, gain);
}

bool VolumeHelper::isSameFaderText(int32 law, int32 mode, double first, double second)
{
	const double firstGain = faderPositionToGain(law, first);
	const double secondGain = faderPositionToGain(law, second);
	const double firstDb = faderDb(firstGain);
	const double secondDb = faderDb(secondGain);
	const double scale = mode == 1 || secondDb < -10.0 || secondGain < kLaw1MinGain ? 10.0 : 100.0;
	return std::llround(firstDb * scale) == std::llround(secondDb * scale);
}

namespace {

FObject* volumeInstance = nullptr;

} // namespace

IVolumeTranslator* getVolumeTranslator(bool create)
{
	FObject::lockSingletons();
	VolumeHelper* helper = static_cast<VolumeHelper*>(volumeInstance);
	bool made = false;
	if (!helper && create && !FObject::isSingletonShutdown())
	{
		helper = new VolumeHelper;
		volumeInstance = helper;
		made = true;
	}
	FObject::unlockSingletons();
	if (made)
		FObject::addSingleton(&volumeInstance);
	return helper;
}

} // namespace Morvellan
