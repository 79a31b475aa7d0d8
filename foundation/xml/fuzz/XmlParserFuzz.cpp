// The XML readers from any bytes. The first byte's top bit picks the event reader on expat (its
// low bits the encoding and flags), else the classic parser with the low bits as its options; the
// classic parser passes over elements whose name starts with "s" and also normalizes each text.
#include "foundation/stream/FMemoryStream.h"
#include "foundation/xml/FXmlParser.h"
#include "foundation/xml/XmlReader.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

using namespace Morvellan;

namespace {

class Parser : public FXmlParser
{
public:
	explicit Parser(FStream* stream) : FXmlParser(stream) {}

protected:
	bool startElement(const char8* name, const FXmlAttributeList& attributes, bool isEmpty, void*) override
	{
		for (FXmlAttribute* attribute : attributes)
			seen += attribute->name.length() + attribute->value.length();
		if (!skipping && !isEmpty && name[0] == 's')
			skipElement();
		return true;
	}
	bool endElement(const char8*, void*) override { return true; }
	void characters(const char8* text, int32 length, void*) override
	{
		NormalizedText record;
		record.flags = static_cast<uint32>(length & 3);
		normalizeXmlText(record, text, length);
		std::string copy(text, static_cast<size_t>(length));
		decodeEntities(copy, (length & 4) != 0);
	}
	void comment(const char8* text, void*, bool) override { seen += text ? 1 : 0; }

private:
	size_t seen = 0;
};

class Processor : public Xml::IProcessor
{
public:
	int32 startElement(std::string_view name, std::span<const Xml::Attribute> attributes) override
	{
		return name == "stop" && attributes.size() > 3 ? 1 : 0;
	}
	int32 endElement(std::string_view) override { return 0; }
	int32 comment(std::string_view) override { return 0; }
	int32 characters(const char*, int32) override { return 0; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	if (size < 1)
		return 0;
	const uint8 selector = data[0];
	std::vector<uint8> bytes(data + 1, data + size);
	auto* stream = new FMemoryStream(bytes.data(), static_cast<int64>(bytes.size()));
	if (selector & 0x80)
	{
		Processor processor;
		Xml::Reader::read(*stream, processor, selector & 7, (selector >> 3) & 1);
	}
	else
	{
		Parser parser(stream);
		parser.options = selector & 0x7F;
		parser.parse(nullptr);
		parser.getErrorText();
	}
	stream->release();
	return 0;
}
