// The persistent string: a String that is also a CmObject, so texts can live in containers, be
// compared and hashed by their text, stored in archives and handed out as IString/IStringResult.
#pragma once

#include "foundation/base/objects/CmObject.h"
#include "foundation/base/text/IString.h"
#include "foundation/base/text/String.h"

namespace Morvellan {

class CmContainer;
class FVariant;

class CmString : public CmObject, public FString, public IStringResult, public IString
{
public:
	// Empty UTF-16, as a default String.
	CmString() = default;
	CmString(const char8* text, int32 count, bool isTerminated = true) : FString(text, count, isTerminated) {}
	CmString(const char16* text, int32 count, bool isTerminated = true) : FString(text, count, isTerminated) {}
	// The first n characters of other (all when n is negative), in other's width.
	explicit CmString(const ConstString& other, int32 n = -1) : FString(other, n) {}
	explicit CmString(const FVariant& value) : FString(value) {}
	CmString(const CmString& other) : CmObject(other), FString(other), IStringResult(), IString() {}
	CmString& operator=(const CmString&) = delete;

	tresult queryInterface(const TUID id, void** obj) override;
	uint32 addRef() override { return FObject::addRef(); }
	uint32 release() override { return FObject::release(); }

	MORV_TYPE_TEST(CmString, CmObject)
	MORV_DECLARE_CLASS_RECORD

	// By text (case-sensitive) against another CmString; by identity and address otherwise.
	bool isEqual(CmObject* other) const override;
	int32 compare(CmObject* other) const override;
	uint32 hash(uint32 tableSize) const override;
	bool readBinary(FArchive& archive) override;
	bool writeBinary(FArchive& archive) override;
	// The text under "s" in the string's own width.
	bool storeAttributes(FAttributes& attributes) override;
	bool restoreAttributes(FAttributes& attributes) override;
	CmString* clone() const override;

	// IStringResult
	void setText(const char8* text) override;
	// IString
	void setText8(const char8* text) override;
	void setText16(const char16* text) override;
	const char8* getText8() override;
	const char16* getText16() override;
	void take(void* buffer, bool isWide) override;
	bool isWideString() const override;

	// Cuts text at every separator into new CmStrings added to container, which becomes owning.
	// Empty pieces are dropped, except an empty last piece when skipEmptyLast is false; with trim,
	// white space is cut from both ends of every piece. Answers the container's total.
	static int32 splitToList(const char16* text, CmContainer& container, char16 separator, bool trim,
	                         bool skipEmptyLast);
	static int32 splitToList(const char8* text, CmContainer& container, char8 separator, bool trim,
	                         bool skipEmptyLast);

	using ConstString::compare;
	using String::isEqual;
	using String::take;
};

} // namespace Morvellan
