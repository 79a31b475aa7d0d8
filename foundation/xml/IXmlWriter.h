// The component interface of XML writers for modules that only see interfaces.
#pragma once

#include "foundation/base/objects/FUnknown.h"

namespace Morvellan {

class IBStream;

class IXmlWriter : public FUnknown
{
public:
	static constexpr FUID iid{0xB17ED555, 0xCA824F33, 0xAF3AE93C, 0x6B7260B7};

	virtual tresult setStream(IBStream* stream) = 0;
	// names and values: count 8-bit texts each, in attribute order.
	virtual tresult startElement(const char8* name, int32 count, const char8** names, const char8** values,
								 bool isEmpty) = 0;
	virtual tresult endElement(const char8* name) = 0;
	virtual tresult writeText(const char8* text, int32 flag) = 0;
};

} // namespace Morvellan
