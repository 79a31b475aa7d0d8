// Escaping of 8-bit and UTF-16 texts for XML attribute values and content.
#include "foundation/xml/XmlEscaping.h"

#include "foundation/base/memory/Buffer.h"
#include "foundation/base/text/ConstString.h"
#include "foundation/xml/XmlEntityTable.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace Morvellan {

namespace {

const char8* basicReference(uint8 c)
{
	switch (c)
	{
	case '"': return "&quot;";
	case '&': return "&amp;";
	case '<': return "&lt;";
	case '>': return "&gt;";
	default: return nullptr;
	}
}

const char16* basicReference16(char16 c)
{
	switch (c)
	{
	case u'"': return u"&quot;";
	case u'&': return u"&amp;";
	case u'<': return u"&lt;";
	case u'>': return u"&gt;";
	default: return nullptr;
	}
}

} // namespace

bool escapeXml8(Buffer& buffer, const char8* text, bool basic)
{
	if (!text)
		return false;
	const char8* run = text;
	const char8* p = text;
	char8 numeric[16];
	const XmlEntity* const* entities = basic ? nullptr : XmlEntityTable::outputTable();
	for (; *p; p++)
	{
		uint8 c = static_cast<uint8>(*p);
		const char8* reference = nullptr;
		const XmlEntity* entity = nullptr;
		if (basic)
			reference = basicReference(c);
		else if ((entity = entities[c]) == nullptr && c >= 0x80)
		{
			std::snprintf(numeric, sizeof(numeric), "&#x%x;", c);
			reference = numeric;
		}
		if (!reference && !entity)
			continue;
		if (p > run)
			buffer.put(run, static_cast<uint32>(p - run));
		if (entity)
		{
			buffer.putByte('&');
			buffer.appendString8(entity->name);
			buffer.putByte(';');
		}
		else
			buffer.appendString8(reference);
		run = p + 1;
	}
	if (p > run)
		buffer.put(run, static_cast<uint32>(p - run));
	return true;
}

bool escapeXmlWide(Buffer& buffer, const char16* text)
{
	if (!text)
		return false;
	if (!*text)
		return true;
	std::u16string escaped;
	for (const char16* p = text; *p; p++)
	{
		if (const char16* reference = basicReference16(*p))
			escaped += reference;
		else
			escaped += *p;
	}
	int32 units = static_cast<int32>(escaped.size());
	int32 capacity = ConstString::wideStringToMultiByte(nullptr, escaped.c_str(), units, kCodePageUTF8);
	if (capacity <= 0)
		return false;
	std::vector<char8> utf8(static_cast<size_t>(capacity) + 1, 0);
	int32 written = ConstString::wideStringToMultiByte(utf8.data(), escaped.c_str(), capacity, kCodePageUTF8);
	if (written <= 1)
		return false;
	return buffer.put(utf8.data(), static_cast<uint32>(written - 1));
}

} // namespace Morvellan
