// The language of the user interface, worked out once from the bundle's and the user's localisations.
#pragma once

#include "foundation/base/objects/BaseTypes.h"

namespace Morvellan {

class SystemLanguage
{
public:
	// Index into the language table; 3 is Japanese. The first call also sets the process-wide
	// default 8-bit encoding (TextEncoding::setDefaultEncoding): Shift-JIS X0213 for Japanese,
	// Mac Roman otherwise.
	static int32 getLanguage();

	static constexpr int32 kJapanese = 3;
};

} // namespace Morvellan
