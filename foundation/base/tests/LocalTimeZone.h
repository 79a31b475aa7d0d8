// Test helper: runs a test in a given time zone and with the en_US locale, restoring both after.
#pragma once

#include <unicode/locid.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace Morvellan::Testing {

class LocalTimeZone
{
public:
	explicit LocalTimeZone(const char* zone) : previousLocale(icu::Locale::getDefault())
	{
		if (const char* old = std::getenv("TZ"))
			previousZone = old;
		setenv("TZ", zone, 1);
		tzset();
		UErrorCode status = U_ZERO_ERROR;
		icu::Locale::setDefault(icu::Locale("en", "US"), status);
	}
	~LocalTimeZone()
	{
		if (previousZone)
			setenv("TZ", previousZone->c_str(), 1);
		else
			unsetenv("TZ");
		tzset();
		UErrorCode status = U_ZERO_ERROR;
		icu::Locale::setDefault(previousLocale, status);
	}
	LocalTimeZone(const LocalTimeZone&) = delete;
	LocalTimeZone& operator=(const LocalTimeZone&) = delete;

private:
	std::optional<std::string> previousZone;
	icu::Locale previousLocale;
};

} // namespace Morvellan::Testing
