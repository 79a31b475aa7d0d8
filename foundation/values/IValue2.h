// Interfaces through which controls and other components use a bound value without knowing its
// class, and through which an outside object converts a value to and from text.
#pragma once

#include "foundation/base/objects/FUnknown.h"

namespace Morvellan {

class IString;

class IParameter : public FUnknown
{
public:
	static constexpr FUID iid{0xAC5937E9, 0xBF93411B, 0xBBC7FD48, 0x4949B6DD};
};

class IValue : public IParameter
{
public:
	static constexpr FUID iid{0xF5E4581F, 0x3D514DAD, 0x9B9C8CC3, 0xB6D2DB28};
};

// The operations are in the order of the interface's table; controls depend on that order.
class IValue2 : public IValue
{
public:
	static constexpr FUID iid{0xB29BBDCF, 0xE5CD4750, 0xB2E12593, 0xACA3DF11};

	// At most 127 characters, always terminated.
	virtual void getValueText128(char16 text[128]) = 0;
	virtual void setValueFromText(const char16* text) = 0;
	virtual int32 getValueInt() = 0;
	virtual void setValueNotify(int32 value) = 0;
	virtual int32 getMinInt() = 0;
	virtual int32 getMaxInt() = 0;
	// Binds the value to an interface; the value then owns a wrapper that turns its reports into calls.
	virtual void setTargetInterface(FUnknown* target, int32 tag) = 0;
	// 0 on/off, 1 integer, 2 float, 3 text.
	virtual int32 getValueKind() = 0;
	virtual int32 getTag() const = 0;
	virtual void setNotifyInterface(bool on) = 0;
	virtual void setEnabled(bool on) = 0;
	virtual bool isEnabled() const = 0;
	// true opens an edit, false closes it with commit.
	virtual void setEditState(bool begin) = 0;
	virtual bool isEditingInterface() = 0;
	// With a buffer and *size >= 1: at most *size - 1 characters and a terminator; with a buffer and no
	// size: the whole text and its terminator; with a size and no buffer: *size receives length + 1.
	virtual void getValueText16(char16* buffer, int32* size) = 0;
	// Without notify the target is not told.
	virtual void setValueFromText16(const char16* text, bool notify) = 0;
	virtual void setValueAndNotify(int32 value, bool notify) = 0;
	virtual void setMinInterface(int32 value) = 0;
	virtual void setMaxInterface(int32 value) = 0;
	virtual float getValueFloat() = 0;
	virtual void setValueFloat(float value, bool notify) = 0;
	virtual float getMinFloat() = 0;
	virtual float getMaxFloat() = 0;
	virtual void setMinFloat(float value) = 0;
	virtual void setMaxFloat(float value) = 0;
	virtual float getNormalized() = 0;
	virtual void setNormalizedNotify(float value, bool notify) = 0;
	virtual FUnknown* getTarget() const = 0;
	// Answers whether the value has a default.
	virtual bool resetToDefault() = 0;
	virtual void setDefaultFloat(float value) = 0;
	virtual bool getDefaultFloat(float* value) = 0;
	// Kinds: 1 edit brackets, 2, 4 and 8 stored bits, 16 wrap-around, 32 marked.
	virtual bool getFlag(int32 kind) = 0;
	// Kinds: 1 edit brackets, 2 a stored bit, 16 wrap-around; others do nothing.
	virtual void setFlag(int32 kind, bool on) = 0;
};

// Converts a value to and from text in place of the value's own conversion. A result other than 0
// means the request was not handled and the value falls back to its own.
class IValueStringRepresentation : public FUnknown
{
public:
	static constexpr FUID iid{0x3C656950, 0x0A3144F7, 0xA08B52EF, 0x0815B5EB};

	virtual tresult toString(IValue2* value, IString* result) = 0;
	virtual tresult fromString(IValue2* value, const char16* text) = 0;
};

class IStringRepresentationTarget : public FUnknown
{
public:
	static constexpr FUID iid{0xA0EB4846, 0x4FC541B8, 0x928CA196, 0xAD745E7B};

	// Keeps the object with a reference of its own (releasing the previous one) and reports a change.
	virtual void setStringRepresentation(IValueStringRepresentation* representation) = 0;
	virtual IValueStringRepresentation* getStringRepresentation() = 0;
};

} // namespace Morvellan
