#include "foundation/stream/FCompressionEngine.h"

namespace Morvellan {

MetaClass FCompressionEngine::metaClassRecord("FCompressionEngine", nullptr, nullptr, &CmObject::metaClassRecord, 0);

} // namespace Morvellan
