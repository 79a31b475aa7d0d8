// One attribute of a start tag as the XML parser hands it over and the object writer takes it.
#pragma once

#include "foundation/base/objects/CmObject.h"
#include "foundation/base/text/String.h"

#include <vector>

namespace Morvellan {

class FXmlAttribute : public CmObject
{
public:
	FXmlAttribute() = default;
	FXmlAttribute(const char8* name, const char8* value) : name(name), value(value) {}

	MORV_TYPE_TEST(FXmlAttribute, CmObject)
	MORV_DECLARE_CLASS_RECORD

	String name;  // 8-bit
	String value; // 8-bit, or UTF-16 when the parser was asked for wide entity values
};

// Attributes in document order; the parser owns them and reuses them after the callback.
using FXmlAttributeList = std::vector<FXmlAttribute*>;

} // namespace Morvellan
