// The interface of a defaults pool that a component keeps in an XML file of its own in the
// settings folder.
#pragma once

#include "foundation/base/objects/FUID.h"
#include "foundation/base/objects/FUnknown.h"

namespace Morvellan {

class IPlugDefaults : public FUnknown
{
public:
	static constexpr FUID iid{0x29B1D8E3, 0x917342F5, 0xB2D5ED9B, 0x77AB84DF};

	// fileName without extension ("xml" is added); the root element names the document.
	virtual bool load(const char16* fileName, const char8* rootName) = 0;
	virtual bool save(const char16* fileName, const char8* rootName) = 0;
};

} // namespace Morvellan
