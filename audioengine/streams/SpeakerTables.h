// The speaker table (one row per standard speaker id) and the table of the 97 standard arrangements,
// with the small value type that answers questions about one speaker id.
#pragma once

#include "foundation/base/objects/BaseTypes.h"
#include "foundation/base/text/String.h"

#include <vector>

namespace Morvellan {

class FArchive;

enum SpeakerPosition : uint16
{
	kSpeakerTop = 0x01,
	kSpeakerMiddle = 0x02,
	kSpeakerBottom = 0x04,
	kSpeakerUndefinedPosition = 0x08,
	kSpeakerFront = 0x10,
	kSpeakerRear = 0x20,
	kSpeakerSide = 0x40,
	kSpeakerAmbisonic = 0x80,
	kSpeakerLfe = 0x100
};

constexpr int32 kSpeakerUndefined = 2147483647;

struct ASpeakerProperty
{
	int32 id;
	const char16* name;
	const char16* shortName;
	const char16* altShortName; // null for all rows but Side Left and Side Right
	const char8* lowerName;
	uint64 speakerBit;
	uint32 channelMaskBit;
	uint16 position;

	// The rows in table order; empty until the start-up procedure "ASpeakerProperty" has run.
	static const std::vector<ASpeakerProperty>& table();
	// Fills the table once (the start-up procedure); later calls do nothing.
	static bool fillTable();
	static const ASpeakerProperty* find(int32 id);
};

struct ASpeakerArrangementType
{
	int32 type;
	const char16* name;
	const char16* speakerText;
	std::vector<int32> speakers;

	// The 97 rows in table order, laid down during static initialisation.
	static const std::vector<ASpeakerArrangementType>& table();
	static const ASpeakerArrangementType* find(int32 type);
};

class ASpeaker
{
public:
	ASpeaker(int32 id = kSpeakerUndefined) : id(id) {}

	int32 getId() const { return id; }
	void setId(int32 value) { id = value; }

	void getName(String& out) const;
	void getShortName(String& out, int32 variant = 0) const;
	const char16* getNameText() const;
	const char8* getLowerName() const;
	bool setFromLowerName(const char8* text);
	uint64 getSpeakerBit() const;
	// One int32 from the archive; the id changes only when all four bytes were read.
	bool read(FArchive& archive);

	bool isFront() const { return hasPosition(kSpeakerFront); }
	bool isRear() const { return hasPosition(kSpeakerRear); }
	bool isTop() const { return hasPosition(kSpeakerTop); }
	bool isBottom() const { return hasPosition(kSpeakerBottom); }
	bool isMiddleLayer() const { return hasPosition(kSpeakerMiddle); }
	bool isLfe() const { return hasPosition(kSpeakerLfe); }

private:
	bool hasPosition(uint16 flag) const;
	int32 id;
};

} // namespace Morvellan
