// The serialiser registry and the generic item serialisers.
#include "foundation/core/SerializerRegistry.h"

#include "foundation/base/io/IBStream.h"

#include <algorithm>

namespace Morvellan::Core {

void registerDefaultSerializers(SerializerRegistry& registry);

bool BinaryCoder::readBytes(void* buffer, size_t count)
{
	if (!stream || count > static_cast<size_t>(INT32_MAX))
		return false;
	if (count == 0)
		return true;
	int32 read = 0;
	return stream->read(buffer, static_cast<int32>(count), &read) == 0 && static_cast<size_t>(read) == count;
}

bool BinaryCoder::writeBytes(const void* buffer, size_t count)
{
	if (!stream || count > static_cast<size_t>(INT32_MAX))
		return false;
	if (count == 0)
		return true;
	int32 written = 0;
	stream->write(buffer, static_cast<int32>(count), &written);
	return static_cast<size_t>(written) == count;
}

int64_t BinaryCoder::remaining() const
{
	if (!stream)
		return -1;
	int64 position = 0;
	int64 end = 0;
	if (stream->tell(&position) != 0 || stream->seek(0, IBStream::kIBSeekEnd, &end) != 0)
		return -1;
	int64 back = 0;
	stream->seek(position, IBStream::kIBSeekSet, &back);
	return end > position ? end - position : 0;
}

SerializerRegistry& SerializerRegistry::instance()
{
	static SerializerRegistry* const registry = [] {
		static SerializerRegistry made;
		registerDefaultSerializers(made);
		return &made;
	}();
	return *registry;
}

SerializerRegistry::Slots& SerializerRegistry::slotsFor(std::string_view name)
{
	return slots[name];
}

void SerializerRegistry::setDataIO(std::string_view name, DataIO* io)
{
	TypeInfo* type = TypeRegistry::instance().findType(name);
	// Keyed by the registry's own copy of the name, which lives as long as the registries.
	Slots& pair = slotsFor(type ? std::string_view(type->name) : name);
	if (type)
		type->dataIO = io;
	pair.data.reset(io);
}

void SerializerRegistry::setTextIO(std::string_view name, TextIO* io)
{
	TypeInfo* type = TypeRegistry::instance().findType(name);
	Slots& pair = slotsFor(type ? std::string_view(type->name) : name);
	if (type)
		type->textIO = io;
	pair.text.reset(io);
}

DataIO* SerializerRegistry::dataIOFor(std::string_view name)
{
	TypeInfo* type = TypeRegistry::instance().findType(name);
	if (!type)
		return nullptr;
	Slots& pair = slotsFor(type->name);
	if (pair.data)
		return pair.data.get();
	if (!binding.insert(type->name).second)
		return nullptr;
	auto made = std::make_unique<ItemDataIO>();
	const bool bound = made->bind(type->name);
	binding.erase(type->name);
	if (!bound)
		return nullptr;
	Slots& again = slotsFor(type->name);
	again.data = std::move(made);
	return again.data.get();
}

TextIO* SerializerRegistry::textIOFor(std::string_view name)
{
	TypeInfo* type = TypeRegistry::instance().findType(name);
	if (!type)
		return nullptr;
	Slots& pair = slotsFor(type->name);
	if (pair.text)
		return pair.text.get();
	if (!binding.insert(type->name).second)
		return nullptr;
	auto made = std::make_unique<ItemCSVIO>(',');
	const bool bound = made->bind(type->name);
	binding.erase(type->name);
	if (!bound)
		return nullptr;
	Slots& again = slotsFor(type->name);
	again.text = std::move(made);
	return again.text.get();
}

DataIO* MappedField::dataIO() const
{
	if (!fieldType)
		return nullptr;
	if (fieldType->dataIO)
		return fieldType->dataIO;
	DataIO* io = SerializerRegistry::instance().dataIOFor(fieldType->name);
	const_cast<TypeInfo*>(fieldType)->dataIO = io;
	return io;
}

TextIO* MappedField::textIO() const
{
	if (!fieldType)
		return nullptr;
	if (fieldType->textIO)
		return fieldType->textIO;
	TextIO* io = SerializerRegistry::instance().textIOFor(fieldType->name);
	const_cast<TypeInfo*>(fieldType)->textIO = io;
	return io;
}

namespace {

const MappedFields* viewOf(std::string_view typeName)
{
	return TypeRegistry::instance().mappedFields(typeName, 1);
}

} // namespace

bool ItemDataIO::bind(std::string_view typeName)
{
	view = viewOf(typeName);
	members.clear();
	if (!view)
		return false;
	for (const MappedField& entry : view->entries())
	{
		DataIO* io = entry.fieldType ? SerializerRegistry::instance().dataIOFor(entry.fieldType->name) : nullptr;
		if (!io)
		{
			view = nullptr;
			members.clear();
			return false;
		}
		members.push_back(io);
	}
	return true;
}

bool ItemDataIO::read(void* object, BinaryCoder& coder)
{
	if (!view)
		return false;
	bool result = true;
	const Span<const MappedField> entries = view->entries();
	for (size_t i = 0; i < entries.count && result; ++i)
		result = members[i]->read(entries.data[i].address(object), coder);
	return result;
}

bool ItemDataIO::write(const void* object, BinaryCoder& coder)
{
	if (!view)
		return false;
	bool result = true;
	const Span<const MappedField> entries = view->entries();
	for (size_t i = 0; i < entries.count && result; ++i)
		result = members[i]->write(entries.data[i].address(const_cast<void*>(object)), coder);
	return result;
}

namespace {

bool bindText(std::string_view typeName, const MappedFields*& view, std::vector<TextIO*>& members)
{
	view = viewOf(typeName);
	members.clear();
	if (!view)
		return false;
	for (const MappedField& entry : view->entries())
	{
		TextIO* io = entry.fieldType ? SerializerRegistry::instance().textIOFor(entry.fieldType->name) : nullptr;
		if (!io)
		{
			view = nullptr;
			members.clear();
			return false;
		}
		members.push_back(io);
	}
	return true;
}

} // namespace

bool ItemCSVIO::bind(std::string_view typeName)
{
	return bindText(typeName, view, members);
}

bool ItemCSVIO::read(void* object, StringView& text)
{
	if (!view || text.empty())
		return false;
	const std::vector<StringView> pieces = splitText(text, separator, false);
	const Span<const MappedField> entries = view->entries();
	for (size_t i = 0; i < entries.count && i < pieces.size(); ++i)
	{
		if (pieces[i].empty())
			continue;
		StringView piece = pieces[i];
		members[i]->read(entries.data[i].address(object), piece);
	}
	return true;
}

bool ItemCSVIO::write(const void* object, String& out)
{
	out.clear();
	if (!view)
		return false;
	const Span<const MappedField> entries = view->entries();
	for (size_t i = 0; i < entries.count; ++i)
	{
		scratch.clear();
		members[i]->write(entries.data[i].address(const_cast<void*>(object)), scratch);
		if (i > 0)
			out += separator;
		out += scratch;
	}
	return true;
}

bool ItemKeyValueIO::bind(std::string_view typeName)
{
	byName.clear();
	if (!bindText(typeName, view, members))
		return false;
	for (const MappedField& entry : view->entries())
		byName[entry.field->name ? entry.field->name : ""] = &entry;
	return true;
}

bool ItemKeyValueIO::read(void* object, StringView& text)
{
	if (!view || text.empty())
		return false;
	for (const StringView& pair : splitText(text, pairSeparator, false))
	{
		const std::vector<StringView> parts = splitText(pair, nameSeparator, false);
		auto found = byName.find(parts[0].view());
		// A known name without a separator has no value: nothing is read.
		if (found == byName.end() || parts.size() < 2)
			continue;
		StringView value = parts[1];
		members[found->second->index]->read(found->second->address(object), value);
	}
	return true;
}

bool ItemKeyValueIO::write(const void* object, String& out)
{
	out.clear();
	if (!view)
		return false;
	const void* defaults = view->owner() ? view->owner()->defaultInstance : nullptr;
	bool first = true;
	for (const MappedField& entry : view->entries())
	{
		void* member = entry.address(const_cast<void*>(object));
		if (defaults && entry.fieldType && entry.fieldType->equal &&
		    entry.fieldType->equal(member, entry.address(const_cast<void*>(defaults))))
			continue;
		if (!first)
			out += pairSeparator;
		first = false;
		out += entry.field->name ? entry.field->name : "";
		out += nameSeparator;
		scratch.clear();
		members[entry.index]->write(member, scratch);
		out += scratch;
	}
	return true;
}

bool readFieldText(void* object, const MappedField& field, StringView text)
{
	TextIO* io = field.fieldType ? SerializerRegistry::instance().textIOFor(field.fieldType->name) : nullptr;
	return io && io->read(field.address(object), text);
}

bool writeFieldText(const void* object, const MappedField& field, String* out)
{
	if (!out)
		return false;
	TextIO* io = field.textIO();
	return io && io->write(field.address(const_cast<void*>(object)), *out);
}

bool readFieldData(void* object, const MappedField& field, BinaryCoder& coder)
{
	DataIO* io = field.fieldType ? SerializerRegistry::instance().dataIOFor(field.fieldType->name) : nullptr;
	return io && io->read(field.address(object), coder);
}

bool writeFieldData(const void* object, const MappedField& field, BinaryCoder& coder)
{
	DataIO* io = field.fieldType ? SerializerRegistry::instance().dataIOFor(field.fieldType->name) : nullptr;
	return io && io->write(field.address(const_cast<void*>(object)), coder);
}

} // namespace Morvellan::Core
