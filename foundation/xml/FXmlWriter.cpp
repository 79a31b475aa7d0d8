// Tag lines, text lines and comments of the object XML writer.
#include "foundation/xml/FXmlWriter.h"

#include "foundation/base/memory/Buffer.h"
#include "foundation/base/objects/MetaClass.h"
#include "foundation/stream/FStream.h"
#include "foundation/xml/FIBStream.h"
#include "foundation/xml/XmlEscaping.h"

namespace Morvellan {

namespace {

// The 8-bit form of an attribute text; UTF-16 text goes through the default code page.
std::string narrowOf(const String& text)
{
	if (!text.isWide())
		return std::string(text.narrowText(), static_cast<size_t>(text.length()));
	String copy(text);
	copy.convertToNarrow(kCodePageDefault);
	return copy.isWide() ? std::string() : std::string(copy.narrowText(), static_cast<size_t>(copy.length()));
}

FUnknown* createXmlWriterComponent()
{
	return static_cast<IXmlWriter*>(new FXmlWriter(nullptr, FXmlWriter::kEscapeAttributeValues));
}

MetaClass gXmlWriterRecord("FXmlWriter", &createXmlWriterComponent, IXmlWriter::iid.toTUID(), &CmObject::metaClassRecord, 1);

} // namespace

FXmlWriter::FXmlWriter(FStream* stream, uint32 options) : stream(stream), options(options)
{
	if (stream)
		stream->addRef();
}

FXmlWriter::FXmlWriter(const FXmlWriter& other)
	: CmObject(other), IXmlWriter(), stream(other.stream), elements(other.elements), options(other.options),
	  line(other.line), failed(other.failed)
{
	if (stream)
		stream->addRef();
}

FXmlWriter::~FXmlWriter()
{
	if (stream)
		stream->release();
}

tresult FXmlWriter::queryInterface(const TUID id, void** obj)
{
	if (obj && iidEqual(id, IXmlWriter::iid.toTUID()))
	{
		*obj = static_cast<IXmlWriter*>(this);
		addRef();
		return resultOk;
	}
	return CmObject::queryInterface(id, obj);
}

CmObject* FXmlWriter::clone() const
{
	return new FXmlWriter(*this);
}

tresult FXmlWriter::setStream(IBStream* newStream)
{
	if (stream)
		stream->release();
	stream = nullptr;
	if (!newStream)
		return resultOk;
	if (auto* object = dynamic_cast<FStream*>(FObject::objectFromUnknown(newStream)))
	{
		object->addRef();
		stream = object;
	}
	else
		stream = new FIBStream(newStream);
	return resultOk;
}

tresult FXmlWriter::startElement(const char8* name, int32 count, const char8** names, const char8** values,
								 bool isEmpty)
{
	FXmlAttributeList attributes;
	for (int32 i = 0; i < count && names && values; i++)
		attributes.push_back(new FXmlAttribute(names[i] ? names[i] : "", values[i] ? values[i] : ""));
	bool written = startElement(name, attributes, isEmpty);
	for (FXmlAttribute* attribute : attributes)
		attribute->release();
	return written ? resultOk : resultFalse;
}

bool FXmlWriter::startElement(const char8* name, const FXmlAttributeList& attributes, bool isEmpty)
{
	if (!name)
		return false;
	line = "<";
	line += name;
	for (FXmlAttribute* attribute : attributes)
	{
		if (!attribute || ((options & kSkipEmptyAttributes) && attribute->value.isEmpty()))
			continue;
		line += ' ';
		line += narrowOf(attribute->name);
		line += "=\"";
		std::string value = narrowOf(attribute->value);
		if (options & kEscapeAttributeValues)
		{
			Buffer escaped;
			escapeXml8(escaped, value.c_str(), false);
			line.append(reinterpret_cast<const char8*>(escaped.getData()), escaped.getFillSize());
		}
		else
			line += value;
		line += '"';
	}
	int32 depth = static_cast<int32>(elements.size());
	if (isEmpty)
		line += "/>";
	else
	{
		line += '>';
		elements.emplace_back(name);
	}
	return writeLine(line.c_str(), depth);
}

tresult FXmlWriter::endElement(const char8* name)
{
	if (!name || elements.empty() || elements.back() != name)
		return resultFalse;
	elements.pop_back();
	line = "</";
	line += name;
	line += '>';
	return writeLine(line.c_str(), static_cast<int32>(elements.size())) ? resultOk : resultFalse;
}

tresult FXmlWriter::writeText(const char8* text, int32 flag)
{
	if (flag == 0)
		return resultFalse;
	if (!text)
		return resultOk;
	int32 depth = static_cast<int32>(elements.size());
	const char8* start = text;
	for (const char8* p = text;; p++)
	{
		if (*p == '\n' || *p == 0)
		{
			std::string piece(start, static_cast<size_t>(p - start));
			writeLine(piece.c_str(), depth);
			if (*p == 0)
				break;
			start = p + 1;
		}
	}
	return resultOk;
}

bool FXmlWriter::writeLine(const char8* text, int32 indent)
{
	if (!text || !*text)
		return true;
	static const char8 tab = '\t';
	bool ok = true;
	for (int32 i = 0; i < indent && ok; i++)
		ok = writeBytes(&tab, 1);
	ok = ok && writeBytes(text, static_cast<int64>(std::char_traits<char8>::length(text)));
	// A line without its end would run into the next one: that counts as a failed line too.
	ok = ok && writeLineEnd();
	return ok;
}

bool FXmlWriter::writeComment(const char8* text)
{
	String trimmed(text ? text : "");
	trimmed.trim(0);
	if (trimmed.isEmpty())
		return true;
	std::string comment = "<!-- ";
	comment += narrowOf(trimmed);
	comment += " -->";
	writeLine(comment.c_str(), static_cast<int32>(elements.size()));
	return true;
}

bool FXmlWriter::writeLineEnd()
{
	return writeBytes("\r\n", 2);
}

bool FXmlWriter::writeBytes(const void* bytes, int64 count)
{
	bool ok = stream && stream->writeRaw(bytes, count) == count;
	if (!ok)
		failed = true;
	return ok;
}

} // namespace Morvellan
