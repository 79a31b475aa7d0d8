// The peak meter translator: levels and decibels to positions on eleven meter scales and back, their marks
// and coloured zones, and the meters' timing (attack, fall-back, peak hold). A position runs from 0 (bottom)
// to 1 (top); levels are linear amplitudes (1.0 = full scale). Results are 0 for success, 1 for a refusal.
#pragma once

#include "audioengine/meters/VolumeTranslator.h"

#include <array>
#include <memory>
#include <vector>

namespace Morvellan {

enum PpmScale : int32
{
	kPpmScaleDigital = 0,
	kPpmScaleDIN = 1,
	kPpmScaleEBU = 2,
	kPpmScaleBBC = 3,
	kPpmScaleNordic = 4,
	kPpmScaleK20 = 5,
	kPpmScaleK14 = 6,
	kPpmScaleK12 = 7,
	kPpmScaleDigitalPlus3 = 8,
	kPpmScaleFaderPlus6 = 9,
	kPpmScaleFaderPlus12 = 10
};

class IPpmTranslator : public FUnknown
{
public:
	static constexpr FUID iid{0xf1ef594e, 0xa8ac415d, 0x9fbea250, 0x75232c61};

	virtual int32 getResolution() = 0;
	virtual int32 setResolution(int32 count) = 0;
	virtual double dbToPosition(double db) = 0;
	virtual double dbToPosition(int32 scale, int32 mode, double db) = 0;
	virtual double levelToPosition(double level) = 0;
	virtual double levelToPosition(int32 scale, int32 mode, double level) = 0;
	virtual double dbToPositionExact(double db) = 0;
	virtual double dbToPositionExact(int32 scale, int32 mode, double db) = 0;
	virtual double levelToPositionExact(double level) = 0;
	virtual double levelToPositionExact(int32 scale, int32 mode, double level) = 0;
	virtual double dbToScaleValue(double db) = 0;
	virtual double dbToScaleValue(int32 scale, int32 mode, double db) = 0;
	virtual double positionToScaleValue(double position) = 0;
	virtual double positionToScaleValue(int32 scale, int32 mode, double position) = 0;
	virtual double scaleValueToDb(int32 scale, int32 mode, double value) = 0;
	virtual int32 setScale(int32 scale) = 0;
	virtual int32 getScale() = 0;
	virtual int32 setReferenceMode(int32 mode) = 0;
	virtual int32 getReferenceMode() = 0;
	virtual int32 getMarkCount(int32 scale) = 0;
	// The mark's text (valid for the life of the process), or null past the last mark.
	virtual const char16_t* getMark(double& position, bool& highlighted, int32 scale, int32 index) = 0;
	virtual int32 getZoneCount(int32 scale) = 0;
	virtual int32 getZone(double& start, double& end, int32& code, int32 scale, int32 index) = 0;
	virtual float rise(float elapsed, float level, float shown) = 0;
	virtual float rise(int32 scale, float elapsed, float level, float shown) = 0;
	virtual float fall(float elapsed, float shown) = 0;
	virtual float fall(int32 scale, float elapsed, float shown) = 0;
	virtual float decayHold(float elapsed, float held) = 0;
	virtual float decayHold(int32 scale, float elapsed, float held) = 0;
	virtual float getHoldTime() = 0;
	virtual float getHoldTime(int32 scale) = 0;
};

// Main thread only.
class PeakMeterTranslator final : public FObject, public IPpmTranslator
{
public:
	static constexpr int32 kScaleCount = 11;
	static constexpr int32 kMinResolution = 500;
	// Larger tables buy nothing a meter can show.
	static constexpr int32 kMaxResolution = 65536;
	static constexpr int32 kChangeMessage = 1;

	PeakMeterTranslator();
	~PeakMeterTranslator() override;
	MORV_TYPE_TEST(PeakMeterTranslator, FObject)

	tresult queryInterface(const TUID id, void** obj) override;
	uint32 addRef() override { return FObject::addRef(); }
	uint32 release() override { return FObject::release(); }

	int32 getResolution() override { return resolution; }
	int32 setResolution(int32 count) override;
	double dbToPosition(double db) override;
	double dbToPosition(int32 scale, int32 mode, double db) override;
	double levelToPosition(double level) override;
	double levelToPosition(int32 scale, int32 mode, double level) override;
	double dbToPositionExact(double db) override { return dbToPositionExact(scale, referenceMode, db); }
	double dbToPositionExact(int32 scale, int32 mode, double db) override;
	double levelToPositionExact(double level) override { return levelToPositionExact(scale, referenceMode, level); }
	double levelToPositionExact(int32 scale, int32 mode, double level) override;
	double dbToScaleValue(double db) override { return dbToScaleValue(scale, referenceMode, db); }
	double dbToScaleValue(int32 scale, int32 mode, double db) override;
	double positionToScaleValue(double position) override { return positionToValue(scale, position); }
	double positionToScaleValue(int32 scale, int32 mode, double position) override;
	double scaleValueToDb(int32 scale, int32 mode, double value) override;
	int32 setScale(int32 scale) override;
	int32 getScale() override { return scale; }
	int32 setReferenceMode(int32 mode) override;
	int32 getReferenceMode() override { return referenceMode; }
	int32 getMarkCount(int32 scale) override;
	const char16_t* getMark(double& position, bool& highlighted, int32 scale, int32 index) override;
	int32 getZoneCount(int32 scale) override;
	int32 getZone(double& start, double& end, int32& code, int32 scale, int32 index) override;
	float rise(float elapsed, float level, float shown) override;
	float rise(int32 scale, float elapsed, float level, float shown) override;
	float fall(float elapsed, float shown) override;
	float fall(int32 scale, float elapsed, float shown) override;
	float decayHold(float elapsed, float held) override;
	float decayHold(int32 scale, float elapsed, float held) override;
	float getHoldTime() override { return holdTime; }
	float getHoldTime(int32 scale) override;

	// The user's fall-back: a fall of the decibels (below 0) in the seconds; other values restore the default.
	void setFallback(float decibels, float seconds);
	// Below 0 (or NaN) restores 2 s.
	void setHoldTime(float seconds);

	// The shared decibel table: 4001 levels from -101 dB to +12.04 dB, entry 0 silence.
	static const double* decibelTable();
	static constexpr int32 kDecibelTableSize = 4001;
	// Fills the table once; the fast translator shares it.
	static void fillDecibelTable();
	// The index of a decibel value in the table; NaN gives index 0.
	static int32 decibelIndex(double db);

	// The scale curves, exposed for the table-only translator.
	double positionToValue(int32 scale, double position) const;
	double valueToPosition(int32 scale, double value) const;
	const float* levelTable(int32 scale) const;

private:
	void buildTables();
	void selectScale();
	void applyTiming();
	void buildBuckets(int32 scale);
	double tablePosition(int32 scale, double level, bool current) const;

	// Where the scan of a table may start for a level, by the level's float key (sign, exponent and the
	// top seven mantissa bits).
	struct Buckets
	{
		uint32_t firstKey = 0;
		std::vector<int32> starts;
	};

	int32 scale = 0;
	int32 referenceMode = 0;
	int32 resolution = kMinResolution;
	double lastIndex = kMinResolution - 1;
	double step = 1.0 / (kMinResolution - 1);
	float gain = 1.0f;
	IVolumeTranslator* volume = nullptr;

	float releaseRate = 0.0f;
	float attack = -1.0f;
	float holdDecay = 0.0f;
	float holdTime = 2.0f;
	float userReleaseRate;
	float userHoldTime = 2.0f;

	std::array<std::unique_ptr<float[]>, kScaleCount> tables;
	const float* currentTable = nullptr;
	std::array<float, kScaleCount> midLevels{};
	float currentMidLevel = 0.0f;
	std::array<Buckets, kScaleCount> buckets;
};

// The process-wide translator, made on first use (under the singleton lock) and released at exit.
IPpmTranslator* getPeakMeterTranslator(bool create = true);

} // namespace Morvellan
