// Tokenizer, nesting check and callbacks of the hand-written XML parser.
#include "foundation/xml/FXmlParser.h"

#include "foundation/base/objects/MetaClass.h"
#include "foundation/stream/FStream.h"
#include "foundation/xml/FPlugXmlParser.h"
#include "foundation/xml/XmlEntityTable.h"
#include "foundation/base/text/HexDigit.h"

#include <cstring>

namespace Morvellan {

MORV_DEFINE_CLASS_RECORD(FXmlAttribute, CmObject, 1)

namespace {

// The component entries live with the parser, so that every program that parses XML offers them.
MetaClass gPlugXmlParserRecord("FPlugXmlParser", &FPlugXmlParser::createComponent, IXmlParser::iid.toTUID(), nullptr, 1);
MetaClass gPlugXmlParser2Record("FPlugXmlParser", &FPlugXmlParser::createComponent, IXmlParser2::iid.toTUID(), nullptr,
								1);

FXmlParser::ErrorReporter gErrorReporter = nullptr;

bool isBlankOrBreak(uint8 c)
{
	return c == '\t' || c == ' ' || c == '\r' || c == '\n';
}

bool isAsciiLetter(uint8 c)
{
	return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The byte a reference (the bytes between '&' and ';') stands for, or 0 when it stands for none.
uint8 decodeReference(const char8* reference, size_t length, bool latin1)
{
	if (length >= 2 && reference[0] == '#')
	{
		uint32 value = 0;
		size_t digits = 0;
		if (reference[1] == 'x')
		{
			for (size_t i = 2; i < length && hexDigitValue(reference[i]) >= 0; i++, digits++)
				value = ((value << 4) | static_cast<uint32>(hexDigitValue(reference[i]))) & 0xFF;
			if (digits > 0)
				return static_cast<uint8>(value);
		}
		for (size_t i = 1; i < length && reference[i] >= '0' && reference[i] <= '9'; i++, digits++)
			value = (value * 10 + static_cast<uint32>(reference[i] - '0')) & 0xFF;
		if (digits > 0)
			return static_cast<uint8>(value);
	}
	const XmlEntity* entity = XmlEntityTable::find(reference, static_cast<int32>(length));
	if (!entity)
		return 0;
	return latin1 ? entity->latin1Code : entity->macRomanCode;
}

} // namespace

FXmlParser::FXmlParser(FStream* stream, bool buffered) : stream(stream), block(kBlockSize)
{
	// Both the buffered and the byte-wise request round up to one block of the buffer's growth step.
	(void)buffered;
	if (stream)
		stream->addRef();
}

FXmlParser::~FXmlParser()
{
	if (stream)
		stream->release();
	for (FXmlAttribute* attribute : attributePool)
		attribute->release();
}

bool FXmlParser::endElement(const char8*, void*)
{
	return true;
}

void FXmlParser::characters(const char8*, int32, void*) {}

void FXmlParser::comment(const char8*, void*, bool) {}

void FXmlParser::setXmlErrorReporter(ErrorReporter reporter)
{
	gErrorReporter = reporter;
}

void FXmlParser::setStream(FStream* newStream)
{
	if (newStream)
		newStream->addRef();
	if (stream)
		stream->release();
	stream = newStream;
	position = blockFill = 0;
	hasLookAhead = false;
}

int64 FXmlParser::getStreamPosition() const
{
	if (!stream)
		return 0;
	return stream->tell() + position - blockFill - (hasLookAhead ? 1 : 0);
}

void FXmlParser::syncStream()
{
	if (!stream)
		return;
	stream->seek(getStreamPosition(), 0);
	position = blockFill = 0;
	hasLookAhead = false;
}

const char8* FXmlParser::getCurrentElement() const
{
	return elements.empty() ? "" : elements.back().c_str();
}

String FXmlParser::getErrorText() const
{
	switch (error)
	{
	case kMalformed: return String(u"Xml data malformed!");
	case kRefused: return String(u"Unexpected tag or invalid attributes!");
	case kUnexpectedEnd: return String(u"Unexpected end of file!");
	case kTooFewAttributes: return String(u"Not enough actual attributes in tag!");
	case kUnexpectedTag: return String(u"Unexpected Tag!");
	default: return String(u"");
	}
}

void FXmlParser::getErrorLine(String& result) const
{
	result.printf("Line %d", static_cast<int32>(line + 1));
}

// ---- reading bytes -------------------------------------------------------------------------------

bool FXmlParser::refill()
{
	position = 0;
	blockFill = 0;
	uint32 start = 0;
	if (hasLookAhead)
	{
		block[0] = lookAhead;
		hasLookAhead = false;
		start = 1;
	}
	int64 count = stream ? stream->readRaw(block.data() + start, kBlockSize - start) : 0;
	blockFill = start + static_cast<uint32>(count > 0 ? count : 0);
	return blockFill > 0;
}

uint8 FXmlParser::peekBeyondBlock()
{
	if (!hasLookAhead)
	{
		uint8 byte = 0;
		if (!stream || stream->readRaw(&byte, 1) != 1)
			return 0;
		lookAhead = byte;
		hasLookAhead = true;
	}
	return lookAhead;
}

void FXmlParser::unreadChar()
{
	if (position > 0)
	{
		position--;
		return;
	}
	if (!stream)
		return;
	int64 blockStart = stream->tell() - blockFill - (hasLookAhead ? 1 : 0);
	if (blockStart <= 0)
		return;
	hasLookAhead = false;
	stream->seek(blockStart - 1, 0);
	refill();
}

void FXmlParser::unreadChars(int32 count)
{
	while (count-- > 0)
		unreadChar();
}

bool FXmlParser::matchAhead(const char8* text)
{
	int32 count = 0;
	for (const char8* p = text; *p; p++)
	{
		uint8 c = readChar();
		if (!c)
			break;
		count++;
		if (c != static_cast<uint8>(*p))
			break;
		if (!p[1])
			return true;
	}
	unreadChars(count);
	return false;
}

void FXmlParser::countLineBreak(uint8 c)
{
	uint8 next = peekChar();
	if ((c == '\r' && next == '\n') || (c == '\n' && next == '\r'))
		readChar();
	line++;
}

// ---- tokens --------------------------------------------------------------------------------------

int32 FXmlParser::nextToken(bool inTag)
{
	token.clear();
	uint8 c = readChar();
	if (!c)
		return kTokenEnd;

	if (c == '\r' || c == '\n')
	{
		token.push_back(static_cast<char8>(c));
		uint8 next = peekChar();
		if ((c == '\r' && next == '\n') || (c == '\n' && next == '\r'))
			token.push_back(static_cast<char8>(readChar()));
		line++;
		return kTokenLineBreak;
	}
	if ((c == ' ' || c == '\t') && !(options & kBlanksAsText))
	{
		token.push_back(static_cast<char8>(c));
		// A very long run simply continues as the next blank token.
		for (uint8 next = peekChar(); (next == ' ' || next == '\t') && token.size() < kTokenSize; next = peekChar())
			token.push_back(static_cast<char8>(readChar()));
		return kTokenBlanks;
	}

	if (inTag)
	{
		switch (c)
		{
		case '/':
			token.push_back('/');
			if (readChar() != '>')
				return kTokenError;
			token.push_back('>');
			return kTokenEmptyEnd;
		case '>':
			token.push_back('>');
			return kTokenTagEnd;
		case '?':
			token.push_back('?');
			if (peekChar() != '>')
				return kTokenError;
			token.push_back(static_cast<char8>(readChar()));
			return kTokenInstructionEnd;
		default:
			return readAttributeToken(c);
		}
	}

	if (c != '<')
		return readText(c);

	token.push_back('<');
	uint8 next = peekChar();
	if (next == '/')
	{
		for (;;)
		{
			c = readChar();
			if (!c)
				return kTokenEnd;
			if (isBlankOrBreak(c) || !tokenPut(c))
				return kTokenError;
			if (c == '>')
				return kTokenEndTag;
		}
	}
	if (next == '?')
	{
		token.push_back(static_cast<char8>(readChar()));
		for (next = peekChar(); next && !isBlankOrBreak(next); next = peekChar())
			if (!tokenPut(readChar()))
				return kTokenError;
		return kTokenInstruction;
	}
	if (next == '!')
	{
		token.push_back(static_cast<char8>(readChar()));
		c = readChar();
		if (!c)
			return kTokenEnd;
		token.push_back(static_cast<char8>(c));
		int32 more = 0;
		int32 kind = kTokenError;
		if (c == '-')
			more = 1, kind = kTokenComment;
		else if (c == '[')
			more = 6, kind = kTokenCData;
		else if (c == 'D' || c == 'd')
			more = 6, kind = kTokenDoctype;
		else
			return kTokenError;
		while (more-- > 0)
		{
			c = readChar();
			if (!c)
				return kTokenEnd;
			token.push_back(static_cast<char8>(c));
		}
		return kind;
	}
	for (next = peekChar(); next && !isBlankOrBreak(next) && next != '/' && next != '>'; next = peekChar())
		if (!tokenPut(readChar()))
			return kTokenError;
	return kTokenStartTag;
}

int32 FXmlParser::readAttributeToken(uint8 first)
{
	uint8 c = first;
	if (c != '=')
	{
		for (;;)
		{
			if (!tokenPut(c))
				return kTokenError;
			if (c == '=')
				break;
			c = readChar();
			if (!c)
				return kTokenEnd;
		}
	}
	else
		token.push_back('=');

	while (isBlankOrBreak(peekChar()))
		readChar();
	uint8 quote = readChar();
	if (quote != '"' && quote != '\'')
		return kTokenError;
	token.push_back(static_cast<char8>(quote));
	uint8 previous = 0;
	for (;;)
	{
		if (!(options & kBackslashEscapes) && static_cast<int32>(token.size()) < kMaxAttributeToken)
		{
			// The plain part of the value at once, as far as the block reaches.
			const uint32 run = plainRun(quote, static_cast<uint32>(kMaxAttributeToken - static_cast<int32>(token.size())));
			if (run > 0)
			{
				token.append(reinterpret_cast<const char8*>(block.data() + position), run);
				position += run;
				continue;
			}
		}
		c = readChar();
		if (!c)
			return kTokenEnd;
		if (!tokenPut(c, kMaxAttributeToken))
			return kTokenError;
		if (c == quote && !((options & kBackslashEscapes) && previous == '\\'))
			return kTokenAttribute;
		previous = c;
	}
}

int32 FXmlParser::readText(uint8 first)
{
	token.push_back(static_cast<char8>(first));
	while (token.size() < kTokenSize)
	{
		// The plain part of the text at once, as far as the block reaches.
		const uint32 run = plainRun('<', static_cast<uint32>(kTokenSize - token.size()));
		if (run > 0)
		{
			token.append(reinterpret_cast<const char8*>(block.data() + position), run);
			position += run;
			continue;
		}
		uint8 c = readChar();
		if (!c)
			return kTokenEnd;
		if (c == '<')
		{
			// Inside an element only its own end tag ends the text; any other '<' is text.
			if (elements.empty())
			{
				unreadChar();
				return kTokenText;
			}
			std::string endTag = "/" + elements.back();
			if (matchAhead(endTag.c_str()))
			{
				unreadChars(static_cast<int32>(endTag.size()) + 1);
				return kTokenText;
			}
		}
		token.push_back(static_cast<char8>(c));
	}
	return kTokenText;
}

// ---- parse ---------------------------------------------------------------------------------------

void FXmlParser::fail(int32 code)
{
	error = code;
	if (code == kMalformed)
		reportError();
}

bool FXmlParser::parse(void* data)
{
	error = kNoError;
	int32 depth = static_cast<int32>(elements.size()) - 1;
	for (;;)
	{
		if (error)
			return false;
		if (stopRequested)
			return true;
		switch (nextToken(false))
		{
		case kTokenEnd:
			if (error)
				return false;
			// A truncated document must not pass for a complete one.
			if (!elements.empty())
			{
				error = kUnexpectedEnd;
				return false;
			}
			return true;
		case kTokenStartTag:
			handleStartTag(data);
			break;
		case kTokenEndTag:
			handleEndTag(data);
			if (error)
				return false;
			if ((options & kStopAtRootEnd) && elements.empty())
				return true;
			if (static_cast<int32>(elements.size()) == depth)
				return true;
			break;
		case kTokenText:
			handleText(data);
			break;
		case kTokenLineBreak:
		case kTokenBlanks:
			break;
		case kTokenInstruction:
			handleProcessingInstruction();
			break;
		case kTokenComment:
			if (options & kReportComments)
				readComment(data);
			else
				skipComment();
			break;
		case kTokenCData:
			skipCData();
			break;
		case kTokenDoctype:
			skipDoctype();
			break;
		default:
			fail(kMalformed);
			return false;
		}
	}
}

void FXmlParser::skipElement()
{
	skipping = true;
	parse(nullptr);
	skipping = false;
}

void FXmlParser::handleStartTag(void* data)
{
	std::string name = token.substr(1);
	FXmlAttributeList attributes;
	bool isEmpty = false;
	for (bool inTag = true; inTag;)
	{
		switch (nextToken(true))
		{
		case kTokenAttribute:
			if (!parseAttribute(attributes))
			{
				fail(kMalformed);
				releaseAttributes(attributes);
				return;
			}
			break;
		case kTokenLineBreak:
		case kTokenBlanks:
			break;
		case kTokenEmptyEnd:
			isEmpty = true;
			inTag = false;
			break;
		case kTokenTagEnd:
			inTag = false;
			break;
		default:
			fail(kMalformed);
			releaseAttributes(attributes);
			return;
		}
	}
	// Pushed before the callback, so that a nested parse reads exactly this element's content.
	if (!isEmpty)
		elements.push_back(name);
	if (!startElement(name.c_str(), attributes, isEmpty, data) && !error)
		error = kRefused;
	releaseAttributes(attributes);
}

void FXmlParser::handleEndTag(void* data)
{
	if (elements.empty())
	{
		fail(kMalformed);
		return;
	}
	const std::string& open = elements.back();
	if (token.size() < 2 + open.size() || token.compare(2, open.size(), open) != 0)
	{
		fail(kMalformed);
		return;
	}
	std::string name = std::move(elements.back());
	elements.pop_back();
	if (!skipping && !endElement(name.c_str(), data) && !error)
		error = kRefused;
}

void FXmlParser::handleText(void* data)
{
	if (!skipping)
		characters(token.data(), static_cast<int32>(token.size()), data);
	std::string piece;
	for (;;)
	{
		uint8 c = readChar();
		if (!c)
		{
			error = kUnexpectedEnd;
			return;
		}
		if (c == '<')
		{
			uint8 next = peekChar();
			if (next == '!' || next == '/' || next == '?' || next == '_' || isAsciiLetter(next))
			{
				unreadChar();
				break;
			}
		}
		piece.push_back(static_cast<char8>(c));
		if (piece.size() == kTokenSize)
		{
			if (!skipping)
				characters(piece.data(), static_cast<int32>(piece.size()), data);
			piece.clear();
		}
	}
	if (skipping)
		return;
	if (!piece.empty())
		characters(piece.data(), static_cast<int32>(piece.size()), data);
	characters(piece.data(), 0, data);
}

void FXmlParser::handleProcessingInstruction()
{
	FXmlAttributeList attributes;
	for (bool inTag = true; inTag;)
	{
		switch (nextToken(true))
		{
		case kTokenAttribute:
			if (!parseAttribute(attributes))
			{
				fail(kMalformed);
				releaseAttributes(attributes);
				return;
			}
			break;
		case kTokenBlanks:
			break;
		case kTokenInstructionEnd:
			inTag = false;
			break;
		default:
			fail(kMalformed);
			releaseAttributes(attributes);
			return;
		}
	}
	for (FXmlAttribute* attribute : attributes)
		if (!attribute->name.isWide() && !attribute->value.isWide() &&
			std::strcmp(attribute->name.narrowText(), "encoding") == 0 &&
			std::strcmp(attribute->value.narrowText(), "utf-8") == 0)
			codePage = kCodePageUTF8;
	releaseAttributes(attributes);
}

bool FXmlParser::parseAttribute(FXmlAttributeList& list)
{
	const size_t size = token.size();
	size_t i = 0;
	while (i < size && token[i] && !isBlankOrBreak(static_cast<uint8>(token[i])) && token[i] != '=')
		i++;
	if (i > static_cast<size_t>(kMaxAttributeName))
		return false;
	std::string name = token.substr(0, i);
	while (i < size && isBlankOrBreak(static_cast<uint8>(token[i])))
		i++;
	if (i >= size || token[i] != '=')
		return false;
	for (i++; i < size && isBlankOrBreak(static_cast<uint8>(token[i])); i++) {}
	if (i >= size || (token[i] != '"' && token[i] != '\''))
		return false;
	const char8 quote = token[i++];
	const size_t start = i;
	char8 previous = 0;
	for (; i < size; i++)
	{
		if (token[i] == quote && !((options & kBackslashEscapes) && previous == '\\'))
			break;
		previous = token[i];
	}
	std::string value = token.substr(start, i - start);
	bool high = decodeEntities(value, (options & kLatin1Entities) != 0);

	FXmlAttribute* attribute = nullptr;
	if (attributePool.empty())
		attribute = new FXmlAttribute;
	else
	{
		attribute = attributePool.back();
		attributePool.pop_back();
	}
	attribute->name.assign8(name.c_str(), static_cast<int32>(name.size()));
	attribute->value.assign8(value.c_str(), static_cast<int32>(value.size()));
	if ((options & kWideEntityValues) && high)
		attribute->value.convertToWide(kCodePageDefault);
	list.push_back(attribute);
	return true;
}

void FXmlParser::releaseAttributes(FXmlAttributeList& list)
{
	attributePool.insert(attributePool.end(), list.begin(), list.end());
	list.clear();
}

bool FXmlParser::decodeEntities(std::string& text, bool latin1)
{
	// Built into a second string in one pass, so that long values with many references stay linear.
	bool high = false;
	std::string decoded;
	decoded.reserve(text.size());
	size_t semicolon = 0;
	size_t i = 0;
	while (i < text.size())
	{
		if (text[i] != '&')
		{
			decoded.push_back(text[i++]);
			continue;
		}
		if (semicolon <= i)
			semicolon = text.find(';', i + 1);
		if (semicolon == std::string::npos)
			break;
		uint8 byte = decodeReference(text.data() + i + 1, semicolon - i - 1, latin1);
		if (!byte)
		{
			decoded.push_back(text[i++]);
			continue;
		}
		decoded.push_back(static_cast<char8>(byte));
		high = high || byte >= 0x80;
		i = semicolon + 1;
	}
	if (i < text.size())
		decoded.append(text, i, std::string::npos);
	text.swap(decoded);
	return high;
}

// ---- comments, CDATA, DOCTYPE --------------------------------------------------------------------

void FXmlParser::readComment(void* data)
{
	std::string text;
	int32 nesting = 0;
	for (;;)
	{
		uint8 c = readChar();
		if (!c)
		{
			error = kUnexpectedEnd;
			return;
		}
		if (c == '-')
		{
			if (matchAhead("->"))
			{
				if (nesting == 0)
				{
					if (!text.empty())
						comment(text.c_str(), data, true);
					return;
				}
				nesting--;
			}
			continue;
		}
		if (c == '<')
		{
			if (matchAhead("!--"))
			{
				if (options & kSplitNestedComments)
				{
					if (!text.empty())
						comment(text.c_str(), data, true);
					text.clear();
				}
				else
					nesting++;
			}
			continue;
		}
		text.push_back(static_cast<char8>(c));
		if (c == '\r' || c == '\n')
		{
			uint8 next = peekChar();
			if ((c == '\r' && next == '\n') || (c == '\n' && next == '\r'))
				text.push_back(static_cast<char8>(readChar()));
			line++;
		}
		if (text.size() >= kTokenSize - 2)
		{
			comment(text.c_str(), data, false);
			text.clear();
		}
	}
}

void FXmlParser::skipComment()
{
	int32 nesting = 0;
	for (;;)
	{
		uint8 c = readChar();
		if (!c)
		{
			error = kUnexpectedEnd;
			return;
		}
		if (c == '\r' || c == '\n')
			countLineBreak(c);
		else if (c == '-' && matchAhead("->"))
		{
			if (nesting-- == 0)
				return;
		}
		else if (c == '<' && matchAhead("!--"))
			nesting++;
	}
}

void FXmlParser::skipCData()
{
	for (;;)
	{
		uint8 c = readChar();
		if (!c)
		{
			error = kUnexpectedEnd;
			return;
		}
		if (c == '\r' || c == '\n')
			countLineBreak(c);
		else if (c == ']' && matchAhead("]>"))
			return;
	}
}

void FXmlParser::skipDoctype()
{
	bool inQuotes = false;
	int32 brackets = 0;
	for (;;)
	{
		uint8 c = readChar();
		if (!c)
		{
			error = kUnexpectedEnd;
			return;
		}
		if (c == '\r' || c == '\n')
			countLineBreak(c);
		else if (c == '"')
			inQuotes = !inQuotes;
		else if (inQuotes)
			continue;
		else if (c == '[')
			brackets++;
		else if (c == ']' && brackets > 0)
			brackets--;
		else if (c == '>' && brackets == 0)
			return;
	}
}

// ---- reports and text normalisation --------------------------------------------------------------

void FXmlParser::reportError()
{
	if (!reportErrors || !gErrorReporter)
		return;
	String message = getErrorText();
	message.convertToNarrow(kCodePageDefault);
	std::string report = "Error Message:     ";
	report += message.narrowText();
	report += "\nCurrent Start Tag: ";
	report += getCurrentElement();
	report += "\nCurrent Token:     ";
	report += token;
	report += "\n";
	report.append(72, '-');
	report += "\n\n";
	report.append(reinterpret_cast<const char8*>(block.data()), blockFill);
	gErrorReporter(String(report.c_str(), static_cast<int32>(report.size())));
}

int32 FXmlParser::normalizeXmlText(NormalizedText& record, const char8* text, int32 length)
{
	record.text.clear();
	bool atLineStart = true;
	for (int32 i = 0; text && i < length; i++)
	{
		const uint8 c = static_cast<uint8>(text[i]);
		if (atLineStart && (c == ' ' || c == '\t'))
			continue;
		if (c == '\r' || c == '\n')
		{
			if (i + 1 < length && (text[i + 1] == '\r' || text[i + 1] == '\n'))
				i++;
			record.text.push_back((record.flags & 1) ? ' ' : '\n');
			atLineStart = true;
			continue;
		}
		atLineStart = false;
		if ((record.flags & 2) && c == '&')
		{
			int32 end = i + 1;
			while (end < length && end - i - 1 <= 9 && text[end] != ';' && !isBlankOrBreak(static_cast<uint8>(text[end])))
				end++;
			if (end < length && text[end] == ';' && end - i - 1 <= 9)
			{
				uint8 byte = decodeReference(text + i + 1, static_cast<size_t>(end - i - 1), false);
				if (byte)
				{
					record.text.push_back(static_cast<char8>(byte));
					i = end;
					continue;
				}
			}
		}
		record.text.push_back(static_cast<char8>(c));
	}
	return static_cast<int32>(record.text.size());
}

} // namespace Morvellan
