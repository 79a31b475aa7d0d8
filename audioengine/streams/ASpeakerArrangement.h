// A channel layout as a persistent, reference-counted object: stored as a count and speaker ids, or
// as the integer list "Type".
#pragma once

#include "audioengine/streams/ASpeakerArrangementValue.h"
#include "foundation/base/objects/CmObject.h"

namespace Morvellan {

class ASpeakerArrangement : public CmObject
{
public:
	ASpeakerArrangement();
	explicit ASpeakerArrangement(const ASpeakerArrangementValue& value);

	MORV_TYPE_TEST(ASpeakerArrangement, CmObject)
	MORV_DECLARE_CLASS_RECORD

	bool readBinary(FArchive& archive) override;
	bool writeBinary(FArchive& archive) override;
	bool storeAttributes(FAttributes& attributes) override;
	bool restoreAttributes(FAttributes& attributes) override;
	CmObject* clone() const override;

	ASpeakerArrangementValue value;
};

} // namespace Morvellan
