// Event XML reader: feeds a stream to expat in 32 KB blocks and forwards its callbacks.
#include "foundation/xml/XmlReader.h"

#include <expat.h>

#include <vector>

namespace Morvellan::Xml {

namespace {

constexpr XML_Error kJunkAfterDocumentElement = XML_ERROR_JUNK_AFTER_DOC_ELEMENT;
static_assert(kJunkAfterDocumentElement == 9);

const char* encodingName(int32 encoding)
{
	switch (encoding)
	{
	case Reader::kUtf8: return "UTF-8";
	case Reader::kUtf16: return "UTF-16";
	case Reader::kUtf16BE: return "UTF-16BE";
	case Reader::kUtf16LE: return "UTF-16LE";
	case Reader::kUsAscii: return "US-ASCII";
	case Reader::kIso8859_1: return "ISO-8859-1";
	default: return nullptr;
	}
}

struct Context
{
	XML_Parser parser;
	IProcessor& processor;
	std::vector<Attribute> attributes;
	// expat may still deliver events that were already under way when it was stopped; the processor
	// asked to hear nothing more.
	bool stopped = false;

	void forward(int32 result)
	{
		if (result == 1 && !stopped)
		{
			stopped = true;
			XML_StopParser(parser, XML_FALSE);
		}
	}
};

void XMLCALL onStartElement(void* userData, const XML_Char* name, const XML_Char** atts)
{
	auto& context = *static_cast<Context*>(userData);
	if (context.stopped)
		return;
	context.attributes.clear();
	for (const XML_Char** att = atts; att && att[0] && att[1]; att += 2)
		context.attributes.push_back({att[0], att[1]});
	context.forward(context.processor.startElement(name, context.attributes));
}

void XMLCALL onEndElement(void* userData, const XML_Char* name)
{
	auto& context = *static_cast<Context*>(userData);
	if (!context.stopped)
		context.forward(context.processor.endElement(name));
}

void XMLCALL onCharacters(void* userData, const XML_Char* data, int length)
{
	auto& context = *static_cast<Context*>(userData);
	if (!context.stopped)
		context.forward(context.processor.characters(data, length));
}

void XMLCALL onComment(void* userData, const XML_Char* text)
{
	auto& context = *static_cast<Context*>(userData);
	if (!context.stopped)
		context.forward(context.processor.comment(text));
}

} // namespace

Reader::Result Reader::read(IBStream& stream, IProcessor& processor, int32 encoding, int32 flags)
{
	Result result;
	XML_Parser parser = XML_ParserCreate(encodingName(encoding));
	if (!parser)
	{
		result.message = "Could not create expat parser";
		return result;
	}

	Context context{parser, processor, {}};
	XML_SetUserData(parser, &context);
	XML_SetElementHandler(parser, onStartElement, onEndElement);
	XML_SetCharacterDataHandler(parser, onCharacters);
	XML_SetCommentHandler(parser, onComment);

	for (;;)
	{
		void* buffer = XML_GetBuffer(parser, kBufferSize);
		if (!buffer)
		{
			result.message = "XML_GetBuffer returned nullptr";
			break;
		}
		int32 bytesRead = 0;
		if (stream.read(buffer, kBufferSize, &bytesRead) != resultOk || bytesRead < 0 || bytesRead > kBufferSize)
			bytesRead = 0;

		if (XML_ParseBuffer(parser, bytesRead, bytesRead == 0) != XML_STATUS_OK)
		{
			XML_Error error = XML_GetErrorCode(parser);
			if ((flags & kAcceptTrailingData) && error == kJunkAfterDocumentElement)
			{
				XML_Index index = XML_GetCurrentByteIndex(parser);
				if (index > 0)
					stream.seek(index, IBStream::kIBSeekSet, nullptr);
				result.ok = true;
			}
			else
			{
				const XML_LChar* text = XML_ErrorString(error);
				result.message = text ? text : "";
				result.line = static_cast<int64>(XML_GetCurrentLineNumber(parser));
				result.column = static_cast<int64>(XML_GetCurrentColumnNumber(parser));
			}
			break;
		}
		if (bytesRead == 0)
		{
			result.ok = true;
			break;
		}
	}

	XML_ParserFree(parser);
	return result;
}

} // namespace Morvellan::Xml
