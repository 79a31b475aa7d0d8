// The progress reporter: everything goes to the bound values through their interface.
#include "foundation/stream/ProgressHook.h"

#include "foundation/base/objects/ClassFactory.h"

namespace Morvellan {

ProgressHook::ProgressHook()
{
	// Made through the registry: this library does not link the value classes.
	if (ClassFactory* factory = ClassFactory::instance())
	{
		if (FUnknown* made = factory->createInstance("UValue"))
		{
			void* face = nullptr;
			if (made->queryInterface(IValue2::iid.toTUID(), &face) == resultOk)
				cancelValue = static_cast<IValue2*>(face);
			made->release();
		}
	}
}

ProgressHook::~ProgressHook()
{
	if (cancelValue)
		cancelValue->release();
}

void ProgressHook::setText(const char16* text)
{
	if (textValue)
		textValue->setValueFromText(text);
}

void ProgressHook::setProgressMin(int32 value)
{
	if (progressValue)
		progressValue->setMinInterface(value);
}

void ProgressHook::setProgressMax(int32 value)
{
	if (progressValue)
		progressValue->setMaxInterface(value);
}

void ProgressHook::setProgress(int32 value)
{
	if (progressValue)
		progressValue->setValueAndNotify(value, false);
}

int32 ProgressHook::getProgress() const
{
	return progressValue ? progressValue->getValueInt() : 0;
}

void ProgressHook::advance(int32 delta)
{
	if (progressValue)
		progressValue->setValueAndNotify(progressValue->getValueInt() + delta, false);
}

void ProgressHook::setCanceled(int32 value)
{
	if (cancelValue)
		cancelValue->setValueAndNotify(value, false);
}

bool ProgressHook::isCanceled() const
{
	return cancelValue && cancelValue->getValueInt() != 0;
}

void ProgressHook::requestCancel()
{
	if (cancelFlag)
		*cancelFlag = true;
}

int32 ProgressHook::setMax64(int64 total)
{
	int64 s = 1;
	while (s < 1000000000000000000LL && total / s > 2147483647)
		s *= 10;
	scale = static_cast<int32>(s < 2147483647 ? s : 1000000000);
	setProgressMax(static_cast<int32>(total / scale > 2147483647 ? 2147483647 : total / scale));
	return getScale();
}

} // namespace Morvellan
