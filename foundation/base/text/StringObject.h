// A reference-counted string that other components reach through IString and IStringResult.
#pragma once

#include "foundation/base/objects/FObject.h"
#include "foundation/base/text/IString.h"
#include "foundation/base/text/String.h"

namespace Morvellan {

class StringObject : public FObject, public String, public IStringResult, public IString
{
public:
	using String::String;
	StringObject() = default;

	MORV_TYPE_TEST(StringObject, FObject)

	tresult queryInterface(const TUID id, void** obj) override;
	uint32 addRef() override { return FObject::addRef(); }
	uint32 release() override { return FObject::release(); }

	// IStringResult
	void setText(const char8* text) override;
	// IString
	void setText8(const char8* text) override;
	void setText16(const char16* text) override;
	const char8* getText8() override;
	const char16* getText16() override;
	void take(void* buffer, bool isWide) override;
	bool isWideString() const override;

	using String::take;
};

} // namespace Morvellan
