// Attribute-set access for the path library through the set's interface and the class factory.
#include "foundation/path/PathAttributes.h"

#include "foundation/archive/FAttributes.h"
#include "foundation/base/objects/AttributeForms.h"
#include "foundation/base/objects/ClassFactory.h"
#include "foundation/base/objects/FVariant.h"
#include "foundation/base/text/String.h"

namespace Morvellan {

namespace PathAttributes {

namespace {

// Only the virtual face may be called: non-virtual members of the set live in a library that
// executables without attribute sets do not link.
IAttributes& faceOf(FAttributes& attributes)
{
	return attributes;
}

// The attribute set behind an object value, or null.
FAttributes* attributesOf(FUnknown* unknown)
{
	FObject* object = FObject::objectFromUnknown(unknown);
	if (!object || !object->isTypeOf("FAttributes", true))
		return nullptr;
	return static_cast<FAttributes*>(static_cast<CmObject*>(object));
}

} // namespace

void setText(FAttributes& attributes, const char8* name, const String& text)
{
	String wide(text);
	wide.convertToWide();
	FVariant value(wide.isEmpty() ? u"" : wide.wideText());
	faceOf(attributes).set(name, value);
}

void setInt(FAttributes& attributes, const char8* name, int64 value)
{
	AttributeForms::setInt(attributes, name, value);
}

bool getText(FAttributes& attributes, const char8* name, String& text)
{
	return AttributeForms::getText(attributes, name, text);
}

bool getInt(FAttributes& attributes, const char8* name, int64& value)
{
	FVariant stored;
	if (faceOf(attributes).get(name, stored) != resultOk || !(stored.getType() & FVariant::kInteger))
		return false;
	value = stored.getInt();
	return true;
}

bool storeNested(FAttributes& attributes, const char8* name, CmObject& object)
{
	ClassFactory* factory = ClassFactory::instance(false);
	FUnknown* made = factory ? factory->createInstanceOf("FAttributes", "FAttributes") : nullptr;
	if (!made)
		return false;
	// The variant holds the new set's only reference: the set adopts it, or it goes with the variant.
	FVariant value(made);
	value.setOwner(true);
	FAttributes* nested = attributesOf(made);
	if (!nested || !object.storeAttributes(*nested))
		return false;
	return faceOf(attributes).set(name, value) == resultOk;
}

bool restoreNested(FAttributes& attributes, const char8* name, CmObject& object)
{
	FVariant value;
	if (faceOf(attributes).get(name, value) != resultOk)
		return false;
	FAttributes* nested = attributesOf(value.getObject());
	return nested && object.restoreAttributes(*nested);
}

} // namespace PathAttributes

} // namespace Morvellan
