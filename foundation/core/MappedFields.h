// Flat views of a reflected type's members: every data member, inherited and embedded ones included, with
// the pointer conversions that reach it from an object of the type.
#pragma once

#include "foundation/core/TypeRegistry.h"

#include <deque>
#include <memory>
#include <vector>

namespace Morvellan::Core {

// The conversions from an object to the sub-object that holds a member. They must be constant offsets (no
// virtual inheritance on the way): the first use caches the offset and later uses add it.
class AnyProxyChain
{
public:
	AnyProxyChain() = default;
	// Conversions newest first; reversed so that the outermost runs first.
	AnyProxyChain(std::vector<Convert> conversions, bool reverse);

	void* apply(void* object) const;
	const std::vector<Convert>& conversions() const;

private:
	struct Context
	{
		mutable bool cached = false;
		mutable int64_t offset = 0;
		std::vector<Convert> conversions;
	};
	std::shared_ptr<Context> context;
};

struct MappedField
{
	const TypeInfo* owner = nullptr;
	const TypeInfo* fieldType = nullptr;
	const FieldInfo* field = nullptr;
	uint8_t index = 0;
	AnyProxyChain chain;

	void* address(void* object) const;
	void assign(void* object, const void* value) const;
	// The field type's serialisers, made and cached on first request.
	DataIO* dataIO() const;
	TextIO* textIO() const;
};

class MappedFields
{
public:
	MappedFields() = default;
	// The entries point at copies of the descriptors kept with the view: later appends to the type's own
	// arrays may move those.
	MappedFields(const TypeInfo* owner, int32_t mode, std::vector<MappedField> entries,
	             std::shared_ptr<std::deque<FieldInfo>> descriptors);

	const TypeInfo* owner() const { return ownerType; }
	int32_t mode() const { return selection; }
	Span<const MappedField> entries() const;
	size_t size() const { return context ? context->size() : 0; }
	// Same length and bytes; an empty text finds the first entry whose name is empty.
	const MappedField* find(std::string_view name) const;
	// The field's own address operation on the object as given (no chain).
	const MappedField* findByAddress(void* object, const void* member) const;
	const MappedField* findByOffset(int64_t offset) const;

private:
	const TypeInfo* ownerType = nullptr;
	int32_t selection = 0;
	std::shared_ptr<std::vector<MappedField>> context;
	std::shared_ptr<std::deque<FieldInfo>> descriptors;
};

struct MappedFunc
{
	const TypeInfo* owner = nullptr;
	const FuncInfo* function = nullptr;
	uint8_t index = 0;
	AnyProxyChain chain;

	void* invoke(void* object, void* first, void* second) const;
	const TypeInfo* resultType() const;
};

class MappedFuncs
{
public:
	MappedFuncs() = default;
	MappedFuncs(const TypeInfo* owner, std::vector<MappedFunc> entries, std::shared_ptr<std::deque<FuncInfo>> descriptors);
	Span<const MappedFunc> entries() const;
	const MappedFunc* find(std::string_view name) const;
	const MappedFunc* findByIdentity(uint64_t identity) const;

private:
	const TypeInfo* ownerType = nullptr;
	std::shared_ptr<std::vector<MappedFunc>> context;
	std::shared_ptr<std::deque<FuncInfo>> descriptors;
};

// Builds the views; null when a type embeds itself (directly or through its members).
std::unique_ptr<MappedFields> buildMappedFields(TypeRegistry& registry, const TypeInfo* type, int32_t mode);
std::unique_ptr<MappedFuncs> buildMappedFuncs(TypeRegistry& registry, const TypeInfo* type);

} // namespace Morvellan::Core
