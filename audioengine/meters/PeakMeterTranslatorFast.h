// The table-only peak meter: a level is spread over five decades by a piecewise-linear warp and the warped
// value indexes a 5000-entry position table, for four digital and fader-following scales.
#pragma once

#include "audioengine/meters/PeakMeterTranslator.h"

namespace Morvellan {

enum FastScale : int32
{
	kFastScaleDigital = 1000,
	kFastScaleDigitalPlus3 = 1001,
	kFastScaleFaderPlus6 = 1002,
	kFastScaleFaderPlus12 = 1003
};

class IPpmTranslatorFast : public FUnknown
{
public:
	static constexpr FUID iid{0x50295406, 0xb39641ef, 0xbe60917a, 0x73df3a6e};

	virtual double dbToPosition(double db) = 0;
	virtual double dbToPosition(int32 scale, double db) = 0;
	virtual double levelToPosition(double level) = 0;
	virtual double levelToPosition(int32 scale, double level) = 0;
	virtual double positionToDb(double position) = 0;
	virtual double positionToDb(int32 scale, double position) = 0;
	virtual int32 setScale(int32 scale) = 0;
	virtual int32 getScale() = 0;
	virtual int32 getMarkCount(int32 scale) = 0;
	virtual const char16_t* getMark(double& position, bool& highlighted, int32 scale, int32 index) = 0;
	virtual int32 getZoneCount(int32 scale) = 0;
	virtual int32 getZone(double& start, double& end, int32& code, int32 scale, int32 index) = 0;
};

// The decibels of the shared decibel table's entry nearest to the level, on its 0.02826 dB grid.
double fastLinearToDb(double level);

// Main thread only.
class PeakMeterTranslatorFast final : public FObject, public IPpmTranslatorFast
{
public:
	static constexpr int32 kTableSize = 5000;
	static constexpr int32 kChangeMessage = 1;

	PeakMeterTranslatorFast();
	MORV_TYPE_TEST(PeakMeterTranslatorFast, FObject)

	tresult queryInterface(const TUID id, void** obj) override;
	uint32 addRef() override { return FObject::addRef(); }
	uint32 release() override { return FObject::release(); }

	double dbToPosition(double db) override;
	double dbToPosition(int32 scale, double db) override;
	double levelToPosition(double level) override;
	double levelToPosition(int32 scale, double level) override;
	double positionToDb(double position) override { return positionToDb(scale, position); }
	double positionToDb(int32 scale, double position) override;
	int32 setScale(int32 scale) override;
	int32 getScale() override { return scale; }
	int32 getMarkCount(int32 scale) override;
	const char16_t* getMark(double& position, bool& highlighted, int32 scale, int32 index) override;
	int32 getZoneCount(int32) override { return 2; }
	int32 getZone(double& start, double& end, int32& code, int32 scale, int32 index) override;

	static double warp(double level);
	static double unwarp(double warped);

private:
	static int32 slot(int32 scale);
	double lookup(int32 slot, float gain, double level) const;

	int32 scale = kFastScaleDigitalPlus3;
	float gain;
	std::array<std::unique_ptr<float[]>, 4> tables;
};

IPpmTranslatorFast* getPeakMeterTranslatorFast(bool create = true);

} // namespace Morvellan
