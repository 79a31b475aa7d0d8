// The messenger: posting with delay and uniqueness, passes, blocking, cancelling in both lists, the pending
// query, named receivers with the network forwarder, groups, threads, and the receiver-lock order.
#include "foundation/base/objects/ClassFactory.h"
#include "foundation/messaging/FMessenger.h"
#include "foundation/messaging/tests/MessagingTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>

namespace Morvellan {
namespace {

using namespace MessagingTest;

FMessage* newMessage(const char8* id)
{
	return new FMessage(id);
}

using Ids = std::vector<std::string>;

TEST(FMessengerTest, UniquePostDropsADuplicateWaitingForTheSameReceiverOnly)
{
	FMessenger messenger;
	RecordingReceiver first, second;
	FMessage* duplicate = newMessage("closeWindow");
	duplicate->addRef(); // kept to see the messenger release it

	messenger.postMessage(&first, newMessage("closeWindow"), true, 0);
	messenger.postMessage(&first, duplicate, true, 0);
	EXPECT_EQ(referencesOf(duplicate), 1u) << "the dropped duplicate is released";
	messenger.postMessage(&second, newMessage("closeWindow"), true, 0);
	messenger.postMessage(&first, newMessage("CloseWindow"), true, 0); // ids compare case-sensitively
	messenger.postMessage(&first, newMessage("OnDropIn"), false, 0);
	messenger.postMessage(&first, newMessage("OnDropIn"), false, 0);

	messenger.dispatchPostedMessages();
	EXPECT_EQ(first.ids, (Ids{"closeWindow", "CloseWindow", "OnDropIn", "OnDropIn"}));
	EXPECT_EQ(second.ids, (Ids{"closeWindow"}));
	duplicate->release();
}

TEST(FMessengerTest, UniquePostIgnoresTheMessageAPassIsDelivering)
{
	FMessenger messenger;
	RecordingReceiver receiver;
	receiver.action = [&](FMessage* message) {
		if (message->isMessage("tick") && receiver.ids.size() == 1)
			messenger.postMessage(&receiver, newMessage("tick"), true, 0);
	};
	messenger.postMessage(&receiver, newMessage("tick"), true, 0);
	messenger.dispatchPostedMessages();
	EXPECT_TRUE(messenger.hasPostedMessage(&receiver, "tick"));
	messenger.dispatchPostedMessages();
	EXPECT_EQ(receiver.ids, (Ids{"tick", "tick"}));
}

TEST(FMessengerTest, DelayedMessageComesWithTheThirdPassAheadOfLaterPosts)
{
	FMessenger messenger;
	RecordingReceiver receiver;
	messenger.postMessage(&receiver, newMessage("late"), false, 2);
	messenger.dispatchPostedMessages();
	messenger.dispatchPostedMessages();
	EXPECT_TRUE(receiver.ids.empty());
	EXPECT_TRUE(messenger.hasPostedMessage(&receiver, "late"));

	messenger.postMessage(&receiver, newMessage("later"), false, 0);
	messenger.dispatchPostedMessages();
	EXPECT_EQ(receiver.ids, (Ids{"late", "later"}));
	EXPECT_FALSE(messenger.hasPostedMessage(nullptr, nullptr));
}

TEST(FMessengerTest, BlockedDispatchKeepsMessagesWaitingAndNestedBlocksRestore)
{
	FMessenger messenger;
	RecordingReceiver receiver;
	messenger.postMessage(&receiver, newMessage("a"), false, 1);
	EXPECT_FALSE(messenger.setDispatchBlocked(true));
	EXPECT_TRUE(messenger.setDispatchBlocked(true));
	for (int pass = 0; pass < 3; ++pass)
		messenger.dispatchPostedMessages();
	EXPECT_TRUE(messenger.setDispatchBlocked(true));
	EXPECT_TRUE(messenger.setDispatchBlocked(false));
	EXPECT_TRUE(receiver.ids.empty());
	// The delay was not consumed while blocked.
	messenger.dispatchPostedMessages();
	EXPECT_TRUE(receiver.ids.empty());
	messenger.dispatchPostedMessages();
	EXPECT_EQ(receiver.ids, (Ids{"a"}));
}

TEST(FMessengerTest, CancelRemovesOnlyThatReceiversMatchingIdsFromBothLists)
{
	FMessenger messenger;
	RecordingReceiver canceller, target, bystander;
	FMessage* watched = newMessage("x");
	watched->addRef();
	// While the first message is delivered, the others already sit in the delivery list.
	canceller.action = [&](FMessage*) {
		FMessage pattern("x");
		messenger.cancelPostedMessages(&target, &pattern);
	};
	messenger.postMessage(&canceller, newMessage("go"), false, 0);
	messenger.postMessage(&target, watched, false, 0);
	messenger.postMessage(&target, newMessage("y"), false, 0);
	messenger.postMessage(&bystander, newMessage("x"), false, 0);
	messenger.postMessage(&target, newMessage("x"), false, 1); // still waiting
	messenger.dispatchPostedMessages();

	EXPECT_EQ(target.ids, (Ids{"y"}));
	EXPECT_EQ(bystander.ids, (Ids{"x"}));
	EXPECT_EQ(referencesOf(watched), 1u) << "a cancelled message is released";
	EXPECT_FALSE(messenger.hasPostedMessage(&target, nullptr));

	messenger.postMessage(&target, newMessage("p"), false, 0);
	messenger.postMessage(&target, newMessage("q"), false, 0);
	messenger.cancelPostedMessages(&target, nullptr);
	messenger.dispatchPostedMessages();
	EXPECT_EQ(target.ids, (Ids{"y"}));
	watched->release();
}

TEST(FMessengerTest, PendingQueryWithNoArgumentsLooksAtTheWaitingListOnly)
{
	FMessenger messenger;
	RecordingReceiver first, second;
	std::vector<bool> anyWaiting, secondPending, secondById, byIdAlone;
	first.action = [&](FMessage*) {
		anyWaiting.push_back(messenger.hasPostedMessage(nullptr, nullptr));
		secondPending.push_back(messenger.hasPostedMessage(&second, nullptr));
		secondById.push_back(messenger.hasPostedMessage(&second, "b"));
		byIdAlone.push_back(messenger.hasPostedMessage(nullptr, "b"));
	};
	messenger.postMessage(&first, newMessage("a"), false, 0);
	messenger.postMessage(&second, newMessage("b"), false, 0);
	EXPECT_TRUE(messenger.hasPostedMessage(nullptr, nullptr));
	EXPECT_FALSE(messenger.hasPostedMessage(&first, "b"));
	messenger.dispatchPostedMessages();
	EXPECT_EQ(anyWaiting, std::vector<bool>{false});
	EXPECT_EQ(secondPending, std::vector<bool>{true});
	EXPECT_EQ(secondById, std::vector<bool>{true});
	EXPECT_EQ(byIdAlone, std::vector<bool>{true});
}

TEST(FMessengerTest, DeliveryPrefersTheMessageInterfaceThenNotifyAndDropsOthers)
{
	FMessenger messenger;
	InterfaceReceiver byInterface;
	RecordingReceiver byNotify;
	FObject neither;
	FMessage* unread = newMessage("nobody");
	unread->addRef();
	messenger.postMessage(static_cast<FObject*>(&byInterface), newMessage("viaInterface"), false, 0);
	messenger.postMessage(&byNotify, newMessage("viaNotify"), false, 0);
	messenger.postMessage(&neither, unread, false, 0);
	messenger.postMessage(nullptr, newMessage("noReceiver"), false, 0);
	messenger.dispatchPostedMessages();
	EXPECT_EQ(byInterface.ids, (Ids{"viaInterface"}));
	EXPECT_EQ(byNotify.ids, (Ids{"viaNotify"}));
	EXPECT_EQ(referencesOf(unread), 1u);
	unread->release();
}

TEST(FMessengerTest, PassStartedInsideAReceiverDeliversTheRestAndTheOuterPassEnds)
{
	FMessenger messenger;
	RecordingReceiver receiver;
	receiver.action = [&](FMessage* message) {
		if (message->isMessage("modal"))
		{
			messenger.postMessage(&receiver, newMessage("fromModal"), false, 0);
			messenger.dispatchPostedMessages();
		}
	};
	messenger.postMessage(&receiver, newMessage("modal"), false, 0);
	messenger.postMessage(&receiver, newMessage("queued"), false, 0);
	messenger.dispatchPostedMessages();
	EXPECT_EQ(receiver.ids, (Ids{"modal", "queued", "fromModal"}));
}

TEST(FMessengerTest, InterfacePostAcceptsOnlyMessagesAndTheFactoryHandsOutTheProcessMessenger)
{
	FMessenger messenger;
	RecordingReceiver receiver;
	InterfaceReceiver notAMessage;
	FMessage* message = newMessage("viaIMessenger");
	EXPECT_EQ(messenger.postMessage(&receiver, static_cast<IMessage*>(message)), resultOk);
	EXPECT_EQ(messenger.postMessage(&receiver, static_cast<IMessage*>(nullptr)), resultInvalidArgument);
	EXPECT_TRUE(messenger.hasPostedMessage(&receiver));
	messenger.dispatchPostedMessages();
	EXPECT_EQ(receiver.ids, (Ids{"viaIMessenger"}));

	void* face = nullptr;
	ASSERT_EQ(messenger.queryInterface(IMessenger::iid, &face), resultOk);
	EXPECT_EQ(face, static_cast<IMessenger*>(&messenger));

	ASSERT_NE(FMessenger::instance(), nullptr);
	FUnknown* made = ClassFactory::instance()->createInstance(IMessenger::iid);
	EXPECT_EQ(made, static_cast<IMessenger*>(FMessenger::instance()));
	EXPECT_NE(FMessenger::instance(), &messenger);
}

TEST(FMessengerTest, DestroyingTheMessengerReleasesPendingMessagesUndelivered)
{
	RecordingReceiver receiver;
	FMessage* pending = newMessage("pending");
	pending->addRef();
	{
		FMessenger messenger;
		messenger.postMessage(&receiver, pending, false, 5);
		messenger.registerReceiver("named", &receiver);
		messenger.addHandler(messenger.createHandlerGroup(), &receiver);
	}
	EXPECT_TRUE(receiver.ids.empty());
	EXPECT_EQ(referencesOf(pending), 1u);
	pending->release();
}

TEST(FMessengerTest, NamedReceiversSendPostForwardAndUnregisterCancels)
{
	FMessenger messenger;
	RecordingForwarder forwarder;
	messenger.setNetMessenger(&forwarder);
	RecordingReceiver receiver, other;
	ASSERT_TRUE(messenger.registerReceiver("Mixer", &receiver));
	EXPECT_FALSE(messenger.registerReceiver("Mixer", &other));

	FMessage direct("direct");
	EXPECT_EQ(messenger.sendToReceiver("Mixer", &direct, true), 1);
	EXPECT_EQ(messenger.sendToReceiver("mixer", &direct, true), 0);
	EXPECT_EQ(messenger.sendToReceiver("Mixer", &direct, false), 1);
	EXPECT_EQ(referencesOf(&direct), 1u) << "the caller keeps its reference";

	messenger.postToReceiver("Mixer", newMessage("posted"), true);
	EXPECT_EQ(forwarder.forwarded, (std::vector<std::pair<std::string, std::string>>{{"Mixer", "direct"}, {"Mixer", "posted"}}));
	EXPECT_EQ(receiver.ids, (Ids{"direct", "direct"}));
	messenger.dispatchPostedMessages();
	EXPECT_EQ(receiver.ids, (Ids{"direct", "direct", "posted"}));

	messenger.postToReceiver("Mixer", newMessage("neverDelivered"), false);
	ASSERT_TRUE(messenger.unregisterReceiver("Mixer"));
	EXPECT_FALSE(messenger.hasPostedMessage(&receiver, nullptr));
	EXPECT_FALSE(messenger.unregisterReceiver("Mixer"));
	FMessage* lost = newMessage("unknownName");
	lost->addRef();
	messenger.postToReceiver("Mixer", lost, true);
	EXPECT_EQ(referencesOf(lost), 1u);
	lost->release();
	messenger.dispatchPostedMessages();
	EXPECT_EQ(receiver.ids.size(), 3u);
	EXPECT_EQ(forwarder.forwarded.size(), 2u);

	messenger.setNetMessenger(nullptr);
	ASSERT_TRUE(messenger.registerReceiver("Mixer", &other));
	EXPECT_EQ(messenger.sendToReceiver("Mixer", &direct, true), 1);
	EXPECT_EQ(forwarder.forwarded.size(), 2u);
}

// The receiver leaves on another thread while the posting thread is inside the forwarder: its message must
// not stay queued for a receiver that is gone.
TEST(FMessengerTest, PostToAReceiverThatUnregistersWhileForwardingLeavesNothingQueued)
{
	FMessenger messenger;
	RecordingReceiver receiver;
	ASSERT_TRUE(messenger.registerReceiver("Mixer", &receiver));
	struct UnregisteringForwarder : INetMessenger
	{
		FMessenger* messenger = nullptr;
		void forwardMessage(const char8* name, FMessage*) override
		{
			std::thread([&] { messenger->unregisterReceiver(name); }).join();
		}
	} forwarder;
	forwarder.messenger = &messenger;
	messenger.setNetMessenger(&forwarder);

	FMessage* message = newMessage("late");
	message->addRef();
	messenger.postToReceiver("Mixer", message, true);
	messenger.setNetMessenger(nullptr);
	EXPECT_FALSE(messenger.hasPostedMessage(&receiver, nullptr));
	EXPECT_EQ(referencesOf(message), 1u) << "the message is released, not queued";
	message->release();
	messenger.dispatchPostedMessages();
	EXPECT_TRUE(receiver.ids.empty());
}

TEST(FMessengerTest, GroupsAreNumberedByPositionAndBroadcastToTheirMembers)
{
	FMessenger messenger;
	RecordingReceiver a, b, c;
	FMessage hello("hello");
	EXPECT_FALSE(messenger.sendToHandlers(1, &hello)) << "no group was ever created";
	EXPECT_FALSE(messenger.addHandler(1, &a));
	EXPECT_FALSE(messenger.removeHandlerGroup(1));

	EXPECT_EQ(messenger.createHandlerGroup(), 1);
	EXPECT_EQ(messenger.createHandlerGroup(), 2);
	EXPECT_TRUE(messenger.addHandler(1, &a));
	EXPECT_TRUE(messenger.addHandler(1, &b));
	EXPECT_TRUE(messenger.addHandler(2, &c));
	EXPECT_FALSE(messenger.addHandler(3, &c));
	EXPECT_FALSE(messenger.removeHandler(2, &a));

	EXPECT_TRUE(messenger.sendToHandlers(1, &hello));
	EXPECT_TRUE(messenger.sendToHandlers(7, &hello)) << "true once any group exists";
	EXPECT_EQ(a.ids, (Ids{"hello"}));
	EXPECT_EQ(b.ids, (Ids{"hello"}));
	EXPECT_TRUE(c.ids.empty());

	FMessage* broadcast = newMessage("broadcast");
	broadcast->addRef();
	std::vector<FMessage*> delivered;
	a.action = b.action = [&](FMessage* message) { delivered.push_back(message); };
	messenger.postToHandlers(1, broadcast);
	EXPECT_EQ(referencesOf(broadcast), 1u) << "the caller's message is released after the clones are posted";
	messenger.dispatchPostedMessages();
	ASSERT_EQ(delivered.size(), 2u);
	EXPECT_NE(delivered[0], broadcast);
	EXPECT_NE(delivered[0], delivered[1]);
	messenger.postToHandlers(9, broadcast); // no such group: released all the same
	a.action = b.action = nullptr;

	EXPECT_TRUE(messenger.removeHandler(1, &b));
	EXPECT_TRUE(messenger.removeHandlerGroup(1));
	// The second group moved up to number 1.
	EXPECT_TRUE(messenger.sendToHandlers(1, &hello));
	EXPECT_EQ(c.ids, (Ids{"hello"}));
	EXPECT_FALSE(messenger.removeHandlerGroup(2));
}

TEST(FMessengerTest, PostsFromManyThreadsAreDeliveredOnTheDispatchingThreadInOrder)
{
	FMessenger messenger;
	RecordingReceiver receiver;
	constexpr int kThreads = 4;
	constexpr int kPerThread = 200;
	std::vector<std::thread> posters;
	for (int t = 0; t < kThreads; ++t)
		posters.emplace_back([&, t] {
			for (int i = 0; i < kPerThread; ++i)
				messenger.postMessage(&receiver, newMessage((std::to_string(t) + ":" + std::to_string(i)).c_str()), false, 0);
		});
	// Passes run while the posters are still busy.
	while (receiver.ids.size() < size_t(kThreads * kPerThread))
	{
		messenger.dispatchPostedMessages();
		std::this_thread::yield();
	}
	for (std::thread& poster : posters)
		poster.join();

	std::vector<int> next(kThreads, 0);
	for (const std::string& id : receiver.ids)
	{
		int t = std::stoi(id.substr(0, id.find(':')));
		EXPECT_EQ(std::stoi(id.substr(id.find(':') + 1)), next[t]++);
	}
	for (std::thread::id thread : receiver.threads)
		ASSERT_EQ(thread, std::this_thread::get_id());
}

// A pass delivers to a receiver that sends to a named receiver, while another thread unregisters a name.
// Were the unregistering thread to keep the receiver lock while it waits for the pass (to cancel), the
// receiver's send would wait for it in turn and neither could go on.
TEST(FMessengerTest, UnregisteringDuringAPassWhoseReceiverSendsByNameDoesNotDeadlock)
{
	auto scenario = std::async(std::launch::async, [] {
		FMessenger messenger;
		RecordingReceiver target, leaving, sender;
		messenger.registerReceiver("target", &target);
		messenger.registerReceiver("leaving", &leaving);
		std::thread unregistering;
		sender.action = [&](FMessage*) {
			unregistering = std::thread([&] { messenger.unregisterReceiver("leaving"); });
			// Sends until the name is gone: the name disappears only once the other thread has taken the
			// receiver lock, and this send needs that lock too.
			FMessage probe("probe");
			while (messenger.sendToReceiver("leaving", &probe, false) != 0)
				messenger.sendToReceiver("target", &probe, false);
			messenger.sendToReceiver("target", &probe, false);
		};
		messenger.postMessage(&sender, new FMessage("go"), false, 0);
		messenger.postMessage(&leaving, new FMessage("cancelled"), false, 0);
		messenger.dispatchPostedMessages();
		unregistering.join();
		return !target.ids.empty() && !messenger.hasPostedMessage(&leaving, nullptr);
	});
	if (scenario.wait_for(std::chrono::seconds(20)) != std::future_status::ready)
	{
		std::fputs("messenger deadlock: unregisterReceiver against a delivering pass\n", stderr);
		std::abort();
	}
	EXPECT_TRUE(scenario.get());
}

} // namespace
} // namespace Morvellan
