// Small persistent objects and a pool with a counted group source for the defaults tests.
#pragma once

#include "foundation/archive/FAttributes.h"
#include "foundation/defaults/FDefaultPool.h"
#include "foundation/defaults/FDefaults.h"

#include <string>

namespace DefaultsTest {

using namespace Morvellan;

// Stores one integer "n"; registered so that archives can make it by name.
class Counter : public CmObject
{
public:
	explicit Counter(int64 n = 0) : n(n) {}

	MORV_TYPE_TEST(Counter, CmObject)
	MORV_DECLARE_CLASS_RECORD

	bool storeAttributes(FAttributes& attributes) override { return attributes.setInt("n", n); }
	bool restoreAttributes(FAttributes& attributes) override { return attributes.getInt("n", n); }
	CmObject* clone() const override { return new Counter(n); }

	int64 n = 0;
};

// An auto-saver that refuses to store itself.
class Refuser : public CmObject
{
public:
	MORV_TYPE_TEST(Refuser, CmObject)
	bool storeAttributes(FAttributes&) override { return false; }
};

// A pool whose groups apart from memory are one prepared group; counts the loads asked for.
class SourcePool : public FDefaultPool
{
public:
	FDefaults* loadDefaults(const char8* name) override
	{
		++loads;
		if (!available || available->getName().compare(ConstString(name)) != 0)
			return nullptr;
		return available->clone();
	}

	using FDefaultPool::getRemovedNames;
	using FDefaultPool::getLoadedAutoSaverAttributes;

	FDefaults* available = nullptr;
	int loads = 0;
};

} // namespace DefaultsTest
