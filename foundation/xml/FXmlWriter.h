// Object writer of tab-indented XML with CR LF line ends: one line per tag, open elements on a stack.
#pragma once

#include "foundation/base/objects/CmObject.h"
#include "foundation/xml/FXmlAttribute.h"
#include "foundation/xml/IXmlWriter.h"

#include <string>
#include <vector>

namespace Morvellan {

class FStream;

class FXmlWriter : public CmObject, public IXmlWriter
{
public:
	enum Options : uint32
	{
		kSkipEmptyAttributes = 0x01,
		kEscapeAttributeValues = 0x02
	};

	explicit FXmlWriter(FStream* stream = nullptr, uint32 options = 0);
	FXmlWriter(const FXmlWriter& other);
	FXmlWriter& operator=(const FXmlWriter&) = delete;
	~FXmlWriter() override;

	tresult queryInterface(const TUID id, void** obj) override;
	uint32 addRef() override { return FObject::addRef(); }
	uint32 release() override { return FObject::release(); }
	MORV_TYPE_TEST(FXmlWriter, CmObject)

	// A writer on the same stream with a copy of the open elements and the options.
	CmObject* clone() const override;

	tresult setStream(IBStream* stream) override;
	tresult startElement(const char8* name, int32 count, const char8** names, const char8** values,
						 bool isEmpty) override;
	tresult endElement(const char8* name) override;
	tresult writeText(const char8* text, int32 flag) override;

	// True when the start tag's line was written.
	virtual bool startElement(const char8* name, const FXmlAttributeList& attributes, bool isEmpty);
	// Tabs, the text and CR LF; true without writing for an empty text.
	virtual bool writeLine(const char8* text, int32 indent);
	bool writeComment(const char8* text);
	bool writeLineEnd();

	// Set by the first write that failed and kept until cleared: callers check it once at the end.
	bool hasError() const { return failed; }
	void clearError() { failed = false; }

	FStream* getStream() const { return stream; }
	uint32 getOptions() const { return options; }
	void setOptions(uint32 newOptions) { options = newOptions; }
	int32 getDepth() const { return static_cast<int32>(elements.size()); }

private:
	bool writeBytes(const void* bytes, int64 count);

	FStream* stream = nullptr;
	std::vector<std::string> elements;
	uint32 options = 0;
	std::string line;
	bool failed = false;
};

} // namespace Morvellan
