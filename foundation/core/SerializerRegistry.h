// The registry of serialisers by type name, and the generic serialisers of reflected types made from their
// member views: binary (members one after another), one line of separated values, and name:value pairs.
#pragma once

#include "foundation/core/MappedFields.h"
#include "foundation/core/Serializer.h"

#include <map>
#include <memory>
#include <set>
#include <unordered_map>

namespace Morvellan::Core {

class SerializerRegistry
{
public:
	struct Slots
	{
		std::unique_ptr<DataIO> data;
		std::unique_ptr<TextIO> text;
	};

	// Made on first use with the default serialisers registered; destroyed at exit.
	static SerializerRegistry& instance();

	Slots& slotsFor(std::string_view name);
	// Take ownership, delete the previous serialiser and point the type record's slot at the new one.
	void setDataIO(std::string_view name, DataIO* io);
	void setTextIO(std::string_view name, TextIO* io);
	// The name's serialiser; a reflected type without one gets a bound ItemDataIO or ItemCSVIO (','). Null
	// for an unknown type or one that contains itself: binding it would never end.
	DataIO* dataIOFor(std::string_view name);
	TextIO* textIOFor(std::string_view name);

private:
	std::unordered_map<std::string_view, Slots, Fnv1a> slots;
	// Types whose generic serialiser is being bound right now.
	std::set<std::string_view> binding;
};

class ItemDataIO final : public DataIO
{
public:
	ItemDataIO() = default;
	// False when a member's type has no serialiser (unknown or self-containing).
	bool bind(std::string_view typeName);
	bool read(void* object, BinaryCoder& coder) override;
	bool write(const void* object, BinaryCoder& coder) override;

private:
	const MappedFields* view = nullptr;
	std::vector<DataIO*> members;
};

class ItemCSVIO final : public TextIO
{
public:
	explicit ItemCSVIO(char separator = ',') : separator(separator) {}
	bool bind(std::string_view typeName);
	bool read(void* object, StringView& text) override;
	bool write(const void* object, String& out) override;

private:
	char separator;
	const MappedFields* view = nullptr;
	std::vector<TextIO*> members;
	String scratch;
};

class ItemKeyValueIO final : public TextIO
{
public:
	explicit ItemKeyValueIO(char pairSeparator = ';', char nameSeparator = ':')
	: pairSeparator(pairSeparator), nameSeparator(nameSeparator)
	{
	}
	bool bind(std::string_view typeName);
	bool read(void* object, StringView& text) override;
	bool write(const void* object, String& out) override;

private:
	char pairSeparator;
	char nameSeparator;
	const MappedFields* view = nullptr;
	std::vector<TextIO*> members;
	// Bytes, then the shorter first: std::string_view's own order.
	std::map<std::string_view, const MappedField*> byName;
	String scratch;
};

bool readFieldText(void* object, const MappedField& field, StringView text);
bool writeFieldText(const void* object, const MappedField& field, String* out);
bool readFieldData(void* object, const MappedField& field, BinaryCoder& coder);
bool writeFieldData(const void* object, const MappedField& field, BinaryCoder& coder);

} // namespace Morvellan::Core
