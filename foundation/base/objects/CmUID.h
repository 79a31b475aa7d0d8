// The persistent 16-byte identifier, and the identifier's text forms: 32 hexadecimal digits and the
// compact 26-character form.
#pragma once

#include "foundation/base/objects/CmObject.h"
#include "foundation/base/objects/FUID.h"

namespace Morvellan {

class String;

class CmUID : public CmObject, public FUID
{
public:
	CmUID() = default;
	CmUID(uint32 l1, uint32 l2, uint32 l3, uint32 l4) : FUID(l1, l2, l3, l4) {}
	explicit CmUID(const FUID& id) : FUID(id) {}
	CmUID(const CmUID& other) : CmObject(other), FUID(other) {}
	CmUID& operator=(const CmUID&) = delete;
	~CmUID() override = default;

	MORV_TYPE_TEST(CmUID, CmObject)
	MORV_DECLARE_CLASS_RECORD

	// Equal bytes of another identifier; order and hash stay those of the object.
	bool isEqual(CmObject* other) const override;
	// The 32 upper-case digits as an 8-bit string of the archive form.
	bool writeBinary(FArchive& archive) override;
	// The lenient digit parse of a stored string; nothing changes when the string cannot be read.
	bool readBinary(FArchive& archive) override;
	// "GUID": the 32 digits as UTF-16 text.
	bool storeAttributes(FAttributes& attributes) override;
	bool restoreAttributes(FAttributes& attributes) override;
	CmUID* clone() const override { return new CmUID(*this); }

	using FUID::operator=;
};

// 32 upper-case hexadecimal digits and a terminator; the buffer holds at least 33 bytes.
void toHexText(const FUID& id, char8* buffer);
// Lenient: at most 32 characters, two to a byte from byte 0 on, anything that is not a hexadecimal
// digit counting as 0; bytes after the last pair keep their value. False only for a null text.
bool fromHexText(FUID& id, const char8* text);
void toHexString(const FUID& id, String& out);

// The 26-character form: the id's 128 bits in groups of five as '0'-'9', 'A'-'V'; the buffer holds
// at least 27 bytes.
void toShortText(const FUID& id, char8* buffer);
void toShortString(const FUID& id, String& out);
// The reverse of the 26-character form; a shorter text leaves the missing groups 0. False only for
// a null text.
bool fromShortText(FUID& id, const char8* text);

} // namespace Morvellan
