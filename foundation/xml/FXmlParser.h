// The program's own pull tokenizer for 8-bit XML text: a subclass receives start and end tags,
// character data and comments in document order, with the nesting of elements checked.
#pragma once

#include "foundation/base/objects/BaseTypes.h"
#include "foundation/base/text/String.h"
#include "foundation/xml/FXmlAttribute.h"

#include <string>
#include <vector>

namespace Morvellan {

class FStream;

class FXmlParser
{
public:
	enum Options : uint32
	{
		kReportComments = 0x01,
		kBackslashEscapes = 0x02,
		kSplitNestedComments = 0x04,
		kBlanksAsText = 0x08,
		kStopAtRootEnd = 0x10,
		kWideEntityValues = 0x20,
		kLatin1Entities = 0x40
	};

	enum Errors : int32
	{
		kNoError = 0,
		kMalformed = 1,
		kRefused = 2,
		kUnexpectedEnd = 3,
		kTooFewAttributes = 4,
		kUnexpectedTag = 5
	};

	static constexpr int32 kBlockSize = 4096;
	static constexpr int32 kTokenSize = 4096;
	static constexpr int32 kMaxAttributeName = 47;
	// Attribute values may be far longer than a token of any other kind (long texts written in
	// attribute form); this bound only keeps a missing closing quote from eating all memory.
	static constexpr int32 kMaxAttributeToken = 1 << 24;

	explicit FXmlParser(FStream* stream, bool buffered = true);
	FXmlParser(const FXmlParser&) = delete;
	FXmlParser& operator=(const FXmlParser&) = delete;
	virtual ~FXmlParser();

	// Parses until the end of the input, an error, a stop request or the end of the element that
	// was open at the call. True when no error is set.
	bool parse(void* data);
	// From inside startElement: passes over the element's content without end or text callbacks.
	void skipElement();

	String getErrorText() const;
	void getErrorLine(String& result) const;
	int32 getError() const { return error; }
	uint32 getLine() const { return line; }
	// The innermost open element's name, or an empty text.
	const char8* getCurrentElement() const;
	int32 getOpenElementCount() const { return static_cast<int32>(elements.size()); }
	void setStream(FStream* newStream);
	FStream* getStream() const { return stream; }
	// The stream position of the next byte the parser will consume.
	int64 getStreamPosition() const;

	using ErrorReporter = void (*)(const String& report);
	static void setXmlErrorReporter(ErrorReporter reporter);

	uint32 options = 0;
	uint32 codePage = 0;
	bool reportErrors = true;
	bool stopRequested = false;
	bool skipping = false;

protected:
	virtual bool startElement(const char8* name, const FXmlAttributeList& attributes, bool isEmpty, void* data) = 0;
	virtual bool endElement(const char8* name, void* data);
	virtual void characters(const char8* text, int32 length, void* data);
	virtual void comment(const char8* text, void* data, bool isLastPiece);

	void setError(int32 code) { error = code; }
	// Seeks the stream to the first unconsumed byte and drops the read block, so that the stream can
	// be read on behind the XML.
	void syncStream();

	// Record of normalizeXmlText: flag bit 0 turns line breaks into blanks, bit 1 decodes references.
	struct NormalizedText
	{
		uint32 flags = 0;
		std::string text;
	};
	static int32 normalizeXmlText(NormalizedText& record, const char8* text, int32 length);

	// Decodes references in place; answers whether any decoded byte was 0x80 or above.
	static bool decodeEntities(std::string& text, bool latin1);

private:
	enum TokenKind : int32
	{
		kTokenEnd = 0,
		kTokenError = 1,
		kTokenStartTag = 2,
		kTokenEndTag = 3,
		kTokenEmptyEnd = 4,
		kTokenAttribute = 5,
		kTokenTagEnd = 6,
		kTokenText = 7,
		kTokenLineBreak = 8,
		kTokenBlanks = 9,
		kTokenInstruction = 10,
		kTokenInstructionEnd = 11,
		kTokenComment = 12,
		kTokenCData = 14,
		kTokenDoctype = 16
	};

	// 0 at the end of the input or at a NUL byte, which ends the input everywhere.
	uint8 readChar()
	{
		if (position >= blockFill && !refill())
			return 0;
		const uint8 c = block[position];
		// A NUL stays unread, so that it ends the input for every later reader too.
		if (c)
			position++;
		return c;
	}
	uint8 peekChar()
	{
		if (position < blockFill)
			return block[position];
		return peekBeyondBlock();
	}
	uint8 peekBeyondBlock();
	// Bytes of the current block from the read position on, up to limit, that are neither stop
	// nor NUL: what a loop of readChar would take before it meets one of them.
	uint32 plainRun(uint8 stop, uint32 limit) const
	{
		const uint32 available = position < blockFill ? blockFill - position : 0;
		const uint32 n = available < limit ? available : limit;
		const uint8* p = block.data() + position;
		uint32 run = 0;
		while (run < n && p[run] != stop && p[run] != 0)
			++run;
		return run;
	}
	void unreadChar();
	void unreadChars(int32 count);
	bool refill();
	// Reads the given bytes; on a mismatch everything read is put back.
	bool matchAhead(const char8* text);
	void countLineBreak(uint8 c);

	int32 nextToken(bool inTag);
	int32 readAttributeToken(uint8 first);
	int32 readText(uint8 first);
	bool tokenPut(uint8 c, int32 limit = kTokenSize)
	{
		if (static_cast<int32>(token.size()) >= limit)
			return false;
		token.push_back(static_cast<char8>(c));
		return true;
	}

	void handleStartTag(void* data);
	void handleEndTag(void* data);
	void handleText(void* data);
	void handleProcessingInstruction();
	bool parseAttribute(FXmlAttributeList& list);
	void releaseAttributes(FXmlAttributeList& list);
	void readComment(void* data);
	void skipComment();
	void skipCData();
	void skipDoctype();
	void reportError();
	void fail(int32 code);

	FStream* stream = nullptr;
	uint32 line = 0;
	uint32 position = 0;
	uint8 lookAhead = 0;
	bool hasLookAhead = false;
	int32 error = 0;
	std::vector<uint8> block;
	uint32 blockFill = 0;
	std::vector<std::string> elements;
	std::vector<FXmlAttribute*> attributePool;
	std::string token;
};

} // namespace Morvellan
