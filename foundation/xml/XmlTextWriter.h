// Streaming XML text writer over a byte stream: a line buffer, an indentation depth (tabs, or three
// blanks per level), CR LF line ends, and an inline mode for text elements on one line.
#pragma once

#include "foundation/base/objects/BaseTypes.h"

#include <string>

namespace Morvellan {

class IBStream;

class XmlTextWriter
{
public:
	explicit XmlTextWriter(IBStream* stream);
	XmlTextWriter(const XmlTextWriter&) = delete;
	XmlTextWriter& operator=(const XmlTextWriter&) = delete;
	~XmlTextWriter();

	void writeDeclaration(bool withBom);
	// Only isEmpty 1 means an empty element.
	void startElement(const char8* name, int32 isEmpty);
	void beginStartTag(const char8* name);
	void writeAttribute8(const char8* name, const char8* text);
	void writeAttribute(const char8* name, const char16* text);
	void writeAttributeInt64(const char8* name, int64 value);
	void writeAttributeUInt64(const char8* name, uint64 value);
	void writeAttributeDouble(const char8* name, double value);
	void endStartTag(int32 isEmpty);
	void endElement(const char8* name, bool closeLine);
	void writeText(const char16* text);
	void writeText8(const char8* text);
	void writeInt64(int64 value);
	void writeDouble(double value);
	void writeLine(int32 indent);
	void appendText(const char16* text, bool escape);
	void writeComment8(const char8* text);
	void writeComment(const char16* text);
	void writeLineEnd();

	// Set by the first stream write that failed (or had no stream) and kept until cleared.
	bool hasError() const { return failed; }
	void clearError() { failed = false; }

	int32 depth = 0;
	bool inlineMode = false;
	bool indentWithBlanks = false;

private:
	void write(const void* bytes, size_t count);
	void write(const std::string& text) { write(text.data(), text.size()); }
	void writeIndented(int32 indent);
	void writeBufferUnchanged();
	void appendNumberAttribute(const char8* name, const char8* number);

	IBStream* stream = nullptr;
	std::string buffer;
	bool failed = false;
};

} // namespace Morvellan
