// Reading XML attribute archives. Every element the reader does not accept sets the parser's error,
// which ends all nested parse calls; nothing is reported beyond the false result.
#include "foundation/archive/FXmlArchiveParser.h"

#include "foundation/archive/FAttrList.h"
#include "foundation/archive/FXmlArchive.h"
#include "foundation/archive/FXmlObject.h"
#include "foundation/base/text/CLocale.h"
#include "foundation/base/text/String.h"
#include "foundation/stream/FMemoryStream.h"
#include "foundation/base/text/HexDigit.h"

#include <cstdlib>
#include <stdlib.h>
#include <cstring>

namespace Morvellan {

namespace {

const char8* attributeValue(const FXmlAttributeList& attributes, const char8* name)
{
	for (const FXmlAttribute* attribute : attributes)
		if (attribute->name.isEqual(name))
			return attribute->value.narrowText();
	return nullptr;
}

int64 scanInteger(const char8* text)
{
	int64 value = 0;
	if (text)
		String::scanInt64Text(text, value, true);
	return value;
}

uint64 scanId(const char8* text)
{
	uint64 value = 0;
	if (text)
		String::scanUInt64Text(text, value, true);
	return value;
}

// "%lf" at the start of the text, in the C locale.
double scanFloat(const char8* text)
{
	return text ? ::strtod_l(text, nullptr, cLocale()) : 0.0;
}

bool allBelow0x80(const std::string& text)
{
	for (char8 c : text)
		if (static_cast<uint8>(c) >= 0x80)
			return false;
	return true;
}

// The writer puts a line end and the indentation of the end tag behind content text: exactly these
// are taken off again (blanks directly after a line end at the very end, then that line end).
void stripClosingLine(std::string& text)
{
	size_t end = text.find_last_not_of(' ');
	if (end == std::string::npos)
		return;
	if (text[end] == '\n')
	{
		if (end > 0 && text[end - 1] == '\r')
			--end;
	}
	else if (text[end] != '\r')
		return;
	text.erase(end);
}

// An object handed to a list under a name; the list owns it from now on.
void appendOwned(FAttributes& list, const char8* name, CmObject* object)
{
	list.appendEntry(name)->setObject(object, FAttributeValue::kOwned);
}

} // namespace

FXmlArchiveParser::FXmlArchiveParser(FStream* stream, FXmlArchive* archive, FAttributes* target)
    : FXmlParser(stream), target(target), archive(archive)
{
}

FXmlArchiveParser::FXmlArchiveParser(FStream* stream, FXmlArchive* archive, FAttributes::EntryList* rootObjects,
									 FAttributes::EntryList* rootAttributes)
    : FXmlParser(stream), rootReferences(rootObjects), rootValues(rootAttributes), archive(archive)
{
}

bool FXmlArchiveParser::readDocument(const char8* name)
{
	rootName = name;
	found = false;
	Context document;
	document.kind = kDocumentContext;
	document.value = const_cast<char8*>(name);
	bool ok = parse(&document) && getError() == kNoError && found;
	if (ok)
		read.resolveReferences();
	return ok;
}

FAttributes* FXmlArchiveParser::getTarget(const Context& context) const
{
	switch (context.kind)
	{
	case kDocumentContext:
		return target;
	case kObjectContext:
	case kMemberContext:
	case kSubListItemContext:
		return static_cast<FAttributes*>(context.value);
	default:
		return nullptr;
	}
}

bool FXmlArchiveParser::parseContent(int32 kind, void* value, bool isEmpty)
{
	// Elements written as empty tags have no content to read: parsing on would eat the parent's.
	if (isEmpty)
		return true;
	// A hostile document could nest elements until the stack runs out.
	if (nesting >= FXmlArchive::kMaxNestingDepth)
		return false;
	Context context;
	context.kind = kind;
	context.value = value;
	++nesting;
	bool ok = parse(&context);
	--nesting;
	if (kind == kBinaryContext)
		static_cast<FMemoryStream*>(value)->rewind();
	return ok;
}

bool FXmlArchiveParser::startElement(const char8* name, const FXmlAttributeList& attributes, bool isEmpty, void* data)
{
	if (skipping)
		return true;
	Context& context = *static_cast<Context*>(data);
	FAttributes* list = getTarget(context);

	if (std::strcmp(name, "rootObjects") == 0)
		return true;
	if (std::strcmp(name, "root") == 0)
		return readRoot(attributes, isEmpty);
	if (std::strcmp(name, "member") == 0)
		return readMember(attributes, isEmpty, list);
	if (std::strcmp(name, "int") == 0 || std::strcmp(name, "float") == 0)
	{
		if (!list)
			return false;
		const char8* entryName = attributeValue(attributes, "name");
		const char8* value = attributeValue(attributes, "value");
		if (entryName)
		{
			if (name[0] == 'i')
				list->appendEntry(entryName)->setInt(scanInteger(value));
			else
				list->appendEntry(entryName)->setFloat(scanFloat(value));
		}
		return true;
	}
	if (std::strcmp(name, "string") == 0)
		return readString(attributes, isEmpty, list);
	if (std::strcmp(name, "bin") == 0)
		return readBinary(attributes, isEmpty, list);
	if (std::strcmp(name, "list") == 0)
		return readList(attributes, isEmpty, list);
	if (std::strcmp(name, "item") == 0)
		return readItem(attributes, isEmpty, context);
	if (std::strcmp(name, "obj") == 0)
		return readObject(attributes, isEmpty, context);
	return readDocumentElement(name, context);
}

bool FXmlArchiveParser::readDocumentElement(const char8* name, const Context& context)
{
	if (context.kind != kDocumentContext)
		return false;
	if (rootName && std::strcmp(name, rootName) == 0)
	{
		found = true;
		return true;
	}
	setError(kMalformed);
	return false;
}

bool FXmlArchiveParser::readRoot(const FXmlAttributeList& attributes, bool isEmpty)
{
	const char8* name = attributeValue(attributes, "name");
	if (isEmpty)
	{
		const char8* idText = attributeValue(attributes, "ID");
		if (!name || !idText)
			return false;
		uint64 id = 0;
		if (idText[0] == '-')
		{
			// Ids once written as signed 32-bit numbers.
			int64 signedId = 0;
			String::scanInt64Text(idText, signedId, true);
			id = static_cast<uint32>(static_cast<int32>(signedId));
		}
		else
			id = scanId(idText);
		if (!id)
			return false;
		// A single-object document has no root lists to fill.
		if (!rootReferences)
			return true;
		auto* reference = new FXmlReference(id);
		read.addPendingReference(reference);
		rootReferences->setObject(name, reference, FAttributes::kAdopt, FAttributeValue::kCreateAppend);
		return true;
	}
	if (!name)
		return false;
	if (!rootValues)
	{
		skipElement();
		return true;
	}
	auto* values = new FAttributes;
	rootValues->setObject(name, values, FAttributes::kAdopt, FAttributeValue::kCreateAppend);
	return parseContent(kObjectContext, values, isEmpty);
}

bool FXmlArchiveParser::readMember(const FXmlAttributeList& attributes, bool isEmpty, FAttributes* list)
{
	const char8* name = attributeValue(attributes, "name");
	if (!name)
		return true;
	if (!list)
		return false;
	auto* member = new FAttributes;
	list->setObjectValue(name, member, FAttributes::kAdopt);
	return parseContent(kMemberContext, member, isEmpty);
}

bool FXmlArchiveParser::readString(const FXmlAttributeList& attributes, bool isEmpty, FAttributes* list)
{
	if (!list)
		return false;
	const char8* name = attributeValue(attributes, "name");
	const char8* wideText = attributeValue(attributes, "wide");
	bool wide = wideText && (std::strcmp(wideText, "true") == 0 || std::strcmp(wideText, "1") == 0);
	const char8* value = attributeValue(attributes, "value");

	std::string text;
	bool fromContent = false;
	if (value)
		text = value;
	else if (!isEmpty)
	{
		if (!name)
		{
			skipElement();
			return true;
		}
		if (!parseContent(kStringContentContext, &text, isEmpty))
			return false;
		stripClosingLine(text);
		decodeEntities(text, false);
		text.resize(std::strlen(text.c_str()));
		fromContent = true;
	}
	if (!name)
		return true;

	FStringIDAttribute* entry = list->appendEntry(name);
	if (!wide && !fromContent && allBelow0x80(text))
	{
		entry->setString8(text.c_str(), false);
		return true;
	}
	String converted;
	if (wide)
	{
		if (text.empty() || !converted.fromUTF8(text.c_str()))
			converted = String(text.c_str(), kCodePageDefault, -1, true);
	}
	else
		converted = String(text.c_str(), kCodePageDefault, -1, true);
	if (converted.isWide() || text.empty())
		entry->setString16(converted.isWide() ? converted.wideText() : u"", false);
	else
		entry->setString8(converted.narrowText(), false);
	return true;
}

bool FXmlArchiveParser::readBinary(const FXmlAttributeList& attributes, bool isEmpty, FAttributes* list)
{
	const char8* name = attributeValue(attributes, "name");
	if (!name || !list)
		return false;
	auto* bytes = new FMemoryStream;
	appendOwned(*list, name, bytes);
	return parseContent(kBinaryContext, bytes, isEmpty);
}

bool FXmlArchiveParser::readList(const FXmlAttributeList& attributes, bool isEmpty, FAttributes* list)
{
	const char8* name = attributeValue(attributes, "name");
	const char8* type = attributeValue(attributes, "type");
	if (!name || !type || !list)
		return false;
	CmObject* made = nullptr;
	int32 kind = 0;
	if (std::strcmp(type, "obj") == 0)
		made = new FObjectList(true), kind = kObjectListContext;
	else if (std::strcmp(type, "list") == 0)
		made = new FSubList, kind = kSubListContext;
	else if (std::strcmp(type, "int") == 0)
		made = new FIntList, kind = kIntListContext;
	else if (std::strcmp(type, "float") == 0)
		made = new FFloatList, kind = kFloatListContext;
	else if (std::strcmp(type, "string") == 0)
	{
		auto* texts = new FStringList;
		texts->ownsTexts = true;
		made = texts, kind = kStringListContext;
	}
	else
		return true;
	appendOwned(*list, name, made);
	return parseContent(kind, made, isEmpty);
}

bool FXmlArchiveParser::readItem(const FXmlAttributeList& attributes, bool isEmpty, Context& context)
{
	const char8* value = attributeValue(attributes, "value");
	switch (context.kind)
	{
	case kIntListContext:
		if (!isEmpty)
			return false;
		static_cast<FIntList*>(context.value)->values.add(scanInteger(value));
		return true;
	case kFloatListContext:
		if (!isEmpty)
			return false;
		static_cast<FFloatList*>(context.value)->values.add(scanFloat(value));
		return true;
	case kStringListContext:
	{
		if (!isEmpty)
			return false;
		if (value)
		{
			String text(value, static_cast<int32>(codePage), -1, true);
			if (!text.isWide())
				text.convertToWide(kCodePageDefault);
			static_cast<FStringList*>(context.value)->append(text.isWide() ? text.wideText() : u"", true, true);
		}
		return true;
	}
	case kObjectListContext:
	{
		uint64 id = scanId(value);
		if (!isEmpty || !id)
			return false;
		auto* reference = new FXmlReference(id);
		static_cast<FObjectList*>(context.value)->items.add(reference);
		read.addPendingReference(reference);
		return true;
	}
	case kSubListContext:
	{
		if (isEmpty)
			return false;
		auto* nested = new FAttributes;
		static_cast<FSubList*>(context.value)->items.add(nested);
		return parseContent(kSubListItemContext, nested, isEmpty);
	}
	default:
		return true;
	}
}

bool FXmlArchiveParser::readObject(const FXmlAttributeList& attributes, bool isEmpty, Context& context)
{
	if (attributes.empty())
		return true;
	const char8* className = attributeValue(attributes, "class");
	const char8* name = attributeValue(attributes, "name");
	uint64 id = scanId(attributeValue(attributes, "ID"));
	FAttributes* list = getTarget(context);
	auto* objects = context.kind == kObjectListContext ? static_cast<FObjectList*>(context.value) : nullptr;

	if (!id)
	{
		if (className && !isEmpty)
			skipElement();
		return true;
	}
	if (!className)
	{
		if (!name || (!list && !objects))
			return true;
		auto* reference = new FXmlReference(id);
		if (list)
			appendOwned(*list, name, reference);
		else
			objects->items.add(reference);
		read.addPendingReference(reference);
		return true;
	}

	auto* stored = new FAttributes;
	read.enterRecord(id);
	const bool contentRead = parseContent(kObjectContext, stored, isEmpty);
	read.leaveRecord();
	if (!contentRead)
	{
		stored->release();
		return false;
	}
	auto* instance = new FXmlInstance(id, className, stored);
	read.addInstance(instance);
	if (name && list)
		appendOwned(*list, name, instance);
	else if (objects)
		objects->items.add(instance);
	else
		instance->release();
	return true;
}

void FXmlArchiveParser::characters(const char8* text, int32 length, void* data)
{
	if (!data)
		return;
	Context& context = *static_cast<Context*>(data);
	if (context.kind == kStringContentContext)
	{
		if (length > 0)
			static_cast<std::string*>(context.value)->append(text, static_cast<size_t>(length));
		return;
	}
	if (context.kind != kBinaryContext)
		return;
	auto* bytes = static_cast<FMemoryStream*>(context.value);
	if (length == 0)
	{
		bytes->compact();
		bytes->rewind();
		if (context.pendingDigitCount == 1)
			context.pendingDigitCount = 0;
		return;
	}
	// A later run of text continues the data instead of overwriting it from the start.
	bytes->seek(0, 2);
	for (int32 i = 0; i < length; ++i)
	{
		int32 digit = hexDigitValue(text[i]);
		if (digit < 0)
			continue;
		context.pendingDigits[context.pendingDigitCount++] = static_cast<uint8>(digit);
		if (context.pendingDigitCount == 2)
		{
			uint8 byte = static_cast<uint8>((context.pendingDigits[0] << 4) | context.pendingDigits[1]);
			bytes->writeRaw(&byte, 1);
			context.pendingDigitCount = 0;
		}
	}
}

} // namespace Morvellan
