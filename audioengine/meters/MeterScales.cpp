#include "audioengine/meters/MeterScales.h"

#include "audioengine/meters/LoudnessMeterTranslator.h"
#include "audioengine/meters/PeakMeterTranslatorFast.h"
#include "foundation/base/objects/MetaClass.h"

namespace Morvellan {

namespace {

enum class Owner
{
	None,
	Peak,
	Fast,
	Loudness
};

Owner ownerOf(int32 scale)
{
	if (scale < 0)
		return Owner::None;
	if (scale < 1000)
		return Owner::Peak;
	if (scale < 2000)
		return Owner::Fast;
	return Owner::Loudness;
}

int32 peakCode(int32 code)
{
	const int32 rest = code & ~0x400;
	return (code & 0x400) | (rest == 1 || rest == 2 ? rest : 0);
}

template <class I>
FUnknown* withReference(I* translator)
{
	if (!translator)
		return nullptr;
	translator->addRef();
	return translator;
}

// The class ids are the interface ids: asking the class factory for one answers the shared instance.
MetaClass volumeRecord("VolumeHelper", [] { return withReference(getVolumeTranslator(true)); },
                       reinterpret_cast<const char8*>(IVolumeTranslator::iid.toTUID()), nullptr, 0);
MetaClass peakRecord("PeakMeterTranslator", [] { return withReference(getPeakMeterTranslator(true)); },
                     reinterpret_cast<const char8*>(IPpmTranslator::iid.toTUID()), nullptr, 0);
MetaClass fastRecord("PeakMeterTranslatorFast", [] { return withReference(getPeakMeterTranslatorFast(true)); },
                     reinterpret_cast<const char8*>(IPpmTranslatorFast::iid.toTUID()), nullptr, 0);
MetaClass loudnessRecord("LoudnessMeterTranslator", [] { return withReference(getLoudnessMeterTranslator(true)); },
                         reinterpret_cast<const char8*>(ILoudnessTranslator::iid.toTUID()), nullptr, 0);

} // namespace

void registerMeterTranslatorClasses()
{
	// The records register themselves when the program starts; this names the unit for the linker.
	(void)volumeRecord;
	(void)peakRecord;
	(void)fastRecord;
	(void)loudnessRecord;
}

double meterValueToPosition(int32 scale, double value)
{
	switch (ownerOf(scale))
	{
		case Owner::Peak:
			if (IPpmTranslator* peak = getPeakMeterTranslator(true))
				return peak->dbToPosition(scale, 0, value);
			return 0.0;
		case Owner::Fast:
			if (IPpmTranslatorFast* fast = getPeakMeterTranslatorFast(true))
				return fast->dbToPosition(scale, value);
			return 0.0;
		case Owner::Loudness:
			if (ILoudnessTranslator* loudness = getLoudnessMeterTranslator(true))
				return loudness->scaleValueToPosition(scale, value);
			return 0.0;
		default:
			return 0.0;
	}
}

double meterPositionToValue(int32 scale, double position)
{
	switch (ownerOf(scale))
	{
		case Owner::Peak:
			if (IPpmTranslator* peak = getPeakMeterTranslator(true))
				return peak->positionToScaleValue(scale, 0, position);
			return 0.0;
		case Owner::Fast:
			if (IPpmTranslatorFast* fast = getPeakMeterTranslatorFast(true))
				return fast->positionToDb(scale, position);
			return 0.0;
		case Owner::Loudness:
			if (auto* loudness = static_cast<LoudnessMeterTranslator*>(getLoudnessMeterTranslator(true)))
				return loudness->positionToScaleValue(scale, position);
			return 0.0;
		default:
			return 0.0;
	}
}

double meterValueToDb(int32 scale, double value)
{
	switch (ownerOf(scale))
	{
		case Owner::Peak:
			if (IPpmTranslator* peak = getPeakMeterTranslator(true))
				return peak->scaleValueToDb(scale, 0, value);
			return 0.0;
		case Owner::Fast:
		case Owner::Loudness:
			return value;
		default:
			return 0.0;
	}
}

int32 meterMarkCount(int32 scale)
{
	switch (ownerOf(scale))
	{
		case Owner::Peak:
			if (IPpmTranslator* peak = getPeakMeterTranslator(true))
				return peak->getMarkCount(scale);
			return 0;
		case Owner::Fast:
			if (IPpmTranslatorFast* fast = getPeakMeterTranslatorFast(true))
				return fast->getMarkCount(scale);
			return 0;
		case Owner::Loudness:
			if (ILoudnessTranslator* loudness = getLoudnessMeterTranslator(true))
				return loudness->getMarkCount(scale);
			return 0;
		default:
			return 0;
	}
}

const char16_t* meterMark(double& position, bool& highlighted, int32 scale, int32 index)
{
	switch (ownerOf(scale))
	{
		case Owner::Peak:
			if (IPpmTranslator* peak = getPeakMeterTranslator(true))
				return peak->getMark(position, highlighted, scale, index);
			return nullptr;
		case Owner::Fast:
			if (IPpmTranslatorFast* fast = getPeakMeterTranslatorFast(true))
				return fast->getMark(position, highlighted, scale, index);
			return nullptr;
		case Owner::Loudness:
			if (ILoudnessTranslator* loudness = getLoudnessMeterTranslator(true))
				return loudness->getMark(position, highlighted, scale, index);
			return nullptr;
		default:
			return nullptr;
	}
}

int32 meterZoneCount(int32 scale)
{
	switch (ownerOf(scale))
	{
		case Owner::Peak:
			if (IPpmTranslator* peak = getPeakMeterTranslator(true))
				return peak->getZoneCount(scale);
			return 0;
		case Owner::Fast:
			if (IPpmTranslatorFast* fast = getPeakMeterTranslatorFast(true))
				return fast->getZoneCount(scale);
			return 0;
		case Owner::Loudness:
			if (ILoudnessTranslator* loudness = getLoudnessMeterTranslator(true))
				return loudness->getZoneCount(scale);
			return 0;
		default:
			return 0;
	}
}

int32 meterZone(double& start, double& end, int32& code, int32 scale, int32 index)
{
	int32 result = 1;
	switch (ownerOf(scale))
	{
		case Owner::Peak:
			if (IPpmTranslator* peak = getPeakMeterTranslator(true))
				result = peak->getZone(start, end, code, scale, index);
			code = peakCode(code);
			return result;
		case Owner::Fast:
			if (IPpmTranslatorFast* fast = getPeakMeterTranslatorFast(true))
				result = fast->getZone(start, end, code, scale, index);
			code = peakCode(code);
			return result;
		case Owner::Loudness:
			if (ILoudnessTranslator* loudness = getLoudnessMeterTranslator(true))
			{
				result = loudness->getZone(start, end, code, scale, index);
				code = code != 0 ? 1 : 0;
			}
			else
				code = 0;
			return result;
		default:
			code = peakCode(code);
			return 1;
	}
}

} // namespace Morvellan
