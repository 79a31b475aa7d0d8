#include "audioengine/meters/LoudnessMeterTranslator.h"

#include <cmath>

namespace Morvellan {

namespace {

struct ScaleConstants
{
	double offset;
	double range;
	double minimum;
};

struct LoudnessMark
{
	const char16_t* text;
	double value;
	bool highlighted;
};

struct LoudnessZone
{
	double start;
	double end;
	int32 code;
};

bool isLoudnessScale(int32 scale)
{
	return scale >= kLoudnessScaleLU9 && scale <= kLoudnessScaleLUFS18;
}

ScaleConstants constants(int32 scale)
{
	switch (scale)
	{
		case kLoudnessScaleLU18:
			return {0.0, 56.0, -37.0};
		case kLoudnessScaleLUFS9:
			return {23.0, 29.0, -19.0};
		case kLoudnessScaleLUFS18:
			return {23.0, 56.0, -37.0};
		default:
			return {0.0, 29.0, -19.0};
	}
}

double clampPosition(double x)
{
	if (!(x >= 0.0))
		return 0.0;
	return x > 1.0 ? 1.0 : x;
}

const LoudnessMark kMarks[4][10] = {
    {{u"18", -18, false}, {u"15", -15, false}, {u"12", -12, false}, {u"9", -9, false}, {u"6", -6, false},
     {u"3", -3, false}, {u"0", 0, true}, {u"3", 3, false}, {u"6", 6, false}, {u"9", 9, false}},
    {{u"36", -36, false}, {u"30", -30, false}, {u"24", -24, false}, {u"18", -18, false}, {u"12", -12, false},
     {u"6", -6, false}, {u"0", 0, true}, {u"6", 6, false}, {u"12", 12, false}, {u"18", 18, false}},
    {{u"41", -41, false}, {u"38", -38, false}, {u"35", -35, false}, {u"32", -32, false}, {u"29", -29, false},
     {u"26", -26, false}, {u"23", -23, true}, {u"20", -20, false}, {u"17", -17, false}, {u"14", -14, false}},
    {{u"59", -59, false}, {u"53", -53, false}, {u"47", -47, false}, {u"41", -41, false}, {u"35", -35, false},
     {u"29", -29, false}, {u"23", -23, true}, {u"17", -17, false}, {u"11", -11, false}, {u"5", -5, false}},
};

const LoudnessZone kZones[4][2] = {
    {{0, 20, 0}, {-40, 0, 1}},
    {{0, 20, 0}, {-40, 0, 1}},
    {{-23, 0, 0}, {-60, -23, 1}},
    {{-23, 0, 0}, {-60, -23, 1}},
};

} // namespace

tresult LoudnessMeterTranslator::queryInterface(const TUID id, void** obj)
{
	if (obj && iidEqual(id, ILoudnessTranslator::iid.toTUID()))
	{
		addRef();
		*obj = static_cast<ILoudnessTranslator*>(this);
		return resultOk;
	}
	return FObject::queryInterface(id, obj);
}

double LoudnessMeterTranslator::loudnessToPosition(double loudness)
{
	return clampPosition((loudness + offset - minimum) / range);
}

double LoudnessMeterTranslator::scaleValueToPosition(int32 scale, double value)
{
	const ScaleConstants c = constants(scale);
	return clampPosition((c.offset + value - c.minimum) / c.range);
}

double LoudnessMeterTranslator::positionToLoudness(double position)
{
	return clampPosition(position) * range + minimum - offset;
}

double LoudnessMeterTranslator::positionToScaleValue(int32 scale, double position)
{
	const ScaleConstants c = constants(scale);
	return clampPosition(position) * c.range + c.minimum - c.offset;
}

int32 LoudnessMeterTranslator::setScale(int32 newScale)
{
	if ((newScale & ~3) != kLoudnessScaleLU9)
		return 1;
	scale = newScale;
	offset = 23.0f;
	const bool wide = newScale == kLoudnessScaleLU18 || newScale == kLoudnessScaleLUFS18;
	range = wide ? 56.0f : 29.0f;
	minimum = wide ? -37.0f : -19.0f;
	changed(kChangeMessage);
	return 0;
}

int32 LoudnessMeterTranslator::getMarkCount(int32 scale)
{
	return isLoudnessScale(scale) ? 10 : 0;
}

const char16_t* LoudnessMeterTranslator::getMark(double& position, bool& highlighted, int32 scale, int32 index)
{
	position = 0.0;
	highlighted = false;
	if (!isLoudnessScale(scale) || index < 0 || index > 9)
		return nullptr;
	const LoudnessMark& mark = kMarks[scale - kLoudnessScaleLU9][index];
	position = scaleValueToPosition(scale, mark.value);
	highlighted = mark.highlighted;
	return mark.text;
}

int32 LoudnessMeterTranslator::getZoneCount(int32 scale)
{
	return isLoudnessScale(scale) ? 2 : 0;
}

int32 LoudnessMeterTranslator::getZone(double& start, double& end, int32& code, int32 scale, int32 index)
{
	start = end = 0.0;
	if (!isLoudnessScale(scale) || index < 0 || index > 1)
		return 1;
	const LoudnessZone& zone = kZones[scale - kLoudnessScaleLU9][index];
	start = scaleValueToPosition(scale, zone.start);
	end = scaleValueToPosition(scale, zone.end);
	code = zone.code;
	return 0;
}

namespace {

FObject* loudnessInstance = nullptr;

} // namespace

ILoudnessTranslator* getLoudnessMeterTranslator(bool create)
{
	FObject::lockSingletons();
	auto* translator = static_cast<LoudnessMeterTranslator*>(loudnessInstance);
	bool made = false;
	if (!translator && create && !FObject::isSingletonShutdown())
	{
		translator = new LoudnessMeterTranslator;
		loudnessInstance = translator;
		made = true;
	}
	FObject::unlockSingletons();
	if (made)
		FObject::addSingleton(&loudnessInstance);
	return translator;
}

} // namespace Morvellan
