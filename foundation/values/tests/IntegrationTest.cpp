// The new containers and values together: a hash dictionary of mixed value objects through the binary
// object archive and the XML attribute archive, and a proxy switched between values that a control
// drives by text, whose follower hears one change per tick of the update timer.
#include "foundation/archive/FXmlArchive.h"
#include "foundation/base/containers/CmBitSet.h"
#include "foundation/base/containers/CmHashDictionary.h"
#include "foundation/base/geometry/CmRect.h"
#include "foundation/base/objects/CmRational.h"
#include "foundation/base/objects/CmVariant.h"
#include "foundation/base/text/CmRegularExpression.h"
#include "foundation/base/text/CmString.h"
#include "foundation/messaging/UpdateTimer.h"
#include "foundation/path/FNewArchive.h"
#include "foundation/stream/FMemoryStream.h"
#include "foundation/values/FloatValue.h"
#include "foundation/values/RationalValue.h"
#include "foundation/values/StringListValue.h"
#include "foundation/values/ValueProxy.h"
#include "foundation/values/tests/ValueTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

using namespace Morvellan;
using namespace Morvellan::Binding;
using namespace ValueTest;

CmHashDictionary* makeDictionary(bool withAttributeOnlyValues)
{
	auto* dictionary = new CmHashDictionary;
	dictionary->setOwnership(CmContainer::kOwned);
	dictionary->addPair(new CmString("rect", -1), new CmRect(Rect(1, 2, 3, 4)));
	auto* bits = new CmBitSet(33);
	bits->setBit(0);
	bits->setBit(32);
	dictionary->addPair(new CmString("bits", -1), bits);
	dictionary->addPair(new CmString("pattern", -1), new CmRegularExpression(u"take*", false));
	if (withAttributeOnlyValues)
	{
		auto* variant = new CmVariant;
		variant->setString16(u"hello", true);
		dictionary->addPair(new CmString("variant", -1), variant);
		dictionary->addPair(new CmString("ratio", -1), new CmRational(3, 4));
	}
	return dictionary;
}

CmObject* valueOf(CmHashDictionary& dictionary, const char* key)
{
	CmString probe(key, -1);
	return dictionary.lookup(&probe);
}

void checkCommonEntries(CmHashDictionary& back)
{
	auto* rect = valueOf(back, "rect");
	ASSERT_NE(rect, nullptr);
	EXPECT_TRUE(rect->isTypeOf("CmRect", true));
	EXPECT_EQ(static_cast<const Rect&>(*static_cast<CmRect*>(rect)), Rect(1, 2, 3, 4));
	auto* bits = valueOf(back, "bits");
	ASSERT_NE(bits, nullptr);
	ASSERT_TRUE(bits->isTypeOf("CmBitSet", true));
	EXPECT_EQ(static_cast<CmBitSet*>(bits)->getSize(), 33u);
	EXPECT_TRUE(static_cast<CmBitSet*>(bits)->getBit(32));
	EXPECT_EQ(static_cast<CmBitSet*>(bits)->count(), 2);
	auto* pattern = valueOf(back, "pattern");
	ASSERT_NE(pattern, nullptr);
	ASSERT_TRUE(pattern->isTypeOf("CmRegularExpression", true));
	EXPECT_TRUE(static_cast<CmRegularExpression*>(pattern)->match(u"TAKE 12"));
}

TEST(IntegrationTest, HashDictionaryOfValueObjectsRoundTripsThroughTheBinaryArchive)
{
	CmHashDictionary* dictionary = makeDictionary(false);
	FMemoryStream stream;
	{
		FNewArchive writer(&stream, FArchive::kModeWrite);
		ASSERT_TRUE(writer.writeObject(dictionary));
	}
	stream.rewind();
	CmObject* read = nullptr;
	{
		FNewArchive reader(&stream, FArchive::kModeRead);
		read = reader.readObject("CmHashDictionary");
		EXPECT_EQ(reader.checkError(), 0);
	}
	ASSERT_NE(read, nullptr);
	auto* back = static_cast<CmHashDictionary*>(read);
	EXPECT_EQ(back->getOwnership(), CmContainer::kOwned);
	EXPECT_EQ(back->total(), 3);
	checkCommonEntries(*back);
	back->release();
	dictionary->release();
}

TEST(IntegrationTest, HashDictionaryRoundTripsThroughTheXmlAttributeArchive)
{
	CmHashDictionary* dictionary = makeDictionary(true);
	FMemoryStream stream;
	ASSERT_TRUE(FXmlArchive::writeObjectToStream(&stream, "Dictionary", dictionary));
	const std::string document(reinterpret_cast<const char*>(stream.getData()), static_cast<size_t>(stream.getSize()));
	stream.rewind();
	auto* back = new CmHashDictionary;
	ASSERT_TRUE(FXmlArchive::restoreObject(&stream, "Dictionary", back));
	EXPECT_EQ(back->getOwnership(), CmContainer::kOwned);
	EXPECT_EQ(back->total(), 5) << document;
	checkCommonEntries(*back);
	auto* variant = valueOf(*back, "variant");
	ASSERT_NE(variant, nullptr);
	ASSERT_TRUE(variant->isTypeOf("CmVariant", true));
	FString text;
	EXPECT_TRUE(static_cast<CmVariant*>(variant)->toString(text));
	EXPECT_STREQ(FString(text).narrowText(), "hello");
	auto* ratio = valueOf(*back, "ratio");
	ASSERT_NE(ratio, nullptr);
	CmRational threeQuarters(3, 4);
	EXPECT_TRUE(ratio->isEqual(&threeQuarters));
	back->release();
	dictionary->release();

	// Another XML reader takes the document as it is.
	char folder[] = "/tmp/f8xml-XXXXXX";
	ASSERT_NE(mkdtemp(folder), nullptr);
	const std::string documentPath = std::string(folder) + "/doc.xml";
	const std::string scriptPath = std::string(folder) + "/check.py";
	std::ofstream(documentPath, std::ios::binary) << document;
	std::ofstream(scriptPath) << R"PY(
import sys, xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
assert root.tag == 'Dictionary', root.tag
names = set(e.get('name') for e in root.iter())
assert 'obj' in names, names
print('ok')
)PY";
	const std::string command = "/usr/bin/python3 " + scriptPath + " " + documentPath + " 2>&1";
	FILE* pipe = popen(command.c_str(), "r");
	ASSERT_NE(pipe, nullptr);
	std::string output;
	char chunk[256];
	while (size_t n = fread(chunk, 1, sizeof(chunk), pipe))
		output.append(chunk, n);
	pclose(pipe);
	std::remove(documentPath.c_str());
	std::remove(scriptPath.c_str());
	rmdir(folder);
	EXPECT_EQ(output, "ok\n") << document;
}

TEST(IntegrationTest, ProxyDrivenByTextReportsOnceForEachTick)
{
	UpdateTimer timer;
	auto tick = [&timer] { timer.onTimer(timer.getTimer()); };
	auto* level = new FloatValue(0.f, 10.f);
	auto* signature = new RationalValue(4, 4);
	auto* recent = new RecentStringListValue;
	recent->addString(u"one");
	recent->addString(u"two");
	auto* proxy = new ValueProxy;
	IValue2* control = Value::getIValue(proxy);
	{
		ChangeRecorder follower(proxy);
		struct Step
		{
			Value* inner;
			const char16* first;
			const char16* second;
			const char* shown;
		};
		const Step steps[] = {{level, u"2,5", u"1+", "3.5000"}, {signature, u"6/8", u"C", "4/4"}, {recent, u"one", u"two", "two"}};
		for (const Step& step : steps)
		{
			proxy->setValueObject(step.inner);
			tick();
			follower.messages.clear();
			control->setValueFromText16(step.first, true);
			control->setValueFromText16(step.second, true);
			tick();
			EXPECT_EQ(follower.messages, std::vector<int32>{Value::kChanged}) << step.shown;
			tick();
			EXPECT_EQ(follower.messages.size(), 1u);
			char16 shown[128];
			control->getValueText128(shown);
			EXPECT_STREQ(FString(shown).narrowText(), step.shown);
		}
		proxy->setValueObject(nullptr);
		tick();
	}
	control->release();
	proxy->release();
	level->release();
	signature->release();
	recent->release();
	tick();
}

} // namespace
