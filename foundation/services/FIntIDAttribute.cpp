// The integer-keyed attribute entry: key comparison and its binary form.
#include "foundation/services/FIntIDAttribute.h"

#include "foundation/base/io/FStreamer.h"
#include "foundation/base/io/FArchive.h"

namespace Morvellan {

MORV_DEFINE_CLASS_RECORD(FIntIDAttribute, FAttributeValue, 0)

bool FIntIDAttribute::isEqual(CmObject* other) const
{
	return other && other->isTypeOf("FIntIDAttribute", true) && static_cast<FIntIDAttribute*>(other)->key == key;
}

int32 FIntIDAttribute::compare(CmObject* other) const
{
	if (!other || !other->isTypeOf("FIntIDAttribute", true))
		return CmObject::compare(other);
	uint32 otherKey = static_cast<FIntIDAttribute*>(other)->key;
	if (key == otherKey)
		return 0;
	return key > otherKey ? 1 : -1;
}

bool FIntIDAttribute::writeBinary(FArchive& archive)
{
	if (!archive.getStreamer().writeUInt32(key))
		return false;
	return FAttributeValue::writeBinary(archive);
}

bool FIntIDAttribute::readBinary(FArchive& archive)
{
	uint32 storedKey = 0;
	if (!archive.getStreamer().readUInt32(storedKey))
		return false;
	if (!FAttributeValue::readBinary(archive))
		return false;
	key = storedKey;
	return true;
}

} // namespace Morvellan
