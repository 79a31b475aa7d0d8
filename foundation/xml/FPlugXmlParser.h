// The XML parser as a component: forwards the parse to an IXmlParserHandler of a module.
#pragma once

#include "foundation/xml/FXmlParser.h"
#include "foundation/xml/IXmlParser.h"

#include <atomic>

namespace Morvellan {

class FPlugXmlParser : public FXmlParser, public IXmlParser2
{
public:
	static constexpr int32 kMaxHandlerAttributes = 50;
	static constexpr tresult kNotInitialized = 5;

	explicit FPlugXmlParser(FStream* stream = nullptr, bool buffered = true) : FXmlParser(stream, buffered) {}

	// A buffered parser without a stream, as its IXmlParser2 interface with one reference.
	static FUnknown* createComponent();

	tresult queryInterface(const TUID id, void** obj) override;
	uint32 addRef() override;
	uint32 release() override;

	tresult initialize(FUnknown* streamSource, IXmlParserHandler* handler) override;
	tresult parse(void* data) override;
	tresult stop(int32 kind) override;
	tresult getCurrentElementName(IStringResult* result) override;
	tresult setBlanksAsText(int32 flag) override;
	tresult setStopAtRootEnd() override;
	tresult syncStreamPosition() override;

protected:
	~FPlugXmlParser() override = default;

	bool startElement(const char8* name, const FXmlAttributeList& attributes, bool isEmpty, void* data) override;
	bool endElement(const char8* name, void* data) override;
	void characters(const char8* text, int32 length, void* data) override;

private:
	std::atomic<int32> refCount{1};
	IXmlParserHandler* handler = nullptr;
};

} // namespace Morvellan
