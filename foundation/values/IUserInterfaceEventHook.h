// Hook through which components see input and window events in a reduced form and may consume input.
#pragma once

#include "foundation/base/objects/FUnknown.h"

namespace Morvellan {

class IWindow;

// A result of 0 consumes an input event; the results of the three window notifications are ignored.
// Coordinates are the window's client coordinates.
class IUserInterfaceEventHook : public FUnknown
{
public:
	static constexpr FUID iid{0x8E4A4519, 0x0B194657, 0x83BF85E2, 0xE30557DA};

	virtual tresult onMouseDown(IWindow* window, int32 x, int32 y, int16 buttons) = 0;
	virtual tresult onMouseUp(IWindow* window, int32 x, int32 y, int16 buttons) = 0;
	virtual tresult onMouseMove(IWindow* window, int32 x, int32 y) = 0;
	virtual tresult onMouseWheel(IWindow* window, int32 x, int32 y, int32 deltaX, int32 deltaY) = 0;
	virtual tresult onWindowMoved(IWindow* window, int32 x, int32 y) = 0;
	virtual tresult onWindowSized(IWindow* window, int32 width, int32 height) = 0;
	virtual tresult onWindowOpened(IWindow* window, bool opened) = 0;
	virtual tresult onKeyDown(char16 character, uint8 virtualKey, uint8 modifiers) = 0;
	virtual tresult onKeyUp(char16 character, uint8 virtualKey, uint8 modifiers) = 0;
};

// Answers "not implemented" (3) everywhere, so an operation a hook leaves alone consumes nothing.
class IUserInterfaceEventHookBase : public IUserInterfaceEventHook
{
public:
	static constexpr tresult kNotImplemented = 3;

	tresult onMouseDown(IWindow*, int32, int32, int16) override { return kNotImplemented; }
	tresult onMouseUp(IWindow*, int32, int32, int16) override { return kNotImplemented; }
	tresult onMouseMove(IWindow*, int32, int32) override { return kNotImplemented; }
	tresult onMouseWheel(IWindow*, int32, int32, int32, int32) override { return kNotImplemented; }
	tresult onWindowMoved(IWindow*, int32, int32) override { return kNotImplemented; }
	tresult onWindowSized(IWindow*, int32, int32) override { return kNotImplemented; }
	tresult onWindowOpened(IWindow*, bool) override { return kNotImplemented; }
	tresult onKeyDown(char16, uint8, uint8) override { return kNotImplemented; }
	tresult onKeyUp(char16, uint8, uint8) override { return kNotImplemented; }
};

} // namespace Morvellan
