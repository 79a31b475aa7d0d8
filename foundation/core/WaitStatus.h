// The application's wait (busy) status and the scope that switches it for the length of a piece of work.
#pragma once

#include "foundation/core/ITProvider.h"

namespace Morvellan::Model {

class IWaitStatus
{
public:
	static constexpr const char* kComponentName = "Model::IWaitStatus";
	virtual bool isWaiting() = 0;
	virtual void setWaiting(bool waiting) = 0;
	virtual void refresh() = 0;

protected:
	~IWaitStatus() = default;
};

class NoWaitStatus final : public IWaitStatus
{
public:
	bool isWaiting() override { return false; }
	void setWaiting(bool) override {}
	void refresh() override {}
};

extern Core::ITProvider<IWaitStatus>* waitStatusProvider;

// Never null.
IWaitStatus* getWaitStatus(bool refresh = false);

// Switches the status on the event queue's thread only; restores it when the scope ends.
class WaitStatusScope
{
public:
	WaitStatusScope(bool requested, bool keepWaiting = false, bool noRefresh = false);
	~WaitStatusScope();
	WaitStatusScope(const WaitStatusScope&) = delete;
	WaitStatusScope& operator=(const WaitStatusScope&) = delete;

private:
	IWaitStatus* status = nullptr;
	bool previous = false;
	bool requested;
};

} // namespace Morvellan::Model
