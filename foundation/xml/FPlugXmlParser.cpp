// Interface operations of the component parser and its two class-factory entries.
#include "foundation/xml/FPlugXmlParser.h"

#include "foundation/base/objects/FObject.h"
#include "foundation/base/text/IString.h"
#include "foundation/stream/FStream.h"

#include <vector>

namespace Morvellan {

FUnknown* FPlugXmlParser::createComponent()
{
	return static_cast<IXmlParser2*>(new FPlugXmlParser(nullptr, true));
}

tresult FPlugXmlParser::queryInterface(const TUID id, void** obj)
{
	if (!obj)
		return resultInvalidArgument;
	if (iidEqual(id, FUnknown::iid.toTUID()) || iidEqual(id, IXmlParser::iid.toTUID()) ||
		iidEqual(id, IXmlParser2::iid.toTUID()))
	{
		*obj = static_cast<IXmlParser2*>(this);
		addRef();
		return resultOk;
	}
	*obj = nullptr;
	return resultNoInterface;
}

uint32 FPlugXmlParser::addRef()
{
	return static_cast<uint32>(++refCount);
}

uint32 FPlugXmlParser::release()
{
	int32 count = --refCount;
	if (count == 0)
	{
		delete this;
		return 0;
	}
	return static_cast<uint32>(count);
}

tresult FPlugXmlParser::initialize(FUnknown* streamSource, IXmlParserHandler* newHandler)
{
	if (handler)
		return resultFalse;
	handler = newHandler;
	FObject* object = FObject::objectFromUnknown(streamSource);
	if (!object || !object->isTypeOf("FStream", true))
		return resultInvalidArgument;
	setStream(static_cast<FStream*>(object));
	return resultOk;
}

tresult FPlugXmlParser::parse(void* data)
{
	if (!handler)
		return kNotInitialized;
	return FXmlParser::parse(data) ? resultOk : resultFalse;
}

tresult FPlugXmlParser::stop(int32 kind)
{
	if (!handler)
		return kNotInitialized;
	setError(kind == 1 ? kRefused : kMalformed);
	return resultOk;
}

tresult FPlugXmlParser::getCurrentElementName(IStringResult* result)
{
	if (!result)
		return resultInvalidArgument;
	result->setText(getCurrentElement());
	return resultOk;
}

tresult FPlugXmlParser::setBlanksAsText(int32 flag)
{
	if (flag)
		options |= kBlanksAsText;
	else
		options &= ~static_cast<uint32>(kBlanksAsText);
	return resultOk;
}

tresult FPlugXmlParser::setStopAtRootEnd()
{
	options |= kStopAtRootEnd;
	return resultOk;
}

tresult FPlugXmlParser::syncStreamPosition()
{
	syncStream();
	return resultOk;
}

bool FPlugXmlParser::startElement(const char8* name, const FXmlAttributeList& attributes, bool isEmpty, void* data)
{
	if (!handler || attributes.size() > static_cast<size_t>(kMaxHandlerAttributes))
		return false;
	std::vector<const char8*> names;
	std::vector<const char8*> values;
	for (FXmlAttribute* attribute : attributes)
	{
		names.push_back(attribute->name.narrowText());
		values.push_back(attribute->value.narrowText());
	}
	return handler->startElement(this, name, static_cast<int32>(attributes.size()), names.data(), values.data(), isEmpty,
								 data);
}

bool FPlugXmlParser::endElement(const char8* name, void* data)
{
	return handler && handler->endElement(this, name, data);
}

void FPlugXmlParser::characters(const char8* text, int32 length, void* data)
{
	if (handler)
		handler->characters(this, text, length, data);
}

} // namespace Morvellan
