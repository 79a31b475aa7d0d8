// Streaming XML writer: tags, attributes, text and comments written straight to the stream.
#include "foundation/xml/XmlWriter.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace Morvellan::Xml {

namespace {

constexpr std::string_view kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
constexpr std::string_view kForbiddenNameCharacters = "!\"#$%&'()*+,/;<=>?@[\\]^`{|}~ ";

bool isContinuationByte(char c)
{
	return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Length of the next piece of indented text: at most kTextPieceSize bytes, shortened so that it
// does not end inside a UTF-8 sequence. Bytes that are not valid UTF-8 are cut at the full size.
size_t pieceLength(const char* data, size_t remaining)
{
	if (remaining <= Writer::kTextPieceSize)
		return remaining;
	size_t cut = Writer::kTextPieceSize;
	for (size_t back = 0; back < 3 && cut > 1 && isContinuationByte(data[cut]); ++back)
		--cut;
	return isContinuationByte(data[cut]) ? Writer::kTextPieceSize : cut;
}

} // namespace

Writer::~Writer() = default;

bool Writer::write(const char* data, size_t length)
{
	while (length > 0)
	{
		int32 chunk = static_cast<int32>(std::min<size_t>(length, INT32_MAX));
		int32 written = 0;
		if (stream->write(data, chunk, &written) != resultOk || written != chunk)
			return false;
		data += chunk;
		length -= static_cast<size_t>(chunk);
	}
	return true;
}

int32 Writer::fail()
{
	openElements.clear();
	state = kFailed;
	return resultFalse;
}

bool Writer::closeStartTag()
{
	if (!write(">", 1))
		return false;
	state = kInContent;
	atLineStart = false;
	return true;
}

void Writer::appendIndent(std::string& out, size_t tabs) const
{
	if (!atLineStart)
		out += '\n';
	out.append(tabs, '\t');
}

bool Writer::isValidElementName(std::string_view name)
{
	char first = name.front();
	if (first == '-' || first == '.' || (first >= '0' && first <= '9'))
		return false;
	return name.find_first_of(kForbiddenNameCharacters) == std::string_view::npos;
}

void Writer::escapeText(std::string& out, const char* data, size_t length)
{
	out.reserve(out.size() + length);
	for (size_t i = 0; i < length; ++i)
	{
		switch (data[i])
		{
		case '&': out += "&amp;"; break;
		case '<': out += "&lt;"; break;
		case '>': out += "&gt;"; break;
		case '"': out += "&quot;"; break;
		case '\'': out += "&apos;"; break;
		case '\n': out += "&#10;"; break;
		// A parser turns a raw CR into LF and, inside attribute values, CR and TAB into blanks.
		case '\r': out += "&#13;"; break;
		case '\t': out += "&#9;"; break;
		default: out += data[i]; break;
		}
	}
}

int32 Writer::beginDocument(IPtr<IBStream>& holder, uint32 newFlags, std::string_view documentType)
{
	if (state != kIdle)
		return resultFalse;
	if (!holder)
		return resultInvalidArgument;

	stream = std::move(holder);

	if (!(newFlags & kNoDeclaration) && !write(kDeclaration.data(), kDeclaration.size()))
	{
		stream.reset();
		return fail();
	}
	if (!documentType.empty())
	{
		tag.assign("<!DOCTYPE ");
		tag.append(documentType);
		tag.append(">\n");
		if (!write(tag))
			return fail();
	}

	flags = newFlags;
	state = kInContent;
	atLineStart = true;
	return resultOk;
}

int32 Writer::startElement(const char* name, size_t length)
{
	if (!stream)
		return kResultNoStream;
	if ((state != kInContent && state != kStartTagOpen) || !name || length == 0)
		return fail();
	if (state == kStartTagOpen && !closeStartTag())
		return fail();

	std::string_view nameView(name, length);
	if ((flags & kCheckElementNames) && !isValidElementName(nameView))
		return fail();

	tag.clear();
	if (flags & kIndent)
		appendIndent(tag, openElements.size());
	tag += '<';
	tag.append(nameView);
	if (!write(tag))
		return fail();

	openElements.emplace_back(nameView);
	state = kStartTagOpen;
	return resultOk;
}

int32 Writer::attribute(const char* name, size_t nameLength, const char* value, size_t valueLength)
{
	if (!stream)
		return kResultNoStream;
	if (state != kStartTagOpen || !name || nameLength == 0 || !value || valueLength == 0)
		return fail();

	tag.assign(" ");
	tag.append(name, nameLength);
	tag.append("=\"");
	escapeText(tag, value, valueLength);
	tag += '"';
	if (!write(tag))
		return fail();

	atLineStart = false;
	return resultOk;
}

int32 Writer::text(const char* data, size_t length, bool escape)
{
	if (!stream)
		return kResultNoStream;
	if (state == kStartTagOpen && !closeStartTag())
		return fail();
	if (state != kInContent || !data || length == 0)
		return fail();

	if (!(flags & kIndent))
	{
		if (escape)
		{
			escaped.clear();
			escapeText(escaped, data, length);
			if (!write(escaped))
				return fail();
		}
		else if (!write(data, length))
			return fail();
	}
	else
	{
		size_t depth = openElements.size();
		tag.clear();
		appendIndent(tag, depth);
		if (!write(tag))
			return fail();

		// Long text is broken into lines at the element's indentation, never inside a character.
		while (length > 0)
		{
			size_t piece = pieceLength(data, length);
			escaped.clear();
			if (escape)
				escapeText(escaped, data, piece);
			else
				escaped.assign(data, piece);
			data += piece;
			length -= piece;
			if (length > 0)
			{
				escaped += '\n';
				escaped.append(depth, '\t');
			}
			if (!write(escaped))
				return fail();
		}
	}

	atLineStart = false;
	return resultOk;
}

int32 Writer::comment(const char* text, size_t length)
{
	if (!stream)
		return kResultNoStream;
	if (state != kInContent || !text || length == 0)
		return fail();

	std::string_view textView(text, length);
	if ((flags & kCheckComments) && (textView.back() == '-' || textView.find("--") != std::string_view::npos))
		return resultFalse;

	tag.assign("<!--");
	tag.append(textView);
	tag.append("-->");
	if (!(flags & kIndent))
		tag += '\n';
	if (!write(tag))
		return fail();

	atLineStart = false;
	return resultOk;
}

int32 Writer::endElement()
{
	if (!stream)
		return kResultNoStream;

	tag.clear();
	if (state == kInContent && !openElements.empty())
	{
		if (flags & kIndent)
			appendIndent(tag, openElements.size() - 1);
		tag.append("</");
		tag.append(openElements.back());
		tag += '>';
	}
	else if (state == kStartTagOpen)
		tag.assign(" />");
	else
		return resultFalse;

	if (!write(tag))
		return fail();

	openElements.pop_back();
	state = kInContent;
	atLineStart = false;
	return resultOk;
}

int32 Writer::endDocument()
{
	int32 result = resultFalse;
	if (stream && (state == kInContent || state == kStartTagOpen))
	{
		while (!openElements.empty() && (state == kInContent || state == kStartTagOpen))
			endElement();
		// The final line end counts like every other write: a full disk must not pass as saved.
		if ((flags & kIndent) && state == kInContent && !write("\n", 1))
			fail();
		result = state == kInContent ? resultOk : resultFalse;
	}
	else if (state == kInContent)
		result = resultOk;

	openElements.clear();
	state = kIdle;
	stream.reset();
	atLineStart = false;
	return result;
}

bool Writer::isCurrentElement(const char* name, size_t length) const
{
	if (openElements.empty() || (!name && length > 0))
		return false;
	return openElements.back() == std::string_view(name ? name : "", length);
}

} // namespace Morvellan::Xml
