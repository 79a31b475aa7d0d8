// The observable value through which a model setting is bound to the controls that show and edit it:
// a range, a text form, edits, and change reports to dependents, to one target and to the
// application event hook. The base class is an on/off value with the range 0..1.
#pragma once

#include "foundation/base/objects/CmObject.h"
#include "foundation/values/IValue2.h"

#include <atomic>

namespace Morvellan {

class String;
class IApplicationEventHook;
class IEventHookRegistry;

namespace Binding {

class Value : public CmObject, public IValue2, public IStringRepresentationTarget
{
public:
	enum Flags : uint32
	{
		kStyleMask = 0x0000000F,
		kMuteUntilListened = 1u << 4, // changed() does nothing until a dependent is added
		kTargetOwned = 1u << 5,
		kOn = 1u << 8,
		kEnabled = 1u << 9,
		kEditing = 1u << 10,
		kSilent = 1u << 11,
		kImmediateUpdate = 1u << 12,
		kEditBrackets = 1u << 13,
		kFlagKind2 = 1u << 14,
		kStepWholeUnits = 1u << 15,
		kSendEditMessages = 1u << 16,
		kFlagKind4 = 1u << 17,
		kFineSteps = 1u << 18,
		kUpdateAtEditEnd = 1u << 19,
		kFlagKind8 = 1u << 20,
		kUnrecorded = 1u << 21, // never reported to the application event hook
		kWrapAround = 1u << 22,
		kEditEndUncommitted = 1u << 23, // only while the target hears of an edit ended without commit
		kControlOption = 1u << 24,
		kMarked = 1u << 25,
		kUpdateAtEditStart = 1u << 26
	};

	// The messages a value reports to its dependents.
	enum Messages : int32
	{
		kChanged = 1,          // value, range, enabled state or text
		kDestroyed = 2,
		kEditStateChanged = 4,
		kMarkedChanged = 5
	};

	enum Styles : int32
	{
		kStyleOnOff = 1,
		kStyleNumeric = 2,
		kStyleList = 3
	};

	Value();
	// Takes flags, tag, target and string representation; no edit is open in the copy.
	Value(const Value& other);
	Value& operator=(const Value&) = delete;
	// Tells the dependents at once with kDestroyed and drops the value's queued reports.
	~Value() override;

	tresult queryInterface(const TUID id, void** obj) override;
	uint32 addRef() override { return CmObject::addRef(); }
	uint32 release() override { return CmObject::release(); }

	MORV_TYPE_TEST(Binding::Value, CmObject)
	MORV_DECLARE_CLASS_RECORD

	// Clears kMuteUntilListened first.
	void addDependent(IDependent* dependent) override;
	// Deferred through the update handler unless kImmediateUpdate; nothing while silent or muted.
	void changed(int32 message) override;

	// The value as a signed 32-bit integer; false (nothing applied) on a short read.
	bool readBinary(FArchive& archive) override;
	bool writeBinary(FArchive& archive) override;
	// "Value", "Min" and "Max" as integers.
	bool storeAttributes(FAttributes& attributes) override;
	bool restoreAttributes(FAttributes& attributes) override;
	Value* clone() const override { return new Value(*this); }

	// ---- the value's own operations, in table order ------------------------------------------
	// The target is told of user changes; with owned the value takes over one reference to it.
	virtual void setTarget(CmObject* target, int32 tag, bool owned);
	virtual void setTag(int32 tag);
	int32 getTag() const override;
	virtual void setValue(int32 value);
	virtual int32 getValue() const;
	virtual int32 getMin() const;
	virtual void setMin(int32 value);
	virtual int32 getMax() const;
	virtual void setMax(int32 value);
	// Wraps (with kWrapAround and min < max) or clamps into min..max.
	virtual int32 constrain(int32 value) const;
	float getNormalized() override;
	virtual void setNormalized(float value);
	void setEnabled(bool on) override;
	bool isEnabled() const override;
	virtual void setNotify(bool on);
	virtual void setImmediateUpdate(bool on);
	virtual void decrement();
	virtual void increment();
	virtual void offsetValue(int32 delta);
	virtual void setValueFrom(Value* other);
	virtual void toggle();
	virtual bool getDefault(int32* value) const;
	virtual bool setDefault(int32 value);
	void setValueNotify(int32 value) override;
	// Reports to the application event hook, then calls the target's typed update with kChanged.
	virtual void notifyTarget();
	// Only the outermost edit has effects.
	virtual void beginEdit();
	virtual void endEdit(bool commit);
	virtual void setEditBrackets(bool on);
	virtual bool hasEditBrackets() const;
	virtual void setMarked(bool on);
	virtual bool isMarked() const;
	virtual void setStepWholeUnits(bool on);
	virtual bool isStepWholeUnits() const;
	virtual void setFineSteps(bool on);
	virtual bool hasFineSteps() const;
	virtual void setControlOption(bool on);
	virtual bool hasControlOption() const;
	virtual void setSendEditMessages(bool on);
	virtual bool sendsEditMessages() const;
	virtual bool isEditing() const;
	virtual void setEditing(bool on);
	virtual bool isWrapAround() const;
	virtual void setWrapAround(bool on);
	virtual void getValueText(String& text);
	// The text that value would have; neither the value nor anyone following it notices.
	virtual void getValueTextFor(int32 value, String& text);
	virtual void getValueTextForNormalized(float value, String& text);
	virtual void getValueTextTruncated(String& text, int32 maxLength);
	void setValueFromText(const char16* text) override;
	virtual void setStyle(int32 style);
	virtual int32 getStyle() const;

	// ---- IValue2 ------------------------------------------------------------------------------
	int32 getValueInt() override;
	void getValueText128(char16 text[128]) override;
	int32 getMinInt() override;
	int32 getMaxInt() override;
	void setTargetInterface(FUnknown* target, int32 tag) override;
	float getValueFloat() override;
	void setValueFloat(float value, bool notify) override;
	float getMinFloat() override;
	float getMaxFloat() override;
	void setMinFloat(float value) override;
	void setMaxFloat(float value) override;
	int32 getValueKind() override;
	void setNotifyInterface(bool on) override;
	void setEditState(bool begin) override;
	bool isEditingInterface() override;
	void getValueText16(char16* buffer, int32* size) override;
	void setValueFromText16(const char16* text, bool notify) override;
	void setNormalizedNotify(float value, bool notify) override;
	void setValueAndNotify(int32 value, bool notify) override;
	void setMinInterface(int32 value) override;
	void setMaxInterface(int32 value) override;
	CmObject* getTarget() const override;
	void setDefaultFloat(float value) override;
	bool getDefaultFloat(float* value) override;
	bool getFlag(int32 kind) override;
	void setFlag(int32 kind, bool on) override;
	bool resetToDefault() override;

	// ---- IStringRepresentationTarget ---------------------------------------------------------
	void setStringRepresentation(IValueStringRepresentation* representation) override;
	IValueStringRepresentation* getStringRepresentation() override;

	virtual double getValueDouble();

	// ---- flags without an operation of their own (kUpdateAtEditStart, kUnrecorded, ...) ------
	uint32 getFlags() const { return flags; }
	bool hasFlags(uint32 bits) const { return (flags & bits) == bits; }
	void setFlags(uint32 bits, bool on);

	// The value's IValue2 interface with one reference added; null for null.
	static IValue2* getIValue(Value* value);
	// Register or remove a hook with the desktop's event-hook registry, made through the class factory.
	// False when there is no registry or it refused.
	static bool addApplicationEventHook(IApplicationEventHook* hook);
	static bool removeApplicationEventHook(IApplicationEventHook* hook);
	// (default - min) / (max - min) when the value has a default and a range.
	bool getDefaultNormalized(float* value);

	// Set by code that makes changes of its own (plug-in slots, channels) for their duration: no value
	// reports to the application event hook meanwhile.
	static inline std::atomic<bool> suppressHookReports{false};

protected:
	IValue2* asIValue2() { return this; }
	// The string representation's text; false when there is none or it did not answer.
	bool getTextFromRepresentation(String& text);
	// True when the string representation took the text.
	bool setFromRepresentation(const char16* text);
	// Whether reports to the application event hook are made for this value now.
	bool reportsToHook() const;

	uint32 flags;
	int32 tag;
	CmObject* target;
	IValueStringRepresentation* stringRepresentation;
	int32 editDepth;

private:
	void sendEditMessage(const char8* messageId);
	static bool callHookRegistry(IApplicationEventHook* hook, bool add);
};

} // namespace Binding
} // namespace Morvellan
