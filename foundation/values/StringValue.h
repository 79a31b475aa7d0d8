// A piece of text bound to a text control; the integer face only says whether it is empty.
#pragma once

#include "foundation/base/text/String.h"
#include "foundation/values/Value.h"

namespace Morvellan::Binding {

class StringValue : public Value
{
public:
	explicit StringValue(const char16* text = nullptr);
	StringValue(const StringValue& other);

	MORV_TYPE_TEST(Binding::StringValue, Value)
	MORV_DECLARE_CLASS_RECORD
	StringValue* clone() const override { return new StringValue(*this); }

	// The string archive form; the target and then the dependents hear of it.
	bool readBinary(FArchive& archive) override;
	bool writeBinary(FArchive& archive) override;
	// The text under "String" in the width it is held in.
	bool storeAttributes(FAttributes& attributes) override;
	bool restoreAttributes(FAttributes& attributes) override;

	// Case-sensitive: only a different text is taken and reported.
	virtual void setString(const char16* text);
	StringValue& operator=(const char16* text)
	{
		setString(text);
		return *this;
	}
	// The target is told in every case.
	void setStringNotify(const char16* text);
	virtual const String& getString() const { return text; }

	int32 getValue() const override { return text.isEmpty() ? 0 : 1; }
	void setValueFrom(Value* other) override;
	void getValueText(String& out) override;
	void setValueFromText(const char16* text) override;
	int32 getValueKind() override { return 3; }

protected:
	FString text;
};

} // namespace Morvellan::Binding
