// Type-erased values: one owned value of any registered type, a value bound to one member, and a bag
// with one property per member of a type.
#pragma once

#include "foundation/core/MappedFields.h"

#include <vector>

namespace Morvellan::Core {

class AnyObject
{
public:
	AnyObject() = default;
	explicit AnyObject(const TypeInfo* type);
	AnyObject(const AnyObject& other);
	AnyObject(AnyObject&& other) noexcept;
	AnyObject& operator=(const AnyObject& other);
	AnyObject& operator=(AnyObject&& other) noexcept;
	~AnyObject();

	const TypeInfo* type() const { return valueType; }
	void* value() const { return object; }
	// Moves (or copies) the other's value into this one and destroys the other's.
	bool takeFrom(AnyObject& other);

	bool operator==(const AnyObject& other) const;
	bool operator<(const AnyObject& other) const;

private:
	void destroyValue();

	const TypeInfo* valueType = nullptr;
	void* object = nullptr;
};

class AnyProp : public AnyObject
{
public:
	AnyProp() = default;
	// With useDefaults, the owner's default instance's member is copied in.
	AnyProp(const MappedField& entry, bool useDefaults);
	AnyProp(const MappedField& entry, void* objectOfOwner);
	// The mode-1 entry of the field name; without one the property has no entry.
	AnyProp(std::string_view typeName, std::string_view fieldName);

	const MappedField* entry() const { return hasEntry ? &field : nullptr; }
	bool readFrom(void* objectOfOwner);
	bool applyTo(void* objectOfOwner) const;

private:
	MappedField field;
	bool hasEntry = false;
};

class AnyProps
{
public:
	AnyProps() = default;
	explicit AnyProps(const TypeInfo* type, void* object = nullptr);
	explicit AnyProps(std::string_view typeName, void* object = nullptr);
	AnyProps(const AnyProps& other);
	AnyProps& operator=(const AnyProps& other);
	AnyProps(AnyProps&&) noexcept = default;
	AnyProps& operator=(AnyProps&&) noexcept = default;

	const TypeInfo* type() const { return owner; }
	size_t size() const { return properties ? properties->size() : 0; }
	bool empty() const { return size() == 0; }
	AnyProp& at(size_t index) { return (*properties)[index]; }
	const AnyProp& at(size_t index) const { return (*properties)[index]; }
	// The property whose field name is this very text pointer (names are not compared by content).
	const AnyProp* find(const char* name) const;
	void readFrom(void* object);
	void applyTo(void* object) const;

private:
	const TypeInfo* owner = nullptr;
	std::shared_ptr<std::vector<AnyProp>> properties;
};

} // namespace Morvellan::Core
