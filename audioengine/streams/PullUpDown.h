// The pull-up and pull-down settings of projects that follow picture: labels and exact rate factors.
#pragma once

#include "foundation/base/text/String.h"

namespace Morvellan::PullUpDown {

// Nine labels in index order, then null.
const char16* const* getLabels();
int32 getCount();
double getFactor(uint32 index);
int32 findFactor(double factor);
String& getLabel(uint32 index, String& out);
void getLabelForFactor(String& out, double factor);

} // namespace Morvellan::PullUpDown
