#include "audioengine/meters/PeakMeterTranslator.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <mutex>
#include <vector>

namespace Morvellan {

namespace {

constexpr double kBottomValue = -1e10;
constexpr double kDecibelSpan = double(113.04f);
constexpr double kDecibelStep = 0.028260000228881837;
constexpr double kDecibelTop = double(12.04f);

constexpr float kBaseRelease = 1.3544617891311646f;
constexpr float kPpmRelease = 0.986822247505188f;
constexpr float kKSystemRelease = 0.9977869391441345f;
constexpr float kHoldDecayDefault = 0.5756462812423706f;
constexpr float kHoldDecayPpm = 0.4605170488357544f;
constexpr float kHoldDecayK = 0.8634694218635559f;
constexpr float kDecibelFactor = -8.68588924407959f;

double decibelTableStorage[PeakMeterTranslator::kDecibelTableSize] = {-1.0};
std::once_flag decibelTableFilled;

struct Mark
{
	const char16_t* text;
	double value;
	bool highlighted;
};

struct Zone
{
	double start;
	double end;
	int32 code;
};

// Blank ticks between labelled marks.
constexpr char16_t kTick[] = u" ";

const std::vector<Mark>& marks(int32 scale)
{
	static const std::array<std::vector<Mark>, PeakMeterTranslator::kScaleCount> lists = [] {
		std::array<std::vector<Mark>, PeakMeterTranslator::kScaleCount> all;
		auto ticks = [](std::vector<Mark>& list, int from, int to) {
			for (int value = from; value <= to; ++value)
				list.push_back({kTick, double(value), false});
		};
		auto& s0 = all[0];
		s0 = {{u"60", -60, false}, {u"50", -50, false}, {kTick, -45, false}, {u"40", -40, false}, {u"35", -35, false},
		      {u"30", -30, false}, {u"25", -25, false}, {u"20", -20, false}};
		ticks(s0, -19, -16);
		s0.push_back({u"15", -15, false});
		ticks(s0, -14, -11);
		s0.push_back({u"10", -10, false});
		ticks(s0, -9, -6);
		s0.push_back({u"5", -5, false});
		ticks(s0, -4, -1);
		s0.push_back({u"0", 0, false});

		auto& s1 = all[1];
		s1 = {{u"50", -50, false}, {u"40", -40, false}, {kTick, -35, false}, {u"30", -30, false}, {kTick, -25, false},
		      {u"20", -20, false}, {kTick, -15, false}, {u"10", -10, false}, {kTick, -9, true}};
		ticks(s1, -8, -6);
		s1.push_back({u"5", -5, false});
		ticks(s1, -4, -1);
		s1.push_back({u"0", 0, false});
		ticks(s1, 1, 4);
		s1.push_back({u"5", 5, false});

		all[2] = {{u"12", -12, false}, {kTick, -10, false}, {u"8", -8, false}, {kTick, -6, false}, {u"4", -4, false},
		          {kTick, -2, false},  {u"Test", 0, false}, {kTick, 2, false}, {u"4", 4, false},   {kTick, 6, false},
		          {u"8", 8, false},    {kTick, 9, true},    {kTick, 10, false}, {u"12", 12, false}};
		all[3] = {{u"1", 1, false}, {u"2", 2, false}, {u"3", 3, false}, {u"4", 4, false},
		          {u"5", 5, false}, {u"6", 6, false}, {u"7", 7, false}};
		all[4] = {{u"36", -36, false}, {kTick, -33, false}, {u"30", -30, false}, {kTick, -27, false}, {u"24", -24, false},
		          {kTick, -21, false}, {u"18", -18, false}, {kTick, -15, false}, {u"12", -12, false}, {kTick, -9, false},
		          {u"6", -6, false},   {kTick, -3, false},  {u"Test", 0, false}, {kTick, 3, false},   {u"6", 6, false},
		          {kTick, 9, true},    {u"12", 12, false}};
		all[5] = {{u"60", -60, false}, {u"50", -50, false}, {u"40", -40, false}, {u"30", -30, false},
		          {u"24", -24, false}, {u"20", -20, false}, {u"16", -16, false}, {u"12", -12, false},
		          {u"8", -8, false},   {u"4", -4, false},   {u"0", 0, false},    {u"4", 4, false},
		          {u"8", 8, false},    {u"12", 12, false},  {u"16", 16, false},  {u"20", 20, false}};
		all[6] = {{u"70", -70, false}, {u"60", -60, false}, {u"50", -50, false}, {u"40", -40, false},
		          {u"30", -30, false}, {u"24", -24, false}, {u"20", -20, false}, {u"16", -16, false},
		          {u"12", -12, false}, {u"8", -8, false},   {u"4", -4, false},   {u"0", 0, false},
		          {u"4", 4, false},    {u"8", 8, false},    {u"12", 12, false},  {u"14", 14, false}};
		all[7] = {{u"70", -70, false}, {u"60", -60, false}, {u"50", -50, false}, {u"40", -40, false},
		          {u"30", -30, false}, {u"24", -24, false}, {u"20", -20, false}, {u"16", -16, false},
		          {u"12", -12, false}, {u"8", -8, false},   {u"4", -4, false},   {u"0", 0, false},
		          {u"4", 4, false},    {u"8", 8, false},    {u"12", 12, false}};

		auto& s8 = all[8];
		s8 = {{u"60", -60, false}, {u"50", -50, false}, {kTick, -45, false}, {u"40", -40, false}, {kTick, -35, false},
		      {u"30", -30, false}, {u"24", -24, false}};
		ticks(s8, -23, -19);
		s8.push_back({u"18", -18, false});
		ticks(s8, -17, -13);
		s8.push_back({u"12", -12, false});
		ticks(s8, -11, -7);
		s8.push_back({u"6", -6, false});
		ticks(s8, -5, -1);
		s8.push_back({u"0", 0, true});
		s8.push_back({kTick, 1, false});
		s8.push_back({kTick, 2, false});
		s8.push_back({u"3", 3, false});

		all[9] = {{u"oo", -100, false}, {u"48", -48, false}, {u"36", -36, false}, {u"24", -24, false}, {u"18", -18, false},
		          {u"12", -12, false},  {u"6", -6, false},   {u"0", 0, false},    {u"6", 6, false}};
		all[10] = {{u"oo", -100, false}, {u"72", -72, false}, {u"48", -48, false}, {u"36", -36, false},
		           {u"24", -24, false},  {u"18", -18, false}, {u"12", -12, false}, {u"6", -6, false},
		           {u"0", 0, false},     {u"6", 6, false},    {u"12", 12, false}};
		return all;
	}();
	return lists[size_t(scale >= 1 && scale <= 10 ? scale : 0)];
}

const std::vector<Zone>& zones(int32 scale)
{
	static const std::array<std::vector<Zone>, PeakMeterTranslator::kScaleCount> lists = {{
	    {{-0.2, 0, 0}, {-110, -0.2, 2}},
	    {{0, 9, 1024}, {-100, 0, 2}},
	    {{9, 18, 0}, {-100, 9, 2}},
	    {{6, 8.5, 0}, {4, 6, 1}, {-100, 4, 2}},
	    {{6, 18, 1024}, {-100, 6, 2}},
	    {{4, 20, 0}, {0, 4, 1}, {-110, 0, 2}},
	    {{4, 14, 0}, {0, 4, 1}, {-110, 0, 2}},
	    {{4, 12, 0}, {0, 4, 1}, {-110, 0, 2}},
	    {{0, 3, 0}, {-110, 0, 2}},
	    {{0, 6, 0}, {-110, 0, 2}},
	    {{0, 12, 0}, {-110, 0, 2}},
	}};
	return lists[size_t(scale >= 1 && scale <= 10 ? scale : 0)];
}

// The alignment offset of a reference mode; it shifts the four programme-meter scales only.
double referenceOffset(int32 scale, int32 mode)
{
	if (scale < 1 || scale > 4)
		return 0.0;
	return mode == 1 ? 2.0 : mode == 2 ? 6.0 : 0.0;
}

float referenceGain(int32 scale, int32 mode)
{
	if (scale < 1 || scale > 4)
		return 1.0f;
	return mode == 1 ? 1.258925437927246f : mode == 2 ? 1.9952622652053833f : 1.0f;
}

bool isScale(int32 scale)
{
	return static_cast<uint32>(scale) <= 10;
}

double dbToLevel(double db)
{
	return std::pow(10.0, db / 20.0);
}

} // namespace

PeakMeterTranslator::PeakMeterTranslator() : userReleaseRate(kBaseRelease)
{
	volume = getVolumeTranslator(true);
	if (volume)
		volume->addRef();
	for (auto& table : tables)
		table = std::make_unique<float[]>(size_t(resolution));
	buildTables();
	selectScale();
}

PeakMeterTranslator::~PeakMeterTranslator()
{
	if (volume)
		volume->release();
}

tresult PeakMeterTranslator::queryInterface(const TUID id, void** obj)
{
	if (obj && iidEqual(id, IPpmTranslator::iid.toTUID()))
	{
		addRef();
		*obj = static_cast<IPpmTranslator*>(this);
		return resultOk;
	}
	return FObject::queryInterface(id, obj);
}

void PeakMeterTranslator::fillDecibelTable()
{
	std::call_once(decibelTableFilled, [] {
		for (int32 i = 1; i < kDecibelTableSize; ++i)
			decibelTableStorage[i] = dbToLevel(double(i) / 4000.0 * kDecibelSpan - 101.0);
		decibelTableStorage[0] = 0.0;
	});
}

const double* PeakMeterTranslator::decibelTable()
{
	return decibelTableStorage;
}

int32 PeakMeterTranslator::decibelIndex(double db)
{
	if (!(db >= -101.0))
		return 0;
	return int32(std::trunc((std::min(db, kDecibelTop) + 101.0) / kDecibelStep + 0.5));
}

double PeakMeterTranslator::positionToValue(int32 scale, double m) const
{
	if (!(m > 0.0))
		return kBottomValue;
	switch (isScale(scale) ? scale : 0)
	{
		case 1:
			if (m >= 1.0)
				return 5.0;
			if (m >= 0.56)
				return (m - 0.8533333333333333) * 34.09090909090909;
			if (m >= 0.01)
				return std::pow((m - 0.01) * 1.8181818181818181, 0.26666666666666666) * 70.0 - 80.0;
			return (100.0 * m) * (100.0 * m) * 11.0 - 91.0;
		case 2:
			if (m >= 1.0)
				return double(14.3f);
			if (m >= 0.08)
				return (m - 0.499771875295077) * 28.586955692457117;
			if (m >= 0.01)
				return std::pow((m - 0.01) * 14.285714285714285, 0.2) * 63.0 - 75.0;
			return (100.0 * m) * (100.0 * m) * 7.0 - 82.0;
		case 3:
			if (m >= 1.0)
				return 7.75;
			if (m >= 0.1)
				return (m + 0.033333333333333326) * 7.5;
			if (m >= 0.008)
				return std::cbrt((m - 0.008) * 10.869565217391305) * 16.0 - 15.0;
			return (125.0 * m) * (125.0 * m) * 1.5 - 16.5;
		case 4:
			if (m >= 1.0)
				return 12.0;
			if (m >= 0.11)
				return (m - 0.7775000000000001) * 53.93258426966292;
			if (m >= 0.01)
				return std::pow((m - 0.01) * 10.0, 0.25) * 39.0 - 75.0;
			return (100.0 * m) * (100.0 * m) * 7.0 - 82.0;
		case 5:
			if (m >= 1.0)
				return 20.0;
			if (m >= 0.2)
				return (m - 0.6799999999999999) * 62.5;
			if (m >= 0.01)
				return (m - 0.3628571428571429) * 184.21052631578948;
			return (100.0 * m) * (100.0 * m) * 15.0 - 80.0;
		case 6:
			if (m >= 1.0)
				return 14.0;
			if (m >= 0.3)
				return (m - 0.7772727272727272) * 62.85714285714286;
			if (m >= 0.01)
				return (m - 0.4933333333333333) * 155.17241379310346;
			return (100.0 * m) * (100.0 * m) * 11.0 - 86.0;
		case 7:
			if (m >= 1.0)
				return 12.0;
			if (m >= 0.32)
				return (m - 0.8057142857142856) * 61.76470588235295;
			if (m >= 0.01)
				return (m - 0.5221739130434783) * 148.38709677419354;
			return (100.0 * m) * (100.0 * m) * 12.0 - 88.0;
		case 9:
		case 10:
		{
			if (m >= 1.0)
				return scale == 9 ? 6.0 : 12.0;
			const double faderGain = volume ? volume->positionToGain(scale == 9 ? 0 : 1, m) : 0.0;
			return faderGain > 0.0 ? 20.0 * std::log10(faderGain) : kBottomValue;
		}
		default:
			break;
	}
	// Scales 0 and 8 share everything below -20 dB.
	if (scale == 8)
	{
		if (m >= 1.0)
			return 3.0;
		if (m >= 0.51)
			return (m - 0.9360869565217391) * 46.93877551020408;
	}
	else
	{
		if (m >= 1.0)
			return 0.0;
		if (m >= 0.51)
			return (m - 1.0) * 40.816326530612244;
	}
	if (m >= 0.03)
		return std::pow((m - 0.03) * 2.0833333333333335, 0.5555555555555556) * 40.0 - 60.0;
	if (m >= 0.01)
		return (m - 0.07) * 1500.0000000000002;
	return (100.0 * m) * (100.0 * m) * 10.0 - 100.0;
}

double PeakMeterTranslator::valueToPosition(int32 scale, double v) const
{
	if (std::isnan(v))
		return 0.0;
	switch (isScale(scale) ? scale : 0)
	{
		case 1:
			if (v >= 5.0)
				return 1.0;
			if (v >= -10.0)
				return v * 0.02933333333333333 + 0.8533333333333333;
			if (v >= -80.0)
				return std::pow((v + 80.0) * 0.014285714285714285, 3.75) * 0.55 + 0.01;
			if (v > -91.0)
				return std::sqrt((v + 91.0) * 0.09090909090909091) * 0.01;
			return 0.0;
		case 2:
			if (v >= double(14.3f))
				return 1.0;
			if (v >= -12.0)
				return v * 0.034980989607923084 + 0.499771875295077;
			if (v >= -75.0)
				return std::pow((v + 75.0) * 0.015873015873015872, 5.0) * 0.07 + 0.01;
			if (v > -82.0)
				return std::sqrt((v + 82.0) * 0.14285714285714285) * 0.01;
			return 0.0;
		case 3:
			if (v >= 7.75)
				return 1.0;
			if (v >= 1.0)
				return v * 0.13333333333333333 - 0.033333333333333326;
			if (v >= -15.0)
			{
				const double x = (v + 15.0) * 0.0625;
				return x * x * x * 0.092 + 0.008;
			}
			if (v > -16.5)
				return std::sqrt((v + 16.5) * 0.6666666666666666) * 0.008;
			return 0.0;
		case 4:
			if (v >= 12.0)
				return 1.0;
			if (v >= -36.0)
				return v * 0.018541666666666668 + 0.7775000000000001;
			if (v >= -75.0)
				return std::pow((v + 75.0) * 0.02564102564102564, 4.0) * 0.1 + 0.01;
			if (v > -82.0)
				return std::sqrt((v + 82.0) * 0.14285714285714285) * 0.01;
			return 0.0;
		case 5:
			if (v >= -30.0)
				return v * 0.016 + 0.6799999999999999;
			if (v >= -65.0)
				return v * 0.0054285714285714284 + 0.3628571428571429;
			if (v > -80.0)
				return std::sqrt((v + 80.0) * 0.06666666666666667) * 0.01;
			return 0.0;
		case 6:
			if (v >= -30.0)
				return v * 0.015909090909090907 + 0.7772727272727272;
			if (v >= -75.0)
				return v * 0.006444444444444444 + 0.4933333333333333;
			if (v > -86.0)
				return std::sqrt((v + 86.0) * 0.09090909090909091) * 0.01;
			return 0.0;
		case 7:
			if (v >= -30.0)
				return v * 0.01619047619047619 + 0.8057142857142856;
			if (v >= -76.0)
				return v * 0.006739130434782609 + 0.5221739130434783;
			if (v > -88.0)
				return std::sqrt((v + 88.0) * 0.08333333333333333) * 0.01;
			return 0.0;
		case 9:
		case 10:
			if (v >= (scale == 9 ? 6.0 : 12.0))
				return 1.0;
			return volume ? volume->gainToPosition(scale == 9 ? 0 : 1, true, dbToLevel(v)) : 0.0;
		default:
			break;
	}
	if (scale == 8)
	{
		if (v >= 3.0)
			return 1.0;
		if (v >= -20.0)
			return v * 0.021304347826086957 + 0.9360869565217391;
	}
	else
	{
		if (v >= 0.0)
			return 1.0;
		if (v >= -20.0)
			return v * 0.0245 + 1.0;
	}
	if (v >= -60.0)
		return std::pow((v + 60.0) * 0.025, 1.8) * 0.48 + 0.03;
	if (v >= -90.0)
		return v * 0.0006666666666666665 + 0.06999999999999999;
	if (v > -100.0)
		return std::sqrt((v + 100.0) * 0.1) * 0.01;
	return 0.0;
}

double PeakMeterTranslator::dbToScaleValue(int32 scale, int32 mode, double db)
{
	const double a = referenceOffset(scale, mode);
	switch (isScale(scale) ? scale : 0)
	{
		case 1:
			return db + a + 9.0;
		case 2:
		case 4:
			return db + a + 18.0;
		case 3:
			return (db + a) * 0.25 + 8.5;
		case 5:
			return db + 20.0;
		case 6:
			return db + 14.0;
		case 7:
			return db + 12.0;
		default:
			return db;
	}
}

double PeakMeterTranslator::scaleValueToDb(int32 scale, int32 mode, double value)
{
	const double a = referenceOffset(scale, mode);
	switch (isScale(scale) ? scale : 0)
	{
		case 1:
			return value - a - 9.0;
		case 2:
		case 4:
			return value - a - 18.0;
		case 3:
			return value * 4.0 - 34.0 - a;
		case 5:
			return value - 20.0;
		case 6:
			return value - 14.0;
		case 7:
			return value - 12.0;
		default:
			return value;
	}
}

double PeakMeterTranslator::positionToScaleValue(int32 scale, int32, double position)
{
	return positionToValue(scale, position);
}

double PeakMeterTranslator::dbToPositionExact(int32 scale, int32 mode, double db)
{
	if (std::isnan(db))
		return 0.0;
	const int32 chosen = isScale(scale) ? scale : 0;
	if (chosen >= 1 && chosen <= 7)
	{
		if (db >= 0.0)
			return 1.0;
		return valueToPosition(chosen, dbToScaleValue(chosen, chosen <= 4 ? mode : 0, db));
	}
	return valueToPosition(chosen, db);
}

double PeakMeterTranslator::levelToPositionExact(int32 scale, int32 mode, double level)
{
	if (!(level > 0.0))
		return 0.0;
	return dbToPositionExact(scale, mode, 20.0 * std::log10(level));
}

const float* PeakMeterTranslator::levelTable(int32 scale) const
{
	return isScale(scale) ? tables[size_t(scale)].get() : nullptr;
}

void PeakMeterTranslator::buildTables()
{
	fillDecibelTable();
	for (const auto& table : tables)
		if (!table)
			return;
	auto levelAt = [this](int32 scale, double m) {
		return float(dbToLevel(scaleValueToDb(scale, 0, positionToValue(scale, m))));
	};
	for (int32 i = 0; i < resolution; ++i)
	{
		const double m = i * step;
		for (int32 s = 0; s < kScaleCount; ++s)
			tables[size_t(s)][size_t(i)] = levelAt(s, m);
	}
	for (int32 s = 0; s < kScaleCount; ++s)
	{
		midLevels[size_t(s)] = levelAt(s, 0.5);
		buildBuckets(s);
	}
}

void PeakMeterTranslator::selectScale()
{
	gain = 1.0f;
	currentTable = tables[size_t(scale)].get();
	currentMidLevel = midLevels[size_t(scale)];
	applyTiming();
}

namespace {

uint32_t bucketKey(float level)
{
	return std::bit_cast<uint32_t>(level) >> 16;
}

} // namespace

void PeakMeterTranslator::buildBuckets(int32 scale)
{
	Buckets& buckets = this->buckets[size_t(scale)];
	const float* table = tables[size_t(scale)].get();
	const int32 last = resolution - 1;
	buckets.starts.clear();
	buckets.firstKey = 0;
	if (!table || last < 2 || !(table[last] > 0.0f))
		return;
	// Keys of positive floats rise with their value; each bucket remembers the first entry above its
	// smallest level.
	int32 lowest = 1;
	while (lowest < last && !(table[lowest] > 0.0f))
		++lowest;
	const uint32_t firstKey = bucketKey(table[lowest]);
	buckets.firstKey = firstKey > 0 ? firstKey - 1 : 0;
	const uint32_t lastKey = bucketKey(table[last]);
	int32 index = 1;
	for (uint32_t key = buckets.firstKey; key <= lastKey; ++key)
	{
		const float bottom = std::bit_cast<float>(key << 16);
		while (index < last && !(table[index] > bottom))
			++index;
		buckets.starts.push_back(index);
	}
}

double PeakMeterTranslator::tablePosition(int32 scale, double x, bool current) const
{
	const float* table = current ? currentTable : tables[size_t(scale)].get();
	if (!table || std::isnan(x))
		return 0.0;
	const int32 last = resolution - 1;
	if (x >= table[last])
		return 1.0;
	if (x <= table[0])
		return 0.0;
	const float midLevel = current ? currentMidLevel : midLevels[size_t(scale)];
	int32 first = 1;
	int32 end = last;
	if (x < midLevel)
		end = std::min(last, int32(resolution * 0.5 + 2));
	else
		first = int32(resolution * 0.5 - 2) + 1;
	// The table rises with the position: the scan may start at the bucket of the level (one bucket below,
	// as the level is rounded to a float), which lies at or before the first entry above it.
	const Buckets& buckets = this->buckets[size_t(current ? this->scale : scale)];
	int32 i = first;
	if (!buckets.starts.empty())
	{
		const uint32_t key = bucketKey(float(x));
		if (key > buckets.firstKey)
		{
			const size_t slot = std::min<size_t>(key - buckets.firstKey - 1, buckets.starts.size() - 1);
			i = std::max(i, buckets.starts[slot]);
		}
	}
	for (; i <= end; ++i)
		if (table[i] > x)
			return (i - 1 + (x - table[i - 1]) / (table[i] - table[i - 1])) * step;
	return 0.0;
}

double PeakMeterTranslator::levelToPosition(double level)
{
	return tablePosition(scale, level * gain, true);
}

double PeakMeterTranslator::levelToPosition(int32 scale, int32 mode, double level)
{
	if (!isScale(scale))
		return 0.0;
	return tablePosition(scale, level * referenceGain(scale, mode), false);
}

double PeakMeterTranslator::dbToPosition(double db)
{
	if (std::isnan(db))
		return 0.0;
	return levelToPosition(decibelTableStorage[decibelIndex(db)]);
}

double PeakMeterTranslator::dbToPosition(int32 scale, int32 mode, double db)
{
	if (std::isnan(db))
		return 0.0;
	return levelToPosition(scale, mode, decibelTableStorage[decibelIndex(db)]);
}

int32 PeakMeterTranslator::setResolution(int32 count)
{
	if (count < kMinResolution || count > kMaxResolution || count == resolution)
		return 1;
	resolution = count;
	lastIndex = count - 1;
	step = 1.0 / lastIndex;
	for (auto& table : tables)
		table = std::make_unique<float[]>(size_t(count));
	buildTables();
	selectScale();
	setReferenceMode(referenceMode);
	return 0;
}

int32 PeakMeterTranslator::setScale(int32 newScale)
{
	if (!isScale(newScale))
		return 1;
	scale = newScale;
	selectScale();
	setReferenceMode(referenceMode);
	return 0;
}

int32 PeakMeterTranslator::setReferenceMode(int32 mode)
{
	if (static_cast<uint32>(mode) > 2)
		return 1;
	referenceMode = mode;
	gain = referenceGain(scale, mode);
	changed(kChangeMessage);
	return 0;
}

int32 PeakMeterTranslator::getMarkCount(int32 scale)
{
	return int32(marks(scale).size());
}

const char16_t* PeakMeterTranslator::getMark(double& position, bool& highlighted, int32 scale, int32 index)
{
	const std::vector<Mark>& list = marks(scale);
	position = 0.0;
	highlighted = false;
	if (index < 0 || size_t(index) >= list.size())
		return nullptr;
	const int32 chosen = scale >= 1 && scale <= 10 ? scale : 0;
	const Mark& mark = list[size_t(index)];
	position = dbToPositionExact(chosen, 0, scaleValueToDb(chosen, 0, mark.value));
	highlighted = mark.highlighted;
	return mark.text;
}

int32 PeakMeterTranslator::getZoneCount(int32 scale)
{
	return int32(zones(scale).size());
}

int32 PeakMeterTranslator::getZone(double& start, double& end, int32& code, int32 scale, int32 index)
{
	const std::vector<Zone>& list = zones(scale);
	start = end = 0.0;
	if (index < 0 || size_t(index) >= list.size())
		return 1;
	const int32 chosen = scale >= 1 && scale <= 10 ? scale : 0;
	const Zone& zone = list[size_t(index)];
	start = dbToPositionExact(chosen, 0, scaleValueToDb(chosen, 0, zone.start));
	end = dbToPositionExact(chosen, 0, scaleValueToDb(chosen, 0, zone.end));
	code = zone.code;
	return 0;
}

void PeakMeterTranslator::applyTiming()
{
	switch (scale)
	{
		case 0:
		case 8:
		case 9:
		case 10:
			releaseRate = userReleaseRate;
			attack = -1.0f;
			holdDecay = kHoldDecayDefault;
			holdTime = userHoldTime;
			break;
		case 1:
			releaseRate = float(double(kBaseRelease) * 1.2);
			attack = std::nextafter(40.0f, 100.0f);
			holdDecay = kHoldDecayDefault;
			holdTime = 2.0f;
			break;
		case 2:
			releaseRate = float(double(kPpmRelease) * 1.075);
			attack = std::nextafter(20.0f, 100.0f);
			holdDecay = kHoldDecayPpm;
			holdTime = 2.0f;
			break;
		case 3:
			releaseRate = float(double(kPpmRelease) * 1.06);
			attack = std::nextafter(20.0f, 100.0f);
			holdDecay = kHoldDecayPpm;
			holdTime = 2.0f;
			break;
		case 4:
			releaseRate = kBaseRelease * 0.875f;
			attack = std::nextafter(40.0f, 100.0f);
			holdDecay = kHoldDecayDefault;
			holdTime = 2.0f;
			break;
		case 5:
		case 6:
		case 7:
			releaseRate = kKSystemRelease;
			attack = -1.0f;
			holdDecay = kHoldDecayK;
			holdTime = 10.0f;
			break;
		default:
			break;
	}
}

float PeakMeterTranslator::rise(float elapsed, float level, float shown)
{
	if (attack <= 0.0f)
		return level;
	const float stepSize = float(double(attack) * (level - shown) * 0.8);
	const float risen = stepSize * elapsed + shown;
	return level > risen ? risen : level;
}

float PeakMeterTranslator::rise(int32 scale, float elapsed, float level, float shown)
{
	float timeConstant = 0.0f;
	if (scale == 2 || scale == 3)
		timeConstant = 0.05f;
	else if (scale == 1 || scale == 4)
		timeConstant = 0.025f;
	else
		return level;
	const float risen = float((level - shown) * 0.8 / timeConstant) * elapsed + shown;
	return std::min(risen, level);
}

namespace {

float fallBy(float rate, float elapsed, float shown)
{
	const float fallen = (1.0f - elapsed * rate) * shown;
	if (fallen < 0.0f)
		return 0.0f;
	if (fallen > shown)
		return shown * 0.75f;
	return fallen;
}

} // namespace

float PeakMeterTranslator::fall(float elapsed, float shown)
{
	return fallBy(releaseRate, elapsed, shown);
}

float PeakMeterTranslator::fall(int32 scale, float elapsed, float shown)
{
	float rate = 0.0f;
	switch (isScale(scale) ? scale : -1)
	{
		case 0:
		case 8:
		case 9:
		case 10:
			rate = userReleaseRate;
			break;
		case 1:
		case 4:
			rate = kBaseRelease;
			break;
		case 2:
		case 3:
			rate = kPpmRelease;
			break;
		case 5:
		case 6:
		case 7:
			rate = kKSystemRelease;
			break;
		default:
			break;
	}
	return fallBy(rate, elapsed, shown);
}

float PeakMeterTranslator::decayHold(float elapsed, float held)
{
	return (1.0f - elapsed * holdDecay) * held;
}

float PeakMeterTranslator::decayHold(int32 scale, float elapsed, float held)
{
	float decay = 0.0f;
	if (scale == 2 || scale == 3)
		decay = kHoldDecayPpm;
	else if (scale >= 5 && scale <= 7)
		decay = kHoldDecayK;
	else if (isScale(scale))
		decay = kHoldDecayDefault;
	return (1.0f - elapsed * decay) * held;
}

float PeakMeterTranslator::getHoldTime(int32 scale)
{
	if (scale >= 1 && scale <= 4)
		return 2.0f;
	if (scale >= 5 && scale <= 7)
		return 10.0f;
	return isScale(scale) ? userHoldTime : 0.0f;
}

void PeakMeterTranslator::setFallback(float decibels, float seconds)
{
	// A fall needs a duration; without one the default rate serves.
	if (decibels < 0.0f && seconds > 0.0f)
		userReleaseRate = decibels / (seconds * kDecibelFactor);
	else
		userReleaseRate = kBaseRelease;
	applyTiming();
	changed(kChangeMessage);
}

void PeakMeterTranslator::setHoldTime(float seconds)
{
	userHoldTime = seconds >= 0.0f ? seconds : 2.0f;
	applyTiming();
	changed(kChangeMessage);
}

namespace {

FObject* peakInstance = nullptr;

} // namespace

IPpmTranslator* getPeakMeterTranslator(bool create)
{
	FObject::lockSingletons();
	auto* translator = static_cast<PeakMeterTranslator*>(peakInstance);
	FObject::unlockSingletons();
	if (translator || !create || FObject::isSingletonShutdown())
		return translator;
	// Made outside the lock: construction takes the volume translator, which locks too.
	auto* made = new PeakMeterTranslator;
	FObject::lockSingletons();
	if (!peakInstance)
	{
		peakInstance = made;
		made = nullptr;
	}
	translator = static_cast<PeakMeterTranslator*>(peakInstance);
	FObject::unlockSingletons();
	if (made)
		made->release();
	else
		FObject::addSingleton(&peakInstance);
	return translator;
}

} // namespace Morvellan
