#include "audioengine/streams/PullUpDown.h"

#include "foundation/components/TranslatedText.h"

#include <cmath>

namespace Morvellan::PullUpDown {

namespace {

TranslatedText offText(u"Off", "audioengine\\streams\\PullUpDown");

const double kFactors[] = {1.0427083333333333, 1.0416666666666667, 1.0406260406260408, 1.001, 1.0,
                           0.999000999000999,  0.9609599999999998, 0.96,               0.959040959040959};

} // namespace

const char16* const* getLabels()
{
	// Built on first use, so that "Off" takes the language in force then.
	static const char16* const* labels = [] {
		static const char16* array[10] = {u"+4.1667% +0.1%", u"+4.1667%", u"+4.1667% -0.1%", u"+0.1%", nullptr,
		                                  u"-0.1%",          u"-4% +0.1%", u"-4%",            u"-4% -0.1%", nullptr};
		array[4] = offText.get();
		return array;
	}();
	return labels;
}

int32 getCount() { return 9; }

double getFactor(uint32 index) { return index < 9 ? kFactors[index] : 0.0; }

int32 findFactor(double factor)
{
	for (int32 i = 0; i < 9; ++i)
		if (std::fabs(kFactors[i] - factor) < 1e-6)
			return i;
	return -1;
}

String& getLabel(uint32 index, String& out)
{
	out.assignWide(getLabels()[index < 9 ? index : 0]);
	return out;
}

void getLabelForFactor(String& out, double factor)
{
	const int32 index = findFactor(factor);
	getLabel(index < 0 ? 255u : static_cast<uint32>(index), out);
}

} // namespace Morvellan::PullUpDown
