// The memory stream stored as the binary attribute "Data", also through the XML attribute archive.
#include "foundation/archive/FAttributes.h"
#include "foundation/archive/FXmlArchive.h"
#include "foundation/archive/tests/ArchiveTestObjects.h"
#include "foundation/stream/FMemoryStream.h"

#include <gtest/gtest.h>

#include <string>

using namespace Morvellan;
using ArchiveTest::Ref;

namespace {

std::string bytesOf(FMemoryStream& stream)
{
	return std::string(reinterpret_cast<const char*>(stream.getData()), static_cast<std::size_t>(stream.getSize()));
}

} // namespace

TEST(MemoryStreamAttributeFormTest, BytesRoundTripThroughTheSetAndTheXmlArchive)
{
	std::string bytes("\0\x01\xff<&>\"text\r\n", 14);
	for (int i = 0; i < 300; ++i)
		bytes.push_back(static_cast<char>(i * 37));
	Ref<FMemoryStream> original(new FMemoryStream);
	original->writeRaw(bytes.data(), static_cast<int64>(bytes.size()));

	Ref<FAttributes> set(new FAttributes);
	ASSERT_TRUE(set->storeObject("Stream", original.get()));
	FAttributes* nested = set->getAttributes("Stream");
	ASSERT_NE(nested, nullptr);
	ASSERT_EQ(nested->getBinaryDataSize("Data"), static_cast<int32>(bytes.size()));
	EXPECT_EQ(std::string(static_cast<const char*>(nested->getBinaryDataPointer("Data")), bytes.size()), bytes);

	Ref<FMemoryStream> document(new FMemoryStream);
	{
		FXmlArchive writer(document.get(), FXmlArchive::kModeWrite);
		ASSERT_TRUE(writer.writeObject("Settings", *set));
	}
	document->rewind();
	Ref<FAttributes> back(new FAttributes);
	{
		FXmlArchive reader(document.get(), FXmlArchive::kModeRead);
		ASSERT_TRUE(reader.readObject("Settings", *back));
	}

	// Restoring replaces what the stream held and leaves it at its start.
	Ref<FMemoryStream> restored(new FMemoryStream);
	restored->writeRaw("old contents that are longer than nothing", 41);
	ASSERT_TRUE(back->restoreObject("Stream", restored.get()));
	EXPECT_EQ(bytesOf(*restored), bytes);
	EXPECT_EQ(restored->tell(), 0);
}

TEST(MemoryStreamAttributeFormTest, EmptyAndMissingDataEmptyTheStreamAndAFixedBufferRefusesMore)
{
	Ref<FMemoryStream> empty(new FMemoryStream);
	Ref<FAttributes> set(new FAttributes);
	ASSERT_TRUE(empty->storeAttributes(*set));
	EXPECT_TRUE(set->hasAttribute("Data"));
	EXPECT_EQ(set->getBinaryDataSize("Data"), 0);

	Ref<FMemoryStream> target(new FMemoryStream);
	target->writeRaw("abc", 3);
	EXPECT_TRUE(target->restoreAttributes(*set));
	EXPECT_EQ(target->getSize(), 0);
	target->writeRaw("abc", 3);
	Ref<FAttributes> none(new FAttributes);
	EXPECT_TRUE(target->restoreAttributes(*none));
	EXPECT_EQ(target->getSize(), 0);

	// A stream over a foreign buffer cannot grow to take more than the buffer holds.
	char small[4] = {};
	Ref<FMemoryStream> fixed(new FMemoryStream(small, sizeof small));
	Ref<FAttributes> big(new FAttributes);
	ASSERT_TRUE(big->setBinaryData("Data", "0123456789", 10, true));
	EXPECT_FALSE(fixed->restoreAttributes(*big));
}
