// Seeds for the fuzz targets of paths and archives, made by the project's own writers.
#include "foundation/path/FContainerFile.h"
#include "foundation/path/FNewArchive.h"
#include "foundation/path/fuzz/KnownClasses.h"
#include "foundation/path/fuzz/SeedFiles.h"

#include <cstdio>

using namespace Morvellan;
using namespace Morvellan::Fuzz;

namespace {

// A small graph of most persistent kinds: an owning array of a text, a date, a time, a URL, a
// file type, a dictionary entry and one object stored twice.
CmArray* makeGraph()
{
	auto* array = new CmArray;
	array->setOwnership(CmContainer::kOwned);
	array->add(new CmString("seed text", -1));
	array->add(new CmDate(17, 12, 2026));
	array->add(new CmTime);
	array->add(new FUrl(String("http://host:8080/folder/file.txt?q=1")));
	array->add(new FFileType("Wave", 0x57415645, "wav", "wav", "audio/wav"));
	auto* dictionary = new CmBTreeDictionary;
	dictionary->setOwnership(CmContainer::kOwned);
	dictionary->add(new CmAssociation(new CmString("key", -1), new CmString("value", -1)));
	array->add(dictionary);
	auto* list = new CmLinkedList;
	list->setOwnership(CmContainer::kShared);
	auto* shared = new CmBuffer(8);
	list->add(shared);
	list->add(shared);
	shared->release();
	array->add(list);
	return array;
}

void writeArchives(const std::string& root)
{
	for (bool wide : {false, true})
	{
		CmArray* graph = makeGraph();
		FMemoryStream stream;
		{
			FNewArchive archive(&stream, FArchive::kModeWrite, nullptr, wide);
			archive.writeObject(graph);
			archive.writeObject(graph);
		}
		writeSeed(root, "fuzz_object_archive", wide ? "graph-wide" : "graph", contentsOf(stream, {uint8(wide)}));
		graph->release();
	}
}

void writeContainers(const std::string& root)
{
	for (int32 large : {0, 1})
	{
		CmArray* graph = makeGraph();
		CmString* other = new CmString("second root", -1);
		FMemoryStream stream;
		stream.setByteOrder(kBigEndian);
		{
			FContainerFile file(&stream, large);
			file.addRoot(String("Graph"), graph);
			file.addRoot(String("Text"), other);
			file.write(0x43414C59);
		}
		writeSeed(root, "fuzz_container_file", large ? "rif2" : "riff", contentsOf(stream));
		graph->release();
		other->release();
	}
}

void writeFileTypes(const std::string& root)
{
	FFileType type("MIDI File", 0x4D696469, "mid", "midi", "audio/midi");
	FileTypeInfo record{};
	type.toRecord(record);
	std::vector<uint8> bytes(reinterpret_cast<uint8*>(&record), reinterpret_cast<uint8*>(&record) + sizeof(record));
	FMemoryStream stream;
	{
		FNewArchive archive(&stream, FArchive::kModeWrite);
		type.writeBinary(archive);
	}
	writeSeed(root, "fuzz_file_type_record", "midi", contentsOf(stream, bytes));
}

void writeTexts(const std::string& root)
{
	const char* texts[] = {
	    "file:///home/user/Projects/Song%20One/Audio/Take%201.wav",
	    "http://user:secret@example.org:8080/a/b/c.html?x=1&y=%41#part",
	    "/home/user/Projects/Song.proj",
	    "C:\\Music\\Project\\Take 1.wav",
	    "Volume:Folder:File",
	    "../relative/./path//to/file.txt",
	};
	int32 n = 0;
	for (const char* text : texts)
	{
		String out;
		FUrl(String(text)).getFullPath(out);
		writeSeed(root, "fuzz_url_path_text", "text" + std::to_string(n), bytesOf(text, {0}));
		if (!out.isEmpty())
		{
			out.convertToNarrow(kCodePageUTF8);
			writeSeed(root, "fuzz_url_path_text", "url" + std::to_string(n), bytesOf(out.narrowText(), {2}));
		}
		++n;
	}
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
	writeArchives(root);
	writeContainers(root);
	writeFileTypes(root);
	writeTexts(root);
	return 0;
}
