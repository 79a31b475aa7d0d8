// The C locale as an object, so that character classes, number texts and number parsing never
// follow a locale that some part of the process (a toolkit, a library) set with setlocale.
#pragma once

#include <locale.h>

namespace Morvellan {

locale_t cLocale();

// Makes the calling thread format in the C locale (a '.' decimal point) while it lives.
class CLocaleScope
{
public:
	CLocaleScope() : previous(uselocale(cLocale())) {}
	~CLocaleScope() { uselocale(previous); }
	CLocaleScope(const CLocaleScope&) = delete;
	CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
	locale_t previous;
};

} // namespace Morvellan
