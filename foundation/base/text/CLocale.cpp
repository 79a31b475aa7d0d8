// The process's fixed C locale object.
#include "foundation/base/text/CLocale.h"

namespace Morvellan {

locale_t cLocale()
{
	// Made once and kept for the life of the process; every reader only looks at it.
	static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
	return locale;
}

} // namespace Morvellan
