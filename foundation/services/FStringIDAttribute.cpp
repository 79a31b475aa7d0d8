// The string-keyed attribute entry: key comparison and its binary form.
#include "foundation/services/FStringIDAttribute.h"

#include "foundation/base/text/StringArchiveForm.h"
#include "foundation/base/text/String.h"
#include "foundation/base/io/FArchive.h"

#include <cstring>
#include <typeinfo>

namespace Morvellan {

MORV_DEFINE_CLASS_RECORD(FStringIDAttribute, FAttributeValue, 0)

namespace {

const char8* keyText(const char8* key)
{
	return key ? key : "";
}

} // namespace

FStringIDAttribute::FStringIDAttribute(const char8* key, int32 creationFlags, bool staticKey)
: FAttributeValue(entryBitsOf(creationFlags))
{
	if (key && !staticKey)
	{
		this->key = key;
		keyPointer = this->key.c_str();
	}
	else
		keyPointer = key;
}

FStringIDAttribute::FStringIDAttribute(const FStringIDAttribute& other) : FAttributeValue(other)
{
	if (other.keyPointer)
	{
		key = other.keyPointer;
		keyPointer = key.c_str();
	}
}

namespace {

// Entries are looked up by name among all the others of their set, so the type test comes first
// cheaply: an object of exactly this class needs no walk through the class names.
bool isEntry(CmObject* other)
{
	return typeid(*other) == typeid(FStringIDAttribute) || other->isTypeOf("FStringIDAttribute", true);
}

} // namespace

bool FStringIDAttribute::isEqual(CmObject* other) const
{
	if (!other || !isEntry(other))
		return false;
	return std::strcmp(keyText(keyPointer), keyText(static_cast<FStringIDAttribute*>(other)->keyPointer)) == 0;
}

int32 FStringIDAttribute::compare(CmObject* other) const
{
	if (!other || !isEntry(other))
		return CmObject::compare(other);
	return std::strcmp(keyText(keyPointer), keyText(static_cast<FStringIDAttribute*>(other)->keyPointer));
}

bool FStringIDAttribute::writeBinary(FArchive& archive)
{
	if (!writeStringData8(archive.getStreamer(), keyPointer, -1))
		return false;
	return FAttributeValue::writeBinary(archive);
}

bool FStringIDAttribute::readBinary(FArchive& archive)
{
	String stored;
	if (!readStringFromArchive(stored, archive))
		return false;
	// The key is only taken over with a value that was read whole.
	std::string newKey = stored.narrowText();
	if (!FAttributeValue::readBinary(archive))
		return false;
	key = std::move(newKey);
	keyPointer = key.c_str();
	return true;
}

} // namespace Morvellan
