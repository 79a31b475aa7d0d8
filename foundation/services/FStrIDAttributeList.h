// The sorted attribute lists of the program: keyed by 8-bit text or by a 32-bit number, both kept in
// key order and searched by bisection.
#pragma once

#include "foundation/base/containers/CmOrderedArray.h"
#include "foundation/services/FAttributeList.h"
#include "foundation/services/FIntIDAttribute.h"
#include "foundation/services/FStringIDAttribute.h"

namespace Morvellan {

using FStrIDAttributeList = FAttributeList<FStringIDAttribute, const char8*, CmOrderedArray>;
using FIntIDAttributeList = FAttributeList<FIntIDAttribute, uint32, CmOrderedArray>;

} // namespace Morvellan
