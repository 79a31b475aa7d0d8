// The classic XML parser against expat and libxml2's SAX parser on the same 1 MB document,
// each counting elements, attributes and text bytes.
#include "foundation/bench/fbBench.h"

#include "foundation/stream/FMemoryStream.h"
#include "foundation/xml/FXmlAttribute.h"
#include "foundation/xml/FXmlParser.h"

#include <expat.h>
#include <libxml/parser.h>

#include <random>
#include <string>

using namespace Morvellan;

namespace
{

struct Counts
{
	int64_t elements = 0, attributes = 0, text = 0;
};

const std::string& document()
{
	static const std::string doc = [] {
		std::mt19937 rng(21);
		std::string d = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Session version=\"3\">\n";
		int track = 0;
		while (d.size() < (1u << 20))
		{
			d += "  <Track name=\"Track " + std::to_string(++track) + "\" color=\"#" + std::to_string(rng() % 999999)
				 + "\" volume=\"" + std::to_string(rng() % 1000) + "\">\n";
			for (int r = 0; r < 4; ++r)
				d += "    <Region start=\"" + std::to_string(rng()) + "\" length=\"" + std::to_string(rng() % 48000)
					 + "\" file=\"Audio/Take &amp; " + std::to_string(r) + ".wav\"/>\n";
			d += "    <Comment>Recorded on stage, second set &lt;live&gt; with the full band</Comment>\n  </Track>\n";
		}
		d += "</Session>\n";
		return d;
	}();
	return doc;
}

class CountingParser : public FXmlParser
{
public:
	using FXmlParser::FXmlParser;
	bool startElement(const char8*, const FXmlAttributeList& attributes, bool, void* data) override
	{
		auto* c = static_cast<Counts*>(data);
		++c->elements;
		c->attributes += static_cast<int64_t>(attributes.size());
		return true;
	}
	void characters(const char8*, int32 length, void* data) override { static_cast<Counts*>(data)->text += length; }
};

void expatStart(void* data, const XML_Char*, const XML_Char** attributes)
{
	auto* c = static_cast<Counts*>(data);
	++c->elements;
	for (; *attributes; attributes += 2)
		++c->attributes;
}
void expatEnd(void*, const XML_Char*) {}
void expatText(void* data, const XML_Char*, int length)
{
	static_cast<Counts*>(data)->text += length;
}

void saxStart(void* data, const xmlChar*, const xmlChar** attributes)
{
	auto* c = static_cast<Counts*>(data);
	++c->elements;
	if (attributes)
		for (; *attributes; attributes += 2)
			++c->attributes;
}
void saxText(void* data, const xmlChar*, int length)
{
	static_cast<Counts*>(data)->text += length;
}

void ours(benchmark::State& state)
{
	const std::string& doc = document();
	Counts counts;
	for (auto _ : state)
	{
		counts = {};
		FMemoryStream stream(const_cast<char*>(doc.data()), static_cast<int64>(doc.size()));
		CountingParser parser(&stream);
		if (!parser.parse(&counts))
			state.SkipWithError("parse failed");
	}
	Counts expected;
	XML_Parser p = XML_ParserCreate(nullptr);
	XML_SetUserData(p, &expected);
	XML_SetElementHandler(p, expatStart, expatEnd);
	XML_Parse(p, doc.data(), static_cast<int>(doc.size()), 1);
	XML_ParserFree(p);
	if (counts.elements != expected.elements || counts.attributes != expected.attributes)
		state.SkipWithError("different elements or attributes than expat");
}

} // namespace

void fbRegisterXmlBenchmarks()
{
	xmlInitParser();
	fbRow({"FXmlParser", "1 MB", "expat", 1.0, 1.3}, ours, [](benchmark::State& state) {
		const std::string& doc = document();
		for (auto _ : state)
		{
			Counts counts;
			XML_Parser p = XML_ParserCreate(nullptr);
			XML_SetUserData(p, &counts);
			XML_SetElementHandler(p, expatStart, expatEnd);
			XML_SetCharacterDataHandler(p, expatText);
			if (XML_Parse(p, doc.data(), static_cast<int>(doc.size()), 1) != XML_STATUS_OK)
				state.SkipWithError("expat failed");
			XML_ParserFree(p);
		}
	});
	fbRow({"FXmlParser", "1 MB, again", "libxml2 SAX", NAN, NAN}, ours, [](benchmark::State& state) {
		const std::string& doc = document();
		xmlSAXHandler sax{};
		sax.startElement = saxStart;
		sax.characters = saxText;
		for (auto _ : state)
		{
			Counts counts;
			if (xmlSAXUserParseMemory(&sax, &counts, doc.data(), static_cast<int>(doc.size())) != 0)
				state.SkipWithError("libxml2 failed");
		}
	});
}
