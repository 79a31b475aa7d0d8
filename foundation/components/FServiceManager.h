// Starts the available components of the service categories as plug-in-base objects, keeps the started
// ones and stops them again, last started first.
#pragma once

#include "foundation/base/objects/CmObject.h"
#include "foundation/base/objects/FUID.h"

#include <string>
#include <utility>
#include <vector>

namespace Morvellan {

class FComponentDescription;
class IPluginBase;

namespace ComponentRegistry {

class IServiceManagerListener
{
public:
	virtual ~IServiceManagerListener() = default;
	virtual void serviceStarting(FComponentDescription* description, FUnknown* object) = 0;
	virtual void serviceStarted(FComponentDescription* description, FUnknown* object) = 0;
	virtual void serviceFailed(FComponentDescription* description, tresult result, FUnknown* object) = 0;
};

} // namespace ComponentRegistry

class FServiceManager : public CmObject
{
public:
	class Service : public FObject
	{
	public:
		Service(IPluginBase* pluginBase, FUnknown* object, const FUID& classId);
		~Service() override;

		IPluginBase* pluginBase;
		FUnknown* object;
		FUID classId;
	};

	using Listener = ComponentRegistry::IServiceManagerListener;

	explicit FServiceManager(bool defaultCategory);
	FServiceManager(const FServiceManager& other);
	FServiceManager& operator=(const FServiceManager&) = delete;
	~FServiceManager() override;

	MORV_TYPE_TEST(FServiceManager, CmObject)

	CmObject* clone() const override { return new FServiceManager(*this); }

	static void createGlobal(bool defaultCategory);
	static void releaseGlobal();

	void addListener(Listener* listener);
	void removeListener(Listener* listener);
	void addCategory(const char8* category, FUnknown* context);
	bool startService(FComponentDescription* description, FUnknown* context);
	int32 startAll();
	bool stopAll();
	bool startServiceByID(const FUID& classId);
	bool stopServiceByID(const FUID& classId);
	IPluginBase* getService(const FUID& classId) const;
	void saveAvailability();

	int32 countServices() const { return static_cast<int32>(services.size()); }

private:
	std::vector<std::pair<std::string, FUnknown*>> categories;
	std::vector<Service*> services;
	std::vector<Listener*> listeners;
};

extern FServiceManager* gServiceManager;

} // namespace Morvellan
