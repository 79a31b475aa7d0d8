// Loudness readings on the two display scales of a loudness meter (+9 and +18), labelled relative to the
// target (LU) or in absolute loudness (LUFS) with the target at -23 LUFS.
#pragma once

#include "foundation/base/objects/FObject.h"
#include "foundation/base/objects/FUID.h"

namespace Morvellan {

enum LoudnessScale : int32
{
	kLoudnessScaleLU9 = 2000,
	kLoudnessScaleLU18 = 2001,
	kLoudnessScaleLUFS9 = 2002,
	kLoudnessScaleLUFS18 = 2003
};

class ILoudnessTranslator : public FUnknown
{
public:
	static constexpr FUID iid{0x7cfa0c93, 0x7bb04135, 0x953f0257, 0xdb03f83b};

	virtual double loudnessToPosition(double loudness) = 0;
	virtual double scaleValueToPosition(int32 scale, double value) = 0;
	virtual int32 setScale(int32 scale) = 0;
	virtual int32 getScale() = 0;
	virtual int32 getMarkCount(int32 scale) = 0;
	virtual const char16_t* getMark(double& position, bool& highlighted, int32 scale, int32 index) = 0;
	virtual int32 getZoneCount(int32 scale) = 0;
	virtual int32 getZone(double& start, double& end, int32& code, int32 scale, int32 index) = 0;
};

// Main thread only.
class LoudnessMeterTranslator final : public FObject, public ILoudnessTranslator
{
public:
	static constexpr int32 kChangeMessage = 1;

	MORV_TYPE_TEST(LoudnessMeterTranslator, FObject)

	tresult queryInterface(const TUID id, void** obj) override;
	uint32 addRef() override { return FObject::addRef(); }
	uint32 release() override { return FObject::release(); }

	// Positions are clamped to 0..1; NaN reads at the bottom.
	double loudnessToPosition(double loudness) override;
	double scaleValueToPosition(int32 scale, double value) override;
	virtual double positionToLoudness(double position);
	virtual double positionToScaleValue(int32 scale, double position);
	int32 setScale(int32 scale) override;
	int32 getScale() override { return scale; }
	int32 getMarkCount(int32 scale) override;
	// The text stays valid for the life of the process.
	const char16_t* getMark(double& position, bool& highlighted, int32 scale, int32 index) override;
	int32 getZoneCount(int32 scale) override;
	int32 getZone(double& start, double& end, int32& code, int32 scale, int32 index) override;

private:
	int32 scale = kLoudnessScaleLU9;
	float range = 29.0f;
	float minimum = -19.0f;
	float offset = 23.0f;
};

ILoudnessTranslator* getLoudnessMeterTranslator(bool create = true);

} // namespace Morvellan
