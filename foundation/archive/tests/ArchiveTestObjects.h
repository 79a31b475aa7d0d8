// Persistent test objects for the attribute archive tests, and a hook that records archive errors.
#pragma once

#include "foundation/archive/FAttributes.h"
#include "foundation/base/objects/MetaClass.h"
#include "foundation/base/io/FArchive.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ArchiveTest {

using namespace Morvellan;

// Holds one reference of an object and releases it when the holder goes.
struct Releaser
{
	void operator()(FObject* object) const
	{
		if (object)
			object->release();
	}
};
template <class T>
using Ref = std::unique_ptr<T, Releaser>;

// Stores one integer "x"; counts how often it was made by class name.
class TestPoint : public CmObject
{
public:
	TestPoint() { ++made; }
	explicit TestPoint(int64 x) : x(x) {}

	MORV_TYPE_TEST(TestPoint, CmObject)
	MORV_DECLARE_CLASS_RECORD

	bool storeAttributes(FAttributes& attributes) override { return attributes.setInt("x", x); }
	bool restoreAttributes(FAttributes& attributes) override { return attributes.getInt("x", x); }

	int64 x = 0;
	static int made;
};

// Refuses to store itself.
class Unstorable : public CmObject
{
public:
	MORV_TYPE_TEST(Unstorable, CmObject)
	bool storeAttributes(FAttributes&) override { return false; }
};

class RecordingHook : public IArchiveErrorHook
{
public:
	void onError(int32 code, const char8* text) override { errors.emplace_back(code, text ? text : ""); }
	std::vector<std::pair<int32, std::string>> errors;
};

} // namespace ArchiveTest
