// The reflected type registry.
#include "foundation/core/TypeRegistry.h"

#include "foundation/core/MappedFields.h"

#include <cstring>
#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

namespace Morvellan::Core {

void registerBuiltInTypes(TypeRegistry& registry);

struct TypeInfo::Details
{
	std::vector<BaseEntry> bases;
	std::vector<BaseEntry> interfaces;
	std::vector<FieldInfo> fields;
	std::vector<FuncInfo> functions;
	std::unique_ptr<MappedFields> views[4];
	int32_t filledViews = 0;
	std::unique_ptr<MappedFuncs> funcs;
	std::string_view name;
	std::string_view shortName;
	std::string_view scopeName;
	std::string_view displayName;
	std::string qualifiedName;
	std::string ownedDisplayName;
	mutable int32_t keyFieldIndex = 257;
	// Set while the mode's view is being built: a type that embeds itself is refused.
	bool building[4] = {};
};

struct TypeRegistry::State
{
	// Deques keep the owned names and records where they are while more are added.
	std::deque<std::string> ownedNames;
	std::deque<TypeInfo> records;
	std::unordered_map<std::string_view, TypeInfo*, Fnv1a> byName;
	std::unordered_map<std::string_view, TypeInfo*, Fnv1a> byQualifiedName;

	State()
	{
		byName.max_load_factor(1.0f);
		byQualifiedName.max_load_factor(1.0f);
	}
};

namespace {

template <class T>
void refresh(Span<T>& view, std::vector<T>& array)
{
	view.data = array.data();
	view.count = array.size();
}

template <class T>
void appendEntry(std::vector<T>& array, const T& entry)
{
	if (array.size() == array.capacity())
		array.reserve(std::max<size_t>(4, array.capacity() * 2));
	array.push_back(entry);
}

} // namespace

bool TypeName::set(const char* name)
{
	if (!name || std::strlen(name) >= kCapacity)
		return false;
	std::strcpy(text, name);
	return true;
}

TypeRegistry& TypeRegistry::instance()
{
	static TypeRegistry* const registry = [] {
		static TypeRegistry made;
		registerBuiltInTypes(made);
		return &made;
	}();
	return *registry;
}

TypeRegistry::TypeRegistry() : state(std::make_unique<State>()) {}

TypeRegistry::~TypeRegistry()
{
	for (TypeInfo& record : state->records)
	{
		delete record.extra;
		delete record.container;
		if (record.ownsDefaultInstance && record.destroy)
			record.destroy(record.defaultInstance);
		delete record.details;
	}
}

TypeInfo* TypeRegistry::getType(std::string_view name, bool create)
{
	if (auto found = state->byName.find(name); found != state->byName.end())
		return found->second;
	if (!create)
		return nullptr;
	const std::string& owned = state->ownedNames.emplace_back(name);
	TypeInfo& record = state->records.emplace_back();
	record.name = owned.c_str();
	state->byName.emplace(std::string_view(owned), &record);
	return &record;
}

TypeInfo* TypeRegistry::findType(std::string_view name) const
{
	auto found = state->byName.find(name);
	return found == state->byName.end() ? nullptr : found->second;
}

TypeInfo* TypeRegistry::findByQualifiedName(std::string_view name) const
{
	auto found = state->byQualifiedName.find(name);
	return found == state->byQualifiedName.end() ? nullptr : found->second;
}

bool TypeRegistry::isRegistered(std::string_view name) const
{
	const TypeInfo* record = findType(name);
	return record && record->details;
}

TypeInfo* TypeRegistry::registerType(const TypeDescription& description)
{
	// Name holders take at most 127 bytes and a terminator: a longer name could not be named again.
	if (!description.name || std::strlen(description.name) >= TypeName::kCapacity)
		return nullptr;
	TypeInfo* record = getType(description.name, true);
	if (record->details)
		return record;
	auto* details = new TypeInfo::Details;
	record->details = details;
	record->primaryBaseName =
	    description.primaryBaseName ? getType(description.primaryBaseName, true)->name : nullptr;
	record->relatedTypeName =
	    description.relatedTypeName ? getType(description.relatedTypeName, true)->name : nullptr;
	record->size = description.size;
	record->toPrimaryBase = description.toPrimaryBase;

	const std::string_view name(record->name);
	const size_t colon = name.rfind(':');
	details->name = name;
	details->shortName = colon == std::string_view::npos ? name : name.substr(colon + 1);
	std::string_view scope = name.substr(0, name.size() - details->shortName.size());
	while (!scope.empty() && scope.back() == ':')
		scope.remove_suffix(1);
	details->scopeName = scope;
	if (description.displayName && *description.displayName)
	{
		details->ownedDisplayName = description.displayName;
		details->displayName = details->ownedDisplayName;
	}
	else
		details->displayName = details->shortName;
	details->qualifiedName =
	    scope.empty() ? std::string(details->displayName) : std::string(scope) + "::" + std::string(details->displayName);

	for (const BaseEntry& base : description.bases)
		appendEntry(details->bases, base);
	for (const BaseEntry& base : description.interfaces)
		appendEntry(details->interfaces, base);
	refresh(record->bases, details->bases);
	refresh(record->interfaces, details->interfaces);
	refresh(record->fields, details->fields);
	refresh(record->functions, details->functions);

	record->create = description.create;
	record->destroy = description.destroy;
	record->copy = description.copy;
	record->move = description.move;
	record->equal = description.equal;
	record->less = description.less;

	if (record->create && record->destroy && !record->defaultInstance)
	{
		record->defaultInstance = record->create();
		record->ownsDefaultInstance = true;
		for (const auto* list : {&details->bases, &details->interfaces})
			for (const BaseEntry& base : *list)
			{
				TypeInfo* baseRecord = getType(base.name, true);
				if (!baseRecord->defaultInstance && base.convert)
					baseRecord->defaultInstance = base.convert(record->defaultInstance);
			}
	}
	if (description.container)
		record->container = new ContainerInfo(*description.container);
	if (description.extra.operation)
		record->extra = new ExtraRecord(description.extra);
	state->byQualifiedName[details->qualifiedName] = record;
	return record;
}

uint64_t TypeRegistry::sizeOf(std::string_view name) const
{
	const TypeInfo* record = findType(name);
	return record ? record->size : 0;
}

Span<FieldInfo> TypeRegistry::fieldsOf(std::string_view name) const
{
	const TypeInfo* record = findType(name);
	return record ? record->fields : Span<FieldInfo>{};
}

Span<FuncInfo> TypeRegistry::functionsOf(std::string_view name) const
{
	const TypeInfo* record = findType(name);
	return record ? record->functions : Span<FuncInfo>{};
}

const MappedFields* TypeRegistry::mappedFields(std::string_view name, int32_t mode)
{
	return mappedFields(findType(name), mode);
}

const MappedFields* TypeRegistry::mappedFields(const TypeInfo* type, int32_t mode)
{
	if (!type || !type->details || mode < 0 || mode > 3)
		return nullptr;
	TypeInfo::Details& details = *type->details;
	if (details.views[mode])
		return details.views[mode].get();
	if (details.building[mode])
		return nullptr;
	details.building[mode] = true;
	std::unique_ptr<MappedFields> built = buildMappedFields(*this, type, mode);
	details.building[mode] = false;
	if (!built)
		return nullptr;
	details.views[mode] = std::move(built);
	++details.filledViews;
	return details.views[mode].get();
}

const MappedFuncs* TypeRegistry::mappedFuncs(std::string_view name)
{
	return mappedFuncs(findType(name));
}

const MappedFuncs* TypeRegistry::mappedFuncs(const TypeInfo* type)
{
	if (!type || !type->details)
		return nullptr;
	if (!type->details->funcs)
		type->details->funcs = buildMappedFuncs(*this, type);
	return type->details->funcs.get();
}

void TypeRegistry::setDataIO(std::string_view name, DataIO* io)
{
	if (TypeInfo* record = findType(name))
		record->dataIO = io;
}

void TypeRegistry::setTextIO(std::string_view name, TextIO* io)
{
	if (TypeInfo* record = findType(name))
		record->textIO = io;
}

AnyData TypeRegistry::newValue(std::string_view name)
{
	TypeInfo* record = findType(name);
	if (!record || !record->create)
		return {};
	return AnyData(record->name, record->create(), record->destroy);
}

AnyData TypeRegistry::adoptValue(std::string_view name, void* object)
{
	TypeInfo* record = findType(name);
	if (!record)
		return {};
	return AnyData(record->name, object, record->destroy);
}

AnyData TypeRegistry::referValue(const char* name, void* object)
{
	return AnyData(name, object, nullptr);
}

size_t TypeInfo::addField(const FieldInfo& field)
{
	if (!details)
		return 0;
	appendEntry(details->fields, field);
	refresh(fields, details->fields);
	return fields.count;
}

size_t TypeInfo::addFunction(const FuncInfo& function)
{
	if (!details)
		return 0;
	appendEntry(details->functions, function);
	refresh(functions, details->functions);
	return functions.count;
}

bool TypeInfo::hasName(const char* text) const
{
	return text && name && std::strcmp(text, name) == 0;
}

bool TypeInfo::hasInterface(const char* text) const
{
	for (const BaseEntry& entry : interfaces)
		if (text && std::strcmp(entry.name, text) == 0)
			return true;
	return false;
}

bool TypeInfo::isA(const char* text) const
{
	if (hasName(text) || hasInterface(text))
		return true;
	for (const BaseEntry& entry : bases)
		if (text && std::strcmp(entry.name, text) == 0)
			return true;
	return false;
}

void* TypeInfo::cast(const char* text, void* object) const
{
	if (hasName(text))
		return object;
	for (const auto& list : {bases, interfaces})
		for (const BaseEntry& entry : list)
			if (text && std::strcmp(entry.name, text) == 0)
				return entry.convert ? entry.convert(object) : nullptr;
	return nullptr;
}

void* TypeInfo::castToInterface(const char* text, void* object) const
{
	for (const BaseEntry& entry : interfaces)
		if (text && std::strcmp(entry.name, text) == 0)
			return entry.convert ? entry.convert(object) : nullptr;
	return nullptr;
}

const MappedField* TypeInfo::keyField() const
{
	const MappedFields* view = TypeRegistry::instance().mappedFields(this, 1);
	if (!view || !details)
		return nullptr;
	if (details->keyFieldIndex == 257)
	{
		details->keyFieldIndex = 256;
		for (const MappedField& entry : view->entries())
			if (entry.field->flags & kFieldKey)
			{
				details->keyFieldIndex = entry.index;
				break;
			}
	}
	return details->keyFieldIndex == 256 ? nullptr : view->entries().data + details->keyFieldIndex;
}

std::string_view TypeInfo::shortName() const
{
	return details ? details->shortName : std::string_view();
}

std::string_view TypeInfo::scopeName() const
{
	return details ? details->scopeName : std::string_view();
}

std::string_view TypeInfo::displayName() const
{
	return details ? details->displayName : std::string_view();
}

std::string_view TypeInfo::qualifiedName() const
{
	return details ? std::string_view(details->qualifiedName) : std::string_view();
}

} // namespace Morvellan::Core
