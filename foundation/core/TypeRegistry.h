// The reflected type registry: one record per type name with its size, life-cycle operations, bases and
// interfaces, member and function descriptors, default instance and serialiser slots. Generic code creates,
// copies, compares, reads and writes any registered type through these records alone.
#pragma once

#include "foundation/core/AnyData.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

namespace Morvellan::Core {

class BinaryCoder;
struct StringView;
template <class Source, class Sink>
class IIO;
using DataIO = IIO<BinaryCoder, BinaryCoder>;
using TextIO = IIO<StringView, std::string>;

class MappedFields;
class MappedFuncs;
struct TypeInfo;

template <class T>
struct Span
{
	T* data = nullptr;
	size_t count = 0;
	T* begin() const { return data; }
	T* end() const { return data + count; }
};

using Convert = void* (*)(void* object);

struct BaseEntry
{
	const char* name = nullptr;
	Convert convert = nullptr;
};

enum FieldFlags : uint8_t
{
	kFieldEmbedded = 0x01,
	kFieldCarried = 0x02,
	kFieldNotInMode2 = 0x04,
	kFieldOnlyInMode3 = 0x08,
	kFieldKey = 0x10
};

struct FieldInfo
{
	const char* name = nullptr;
	const char* typeName = nullptr;
	uint8_t flags = 0;
	Convert address = nullptr;
	void (*assign)(void* owner, const void* value) = nullptr;
	void (*moveAssign)(void* owner, void* value) = nullptr;
	uint8_t ordinal = 0;
	int64_t offset = 0;
};

struct FuncInfo
{
	const char* name = nullptr;
	const char* typeName = nullptr;
	uint64_t unused[4] = {};
	uint64_t identity = 0;
	void* (*invoker)(void* owner, void* first, void* second) = nullptr;
};

struct ContainerInfo
{
	char elementTypeName[128] = {};
	char holderTypeName[128] = {};
	int64_t words[2] = {0, -1};
	void* operations[9] = {};
};

struct ExtraRecord
{
	uint64_t words[2] = {};
	void (*operation)() = nullptr;
};

struct TypeDescription
{
	const char* name = nullptr;
	uint64_t size = 0;
	const char* primaryBaseName = nullptr;
	Convert toPrimaryBase = nullptr;
	Span<const BaseEntry> bases;
	Span<const BaseEntry> interfaces;
	void* (*create)() = nullptr;
	void (*destroy)(void* object) = nullptr;
	void (*copy)(const void* source, void* destination) = nullptr;
	void (*move)(void* source, void* destination) = nullptr;
	bool (*equal)(const void* a, const void* b) = nullptr;
	bool (*less)(const void* a, const void* b) = nullptr;
	const ContainerInfo* container = nullptr;
	ExtraRecord extra;
	const char* relatedTypeName = "void";
	const char* displayName = nullptr;
};

struct TypeInfo
{
	const char* name = nullptr;
	uint64_t size = 0;
	const char* primaryBaseName = nullptr;
	Convert toPrimaryBase = nullptr;
	Span<BaseEntry> bases;
	Span<BaseEntry> interfaces;
	Span<FieldInfo> fields;
	Span<FuncInfo> functions;
	void* (*create)() = nullptr;
	void (*destroy)(void* object) = nullptr;
	void (*copy)(const void* source, void* destination) = nullptr;
	void (*move)(void* source, void* destination) = nullptr;
	bool (*equal)(const void* a, const void* b) = nullptr;
	bool (*less)(const void* a, const void* b) = nullptr;
	const char* relatedTypeName = nullptr;
	ContainerInfo* container = nullptr;
	ExtraRecord* extra = nullptr;
	void* defaultInstance = nullptr;
	bool ownsDefaultInstance = false;
	DataIO* dataIO = nullptr;
	TextIO* textIO = nullptr;
	int64_t tagOffset = 0;
	struct Details;
	Details* details = nullptr;

	// Both need a registered record; they answer the new count (0 for a placeholder).
	size_t addField(const FieldInfo& field);
	size_t addFunction(const FuncInfo& function);
	bool hasName(const char* text) const;
	bool isA(const char* text) const;
	bool hasInterface(const char* text) const;
	// The pointer itself for the own name, else the first base's, then the first interface's conversion.
	void* cast(const char* text, void* object) const;
	void* castToInterface(const char* text, void* object) const;
	// The mode-1 entry flagged as key, or null.
	const struct MappedField* keyField() const;
	std::string_view shortName() const;
	std::string_view scopeName() const;
	std::string_view displayName() const;
	std::string_view qualifiedName() const;
};

// A type's name holder: filled once with its registered name. Names of 128 bytes or more do not fit and are
// refused.
class TypeName
{
public:
	static constexpr size_t kCapacity = 128;
	bool set(const char* name);
	const char* get() const { return text[0] ? text : nullptr; }

private:
	char text[kCapacity] = {};
};

// The name holder of a C++ type; the registry fills those of the built-in types when it is made, the
// owners of other types when they register them.
template <class T>
TypeName& typeNameOf()
{
	static TypeName holder;
	return holder;
}

class TypeRegistry
{
public:
	// Made on first use with the built-in types registered; destroyed at exit.
	static TypeRegistry& instance();

	TypeRegistry();
	~TypeRegistry();
	TypeRegistry(const TypeRegistry&) = delete;
	TypeRegistry& operator=(const TypeRegistry&) = delete;

	// The first registration of a name wins. Null for a missing name or one of 128 bytes or more.
	TypeInfo* registerType(const TypeDescription& description);
	TypeInfo* getType(std::string_view name, bool create);
	TypeInfo* findType(std::string_view name) const;
	TypeInfo* findByQualifiedName(std::string_view name) const;
	bool isRegistered(std::string_view name) const;
	uint64_t sizeOf(std::string_view name) const;
	Span<FieldInfo> fieldsOf(std::string_view name) const;
	Span<FuncInfo> functionsOf(std::string_view name) const;
	// Modes 0 to 3; anything else, an unknown type or a type that embeds itself gives no view (null).
	const MappedFields* mappedFields(std::string_view name, int32_t mode);
	const MappedFields* mappedFields(const TypeInfo* type, int32_t mode);
	const MappedFuncs* mappedFuncs(std::string_view name);
	const MappedFuncs* mappedFuncs(const TypeInfo* type);
	void setDataIO(std::string_view name, DataIO* io);
	void setTextIO(std::string_view name, TextIO* io);
	AnyData newValue(std::string_view name);
	AnyData adoptValue(std::string_view name, void* object);
	static AnyData referValue(const char* name, void* object);

	struct State;

private:
	std::unique_ptr<State> state;
};

// 64-bit FNV-1a over the bytes.
struct Fnv1a
{
	size_t operator()(std::string_view text) const
	{
		uint64_t hash = 0xcbf29ce484222325ull;
		for (unsigned char c : text)
		{
			hash ^= c;
			hash *= 0x100000001b3ull;
		}
		return static_cast<size_t>(hash);
	}
};

} // namespace Morvellan::Core
