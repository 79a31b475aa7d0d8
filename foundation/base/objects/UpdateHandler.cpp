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
// The queued (message, count) pairs of one key. Postponed entries go back to the queue as they are, so a pair
// may be queued twice.
using MessageCounts = std::vector<std::pair<int32, int32>>;

// Everything kept per key: its dependents and the counts of its queued deferred updates, in one record so that
// queueing and delivering look the key up once. A record lives while either is non-empty; one without
// dependents only holds counts (entries that stay queued after their last dependent left without naming the
// object, or postponed entries of an object without dependents).
struct KeyRecord
{
	DependentList dependents;
	MessageCounts queued;
};
using DependentMap = std::unordered_map<FUnknown*, KeyRecord, KeyHash>;

// The record is the key's own: it lives at least as long as the entry is queued (its counts include the entry,
// and a record is dropped only with its queued entries), and map nodes never move.
struct QueuedUpdate
{
	FUnknown* key;
	int32 message;
	KeyRecord* record;
};

// The notifying call's copy of the dependents; removeDependent clears entries of it while the call runs.
struct NotificationRecord
{
	FUnknown* key;
	IDependent** copy;
	int32 count;
};

bool isQueued(const MessageCounts& counts, int32 message)
{
	return std::any_of(counts.begin(), counts.end(), [&](const auto& c) { return c.first == message; });
}

void countQueued(MessageCounts& counts, int32 message)
{
	auto found = std::find_if(counts.begin(), counts.end(), [&](const auto& c) { return c.first == message; });
	if (found == counts.end())
		counts.emplace_back(message, 1);
	else
		found->second++;
}

// Forgets one queued (key, message) pair; drops the key's record when nothing is left in it.
void forgetQueued(DependentMap& map, FUnknown* key, KeyRecord& record, int32 message)
{
	MessageCounts& counts = record.queued;
	auto count = std::find_if(counts.begin(), counts.end(), [&](const auto& c) { return c.first == message; });
	if (count != counts.end() && --count->second == 0)
		counts.erase(count);
	if (counts.empty() && record.dependents.empty())
		map.erase(key);
}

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

	// Appends an entry to the queue and counts it for its key.
	void pushBack(const QueuedUpdate& entry)
	{
		KeyRecord& record = shard(entry.key)[entry.key];
		countQueued(record.queued, entry.message);
		queue.push_back({entry.key, entry.message, &record});
	}

	// Takes the key's first entry out of the queue; the others keep their order.
	std::optional<QueuedUpdate> takeFirstOf(FUnknown* key)
	{
		DependentMap& map = shard(key);
		auto record = map.find(key);
		if (record == map.end() || record->second.queued.empty())
			return std::nullopt;
		auto found = std::find_if(queue.begin(), queue.end(), [&](const QueuedUpdate& e) { return e.key == key; });
		if (found == queue.end())
			return std::nullopt;
		QueuedUpdate entry = *found;
		queue.erase(found);
		forgetQueued(map, key, record->second, entry.message);
		return entry;
	}

	// Drops every queued entry of the record's key and its counts; the record goes too when it has no dependents.
	void dropQueued(DependentMap& map, DependentMap::iterator record)
	{
		FUnknown* key = record->first;
		const bool queued = !record->second.queued.empty();
		record->second.queued.clear();
		if (record->second.dependents.empty())
			map.erase(record);
		if (queued)
			std::erase_if(queue, [&](const QueuedUpdate& e) { return e.key == key; });
	}

	std::array<DependentMap, shardCount> dependents;
	std::deque<QueuedUpdate> queue;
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
	data->shard(key.get())[key.get()].dependents.push_back(dependent);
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
			DependentList& list = found->second.dependents;
			if (dependent)
				std::erase(list, dependent);
			else
				list.clear();
			// An object nobody follows any more has nothing left to deliver.
			if (list.empty())
				data->dropQueued(map, found);
		}
		return resultOk;
	}

	// A dependent without an object leaves everything it follows; queued updates stay.
	for (DependentMap& map : data->dependents)
	{
		for (auto entry = map.begin(); entry != map.end();)
		{
			std::erase(entry->second.dependents, dependent);
			const bool unused = entry->second.dependents.empty() && entry->second.queued.empty();
			entry = unused ? map.erase(entry) : std::next(entry);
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
		if (found != map.end() && !found->second.dependents.empty())
		{
			const DependentList& list = found->second.dependents;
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
	DependentMap& map = data->shard(key.get());
	auto found = map.find(key.get());
	if (found != map.end() && !found->second.dependents.empty())
	{
		if (!isQueued(found->second.queued, message))
		{
			found->second.queued.emplace_back(message, 1);
			data->queue.push_back({key.get(), message, &found->second});
		}
	}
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
	DependentMap& map = data->shard(key.get());
	auto found = map.find(key.get());
	if (found != map.end())
		data->dropQueued(map, found);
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
				total += entry.second.dependents.size();
		return static_cast<uint32>(total);
	}
	ObjectKey key(object);
	if (!key)
		return 0;
	FGuard guard(lock);
	const DependentMap& map = data->shard(key.get());
	auto found = map.find(key.get());
	return found == map.end() ? 0 : static_cast<uint32>(found->second.dependents.size());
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
			entry = data->queue.front();
			data->queue.pop_front();
			DependentMap& map = data->shard(entry.key);
			KeyRecord& record = *entry.record;
			if (isBeingNotified(entry.key))
			{
				forgetQueued(map, entry.key, record, entry.message);
				postponed.push_back(entry);
				continue;
			}
			if (!record.dependents.empty())
			{
				const DependentList& list = record.dependents;
				if (list.size() > static_cast<size_t>(localCopyCapacity))
				{
					heapCopy = std::make_unique<IDependent*[]>(list.size());
					copy = heapCopy.get();
				}
				std::copy(list.begin(), list.end(), copy);
				count = static_cast<int32>(list.size());
				data->inProgress.push_back({entry.key, copy, count});
			}
			forgetQueued(map, entry.key, record, entry.message);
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
			data->pushBack(entry);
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
			entry = data->takeFirstOf(key);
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
			data->pushBack(entry);
	}
}

} // namespace Morvellan
