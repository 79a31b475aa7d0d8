// Type-erased values and property bags.
#include "foundation/core/AnyObject.h"

#include <functional>

namespace Morvellan::Core {

AnyObject::AnyObject(const TypeInfo* type) : valueType(type), object(type && type->create ? type->create() : nullptr) {}

AnyObject::AnyObject(const AnyObject& other) : valueType(other.valueType)
{
	if (valueType && other.object && valueType->create && valueType->copy)
	{
		object = valueType->create();
		valueType->copy(other.object, object);
	}
}

AnyObject::AnyObject(AnyObject&& other) noexcept
: valueType(std::exchange(other.valueType, nullptr)), object(std::exchange(other.object, nullptr))
{
}

AnyObject& AnyObject::operator=(const AnyObject& other)
{
	if (this == &other)
		return *this;
	if (valueType != other.valueType)
	{
		destroyValue();
		valueType = other.valueType;
	}
	if (valueType && other.object)
	{
		if (!object && valueType->create)
			object = valueType->create();
		if (object && valueType->copy)
			valueType->copy(other.object, object);
	}
	return *this;
}

AnyObject& AnyObject::operator=(AnyObject&& other) noexcept
{
	if (this != &other)
	{
		destroyValue();
		valueType = std::exchange(other.valueType, nullptr);
		object = std::exchange(other.object, nullptr);
	}
	return *this;
}

AnyObject::~AnyObject()
{
	destroyValue();
}

void AnyObject::destroyValue()
{
	if (valueType && object && valueType->destroy)
		valueType->destroy(object);
	object = nullptr;
}

bool AnyObject::takeFrom(AnyObject& other)
{
	if (!valueType)
		return true;
	if (valueType != other.valueType || !valueType->destroy || (!valueType->move && !valueType->copy))
		return false;
	if (other.object)
	{
		if (!object && valueType->create)
			object = valueType->create();
		if (object)
		{
			if (valueType->move)
				valueType->move(other.object, object);
			else
				valueType->copy(other.object, object);
		}
		valueType->destroy(other.object);
		other.object = nullptr;
	}
	return true;
}

bool AnyObject::operator==(const AnyObject& other) const
{
	if (valueType != other.valueType || !valueType || !valueType->equal)
		return false;
	if (object && other.object)
		return valueType->equal(object, other.object);
	return !object && !other.object;
}

bool AnyObject::operator<(const AnyObject& other) const
{
	if (valueType != other.valueType)
		return std::less<const TypeInfo*>()(valueType, other.valueType);
	if (!object || !other.object)
		return !object && other.object;
	return valueType && valueType->less && valueType->less(object, other.object);
}

AnyProp::AnyProp(const MappedField& entry, bool useDefaults) : AnyObject(entry.fieldType), field(entry), hasEntry(true)
{
	if (useDefaults && entry.owner && entry.owner->defaultInstance)
		readFrom(entry.owner->defaultInstance);
}

AnyProp::AnyProp(const MappedField& entry, void* objectOfOwner) : AnyObject(entry.fieldType), field(entry), hasEntry(true)
{
	readFrom(objectOfOwner);
}

AnyProp::AnyProp(std::string_view typeName, std::string_view fieldName)
{
	const MappedFields* view = TypeRegistry::instance().mappedFields(typeName, 1);
	const MappedField* entry = view ? view->find(fieldName) : nullptr;
	if (entry)
		*this = AnyProp(*entry, true);
}

bool AnyProp::readFrom(void* objectOfOwner)
{
	if (!hasEntry || !objectOfOwner || !value() || !type() || !type()->copy)
		return false;
	type()->copy(field.address(objectOfOwner), value());
	return true;
}

bool AnyProp::applyTo(void* objectOfOwner) const
{
	if (!hasEntry || !objectOfOwner || !value() || !field.field->assign)
		return false;
	field.assign(objectOfOwner, value());
	return true;
}

AnyProps::AnyProps(const TypeInfo* type, void* object) : owner(type), properties(std::make_shared<std::vector<AnyProp>>())
{
	const MappedFields* view = TypeRegistry::instance().mappedFields(type, 1);
	if (!view)
		return;
	properties->reserve(view->size());
	for (const MappedField& entry : view->entries())
		properties->emplace_back(entry, false);
	if (object)
		readFrom(object);
	else if (type->defaultInstance)
		readFrom(type->defaultInstance);
}

AnyProps::AnyProps(std::string_view typeName, void* object)
: AnyProps(TypeRegistry::instance().findType(typeName), object)
{
}

AnyProps::AnyProps(const AnyProps& other) : owner(other.owner)
{
	if (other.properties)
		properties = std::make_shared<std::vector<AnyProp>>(*other.properties);
}

AnyProps& AnyProps::operator=(const AnyProps& other)
{
	if (this != &other)
	{
		owner = other.owner;
		properties = other.properties ? std::make_shared<std::vector<AnyProp>>(*other.properties) : nullptr;
	}
	return *this;
}

const AnyProp* AnyProps::find(const char* name) const
{
	if (!properties)
		return nullptr;
	for (const AnyProp& property : *properties)
		if (property.entry() && property.entry()->field->name == name)
			return &property;
	return nullptr;
}

void AnyProps::readFrom(void* object)
{
	if (properties)
		for (AnyProp& property : *properties)
			property.readFrom(object);
}

void AnyProps::applyTo(void* object) const
{
	if (properties)
		for (const AnyProp& property : *properties)
			property.applyTo(object);
}

} // namespace Morvellan::Core
