// The process-wide post office: messages posted from any thread wait here and are delivered on the main
// thread by dispatch passes; receivers by name and numbered groups of receivers for broadcasts.
#pragma once

#include "foundation/base/containers/CmBTreeDictionary.h"
#include "foundation/base/containers/CmQueue.h"
#include "foundation/base/threads/FLock.h"
#include "foundation/messaging/IMessenger.h"

#include <atomic>
#include <cstddef>

namespace Morvellan {

class FMessage;
class INetMessenger;

// Receivers are plain pointers: a receiver cancels its pending messages (and leaves its name and groups)
// before it dies.
//
// Lock order: receiver lock, dispatch lock, post lock. Posting takes only the post lock, so a post never waits
// for a pass. Receivers are never called with the receiver lock held: a pass calls them holding the dispatch
// lock, and a receiver that sends to a named receiver then needs the receiver lock, so whoever holds the
// receiver lock must never wait for the dispatch lock.
class FMessenger : public CmObject, public IMessenger
{
public:
	FMessenger();
	~FMessenger() override;

	FMessenger(const FMessenger&) = delete;
	FMessenger& operator=(const FMessenger&) = delete;

	// The process messenger, made during static initialisation; null once it has been destroyed at exit.
	static FMessenger* instance();

	MORV_TYPE_TEST(FMessenger, CmObject)

	tresult queryInterface(const TUID id, void** obj) override;
	// The messenger is not reference counted.
	uint32 addRef() override { return 1; }
	uint32 release() override { return 1; }
	CmObject* clone() const override { return nullptr; }

	// ---- posting and delivery ------------------------------------------------------------------------
	// Takes over the caller's reference in every case. With unique, a message whose id is already waiting
	// for the same receiver is released instead; delay is the number of further passes it waits.
	void postMessage(FUnknown* receiver, FMessage* message, bool unique, int32 delay);
	// The receiver's pending messages: all of them for a null message, else those with the message's id.
	void cancelPostedMessages(FUnknown* receiver, FMessage* message);
	void cancelPostedMessages(FUnknown* receiver, std::nullptr_t) { cancelPostedMessages(receiver, static_cast<FMessage*>(nullptr)); }
	// Whether a matching message is pending; with both null, whether any message waits for a pass.
	bool hasPostedMessage(FUnknown* receiver, const char8* messageId);
	// One pass: messages whose delay has run out are delivered in posting order; the others wait one pass less.
	void dispatchPostedMessages();
	// Answers the previous setting, so that nested blocks restore it.
	bool setDispatchBlocked(bool blocked);
	bool isDispatchBlocked() const { return dispatchBlocked.load(); }
	// A direct call of the receiver's notify; the caller keeps its reference.
	bool deliverMessage(CmObject* receiver, FMessage* message);
	// Not owned; null uninstalls.
	void setNetMessenger(INetMessenger* forwarder) { netMessenger.store(forwarder); }
	INetMessenger* getNetMessenger() const { return netMessenger.load(); }

	// ---- IMessenger ------------------------------------------------------------------------------------
	tresult postMessage(FUnknown* receiver, IMessage* message) override;
	tresult cancelPostedMessages(FUnknown* receiver, IMessage* message) override;
	bool hasPostedMessage(FUnknown* receiver) override { return hasPostedMessage(receiver, nullptr); }

	// ---- named receivers (FMessengerReceivers.cpp) ---------------------------------------------------
	// False when the name is taken; the existing pair stays.
	bool registerReceiver(const char8* name, CmObject* receiver);
	// Also cancels every pending message of the receiver; false when the name is unknown.
	bool unregisterReceiver(const char8* name);
	// The receiver's notify result (after forwarding, when asked and a forwarder is installed); 0 when the
	// name is unknown. The caller keeps its reference.
	int32 sendToReceiver(const char8* name, FMessage* message, bool forward);
	// Forwards as sendToReceiver, then posts without delay, taking over the reference; for an unknown name
	// the message is released.
	void postToReceiver(const char8* name, FMessage* message, bool forward);

	// ---- groups (FMessengerReceivers.cpp) --------------------------------------------------------------
	// A group's number is its position plus 1; removing a group renumbers those behind it.
	int32 createHandlerGroup();
	bool removeHandlerGroup(int32 number);
	bool addHandler(int32 number, CmObject* handler);
	bool removeHandler(int32 number, CmObject* handler);
	// Notifies every member in order; true when any group was ever created. The caller keeps its reference.
	bool sendToHandlers(int32 number, FMessage* message);
	// Posts a clone to every member in order, then releases the message (also when there is no such group).
	void postToHandlers(int32 number, FMessage* message);

private:
	// Under the post lock.
	void appendPosted(FUnknown* receiver, FMessage* message, int32 delay);
	// Under the receiver lock: the registered receiver with a reference for the caller, or null.
	CmObject* retainReceiver(const char8* name);
	CmLinkedList* groupAt(int32 number) const;

	Base::Thread::FLock postLock{"FLock"};
	CmQueue waiting;
	Base::Thread::FLock dispatchLock{"FLock"};
	CmQueue delivering;
	Base::Thread::FLock receiverLock{"FLock"};
	std::atomic<INetMessenger*> netMessenger{nullptr};
	std::atomic<bool> dispatchBlocked{false};
	CmBTreeDictionary receivers{3};
	CmLinkedList* groups = nullptr;
	// Whether the waiting list holds anything, for the test a pass makes before it takes any lock.
	std::atomic<int32> waitingCount{0};
};

} // namespace Morvellan
