#include "audioengine/meters/PeakMeterTranslatorFast.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Morvellan {

namespace {

constexpr double kDecibelStep = 0.028260000228881837;
constexpr double kStep = 0.00020004000800160032;
constexpr float kGains[4] = {1.0f, 0.7079457640647888f, 0.5011872053146362f, 0.25118863582611084f};
constexpr double kTops[4] = {1.0, 1.4125375446227544, 1.9952623149688797, 3.981071705534973};

struct FastMark
{
	const char16_t* text;
	double value;
	bool highlighted;
};

double minus(int decibels)
{
	return std::pow(10.0, -decibels / 20.0);
}

const std::vector<FastMark>& marks(int32 slot)
{
	static const std::array<std::vector<FastMark>, 4> lists = [] {
		std::array<std::vector<FastMark>, 4> all;
		all[0] = {{u"60", 0.001, false},
		          {u"50", 0.0031622776601683794, false},
		          {u"40", 0.01, false},
		          {u"30", 0.03162277660168379, false},
		          {u"24", 0.0630957344480193, false},
		          {u"18", 0.12589254117941673, false},
		          {u"12", 0.25118864315095796, false},
		          {u"6", 0.5011872336272722, false},
		          {u"0", 1.0, false}};
		all[1] = all[0];
		all[1].back().highlighted = true;
		all[1].push_back({u"3", 1.4125375446227544, false});
		all[2] = {{u"oo", 0.0, false},       {u"48", minus(48), false}, {u"36", minus(36), false},
		          {u"24", minus(24), false}, {u"18", minus(18), false}, {u"12", minus(12), false},
		          {u"6", minus(6), false},   {u"0", 1.0, false},        {u"6", 1.9952623149688797, false}};
		all[3] = {{u"oo", 0.0, false},       {u"72", minus(72), false}, {u"48", minus(48), false},
		          {u"36", minus(36), false}, {u"24", minus(24), false}, {u"18", minus(18), false},
		          {u"12", minus(12), false}, {u"6", minus(6), false},   {u"0", 1.0, false},
		          {u"6", 1.9952623149688797, false}, {u"12", 3.981071705534973, false}};
		return all;
	}();
	return lists[size_t(slot)];
}

} // namespace

double fastLinearToDb(double x)
{
	const double* table = PeakMeterTranslator::decibelTable();
	PeakMeterTranslator::fillDecibelTable();
	static const double mid = table[2000];
	int32 index = 2000;
	if (std::isnan(x) || x < table[1])
		index = 0;
	else if (x > mid)
	{
		int32 b = 2001;
		while (b < 4000 && table[b] < x)
			++b;
		index = (x - table[b - 1] < table[b] - x) ? b - 1 : b;
	}
	else if (x < mid)
	{
		int32 f = 0;
		while (table[f] < x)
			++f;
		index = f > 0 && (x - table[f - 1] < table[f] - x) ? f - 1 : f;
	}
	return -101.0 + index * kDecibelStep;
}

double PeakMeterTranslatorFast::warp(double x)
{
	if (x >= 0.1)
		return (x - 0.1) * 0.22222222222222215 + 0.8;
	if (x >= 0.01)
		return (x - 0.01) * 2.2222222222222228 + 0.6;
	if (x >= 0.001)
		return (x - 0.001) * 22.222222222222214 + 0.4;
	if (x >= 0.0001)
		return (x - 0.0001) * 222.22222222222223 + 0.2;
	return x * 2000.0;
}

double PeakMeterTranslatorFast::unwarp(double u)
{
	if (u >= 0.8)
		return (u - 0.8) * 4.500000000000002 + 0.1;
	if (u >= 0.6)
		return (u - 0.6) * 0.4499999999999999 + 0.01;
	if (u >= 0.4)
		return (u - 0.4) * 0.04500000000000002 + 0.001;
	if (u >= 0.2)
		return (u - 0.2) * 0.0045 + 0.0001;
	return u * 0.0005;
}

PeakMeterTranslatorFast::PeakMeterTranslatorFast() : gain(kGains[1])
{
	PeakMeterTranslator::fillDecibelTable();
	for (auto& table : tables)
		table = std::make_unique<float[]>(kTableSize);
	IPpmTranslator* peak = getPeakMeterTranslator(true);
	auto* translator = static_cast<PeakMeterTranslator*>(peak);
	if (!translator)
		return;
	IVolumeTranslator* volume = getVolumeTranslator(true);
	for (auto& table : tables)
	{
		table[0] = 0.0f;
		table[kTableSize - 1] = 1.0f;
	}
	for (int32 i = 1; i < kTableSize - 1; ++i)
	{
		const double x = unwarp(i * kStep);
		tables[0][i] = float(translator->valueToPosition(0, fastLinearToDb(x)));
		tables[1][i] = float(translator->valueToPosition(8, fastLinearToDb(x * kTops[1])));
		const double d6 = fastLinearToDb(x * kTops[2]);
		tables[2][i] = float(d6 >= 6.0 ? 1.0 : volume ? volume->gainToPosition(0, true, std::pow(10.0, d6 / 20.0)) : 0.0);
		const double d12 = fastLinearToDb(x * kTops[3]);
		tables[3][i] = float(d12 >= 12.0 ? 1.0 : volume ? volume->gainToPosition(1, true, std::pow(10.0, d12 / 20.0)) : 0.0);
	}
}

tresult PeakMeterTranslatorFast::queryInterface(const TUID id, void** obj)
{
	if (obj && iidEqual(id, IPpmTranslatorFast::iid.toTUID()))
	{
		addRef();
		*obj = static_cast<IPpmTranslatorFast*>(this);
		return resultOk;
	}
	return FObject::queryInterface(id, obj);
}

int32 PeakMeterTranslatorFast::slot(int32 scale)
{
	return scale >= kFastScaleDigitalPlus3 && scale <= kFastScaleFaderPlus12 ? scale - kFastScaleDigital : 0;
}

double PeakMeterTranslatorFast::lookup(int32 which, float levelGain, double level) const
{
	const float* table = tables[size_t(which)].get();
	const double x = double(levelGain) * level;
	if (!table || std::isnan(x))
		return 0.0;
	const double index = std::floor(warp(x) * (kTableSize - 1) + 0.5);
	return table[size_t(std::clamp(index, 0.0, double(kTableSize - 1)))];
}

double PeakMeterTranslatorFast::levelToPosition(double level)
{
	return lookup(slot(scale), gain, level);
}

double PeakMeterTranslatorFast::levelToPosition(int32 scale, double level)
{
	const int32 which = slot(scale);
	return lookup(which, kGains[which], level);
}

double PeakMeterTranslatorFast::dbToPosition(double db)
{
	if (std::isnan(db))
		return 0.0;
	return levelToPosition(PeakMeterTranslator::decibelTable()[PeakMeterTranslator::decibelIndex(db)]);
}

double PeakMeterTranslatorFast::dbToPosition(int32 scale, double db)
{
	if (std::isnan(db))
		return 0.0;
	return levelToPosition(scale, PeakMeterTranslator::decibelTable()[PeakMeterTranslator::decibelIndex(db)]);
}

double PeakMeterTranslatorFast::positionToDb(int32 scale, double position)
{
	const int32 which = slot(scale);
	const float* t = tables[size_t(which)].get();
	if (!t)
		return 0.0;
	double u = 0.0;
	if (position >= t[kTableSize - 1])
		u = 1.0;
	else if (!(t[0] >= position) && !std::isnan(position))
	{
		const bool lowerHalf = t[2500] > position;
		const int32 first = lowerHalf ? 1 : 2499;
		const int32 last = lowerHalf ? 2502 : kTableSize - 1;
		for (int32 i = first; i <= last; ++i)
			if (t[i] > position)
			{
				u = (i - 1 + (position - t[i - 1]) / (t[i] - t[i - 1])) * kStep;
				break;
			}
	}
	return fastLinearToDb(kTops[which] * unwarp(u));
}

int32 PeakMeterTranslatorFast::setScale(int32 newScale)
{
	if (newScale < kFastScaleDigital || newScale > kFastScaleFaderPlus12)
		return 1;
	scale = newScale;
	gain = kGains[slot(scale)];
	changed(kChangeMessage);
	return 0;
}

int32 PeakMeterTranslatorFast::getMarkCount(int32 scale)
{
	return int32(marks(slot(scale)).size());
}

const char16_t* PeakMeterTranslatorFast::getMark(double& position, bool& highlighted, int32 scale, int32 index)
{
	const std::vector<FastMark>& list = marks(slot(scale));
	position = 0.0;
	highlighted = false;
	if (index < 0 || size_t(index) >= list.size())
		return nullptr;
	position = levelToPosition(scale, list[size_t(index)].value);
	highlighted = list[size_t(index)].highlighted;
	return list[size_t(index)].text;
}

int32 PeakMeterTranslatorFast::getZone(double& start, double& end, int32& code, int32 scale, int32 index)
{
	start = end = 0.0;
	if (index < 0 || index > 1)
		return 1;
	const int32 which = slot(scale);
	if (index == 0)
	{
		start = levelToPosition(scale, 1.0);
		end = levelToPosition(scale, kTops[which]);
		code = 0;
	}
	else
	{
		start = levelToPosition(scale, 0.0);
		end = levelToPosition(scale, 1.0);
		code = 2;
	}
	return 0;
}

namespace {

FObject* fastInstance = nullptr;

} // namespace

IPpmTranslatorFast* getPeakMeterTranslatorFast(bool create)
{
	FObject::lockSingletons();
	auto* translator = static_cast<PeakMeterTranslatorFast*>(fastInstance);
	FObject::unlockSingletons();
	if (translator || !create || FObject::isSingletonShutdown())
		return translator;
	auto* made = new PeakMeterTranslatorFast;
	FObject::lockSingletons();
	if (!fastInstance)
	{
		fastInstance = made;
		made = nullptr;
	}
	translator = static_cast<PeakMeterTranslatorFast*>(fastInstance);
	FObject::unlockSingletons();
	if (made)
		made->release();
	else
		FObject::addSingleton(&fastInstance);
	return translator;
}

} // namespace Morvellan
