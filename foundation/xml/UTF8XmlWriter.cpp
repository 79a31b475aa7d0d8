// Forwarding of both interface faces of the UTF-8 XML writer component to the streaming writer.
#include "foundation/xml/UTF8XmlWriter.h"

#include "foundation/base/io/IBStream.h"
#include "foundation/base/objects/MetaClass.h"

#include <cstring>

namespace Morvellan {

namespace {

FUnknown* createUTF8XmlWriterComponent()
{
	return static_cast<IUTF8XmlWriter*>(new UTF8XmlWriter);
}

MetaClass gUTF8XmlWriterRecord("UTF8XmlWriter", &createUTF8XmlWriterComponent, IUTF8XmlWriter::iid.toTUID(), nullptr,
							   1);

} // namespace

tresult UTF8XmlWriter::queryInterface(const TUID id, void** obj)
{
	if (!obj)
		return resultInvalidArgument;
	if (iidEqual(id, FUnknown::iid.toTUID()) || iidEqual(id, IUTF8XmlWriter::iid.toTUID()))
		*obj = static_cast<IUTF8XmlWriter*>(this);
	else if (iidEqual(id, IXmlWriter::iid.toTUID()))
		*obj = static_cast<IXmlWriter*>(this);
	else
	{
		*obj = nullptr;
		return resultNoInterface;
	}
	addRef();
	return resultOk;
}

uint32 UTF8XmlWriter::addRef()
{
	return ++refCount;
}

uint32 UTF8XmlWriter::release()
{
	uint32 remaining = --refCount;
	if (remaining == 0)
		delete this;
	return remaining;
}

tresult UTF8XmlWriter::open(IBStream* stream, int32 flags, const char8* documentType)
{
	IPtr<IBStream> holder(stream);
	return writer.beginDocument(holder, static_cast<uint32>(flags) & 0xF, documentType ? documentType : "");
}

tresult UTF8XmlWriter::startElement(const char8* name)
{
	if (!name)
		return resultInvalidArgument;
	return writer.startElement(name, std::strlen(name));
}

tresult UTF8XmlWriter::addAttribute(const char8* name, const char8* value)
{
	if (!name || !value)
		return resultInvalidArgument;
	return writer.attribute(name, std::strlen(name), value, std::strlen(value));
}

tresult UTF8XmlWriter::endElement()
{
	return writer.endElement();
}

tresult UTF8XmlWriter::writeComment(const char8* text)
{
	if (!text)
		return resultInvalidArgument;
	return writer.comment(text, std::strlen(text));
}

tresult UTF8XmlWriter::writeUtf8Text(const char8* text, int32 flag)
{
	if (!text)
		return resultInvalidArgument;
	return writer.text(text, std::strlen(text), flag != 0);
}

tresult UTF8XmlWriter::setStream(IBStream* stream)
{
	return open(stream, Xml::IWriter::kIndent, nullptr);
}

tresult UTF8XmlWriter::startElement(const char8* name, int32 count, const char8** names, const char8** values,
									bool isEmpty)
{
	if (!name || (count > 0 && (!names || !values)))
		return resultInvalidArgument;
	// A refused start tag must not be reported as written, nor get attributes of its own.
	if (tresult result = startElement(name); result != resultOk)
		return result;
	for (int32 i = 0; i < count; i++)
	{
		if (tresult result = addAttribute(names[i], values[i]); result != resultOk)
			return result;
	}
	return isEmpty ? endElement() : resultOk;
}

tresult UTF8XmlWriter::endElement(const char8* name)
{
	if (!name || !writer.isCurrentElement(name, std::strlen(name)))
		return resultInvalidArgument;
	return endElement();
}

tresult UTF8XmlWriter::writeClassicText(const char8*, int32)
{
	return resultNotImplemented;
}

} // namespace Morvellan
