// Tags, attributes, text and comments of the streaming XML text writer.
#include "foundation/xml/XmlTextWriter.h"

#include "foundation/base/memory/Buffer.h"
#include "foundation/base/text/ConstString.h"
#include "foundation/base/io/IBStream.h"
#include "foundation/xml/XmlEscaping.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace Morvellan {

namespace {

std::string escaped8(const char8* text, bool basic)
{
	Buffer result;
	escapeXml8(result, text, basic);
	return std::string(reinterpret_cast<const char8*>(result.getData()), result.getFillSize());
}

std::string escapedWide(const char16* text)
{
	Buffer result;
	escapeXmlWide(result, text);
	return std::string(reinterpret_cast<const char8*>(result.getData()), result.getFillSize());
}

std::string utf8Of(const char16* text)
{
	if (!text || !*text)
		return std::string();
	int32 units = ConstString::strlen16(text);
	int32 capacity = ConstString::wideStringToMultiByte(nullptr, text, units, kCodePageUTF8);
	if (capacity <= 0)
		return std::string();
	std::vector<char8> bytes(static_cast<size_t>(capacity) + 1, 0);
	int32 written = ConstString::wideStringToMultiByte(bytes.data(), text, capacity, kCodePageUTF8);
	return written > 1 ? std::string(bytes.data(), static_cast<size_t>(written - 1)) : std::string();
}

std::string formatted(const char8* format, ...) __attribute__((format(printf, 1, 2)));

std::string formatted(const char8* format, ...)
{
	char8 text[1024];
	va_list args;
	va_start(args, format);
	std::vsnprintf(text, sizeof(text), format, args);
	va_end(args);
	return text;
}

} // namespace

XmlTextWriter::XmlTextWriter(IBStream* stream) : stream(stream)
{
	if (stream)
		stream->addRef();
}

XmlTextWriter::~XmlTextWriter()
{
	if (stream)
		stream->release();
}

void XmlTextWriter::write(const void* bytes, size_t count)
{
	if (count == 0)
		return;
	int32 written = 0;
	if (!stream || stream->write(bytes, static_cast<int32>(count), &written) != resultOk ||
		written != static_cast<int32>(count))
		failed = true;
}

void XmlTextWriter::writeIndented(int32 indent)
{
	std::string line;
	for (int32 i = 0; i < indent; i++)
		line += indentWithBlanks ? "   " : "\t";
	line += buffer;
	if (!inlineMode)
		line += "\r\n";
	write(line);
}

void XmlTextWriter::writeBufferUnchanged()
{
	write(buffer);
}

void XmlTextWriter::writeDeclaration(bool withBom)
{
	if (withBom)
		buffer = "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>";
	else
		buffer = "<?xml version=\"1.0\"?>";
	writeBufferUnchanged();
	if (!inlineMode)
		writeLineEnd();
}

void XmlTextWriter::startElement(const char8* name, int32 isEmpty)
{
	buffer = "<";
	buffer += name ? name : "";
	buffer += isEmpty == 1 ? "/>" : ">";
	writeIndented(depth);
	if (isEmpty != 1)
		depth++;
}

void XmlTextWriter::beginStartTag(const char8* name)
{
	buffer = "<";
	buffer += name ? name : "";
}

void XmlTextWriter::writeAttribute8(const char8* name, const char8* text)
{
	buffer += ' ';
	buffer += name ? name : "";
	buffer += "=\"";
	buffer += escaped8(text ? text : "", false);
	buffer += '"';
}

void XmlTextWriter::writeAttribute(const char8* name, const char16* text)
{
	buffer += ' ';
	buffer += name ? name : "";
	buffer += "=\"";
	buffer += escapedWide(text ? text : u"");
	buffer += '"';
}

void XmlTextWriter::appendNumberAttribute(const char8* name, const char8* number)
{
	buffer += ' ';
	buffer += name ? name : "";
	buffer += "=\"";
	buffer += number;
	buffer += '"';
}

void XmlTextWriter::writeAttributeInt64(const char8* name, int64 value)
{
	appendNumberAttribute(name, formatted("%lld", static_cast<long long>(value)).c_str());
}

void XmlTextWriter::writeAttributeUInt64(const char8* name, uint64 value)
{
	appendNumberAttribute(name, formatted("%llu", static_cast<unsigned long long>(value)).c_str());
}

void XmlTextWriter::writeAttributeDouble(const char8* name, double value)
{
	appendNumberAttribute(name, formatted("%.50g", value).c_str());
}

void XmlTextWriter::endStartTag(int32 isEmpty)
{
	buffer += isEmpty == 1 ? "/>" : ">";
	writeIndented(depth);
	if (isEmpty != 1)
		depth++;
}

void XmlTextWriter::endElement(const char8* name, bool closeLine)
{
	depth--;
	buffer = "</";
	buffer += name ? name : "";
	buffer += '>';
	if (inlineMode)
	{
		writeBufferUnchanged();
		if (closeLine)
		{
			inlineMode = false;
			writeLineEnd();
		}
	}
	else
		writeIndented(depth);
}

void XmlTextWriter::writeText(const char16* text)
{
	buffer = escapedWide(text ? text : u"");
	writeBufferUnchanged();
}

void XmlTextWriter::writeText8(const char8* text)
{
	buffer = escaped8(text ? text : "", true);
	writeBufferUnchanged();
}

void XmlTextWriter::writeInt64(int64 value)
{
	buffer = formatted("%lld", static_cast<long long>(value));
	writeBufferUnchanged();
}

void XmlTextWriter::writeDouble(double value)
{
	buffer = formatted("%.50g", value);
	writeBufferUnchanged();
}

void XmlTextWriter::writeLine(int32 indent)
{
	if (!buffer.empty())
		writeIndented(indent);
}

void XmlTextWriter::appendText(const char16* text, bool escape)
{
	buffer += escape ? escapedWide(text ? text : u"") : utf8Of(text);
}

void XmlTextWriter::writeComment8(const char8* text)
{
	buffer = "<!-- ";
	buffer += text ? text : "";
	buffer += " -->";
	writeBufferUnchanged();
	if (!inlineMode)
		writeLineEnd();
}

void XmlTextWriter::writeComment(const char16* text)
{
	writeComment8(utf8Of(text).c_str());
}

void XmlTextWriter::writeLineEnd()
{
	write("\r\n", 2);
}

} // namespace Morvellan
