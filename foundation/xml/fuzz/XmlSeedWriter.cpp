// Seeds for the XML reader fuzz target: documents of the project's XML writer, and a few of the
// forms the classic parser meets in older files (comments, references, declarations).
#include "foundation/path/fuzz/SeedFiles.h"
#include "foundation/xml/XmlWriter.h"

#include <cstdio>

using namespace Morvellan;
using namespace Morvellan::Fuzz;

int main(int argc, char** argv)
{
	if (argc < 2)
	{
		std::fprintf(stderr, "usage: %s <seed folder>\n", argv[0]);
		return 2;
	}
	const std::string root = argv[1];
	const char* documents[] = {
	    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<doc a=\"1\" b='two'>\n <item name=\"x &amp; y\">text &#x41;&#66;</item>\n"
	    " <!-- a comment -- nested -->\n <empty/>\n <skip><inner>gone</inner></skip>\n <![CDATA[raw <data>]]>\n</doc>\n",
	    "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r>&Auml;&auml;&lt;&gt;&quot;&apos;\\n\\t</r>",
	    "<!DOCTYPE r [<!ENTITY e \"expanded\">]><r attr=\"&e;\">&e;</r>",
	};
	int32 n = 0;
	for (const char* document : documents)
	{
		writeSeed(root, "fuzz_xml_parser", "classic" + std::to_string(n), bytesOf(document, {0x01 | 0x02 | 0x20}));
		writeSeed(root, "fuzz_xml_parser", "events" + std::to_string(n), bytesOf(document, {0x80 | 1}));
		++n;
	}
	auto* memory = new FMemoryStream;
	{
		Xml::Writer writer;
		IPtr<IBStream> holder = static_cast<IBStream*>(memory);
		writer.beginDocument(holder, 0, {});
		writer.startElement("project", 7);
		writer.attribute("version", 7, "2", 1);
		writer.comment(" seed ", 6);
		writer.startElement("track", 5);
		writer.attribute("name", 4, "Take <1> & \"2\"", 15);
		writer.text("audio\r\n", 7, true);
		writer.endElement();
		writer.endElement();
		writer.endDocument();
	}
	writeSeed(root, "fuzz_xml_parser", "writer-classic", contentsOf(*memory, {0x01}));
	writeSeed(root, "fuzz_xml_parser", "writer-events", contentsOf(*memory, {0x80 | 1}));
	memory->release();
	return 0;
}
