// Component interfaces of the XML parser for modules that only see interfaces, and the handler
// through which such a module receives the parse.
#pragma once

#include "foundation/base/objects/FUnknown.h"

namespace Morvellan {

class IStringResult;
class IXmlParser2;

class IXmlModule : public FUnknown
{
};

// Receives the parse; called with the parser's IXmlParser2 interface as first argument.
class IXmlParserHandler
{
public:
	virtual ~IXmlParserHandler() = default;
	virtual bool startElement(IXmlParser2* parser, const char8* name, int32 count, const char8** names,
							  const char8** values, bool isEmpty, void* data) = 0;
	virtual bool endElement(IXmlParser2* parser, const char8* name, void* data) = 0;
	virtual void characters(IXmlParser2* parser, const char8* text, int32 length, void* data) = 0;
};

class IXmlParser : public IXmlModule
{
public:
	static constexpr FUID iid{0x1E918FA1, 0x96E911D5, 0xBECC00A0, 0xC9A636BC};

	// streamSource must be a stream object of this process; the handler is not reference counted.
	virtual tresult initialize(FUnknown* streamSource, IXmlParserHandler* handler) = 0;
	virtual tresult parse(void* data) = 0;
	// kind 1: the handler refused something; otherwise the data is malformed.
	virtual tresult stop(int32 kind) = 0;
	virtual tresult getCurrentElementName(IStringResult* result) = 0;
};

class IXmlParser2 : public IXmlParser
{
public:
	static constexpr FUID iid{0x2537E8B9, 0xF40C4885, 0x8FFD8E5D, 0x5FE6C312};

	virtual tresult setBlanksAsText(int32 flag) = 0;
	virtual tresult setStopAtRootEnd() = 0;
	// Positions the stream on the first byte the parser has not consumed.
	virtual tresult syncStreamPosition() = 0;
};

} // namespace Morvellan
