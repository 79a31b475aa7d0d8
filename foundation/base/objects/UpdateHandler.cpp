// Dependents in 256 sharded maps, immediate notification that survives removals made while it runs,
// and the de-duplicated queue of deferred changes.
#include "foundation/base/objects/UpdateHandler.h"

#include "foundation/base/objects/IDependent.h"
#include "foundation/base/objects/Singleton.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Morvellan {

using Base::Thread::FGuard;

namespace {

FObject* handlerInstance = nullptr;

// Message 2 announces that the changed object is going away: it gets no onChangeDelivered and is not queued.
constexpr int32 goingAwayMessage = 2;

// Notifications of up to this many dependents allocate nothing.
constexpr int32 localCopyCapacity = 1024;

constexpr int shardCount = 256;

// All keys of one shard share address bits 12 to 19, so the hash mixes the whole address.
struct KeyHash
{
	size_t operator()(const FUnknown* key) const
	{
		auto address = static_cast<uint64>(reinterpret_cast<uintptr_t>(key));
		address *= 0x9E3779B97F4A7C15ull;
		return static_cast<size_t>(address ^ (address >> 29));
	}
};

size_t shardOf(const FUnknown* key)
{
	return (reinterpret_cast<uintptr_t>(key) >> 12) & (shardCount - 1);
}

using DependentList = std::vector<IDependent*>;
using DependentMap = std::unordered_map<FUnknown*, DependentList, KeyHash>;

struct QueuedUpdate
{
	FUnknown* key;
	int32 message;
};

// The notifying call's copy of the dependents; removeDependent clears entries of it while the call runs.
struct NotificationRecord
{
	FUnknown* key;
	IDependent** copy;
	int32 count;
};

// Deferred updates in the order of queueing, with an index of the queued (key, message) pairs beside them
// so that the duplicate test and the per-key lookups need not walk a queue of thousands of entries.
// The index counts pairs: postponed entries go back to the queue as they are, so a pair may be queued twice.
class DeferredQueue
{
public:
	bool empty() const { return entries.empty(); }

	bool contains(FUnknown* key, int32 message) const
	{
		auto found = index.find(key);
		if (found == index.end())
			return false;
		const MessageCounts& counts = found->second;
		return std::any_of(counts.begin(), counts.end(), [&](const auto& c) { return c.first == message; });
	}

	void pushBack(const QueuedUpdate& entry)
	{
		entries.push_back(entry);
		MessageCounts& counts = index[entry.key];
		auto found = std::find_if(counts.begin(), counts.end(), [&](const auto& c) { return c.first == entry.message; });
		if (found == counts.end())
			counts.emplace_back(entry.message, 1);
		else
			found->second++;
	}

	// pushBack unless the pair is queued already, with one lookup of the key.
	void pushIfAbsent(const QueuedUpdate& entry)
	{
		MessageCounts& counts = index[entry.key];
		if (std::any_of(counts.begin(), counts.end(), [&](const auto& c) { return c.first == entry.message; }))
			return;
		counts.emplace_back(entry.message, 1);
		entries.push_back(entry);
	}

	QueuedUpdate popFront()
	{
		QueuedUpdate entry = entries.front();
		entries.pop_front();
		forget(entry);
		return entry;
	}

	// Takes the key's first entry out of the queue; the others keep their order.
	std::optional<QueuedUpdate> takeFirstOf(FUnknown* key)
	{
		auto known = index.find(key);
		if (known == index.end() || known->second.empty())
			return std::nullopt;
		auto found = std::find_if(entries.begin(), entries.end(), [&](const QueuedUpdate& e) { return e.key == key; });
		if (found == entries.end())
			return std::nullopt;
		QueuedUpdate entry = *found;
		entries.erase(found);
		forget(entry);
		return entry;
	}

	void removeAllOf(FUnknown* key)
	{
		// Most calls come from removeDependent for objects that have nothing queued.
		auto known = index.find(key);
		if (known == index.end())
			return;
		const bool queued = !known->second.empty();
		index.erase(known);
		if (!queued)
			return;
		std::erase_if(entries, [&](const QueuedUpdate& e) { return e.key == key; });
	}

private:
	using MessageCounts = std::vector<std::pair<int32, int32>>;

	void forget(const QueuedUpdate& entry)
	{
		auto found = index.find(entry.key);
		if (found == index.end())
			return;
		MessageCounts& counts = found->second;
		auto count = std::find_if(counts.begin(), counts.end(), [&](const auto& c) { return c.first == entry.message; });
		if (count != counts.end() && --count->second == 0)
			counts.erase(count);
		// A key whose entries are all delivered keeps its (empty) slot, so that the next tick's
		// queueing allocates nothing; removeAllOf drops it with the object's last dependent.
	}

	std::deque<QueuedUpdate> entries;
	std::unordered_map<FUnknown*, MessageCounts, KeyHash> index;
};

// The key of an object: what it answers for FObject's id, else for FUnknown's id. The reference the query adds
// is held until the operation ends, so the object stays alive while it is being notified.
class ObjectKey
{
public:
	explicit ObjectKey(FUnknown* object)
	{
		if (!object)
			return;
		void* found = nullptr;
		if (object->queryInterface(FObject::iid.get().toTUID(), &found) == resultOk && found)
		{
			key = static_cast<FObject*>(found);
			return;
		}
		found = nullptr;
		if (object->queryInterface(FUnknown::iid.toTUID(), &found) == resultOk && found)
			key = static_cast<FUnknown*>(found);
	}
	~ObjectKey()
	{
		if (key)
			key->release();
	}
	ObjectKey(const ObjectKey&) = delete;
	ObjectKey& operator=(const ObjectKey&) = delete;

	FUnknown* get() const { return key; }
	explicit operator bool() const { return key != nullptr; }

private:
	FUnknown* key = nullptr;
};

void deliverToObject(FUnknown* key, int32 message)
{
	if (FObject* object = FObject::objectFromUnknown(key))
		object->onChangeDelivered(message);
}

} // namespace

struct UpdateHandler::Data
{
	Data()
	{
		for (DependentMap& map : dependents)
			map.max_load_factor(1.0f);
	}

	DependentMap& shard(const FUnknown* key) { return dependents[shardOf(key)]; }

	std::array<DependentMap, shardCount> dependents;
	DeferredQueue queue;
	std::deque<NotificationRecord> inProgress;
};

UpdateHandler::UpdateHandler() : data(std::make_unique<Data>())
{
	FObject::installUpdateHandler(static_cast<IUpdateHandler*>(this));
}

UpdateHandler::~UpdateHandler()
{
	FObject::uninstallUpdateHandler(static_cast<IUpdateHandler*>(this));
}

UpdateHandler* UpdateHandler::instance(bool create)
{
	return singletonInstance<UpdateHandler>(handlerInstance, create);
}

tresult UpdateHandler::queryInterface(const TUID id, void** obj)
{
	if (obj && iidEqual(id, IUpdateHandler::iid.toTUID()))
	{
		addRef();
		*obj = static_cast<IUpdateHandler*>(this);
		return resultOk;
	}
	if (obj && iidEqual(id, IUpdateManager::iid.toTUID()))
	{
		addRef();
		*obj = static_cast<IUpdateManager*>(this);
		return resultOk;
	}
	return FObject::queryInterface(id, obj);
}

tresult UpdateHandler::addDependent(FUnknown* object, IDependent* dependent)
{
	ObjectKey key(object);
	if (!key || !dependent)
		return resultFalse;
	FGuard guard(lock);
	data->shard(key.get())[key.get()].push_back(dependent);
	return resultOk;
}

tresult UpdateHandler::removeDependent(FUnknown* object, IDependent* dependent)
{
	ObjectKey key(object);
	if (!key && !dependent)
		return resultFalse;
	FGuard guard(lock);

	// Running notifications skip the dependent from now on.
	if (dependent)
	{
		for (NotificationRecord& record : data->inProgress)
		{
			if (key && record.key != key.get())
				continue;
			for (int32 i = 0; i < record.count; ++i)
			{
				std::atomic_ref<IDependent*> entry(record.copy[i]);
				if (entry.load() == dependent)
					entry.store(nullptr);
			}
		}
	}

	if (key)
	{
		DependentMap& map = data->shard(key.get());
		auto found = map.find(key.get());
		if (found != map.end())
		{
			if (dependent)
			{
				std::erase(found->second, dependent);
				if (found->second.empty())
					map.erase(found);
			}
			else
			{
				map.erase(found);
			}
		}
		if (!map.contains(key.get()))
			data->queue.removeAllOf(key.get());
		return resultOk;
	}

	// A dependent without an object leaves everything it follows; queued updates stay.
	for (DependentMap& map : data->dependents)
	{
		for (auto entry = map.begin(); entry != map.end();)
		{
			std::erase(entry->second, dependent);
			entry = entry->second.empty() ? map.erase(entry) : std::next(entry);
		}
	}
	return resultOk;
}

tresult UpdateHandler::notifyDependentsNow(FUnknown* object, int32 message)
{
	ObjectKey key(object);
	if (!key)
		return resultFalse;

	IDependent* localCopy[localCopyCapacity];
	std::unique_ptr<IDependent*[]> heapCopy;
	IDependent** copy = localCopy;
	int32 count = 0;
	{
		FGuard guard(lock);
		DependentMap& map = data->shard(key.get());
		auto found = map.find(key.get());
		if (found != map.end() && !found->second.empty())
		{
			const DependentList& list = found->second;
			// Every dependent is told, however many there are; only large sets pay for a heap copy.
			if (list.size() > static_cast<size_t>(localCopyCapacity))
			{
				heapCopy = std::make_unique<IDependent*[]>(list.size());
				copy = heapCopy.get();
			}
			std::copy(list.begin(), list.end(), copy);
			count = static_cast<int32>(list.size());
			data->inProgress.push_back({key.get(), copy, count});
		}
	}

	finishNotification(key.get(), message, copy, count);
	return count > 0 ? resultOk : resultFalse;
}

void UpdateHandler::finishNotification(FUnknown* key, int32 message, IDependent** copy, int32 count)
{
	// Without the lock: dependents may add, remove, queue, deliver and notify from inside update.
	for (int32 i = 0; i < count; ++i)
	{
		IDependent* dependent = std::atomic_ref<IDependent*>(copy[i]).load();
		if (dependent)
			dependent->update(key, message);
	}

	if (count > 0)
	{
		FGuard guard(lock);
		// Other calls, also on other threads, may have pushed records meanwhile: remove only this call's own.
		auto& records = data->inProgress;
		auto own = std::find_if(records.rbegin(), records.rend(), [&](const NotificationRecord& r) { return r.copy == copy; });
		if (own != records.rend())
			records.erase(std::next(own).base());
	}

	if (message != goingAwayMessage)
		deliverToObject(key, message);
}

tresult UpdateHandler::queueDeferredUpdate(FUnknown* object, int32 message)
{
	ObjectKey key(object);
	if (!key)
		return resultFalse;
	FGuard guard(lock);
	if (data->shard(key.get()).contains(key.get()))
		data->queue.pushIfAbsent({key.get(), message});
	else if (message != goingAwayMessage)
	{
		// Nobody to tell later: the object hears of its change at once.
		deliverToObject(key.get(), message);
	}
	return resultOk;
}

tresult UpdateHandler::dropQueuedUpdates(FUnknown* object)
{
	ObjectKey key(object);
	if (!key)
		return resultFalse;
	FGuard guard(lock);
	data->queue.removeAllOf(key.get());
	return resultOk;
}

tresult UpdateHandler::deliverQueuedUpdates(FUnknown* object)
{
	if (!object)
	{
		deliverAll();
		return resultOk;
	}
	ObjectKey key(object);
	if (key)
		deliverOne(key.get());
	return resultOk;
}

uint32 UpdateHandler::getDependentCount(FUnknown* object)
{
	if (!object)
	{
		FGuard guard(lock);
		size_t total = 0;
		for (const DependentMap& map : data->dependents)
			for (const auto& entry : map)
				total += entry.second.size();
		return static_cast<uint32>(total);
	}
	ObjectKey key(object);
	if (!key)
		return 0;
	FGuard guard(lock);
	const DependentMap& map = data->shard(key.get());
	auto found = map.find(key.get());
	return found == map.end() ? 0 : static_cast<uint32>(found->second.size());
}

bool UpdateHandler::isBeingNotified(FUnknown* key) const
{
	const auto& records = data->inProgress;
	return std::any_of(records.begin(), records.end(), [&](const NotificationRecord& r) { return r.key == key; });
}

// Entries of an object that is still being notified (the delivery was started from inside its update) are
// postponed to a later delivery; entries queued by the dependents meanwhile are delivered by this one.
void UpdateHandler::deliverAll()
{
	std::vector<QueuedUpdate> postponed;
	IDependent* localCopy[localCopyCapacity];
	for (;;)
	{
		QueuedUpdate entry;
		std::unique_ptr<IDependent*[]> heapCopy;
		IDependent** copy = localCopy;
		int32 count = 0;
		{
			// Taking the entry and copying its dependents under one lock, as notifyDependentsNow
			// would copy them right after.
			FGuard guard(lock);
			if (data->queue.empty())
				break;
			entry = data->queue.popFront();
			if (isBeingNotified(entry.key))
			{
				postponed.push_back(entry);
				continue;
			}
			DependentMap& map = data->shard(entry.key);
			auto found = map.find(entry.key);
			if (found != map.end() && !found->second.empty())
			{
				const DependentList& list = found->second;
				if (list.size() > static_cast<size_t>(localCopyCapacity))
				{
					heapCopy = std::make_unique<IDependent*[]>(list.size());
					copy = heapCopy.get();
				}
				std::copy(list.begin(), list.end(), copy);
				count = static_cast<int32>(list.size());
				data->inProgress.push_back({entry.key, copy, count});
			}
			// Held while it is notified, as the reference of the key query holds it there.
			entry.key->addRef();
		}
		finishNotification(entry.key, entry.message, copy, count);
		entry.key->release();
	}
	if (!postponed.empty())
	{
		FGuard guard(lock);
		for (const QueuedUpdate& entry : postponed)
			data->queue.pushBack(entry);
	}
}

void UpdateHandler::deliverOne(FUnknown* key)
{
	std::vector<QueuedUpdate> postponed;
	for (;;)
	{
		std::optional<QueuedUpdate> entry;
		bool busy = false;
		{
			FGuard guard(lock);
			entry = data->queue.takeFirstOf(key);
			if (!entry)
				break;
			busy = isBeingNotified(key);
		}
		if (busy)
			postponed.push_back(*entry);
		else
			notifyDependentsNow(key, entry->message);
	}
	if (!postponed.empty())
	{
		FGuard guard(lock);
		for (const QueuedUpdate& entry : postponed)
			data->queue.pushBack(entry);
	}
}

} // namespace Morvellan
