// Seeds for the attribute-archive fuzz targets, made by the project's own writers.
#include "foundation/archive/fuzz/AttributeFuzzSupport.h"
#include "foundation/path/FNewArchive.h"
#include "foundation/path/fuzz/SeedFiles.h"
#include "foundation/services/FMessage.h"

#include <cstdio>

using namespace Morvellan;
using namespace Morvellan::Fuzz;

namespace {

// Every kind of entry: numbers, texts, lists, nested lists, binary data, objects shared by two
// names and by an object list, an owning array and a class id.
FAttributes* makeFullSet()
{
	auto* set = new FAttributes;
	set->setInt("int", -7);
	set->setFloat("float", 0.25);
	set->setString8("text8", "plain");
	set->setString16("text16", u"w\u00e4de");
	set->addInt("ints", 1);
	set->addInt("ints", 2);
	set->addFloat("floats", 1.5);
	set->addString("texts", u"one");
	set->addString8("texts", "two");
	auto* sub = new FAttributes;
	sub->setInt("inSub", 3);
	set->addAttributes("subs", sub);
	uint8 block[3] = {0xAA, 0xBB, 0xCC};
	set->setBinaryData("block", block, 3, true);
	auto* nested = new FAttributes;
	nested->setString8("deep", "yes");
	set->setObject("nested", nested, FAttributes::kAdopt);
	auto* shared = new CmString("shared", -1);
	set->setObject("first", shared, FAttributes::kShare);
	set->setObject("second", shared, FAttributes::kShare);
	set->addObject("objects", shared, false);
	shared->release();
	auto* array = new CmArray;
	array->setOwnership(CmContainer::kOwned);
	array->add(new CmDate(1, 2, 2003));
	array->add(new FUrl(String("file:///tmp/seed.txt")));
	set->setObject("array", array, FAttributes::kAdopt);
	set->setObject("uid", new CmUID(1, 2, 3, 4), FAttributes::kAdopt);
	return set;
}

} // namespace

int main(int argc, char** argv)
{
	if (argc < 2)
	{
		std::fprintf(stderr, "usage: %s <seed folder>\n", argv[0]);
		return 2;
	}
	const std::string root = argv[1];
	FAttributes* set = makeFullSet();
	{
		FMemoryStream stream;
		FBinArchive(&stream, FBinArchive::kModeWrite).writeAttributeList(*set);
		writeSeed(root, "fuzz_bin_attribute_archive", "full", contentsOf(stream));
	}
	{
		FMemoryStream stream;
		FXmlArchive(&stream, FXmlArchive::kModeWrite).writeObject("Defaults", *set);
		writeSeed(root, "fuzz_xml_archive", "defaults", contentsOf(stream, {0}));
	}
	{
		auto* graph = new CmArray;
		graph->setOwnership(CmContainer::kOwned);
		graph->add(new CmString("root text", -1));
		auto* text = new CmString("settings", -1);
		FMemoryStream stream;
		{
			FXmlArchive archive(&stream, FXmlArchive::kModeWrite);
			archive.addRootObject("Graph", graph);
			archive.addRootObject("Again", graph);
			archive.addRootAttributes("Settings", set);
			archive.addRootObject("Text", text);
			archive.writeDocument("MorvellanProject");
		}
		writeSeed(root, "fuzz_xml_archive", "document", contentsOf(stream, {1}));
		graph->release();
		text->release();
	}
	set->release();

	// Messages as the messenger's binary form stores them.
	for (bool wide : {false, true})
	{
		auto* message = new FMessage("seed.message");
		message->setInt("count", 3);
		message->setFloat("gain", 0.5);
		message->setString8("name", "Take 1");
		message->setString16("title", u"T\u00e4ke");
		message->setObject("object", new CmString("attached", -1), 1);
		FMemoryStream stream;
		{
			FNewArchive archive(&stream, FArchive::kModeWrite, nullptr, wide);
			archive.writeObject(message);
			archive.writeObject(message);
		}
		writeSeed(root, "fuzz_message_archive", wide ? "wide" : "narrow", contentsOf(stream, {uint8(wide)}));
		message->release();
	}
	return 0;
}
