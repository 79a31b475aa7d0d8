// A value that forwards everything to an exchangeable inner value, so that a control bound once can
// show different model values over time; and the alias, which shares the inner value's state but
// keeps a target and tag of its own.
#pragma once

#include "foundation/values/Value.h"

namespace Morvellan {

class IValueProxy : public FUnknown
{
public:
	static constexpr FUID iid{0x6E2C91A4, 0x0B7D4C58, 0x8F3A1E27, 0xD45B9C60};
	virtual void setValueInterface(FUnknown* object) = 0;
	virtual IValue2* getValueInterface() = 0;
	virtual IValue2* getInnermostValueInterface() = 0;
};

namespace Binding {

class ValueProxy : public Value, public IValueProxy
{
public:
	explicit ValueProxy(Value* inner = nullptr);
	// A proxy on the same inner value.
	ValueProxy(const ValueProxy& other);
	~ValueProxy() override;

	tresult queryInterface(const TUID id, void** obj) override;
	uint32 addRef() override { return CmObject::addRef(); }
	uint32 release() override { return CmObject::release(); }

	MORV_TYPE_TEST(Binding::ValueProxy, Value)
	MORV_DECLARE_CLASS_RECORD
	ValueProxy* clone() const override { return new ValueProxy(*this); }

	// Takes over the new inner value's target and tag. An inner value that leads back to this proxy
	// is refused: forwarding would never end.
	virtual void setValueObject(Value* value);
	virtual void setSharedTarget(CmObject* target, int32 tag);
	virtual Value* getValueObject() const { return inner; }
	virtual Value* getInnermostValue() const;
	void setValueInterface(FUnknown* object) override;
	IValue2* getValueInterface() override;
	IValue2* getInnermostValueInterface() override;

	using CmObject::update;
	// From the inner value: its destruction drops it; other messages pass on to the proxy's dependents.
	void update(CmObject* changed, int32 message) override;

	void setTag(int32 tag) override;
	void setValue(int32 v) override;
	int32 getValue() const override;
	int32 getMin() const override;
	void setMin(int32 v) override;
	int32 getMax() const override;
	void setMax(int32 v) override;
	int32 constrain(int32 v) const override;
	float getNormalized() override;
	void setNormalized(float f) override;
	void setEnabled(bool on) override;
	bool isEnabled() const override;
	void setNotify(bool on) override;
	void setImmediateUpdate(bool on) override;
	void decrement() override;
	void increment() override;
	void offsetValue(int32 delta) override;
	void setValueFrom(Value* other) override;
	bool getDefault(int32* out) const override;
	bool setDefault(int32 v) override;
	void setValueNotify(int32 v) override;
	void notifyTarget() override;
	void beginEdit() override;
	void endEdit(bool commit) override;
	void setEditBrackets(bool on) override;
	bool hasEditBrackets() const override;
	void setMarked(bool on) override;
	bool isMarked() const override;
	void setStepWholeUnits(bool on) override;
	bool isStepWholeUnits() const override;
	void setControlOption(bool on) override;
	bool hasControlOption() const override;
	void setSendEditMessages(bool on) override;
	bool sendsEditMessages() const override;
	bool isEditing() const override;
	void setEditing(bool on) override;
	bool isWrapAround() const override;
	void setWrapAround(bool on) override;
	void getValueText(String& text) override;
	void getValueTextTruncated(String& text, int32 maxLength) override;
	void setValueFromText(const char16* text) override;
	void setStyle(int32 style) override;
	int32 getStyle() const override;
	float getValueFloat() override;
	void setValueFloat(float f, bool notify) override;
	float getMinFloat() override;
	float getMaxFloat() override;
	void setMinFloat(float f) override;
	void setMaxFloat(float f) override;
	int32 getValueKind() override;
	void setNormalizedNotify(float f, bool notify) override;
	void setDefaultFloat(float f) override;
	bool getDefaultFloat(float* out) override;
	bool getFlag(int32 kind) override;
	void setFlag(int32 kind, bool on) override;
	bool resetToDefault() override;

protected:
	// Drops the inner value: no longer following it, its target cleared.
	void detachInner();
	void reportChange();
	// Whether the value's chain of inner values reaches this proxy.
	bool leadsHere(const Value* value) const;

	Value* inner = nullptr;
};

class AliasValue : public ValueProxy
{
public:
	explicit AliasValue(Value* inner = nullptr);
	AliasValue(const AliasValue& other);
	~AliasValue() override;

	MORV_TYPE_TEST(Binding::AliasValue, ValueProxy)
	MORV_DECLARE_CLASS_RECORD
	AliasValue* clone() const override { return new AliasValue(*this); }

	// The alias's own target and tag stay as they are.
	void setValueObject(Value* value) override;
	void setSharedTarget(CmObject* target, int32 tag) override;
	void setTag(int32 tag) override { Value::setTag(tag); }
	using CmObject::update;
	void update(CmObject* changed, int32 message) override;
};

} // namespace Binding
} // namespace Morvellan
