// Named values of the base classes' attribute forms, read and written through the set's interface.
#include "foundation/base/objects/AttributeForms.h"

#include "foundation/archive/FAttributes.h"
#include "foundation/base/objects/ClassFactory.h"
#include "foundation/base/text/CmString.h"
#include "foundation/base/objects/FVariant.h"
#include "foundation/base/text/String.h"

#include <cmath>

namespace Morvellan::AttributeForms {

namespace {

// Virtual calls only: base must not depend on the archive library's symbols.
IAttributes& faceOf(FAttributes& attributes)
{
	return static_cast<IAttributes&>(attributes);
}

CmObject* persistentObjectOf(FUnknown* unknown)
{
	FObject* object = unknown ? FObject::objectFromUnknown(unknown) : nullptr;
	return object && object->isTypeOf("CmObject", true) ? static_cast<CmObject*>(object) : nullptr;
}

// Takes over the reference an owning variant holds on its object, or adds one.
CmObject* takeObject(FVariant& value)
{
	CmObject* object = persistentObjectOf(value.getObject());
	if (!object)
		return nullptr;
	if (value.isOwner())
		value.setOwner(false);
	else
		object->addRef();
	return object;
}

} // namespace

bool setInt(FAttributes& attributes, const char8* name, int64 value)
{
	return faceOf(attributes).set(name, FVariant(value)) == resultOk;
}

bool getInt(FAttributes& attributes, const char8* name, int64& value)
{
	FVariant stored;
	if (faceOf(attributes).get(name, stored) != resultOk)
		return false;
	const uint16 type = stored.getType() & ~FVariant::kOwner;
	int64 number = 0;
	switch (type)
	{
	case FVariant::kInteger:
		number = stored.getInt();
		break;
	case FVariant::kFloat:
	{
		const double real = stored.getFloat();
		if (!std::isfinite(real))
			return false;
		number = static_cast<int64>(std::trunc(real));
		break;
	}
	case FVariant::kString16:
		if (!stored.getString16() || !String::scanInt64Text16(stored.getString16(), number, true))
			return false;
		break;
	case FVariant::kString8:
		if (!stored.getString8() || !String::scanInt64Text(stored.getString8(), number, true))
			return false;
		break;
	default:
		return false;
	}
	value = number;
	return true;
}

bool setText(FAttributes& attributes, const char8* name, const String& text)
{
	FVariant value;
	if (text.isWide())
		value.setString16(text.wideText());
	else
		value.setString8(text.narrowText());
	return faceOf(attributes).set(name, value) == resultOk;
}

bool getText(FAttributes& attributes, const char8* name, String& text)
{
	FVariant stored;
	if (faceOf(attributes).get(name, stored) != resultOk)
		return false;
	if (stored.getType() & FVariant::kString16)
		text.assignWide(stored.getString16());
	else if (stored.getType() & FVariant::kString8)
		text.assign8(stored.getString8());
	else
		return false;
	return true;
}

bool setObject(FAttributes& attributes, const char8* name, CmObject* object)
{
	if (!object)
		return true;
	return faceOf(attributes).set(name, FVariant(static_cast<FUnknown*>(static_cast<FObject*>(object)))) == resultOk;
}

bool setHeldObject(FAttributes& attributes, const char8* name, CmObject* object)
{
	if (!object)
		return true;
	// An owning variant: the set takes a reference of its own, the variant gives its own back.
	object->addRef();
	FVariant value(static_cast<FUnknown*>(static_cast<FObject*>(object)));
	value.setOwner(true);
	return faceOf(attributes).set(name, value) == resultOk;
}

CmObject* newAttributes()
{
	ClassFactory* factory = ClassFactory::instance(false);
	FUnknown* made = factory ? factory->createInstanceOf("FAttributes", "FAttributes") : nullptr;
	CmObject* set = persistentObjectOf(made);
	if (!set && made)
		made->release();
	return set;
}

CmObject* getAttributes(FAttributes& attributes, const char8* name)
{
	CmObject* object = getObject(attributes, name);
	if (object && !object->isTypeOf("FAttributes", true))
	{
		object->release();
		return nullptr;
	}
	return object;
}

IAttributes* faceOfSet(CmObject* set)
{
	void* face = nullptr;
	if (!set || set->queryInterface(IAttributes::iid, &face) != resultOk)
		return nullptr;
	return static_cast<IAttributes*>(face);
}

CmObject* getObject(FAttributes& attributes, const char8* name)
{
	FVariant stored;
	if (faceOf(attributes).get(name, stored) != resultOk)
		return nullptr;
	return takeObject(stored);
}

bool addObject(FAttributes& attributes, const char8* name, CmObject* object)
{
	if (!object)
		return false;
	return faceOf(attributes).queue(name, FVariant(static_cast<FUnknown*>(static_cast<FObject*>(object)))) == resultOk;
}

CmObject* getNextObject(FAttributes& attributes, const char8* name)
{
	FVariant item;
	if (faceOf(attributes).unqueue(name, item) != resultOk)
		return nullptr;
	// The interface hands persistent strings of an object list out as their texts; they come back
	// as strings of the same width.
	if (item.getType() & FVariant::kString16)
		return new CmString(item.getString16(), -1);
	if (item.getType() & FVariant::kString8)
		return new CmString(item.getString8(), -1);
	return takeObject(item);
}

bool setBinary(FAttributes& attributes, const char8* name, const void* data, int32 size)
{
	return faceOf(attributes).setBinaryData(name, const_cast<void*>(data), size, true) == resultOk;
}

int32 getBinarySize(FAttributes& attributes, const char8* name)
{
	return faceOf(attributes).getBinaryDataSize(name);
}

bool getBinary(FAttributes& attributes, const char8* name, void* data, int32 size)
{
	return faceOf(attributes).getBinaryData(name, data, size) == resultOk;
}

bool setFloat(FAttributes& attributes, const char8* name, double value)
{
	return faceOf(attributes).set(name, FVariant(value)) == resultOk;
}

bool getFloat(FAttributes& attributes, const char8* name, double& value)
{
	FVariant stored;
	if (faceOf(attributes).get(name, stored) != resultOk)
		return false;
	const uint16 type = stored.getType() & ~FVariant::kOwner;
	if (type == FVariant::kFloat)
		value = stored.getFloat();
	else if (type == FVariant::kInteger)
		value = static_cast<double>(stored.getInt());
	else
		return false;
	return true;
}

} // namespace Morvellan::AttributeForms
