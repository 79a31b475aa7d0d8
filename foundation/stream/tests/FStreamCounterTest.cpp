#include "foundation/stream/FStreamCounter.h"
#include "foundation/stream/ProgressProxyHook.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Morvellan;

TEST(FStreamCounter, CountsWritesAndSeeks)
{
	FStreamCounter counter;
	const char bytes[10] = {};
	EXPECT_EQ(counter.writeRaw(bytes, 10), 10);
	EXPECT_EQ(counter.writeRaw(bytes, 5), 5);
	EXPECT_EQ(counter.getSize(), 15);
	EXPECT_EQ(counter.tell(), 15);

	EXPECT_EQ(counter.seek(4, 0), 4);
	counter.writeRaw(bytes, 3);
	EXPECT_EQ(counter.tell(), 7);
	EXPECT_EQ(counter.getSize(), 15);
	EXPECT_EQ(counter.seek(5, 2), 10);
	EXPECT_EQ(counter.seek(-3, 0), 0);
	EXPECT_EQ(counter.seek(20, 1), 20);
	EXPECT_EQ(counter.getSize(), 20);
	EXPECT_EQ(counter.seek(1, 3), -1);
	EXPECT_EQ(counter.tell(), 20);
	char out[4];
	EXPECT_EQ(counter.readRaw(out, 4), 0);

	std::unique_ptr<FStreamCounter, void (*)(FStreamCounter*)> copy(counter.clone(),
	                                                                 [](FStreamCounter* c) { c->release(); });
	EXPECT_EQ(copy->getSize(), 20);
	EXPECT_EQ(copy->tell(), 20);
	EXPECT_TRUE(copy->isTypeOf("FStream", true));
	EXPECT_STREQ(copy->className(), "FStreamCounter");

	counter.rewind();
	EXPECT_EQ(counter.getSize(), 0);
	EXPECT_EQ(counter.tell(), 0);
}

namespace {

class RecordingHook : public ProgressHook
{
public:
	void setProgress(int32 value) override { position = value; }
	int32 getProgress() const override { return position; }
	void setProgressMax(int32 value) override { maximum = value; }
	void setText(const char16*) override { ++texts; }
	bool isCanceled() const override { return true; }

	int32 position = 0;
	int32 maximum = 1000;
	int32 texts = 0;
};

} // namespace

TEST(ProgressProxyHook, LocalHookShiftsPositionsAndKeepsTheTargetsRange)
{
	RecordingHook target;
	target.setProgress(100);
	{
		UFileArchiveLocalHook local(&target, target.getProgress());
		local.setProgressMax(50);
		local.setText(u"file");
		local.setProgress(20);
		EXPECT_EQ(target.position, 120);
		EXPECT_EQ(local.getProgress(), 20);
		EXPECT_EQ(target.maximum, 1000);
		EXPECT_EQ(target.texts, 0);
		EXPECT_TRUE(local.isCanceled());
	}
	ProgressProxyHook relay(&target);
	relay.setProgressMax(7);
	relay.setText(u"x");
	relay.setProgress(3);
	EXPECT_EQ(target.maximum, 7);
	EXPECT_EQ(target.texts, 1);
	EXPECT_EQ(relay.getProgress(), 3);
}
