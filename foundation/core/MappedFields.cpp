// Building the flat member views of reflected types.
#include "foundation/core/MappedFields.h"

#include <algorithm>
#include <cstring>
#include <set>

namespace Morvellan::Core {

AnyProxyChain::AnyProxyChain(std::vector<Convert> conversions, bool reverse) : context(std::make_shared<Context>())
{
	if (reverse)
		std::reverse(conversions.begin(), conversions.end());
	context->conversions = std::move(conversions);
}

const std::vector<Convert>& AnyProxyChain::conversions() const
{
	static const std::vector<Convert> none;
	return context ? context->conversions : none;
}

void* AnyProxyChain::apply(void* object) const
{
	if (!context || context->conversions.empty())
		return object;
	if (context->cached)
		return static_cast<char*>(object) + context->offset;
	void* result = object;
	for (Convert convert : context->conversions)
		result = convert(result);
	context->offset = static_cast<char*>(result) - static_cast<char*>(object);
	context->cached = true;
	return result;
}

void* MappedField::address(void* object) const
{
	return field->address(chain.apply(object));
}

void MappedField::assign(void* object, const void* value) const
{
	field->assign(chain.apply(object), value);
}

MappedFields::MappedFields(const TypeInfo* owner, int32_t mode, std::vector<MappedField> entries,
                           std::shared_ptr<std::deque<FieldInfo>> descriptors)
: ownerType(owner), selection(mode), context(std::make_shared<std::vector<MappedField>>(std::move(entries))),
  descriptors(std::move(descriptors))
{
}

Span<const MappedField> MappedFields::entries() const
{
	if (!context || context->empty())
		return {};
	return {context->data(), context->size()};
}

const MappedField* MappedFields::find(std::string_view name) const
{
	for (const MappedField& entry : entries())
		if (std::string_view(entry.field->name ? entry.field->name : "") == name)
			return &entry;
	return nullptr;
}

const MappedField* MappedFields::findByAddress(void* object, const void* member) const
{
	for (const MappedField& entry : entries())
		if (entry.field->address(object) == member)
			return &entry;
	return nullptr;
}

const MappedField* MappedFields::findByOffset(int64_t offset) const
{
	for (const MappedField& entry : entries())
		if (entry.field->offset == offset)
			return &entry;
	return nullptr;
}

void* MappedFunc::invoke(void* object, void* first, void* second) const
{
	return function->invoker ? function->invoker(chain.apply(object), first, second) : nullptr;
}

const TypeInfo* MappedFunc::resultType() const
{
	return function->typeName ? TypeRegistry::instance().findType(function->typeName) : nullptr;
}

MappedFuncs::MappedFuncs(const TypeInfo* owner, std::vector<MappedFunc> entries,
                         std::shared_ptr<std::deque<FuncInfo>> descriptors)
: ownerType(owner), context(std::make_shared<std::vector<MappedFunc>>(std::move(entries))),
  descriptors(std::move(descriptors))
{
}

Span<const MappedFunc> MappedFuncs::entries() const
{
	if (!context || context->empty())
		return {};
	return {context->data(), context->size()};
}

const MappedFunc* MappedFuncs::find(std::string_view name) const
{
	for (const MappedFunc& entry : entries())
		if (entry.function->name && std::string_view(entry.function->name) == name)
			return &entry;
	return nullptr;
}

const MappedFunc* MappedFuncs::findByIdentity(uint64_t identity) const
{
	for (const MappedFunc& entry : entries())
		if (entry.function->identity == identity)
			return &entry;
	return nullptr;
}

namespace {

struct FieldCollector
{
	TypeRegistry& registry;
	const TypeInfo* owner;
	int32_t mode;
	std::vector<MappedField> entries;
	std::shared_ptr<std::deque<FieldInfo>> copies;
	// The embedded types on the current path: a type that embeds itself would never end.
	std::set<const TypeInfo*> path;
	bool cyclic = false;

	void collect(const char* typeName, const std::vector<Convert>& chain)
	{
		const TypeInfo* type = registry.findType(typeName);
		if (!type || cyclic)
			return;
		if (!path.insert(type).second)
		{
			cyclic = true;
			return;
		}
		if (chain.empty())
			for (size_t i = type->bases.count; i-- > 0;)
				collect(type->bases.data[i].name, {type->bases.data[i].convert});
		for (const FieldInfo& field : type->fields)
		{
			if (mode == 2 && (field.flags & kFieldNotInMode2))
				continue;
			if (field.flags & kFieldEmbedded)
			{
				std::vector<Convert> extended = chain;
				extended.push_back(field.address);
				collect(field.typeName, extended);
				continue;
			}
			const bool onlyMode3 = field.flags & kFieldOnlyInMode3;
			if ((mode == 3) != onlyMode3)
				continue;
			MappedField entry;
			entry.owner = owner;
			entry.fieldType = registry.findType(field.typeName);
			entry.field = &copies->emplace_back(field);
			entry.index = static_cast<uint8_t>(entries.size());
			// The chain is held newest first and reversed, so the outermost conversion runs first.
			std::vector<Convert> newestFirst(chain.rbegin(), chain.rend());
			entry.chain = AnyProxyChain(newestFirst, true);
			entries.push_back(std::move(entry));
		}
		path.erase(type);
	}
};

} // namespace

std::unique_ptr<MappedFields> buildMappedFields(TypeRegistry& registry, const TypeInfo* type, int32_t mode)
{
	FieldCollector collector{registry, type, mode, {}, std::make_shared<std::deque<FieldInfo>>(), {}, false};
	collector.collect(type->name, {});
	if (collector.cyclic)
		return nullptr;
	return std::make_unique<MappedFields>(type, mode, std::move(collector.entries), collector.copies);
}

std::unique_ptr<MappedFuncs> buildMappedFuncs(TypeRegistry& registry, const TypeInfo* type)
{
	std::vector<MappedFunc> entries;
	auto copies = std::make_shared<std::deque<FuncInfo>>();
	auto collect = [&](const TypeInfo* from, const std::vector<Convert>& chain) {
		if (!from)
			return;
		for (const FuncInfo& function : from->functions)
		{
			MappedFunc entry;
			entry.owner = type;
			entry.function = &copies->emplace_back(function);
			entry.index = static_cast<uint8_t>(entries.size());
			entry.chain = AnyProxyChain(chain, false);
			entries.push_back(std::move(entry));
		}
	};
	for (size_t i = type->interfaces.count; i-- > 0;)
		collect(registry.findType(type->interfaces.data[i].name), {type->interfaces.data[i].convert});
	for (size_t i = type->bases.count; i-- > 0;)
		collect(registry.findType(type->bases.data[i].name), {type->bases.data[i].convert});
	collect(type, {});
	return std::make_unique<MappedFuncs>(type, std::move(entries), copies);
}

} // namespace Morvellan::Core
