// Progress hooks that pass every report on to another hook.
#pragma once

#include "foundation/stream/ProgressHook.h"

namespace Morvellan {

class ProgressProxyHook : public ProgressHook
{
public:
	// The target is not owned and must outlive the proxy.
	explicit ProgressProxyHook(ProgressHook* target) : target(target) {}

	bool isActive() const override { return target->isActive(); }
	bool isCancelFlagSet() const override { return target->isCancelFlagSet(); }
	void begin() override { target->begin(); }
	void end() override { target->end(); }
	void setText(const char16* text) override { target->setText(text); }
	void setCancelFlag(bool* flag) override { target->setCancelFlag(flag); }
	bool* getCancelFlag() const override { return target->getCancelFlag(); }
	void setProgressMin(int32 value) override { target->setProgressMin(value); }
	void setProgressMax(int32 value) override { target->setProgressMax(value); }
	void setProgress(int32 value) override { target->setProgress(value); }
	int32 getProgress() const override { return target->getProgress(); }
	void advance(int32 delta) override { target->advance(delta); }
	void setCanceled(int32 value) override { target->setCanceled(value); }
	bool isCanceled() const override { return target->isCanceled(); }
	int32 getScale() const override { return target->getScale(); }

protected:
	ProgressHook* target;
};

// The progress of one part of a larger job: the part reports from 0 upward and the target sees those
// positions after the offset; the part's range and text are ignored, the target keeps the whole job's.
class UFileArchiveLocalHook : public ProgressProxyHook
{
public:
	UFileArchiveLocalHook(ProgressHook* target, int32 offset) : ProgressProxyHook(target), offset(offset) {}

	void setText(const char16*) override {}
	void setProgressMin(int32) override {}
	void setProgressMax(int32) override {}
	void setProgress(int32 value) override { target->setProgress(value + offset); }
	int32 getProgress() const override { return target->getProgress() - offset; }

private:
	int32 offset;
};

} // namespace Morvellan
