// A URL stored into and restored from an attribute set, and stored as an object inside one.
#include "foundation/archive/FAttributes.h"
#include "foundation/base/text/String.h"
#include "foundation/path/FUrl.h"

#include <gtest/gtest.h>

using namespace Morvellan;

namespace {

std::string narrow(const String& text)
{
	String copy(text);
	copy.convertToNarrow();
	return copy.narrowText() ? copy.narrowText() : "";
}

} // namespace

TEST(FUrlAttributes, StoreWritesTheNamedPartsAndRestoreRebuildsThePath)
{
	FUrl url{ConstString("ftp://anna:secret@h:21/dir/f.txt")};
	auto* attributes = new FAttributes;
	ASSERT_TRUE(url.storeAttributes(*attributes));

	String text;
	ASSERT_TRUE(attributes->getString("Protocol", text));
	EXPECT_EQ(narrow(text), "ftp");
	ASSERT_TRUE(attributes->getString("Host", text));
	EXPECT_EQ(narrow(text), "h");
	EXPECT_EQ(attributes->getIntValue("Port"), 21);
	ASSERT_TRUE(attributes->getString("File", text));
	EXPECT_EQ(narrow(text), "dir/f.txt");
	ASSERT_TRUE(attributes->getString("User", text));
	EXPECT_EQ(narrow(text), "anna");
	EXPECT_FALSE(attributes->getString("Password", text));

	FUrl back;
	ASSERT_TRUE(back.restoreAttributes(*attributes));
	EXPECT_EQ(narrow(back.getUser()), "anna");
	EXPECT_EQ(narrow(back.getPassword()), "");
	EXPECT_EQ(narrow(back.getPath()), "ftp://h:21/dir");
	EXPECT_EQ(narrow(back.getName()), "f.txt");
	EXPECT_EQ(back.getKindWord(), FPath::kFile);
	attributes->release();
}

TEST(FUrlAttributes, EmptyPartsAreLeftOutAndAStoredPasswordIsRestored)
{
	FUrl url{ConstString("p://h")};
	auto* attributes = new FAttributes;
	url.storeAttributes(*attributes);
	String text;
	EXPECT_FALSE(attributes->getString("File", text));
	EXPECT_FALSE(attributes->getString("User", text));

	attributes->setString16("User", u"u\u00FC");
	attributes->setString8("Password", "pw");
	FUrl back{ConstString("other://x:5/y")};
	ASSERT_TRUE(back.restoreAttributes(*attributes));
	EXPECT_EQ(narrow(back.getProtocol()), "p");
	EXPECT_EQ(back.getPort(), 0);
	EXPECT_EQ(narrow(back.getFile()), "");
	EXPECT_EQ(back.getUser().getChar16(1), u'\u00FC');
	EXPECT_EQ(narrow(back.getPassword()), "pw");
	EXPECT_TRUE(back.isRoot());
	attributes->release();
}
