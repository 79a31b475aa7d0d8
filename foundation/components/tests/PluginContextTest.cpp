#include "foundation/components/StandardPluginContext.h"

#include <gtest/gtest.h>

using namespace Morvellan;

namespace {

constexpr FUID kAsked{0x01020304, 0x05060708, 0x090A0B0C, 0x0D0E0F10};

// Answers kAsked with itself; optionally adds or removes another interface while it is asked.
class Answering : public FUnknown
{
public:
	explicit Answering(bool answers) : answers(answers) {}
	tresult queryInterface(const TUID id, void** obj) override
	{
		++asked;
		if (onAsk)
			onAsk();
		if (answers && iidEqual(id, kAsked.toTUID()))
		{
			*obj = this;
			return resultOk;
		}
		*obj = nullptr;
		return resultNoInterface;
	}
	uint32 addRef() override { return 1; }
	uint32 release() override { return 1; }

	bool answers;
	int asked = 0;
	std::function<void()> onAsk;
};

} // namespace

TEST(PluginContextTest, EmptyContextAnswersNoInterfaceAndNullsTheOutput)
{
	auto& container = StandardPluginContext::getInterfaceContainer();
	ASSERT_EQ(container.countInterfaces(), 0);
	void* out = reinterpret_cast<void*>(1);
	EXPECT_EQ(container.queryInterface(kAsked.toTUID(), &out), resultNoInterface);
	EXPECT_EQ(out, nullptr);
}

TEST(PluginContextTest, FirstAddedWinsAndRemoveTakesOnlyTheFirstOccurrence)
{
	Answering silent(false), first(true), second(true);
	StandardPluginContext::addInterface(&silent);
	StandardPluginContext::addInterface(&first);
	StandardPluginContext::addInterface(&second);
	StandardPluginContext::addInterface(&first);
	void* out = nullptr;
	EXPECT_EQ(StandardPluginContext::getInterfaceContainer().queryInterface(kAsked.toTUID(), &out), resultOk);
	EXPECT_EQ(out, &first);
	EXPECT_EQ(silent.asked, 1);

	StandardPluginContext::removeInterface(&first);
	StandardPluginContext::getInterfaceContainer().queryInterface(kAsked.toTUID(), &out);
	EXPECT_EQ(out, &second);
	EXPECT_EQ(StandardPluginContext::getInterfaceContainer().countInterfaces(), 3);

	StandardPluginContext::removeInterface(&silent);
	StandardPluginContext::removeInterface(&first);
	StandardPluginContext::removeInterface(&second);
	EXPECT_EQ(StandardPluginContext::getInterfaceContainer().countInterfaces(), 0);
}

TEST(PluginContextTest, InterfaceRemovedDuringTheWalkIsNotAskedAndAddedOneWaits)
{
	Answering remover(false), removed(true), added(true);
	remover.onAsk = [&] {
		StandardPluginContext::removeInterface(&removed);
		StandardPluginContext::addInterface(&added);
	};
	StandardPluginContext::addInterface(&remover);
	StandardPluginContext::addInterface(&removed);
	void* out = nullptr;
	EXPECT_EQ(StandardPluginContext::getInterfaceContainer().queryInterface(kAsked.toTUID(), &out), resultNoInterface);
	EXPECT_EQ(removed.asked, 0);
	EXPECT_EQ(added.asked, 0);
	remover.onAsk = nullptr;
	EXPECT_EQ(StandardPluginContext::getInterfaceContainer().queryInterface(kAsked.toTUID(), &out), resultOk);
	EXPECT_EQ(out, &added);
	StandardPluginContext::removeInterface(&remover);
	StandardPluginContext::removeInterface(&added);
}

TEST(InterfaceProviderTest, HandlersByIdThenDefault)
{
	InterfaceProvider provider;
	int first = 0, second = 0;
	EXPECT_TRUE(provider.addHandler(kAsked, [&](const TUID, void** obj) { *obj = &first; return resultOk; }));
	EXPECT_FALSE(provider.addHandler(kAsked, [&](const TUID, void** obj) { *obj = &second; return resultOk; }));
	void* out = nullptr;
	EXPECT_EQ(provider.queryInterface(kAsked.toTUID(), &out), resultOk);
	EXPECT_EQ(out, &first);

	void* untouched = &second;
	EXPECT_EQ(provider.queryInterface(FUnknown::iid.toTUID(), &untouched), resultNoInterface);
	EXPECT_EQ(untouched, &second);

	provider.setDefaultHandler([&](const TUID, void** obj) { *obj = nullptr; return resultFalse; });
	EXPECT_EQ(provider.queryInterface(FUnknown::iid.toTUID(), &out), resultFalse);
	EXPECT_TRUE(provider.removeHandler(kAsked));
	EXPECT_FALSE(provider.removeHandler(kAsked));
	EXPECT_EQ(provider.addRef(), 100u);
}
