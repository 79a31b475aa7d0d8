// Writing attribute sets as XML documents: every line ends with a carriage return alone, nested lines
// are indented by three blanks a level, objects are written once and referred to by id elsewhere.
#include "foundation/archive/FXmlArchive.h"

#include "foundation/archive/ArchiveObjectTables.h"
#include "foundation/archive/FAttrList.h"
#include "foundation/archive/FXmlArchiveParser.h"
#include "foundation/archive/FXmlObject.h"
#include "foundation/base/text/CLocale.h"
#include "foundation/base/memory/CmBuffer.h"
#include "foundation/base/memory/CmBufferPool.h"
#include "foundation/base/objects/IPtr.h"
#include "foundation/stream/FMemoryStream.h"
#include "foundation/stream/FStream.h"
#include "foundation/xml/XmlEscaping.h"

#include <cstdio>
#include <deque>
#include <string>

namespace Morvellan {

namespace {

constexpr char8 kDeclaration[] = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";
constexpr uint8 kLineEnd = 0x0D;
constexpr int32 kBinaryBytesPerLine = 32;

CmBufferPool& linePool()
{
	static CmBufferPool pool;
	return pool;
}

// A line buffer from the process-wide pool, given back when the element list that used it is done.
class PooledLine
{
public:
	PooledLine()
	{
		linePool().acquire(buffer, FXmlArchive::kLineBufferSize);
		buffer.setFillSize(0);
	}
	~PooledLine() { linePool().recycle(buffer); }
	PooledLine(const PooledLine&) = delete;
	PooledLine& operator=(const PooledLine&) = delete;

	PooledLine& start(const char8* text)
	{
		buffer.setFillSize(0);
		return add(text);
	}
	PooledLine& add(const char8* text)
	{
		buffer.appendString8(text);
		return *this;
	}
	PooledLine& addEscaped(const char8* text)
	{
		escapeXml8(buffer, text ? text : "", false);
		return *this;
	}
	PooledLine& add(const Buffer& bytes)
	{
		if (bytes.getFillSize() > 0)
			buffer.put(bytes.getData(), bytes.getFillSize());
		return *this;
	}
	PooledLine& addInt(int64 value) { return format("%lld", static_cast<long long>(value)); }
	PooledLine& addId(uint64 value) { return format("%llu", static_cast<unsigned long long>(value)); }
	PooledLine& addFloat(double value) { return format("%.50g", value); }

	const Buffer& bytes() const { return buffer; }

private:
	template <class T>
	PooledLine& format(const char8* pattern, T value)
	{
		char8 text[1024];
		int written = std::snprintf(text, sizeof(text), pattern, value);
		if (written > 0)
			buffer.put(text, static_cast<uint32>(written < static_cast<int>(sizeof(text)) ? written : sizeof(text) - 1));
		return *this;
	}

	Buffer buffer;
};

bool isExactly(CmObject* object, const char8* name)
{
	return object->isTypeOf(name, false);
}

// One document being written: the stream, the objects written so far with their ids, and the
// objects whose elements wait for the end of the root element.
class DocumentWriter
{
public:
	explicit DocumentWriter(FStream& stream) : out(stream) {}

	bool writeStart(const char8* rootName)
	{
		writeBytes(kDeclaration, sizeof(kDeclaration) - 1);
		writeBytes(&kLineEnd, 1);
		PooledLine line;
		line.start("<").add(rootName).add(">");
		return writeLine(0, line);
	}

	bool writeEnd(const char8* rootName)
	{
		if (!deferred.empty())
		{
			writeBytes(&kLineEnd, 1);
			while (!deferred.empty())
			{
				Deferred next = std::move(deferred.front());
				deferred.pop_front();
				if (!writeObjectElement(next.object, 1, nullptr, next.id))
					return false;
				writeBytes(&kLineEnd, 1);
			}
		}
		PooledLine line;
		line.start("</").add(rootName).add(">");
		return writeLine(0, line);
	}

	bool writeRootObjects(FAttributes::EntryList& objects, FAttributes::EntryList& values)
	{
		PooledLine line;
		writeLine(1, line.start("<rootObjects>"));
		CmArray* array = objects.getArray();
		for (int32 i = 0; array && i < array->total(); ++i)
		{
			auto* entry = static_cast<FStringIDAttribute*>(array->at(i));
			CmObject* object = FAttributes::objectOf(entry);
			CmObject* identity = ArchiveWrittenObjects::identityOf(object);
			// A root that stands for nothing would give a document that cannot be read back.
			if (!identity)
				return false;
			uint64 id = written.idOf(identity);
			if (!id)
			{
				id = written.enter(identity);
				deferred.push_back({object, id});
			}
			line.start("<root name=\"").addEscaped(entry->getKey()).add("\" ID=\"").addId(id).add("\"/>");
			if (!writeLine(2, line))
				return false;
		}
		array = values.getArray();
		for (int32 i = 0; array && i < array->total(); ++i)
		{
			auto* entry = static_cast<FStringIDAttribute*>(array->at(i));
			CmObject* object = FAttributes::objectOf(entry);
			if (!object)
				return false;
			line.start("<root name=\"").addEscaped(entry->getKey()).add("\">");
			writeLine(2, line);
			OPtr<FAttributes> stored(new FAttributes);
			if (!object->storeAttributes(*stored) || !writeAttributes(*stored, 3))
				return false;
			writeLine(2, line.start("</root>"));
		}
		return writeLine(1, line.start("</rootObjects>"));
	}

	bool writeAttributes(FAttributes& list, int32 depth)
	{
		if (depth > FXmlArchive::kMaxNestingDepth)
			return false;
		PooledLine line;
		Buffer name;
		int32 count = list.countAttributes();
		for (int32 i = 0; i < count; ++i)
		{
			FStringIDAttribute* entry = list.entryAt(i);
			if (!entry)
				continue;
			name.setFillSize(0);
			escapeXml8(name, entry->getKey() ? entry->getKey() : "", false);
			bool ok = true;
			switch (entry->getKind())
			{
			case FAttributeValue::kInteger:
				line.start("<int name=\"").add(name).add("\" value=\"").addInt(entry->getInt()).add("\"/>");
				ok = writeLine(depth, line);
				break;
			case FAttributeValue::kFloat:
				line.start("<float name=\"").add(name).add("\" value=\"").addFloat(entry->getFloat()).add("\"/>");
				ok = writeLine(depth, line);
				break;
			case FAttributeValue::kText:
				ok = writeText(*entry, name, depth, line);
				break;
			case FAttributeValue::kObject:
			case FAttributeValue::kInterface:
				if (CmObject* object = FAttributes::objectOf(entry))
					ok = writeObjectValue(object, name, depth, line);
				break;
			default:
				break;
			}
			if (!ok || failed)
				return false;
		}
		return !failed;
	}

private:
	struct Deferred
	{
		IPtr<CmObject> object;
		uint64 id;
	};

	void writeBytes(const void* bytes, int64 count)
	{
		if (!failed && count > 0 && out.writeRaw(bytes, count) != count)
			failed = true;
	}

	void writeIndent(int32 depth, char8 unit, int32 perLevel)
	{
		char8 blanks[96];
		int64 total = static_cast<int64>(depth) * perLevel;
		while (total > 0)
		{
			int64 n = total < static_cast<int64>(sizeof(blanks)) ? total : static_cast<int64>(sizeof(blanks));
			for (int64 i = 0; i < n; ++i)
				blanks[i] = unit;
			writeBytes(blanks, n);
			total -= n;
		}
	}

	bool writeLine(int32 depth, const PooledLine& line)
	{
		const Buffer& bytes = line.bytes();
		if (bytes.getFillSize() == 0)
			return !failed;
		writeIndent(depth, ' ', 3);
		writeBytes(bytes.getData(), bytes.getFillSize());
		writeBytes(&kLineEnd, 1);
		return !failed;
	}

	bool writeText(FStringIDAttribute& entry, const Buffer& name, int32 depth, PooledLine& line)
	{
		bool wide = entry.isWideText();
		Buffer value;
		if (wide)
		{
			const char16* text = entry.getString16();
			// A text that cannot be put into UTF-8 would silently come back different.
			if (text && !escapeXmlWide(value, text))
				return false;
		}
		else if (const char8* text = entry.getString8())
			escapeXml8(value, text, false);

		const char8* wideMark = wide ? "\" wide=\"true" : "";
		// Chosen by the escaped length, which is what the reader has to take in as one value.
		if (value.getFillSize() <= static_cast<uint32>(FXmlArchive::kMaxAttributeValueBytes))
		{
			line.start("<string name=\"").add(name).add("\" value=\"").add(value).add(wideMark).add("\"/>");
			return writeLine(depth, line);
		}
		line.start("<string name=\"").add(name).add(wideMark).add("\">");
		writeLine(depth, line);
		// The parser passes no blanks or line ends on at the start of content, so those of the
		// text are written as character references.
		uint32 lead = 0;
		const uint8* bytes = value.getData();
		for (; lead < value.getFillSize(); ++lead)
		{
			const char8* reference = bytes[lead] == ' '    ? "&#x20;"
			                       : bytes[lead] == '\t' ? "&#x9;"
			                       : bytes[lead] == '\r' ? "&#xd;"
			                       : bytes[lead] == '\n' ? "&#xa;"
			                                              : nullptr;
			if (!reference)
				break;
			writeBytes(reference, static_cast<int64>(std::char_traits<char8>::length(reference)));
		}
		writeBytes(bytes + lead, value.getFillSize() - lead);
		writeBytes(&kLineEnd, 1);
		return writeLine(depth, line.start("</string>"));
	}

	bool writeObjectValue(CmObject* object, const Buffer& name, int32 depth, PooledLine& line)
	{
		if (isExactly(object, "FAttributes"))
		{
			line.start("<member name=\"").add(name).add("\">");
			writeLine(depth, line);
			if (!writeAttributes(*static_cast<FAttributes*>(object), depth + 1))
				return false;
			return writeLine(depth, line.start("</member>"));
		}
		if (object->isTypeOf("FAttrList", true))
			return writeList(static_cast<FAttrList*>(object), name, depth, line);
		if (isExactly(object, "CmBuffer"))
		{
			auto* buffer = static_cast<CmBuffer*>(object);
			return writeBinary(buffer->getData(), buffer->getFillSize(), name, depth, line);
		}
		if (isExactly(object, "FAttrBuffer"))
		{
			auto* buffer = static_cast<FAttrBuffer*>(object);
			return writeBinary(static_cast<const uint8*>(buffer->data), buffer->size, name, depth, line);
		}
		if (isExactly(object, "FMemoryStream"))
		{
			auto* stream = static_cast<FMemoryStream*>(object);
			return writeBinary(stream->getData(), stream->getSize(), name, depth, line);
		}
		return writeObjectEntry(object, name, depth, line);
	}

	bool writeObjectEntry(CmObject* object, const Buffer& name, int32 depth, PooledLine& line)
	{
		uint64 id = 0;
		if (CmObject* identity = ArchiveWrittenObjects::identityOf(object))
		{
			id = written.idOf(identity);
			if (!id)
			{
				id = written.enter(identity);
				if (depth <= FXmlArchive::kMaxInPlaceDepth)
					return writeObjectElement(object, depth, &name, id);
				deferred.push_back({object, id});
			}
		}
		line.start("<obj name=\"").add(name).add("\" ID=\"").addId(id).add("\"/>");
		return writeLine(depth, line);
	}

	bool writeObjectElement(CmObject* object, int32 depth, const Buffer* name, uint64 id)
	{
		if (depth > FXmlArchive::kMaxNestingDepth)
			return false;
		CmObject* target = object;
		if (target->isTypeOf("FXmlReference", true))
			target = static_cast<FXmlReference*>(target)->getTarget();
		if (!target)
			return false;

		OPtr<FAttributes> stored;
		FAttributes* attributes = nullptr;
		const char8* className = nullptr;
		if (target->isTypeOf("FXmlInstance", true) && !static_cast<FXmlInstance*>(target)->getMadeObject() &&
		    static_cast<FXmlInstance*>(target)->getAttributes())
		{
			auto* instance = static_cast<FXmlInstance*>(target);
			attributes = instance->getAttributes();
			className = instance->getClassName();
		}
		else
		{
			if (target->isTypeOf("FXmlObject", true))
				target = static_cast<FXmlObject*>(target)->getObject();
			if (!target)
				return false;
			stored = new FAttributes;
			if (!target->storeAttributes(*stored))
				return false;
			attributes = stored;
			className = archiveClassName(target);
		}

		PooledLine line;
		line.start("<obj class=\"").add(className).add("\" ");
		if (name)
			line.add("name=\"").add(*name).add("\" ");
		line.add("ID=\"").addId(id).add("\">");
		writeLine(depth, line);
		if (!writeAttributes(*attributes, depth + 1))
			return false;
		return writeLine(depth, line.start("</obj>"));
	}

	bool writeList(FAttrList* list, const Buffer& name, int32 depth, PooledLine& line)
	{
		int32 count = list->getCount();
		if (count <= 0)
			return true;
		const char8* type = dynamic_cast<FIntList*>(list)       ? "int"
		                  : dynamic_cast<FFloatList*>(list)    ? "float"
		                  : dynamic_cast<FStringList*>(list)   ? "string"
		                  : dynamic_cast<FSubList*>(list)      ? "list"
		                  : dynamic_cast<FObjectList*>(list)   ? "obj"
		                                                       : nullptr;
		if (!type)
			return true;
		list->readPosition = 0;
		line.start("<list name=\"").add(name).add("\" type=\"").add(type).add("\">");
		writeLine(depth, line);
		bool ok = true;
		for (int32 i = 0; ok && i < count; ++i)
			ok = writeListItem(list, i, depth + 1, line);
		list->readPosition = 0;
		return ok && writeLine(depth, line.start("</list>"));
	}

	bool writeListItem(FAttrList* list, int32 index, int32 depth, PooledLine& line)
	{
		if (auto* ints = dynamic_cast<FIntList*>(list))
			return writeLine(depth, line.start("<item value=\"").addInt(ints->values.at(index)).add("\"/>"));
		if (auto* floats = dynamic_cast<FFloatList*>(list))
			return writeLine(depth, line.start("<item value=\"").addFloat(floats->values.at(index)).add("\"/>"));
		if (auto* texts = dynamic_cast<FStringList*>(list))
		{
			Buffer value;
			const char16* text = texts->at(index);
			if (text && !escapeXmlWide(value, text))
				return false;
			return writeLine(depth, line.start("<item value=\"").add(value).add("\"/>"));
		}
		if (auto* subList = dynamic_cast<FSubList*>(list))
		{
			writeLine(depth, line.start("<item>"));
			FAttributes* nested = subList->at(index);
			if (nested && !writeAttributes(*nested, depth + 1))
				return false;
			return writeLine(depth, line.start("</item>"));
		}
		auto* objects = static_cast<FObjectList*>(list);
		CmObject* item = objects->items.at(index);
		uint64 id = 0;
		if (CmObject* identity = ArchiveWrittenObjects::identityOf(item))
		{
			id = written.idOf(identity);
			if (!id)
				return writeObjectElement(item, depth, nullptr, written.enter(identity));
		}
		return writeLine(depth, line.start("<item value=\"").addId(id).add("\"/>"));
	}

	bool writeBinary(const uint8* bytes, int64 size, const Buffer& name, int32 depth, PooledLine& line)
	{
		if (size < 0 || (size > 0 && !bytes))
			return false;
		line.start("<bin name=\"").add(name).add("\">");
		writeLine(depth, line);
		static const char8 kDigits[] = "0123456789ABCDEF";
		char8 text[kBinaryBytesPerLine * 2];
		for (int64 offset = 0; offset < size; offset += kBinaryBytesPerLine)
		{
			int64 n = size - offset < kBinaryBytesPerLine ? size - offset : kBinaryBytesPerLine;
			for (int64 i = 0; i < n; ++i)
			{
				text[2 * i] = kDigits[bytes[offset + i] >> 4];
				text[2 * i + 1] = kDigits[bytes[offset + i] & 0x0F];
			}
			writeIndent(depth + 1, '\t', 1);
			writeBytes(text, 2 * n);
			writeBytes(&kLineEnd, 1);
		}
		return writeLine(depth, line.start("</bin>"));
	}

	FStream& out;
	// Numbers are written with a '.' whatever locale the process runs in.
	CLocaleScope locale;
	ArchiveWrittenObjects written;
	std::deque<Deferred> deferred;
	bool failed = false;
};

} // namespace

FXmlArchive::FXmlArchive(FStream* stream, int32 mode) : FAttributeArchiveBase(stream, mode) {}

FXmlArchive::~FXmlArchive()
{
	trimLineBufferPool();
}

void FXmlArchive::trimLineBufferPool()
{
	linePool().trim(0);
}

bool FXmlArchive::writeObject(const char8* rootName, FAttributes& attributes)
{
	if (!stream || !rootName)
		return false;
	DocumentWriter writer(*stream);
	return writer.writeStart(rootName) && writer.writeAttributes(attributes, 1) && writer.writeEnd(rootName);
}

bool FXmlArchive::writeRootObjects(const char8* rootName)
{
	if (!stream || !rootName)
		return false;
	DocumentWriter writer(*stream);
	return writer.writeStart(rootName) && writer.writeRootObjects(rootObjects, rootAttributes) &&
	       writer.writeEnd(rootName);
}

bool FXmlArchive::readObject(const char8* rootName, FAttributes& target)
{
	if (!stream || !rootName)
		return false;
	FXmlArchiveParser parser(stream, this, &target);
	return parser.readDocument(rootName);
}

bool FXmlArchive::readRootObjects(const char8* rootName)
{
	if (!stream || !rootName)
		return false;
	FXmlArchiveParser parser(stream, this, &rootObjects, &rootAttributes);
	return parser.readDocument(rootName);
}

bool FXmlArchive::restoreRootObject(const char8* name, CmObject* object)
{
	if (!object)
		return false;
	CmObject* root = FAttributes::objectOf(rootObjects.findValue(name));
	if (root && root->isTypeOf("FXmlObject", true))
	{
		if (FAttributes* stored = static_cast<FXmlObject*>(root)->getAttributes())
			return object->restoreAttributes(*stored);
		return false;
	}
	return restoreRootAttributes(name, object);
}

bool FXmlArchive::writeObjectToStream(FStream* stream, const char8* rootName, CmObject* object)
{
	bool ok = false;
	if (object)
	{
		OPtr<FAttributes> attributes(new FAttributes);
		if (object->storeAttributes(*attributes))
		{
			FXmlArchive archive(stream, kModeWrite);
			ok = archive.writeObject(rootName, *attributes);
		}
	}
	trimLineBufferPool();
	return ok;
}

bool FXmlArchive::restoreObject(FStream* stream, const char8* rootName, CmObject* object)
{
	bool ok = false;
	if (object)
	{
		OPtr<FAttributes> attributes(new FAttributes);
		FXmlArchive archive(stream, kModeRead);
		ok = archive.readObject(rootName, *attributes) && object->restoreAttributes(*attributes);
	}
	trimLineBufferPool();
	return ok;
}

} // namespace Morvellan
