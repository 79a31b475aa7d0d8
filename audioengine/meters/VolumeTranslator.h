// The volume translator: fader position (0 to 1), the gain the fader sets (1.0 = 0 dB) and the decibel text
// of its value box, for the two fader laws (law 1 reaches +12 dB at the top, every other law +6 dB).
#pragma once

#include "foundation/base/objects/FObject.h"
#include "foundation/base/objects/FUID.h"

#include <cstddef>

namespace Morvellan {

class IVolumeTranslator : public FUnknown
{
public:
	static constexpr FUID iid{0x237cd8a3, 0xd42243e4, 0x84187a03, 0x4660ff4e};

	virtual double gainToPosition(int32 law, bool clamp, double gain) = 0;
	virtual double positionToGain(int32 law, double position) = 0;
	// A step number of the 15-bit fader range, not a position.
	virtual double getUnityStep(int32 law) = 0;
	// Writes the terminated decibel text into the buffer of the given size (in UTF-16 units); 7 suffice.
	virtual void positionToText(char16_t* buffer, size_t bufferSize, int32 mode, int32 law, double position) = 0;
	// An unparsable or non-finite text gives position 0.
	virtual double textToPosition(const char16_t* text, int32 law) = 0;
};

// Pure functions of their arguments: any thread may call them.
class VolumeHelper final : public FObject, public IVolumeTranslator
{
public:
	MORV_TYPE_TEST(VolumeHelper, FObject)

	tresult queryInterface(const TUID id, void** obj) override;
	uint32 addRef() override { return FObject::addRef(); }
	uint32 release() override { return FObject::release(); }

	double gainToPosition(int32 law, bool clamp, double gain) override { return gainToFaderPosition(law, clamp, gain); }
	double positionToGain(int32 law, double position) override { return faderPositionToGain(law, position); }
	double getUnityStep(int32 law) override { return law == 1 ? 24517.0 : 25856.0; }
	void positionToText(char16_t* buffer, size_t bufferSize, int32 mode, int32 law, double position) override
	{
		faderPositionToText(buffer, bufferSize, mode, law, position);
	}
	double textToPosition(const char16_t* text, int32 law) override;

	static double faderPositionToGain(int32 law, double position);
	// Gains of 0 or below, and NaN, are at the bottom.
	static double gainToFaderPosition(int32 law, bool clamp, double gain);
	static void faderPositionToText(char16_t* buffer, size_t bufferSize, int32 mode, int32 law, double position);
	static void gainToText(char16_t* buffer, size_t bufferSize, int32 mode, double gain);
	// Whether two positions show the same text.
	static bool isSameFaderText(int32 law, int32 mode, double first, double second);
};

// The process-wide translator, made on first use when create is set (not while the singletons are being
// released). The caller adds its own reference when it keeps the pointer.
IVolumeTranslator* getVolumeTranslator(bool create = true);

} // namespace Morvellan
