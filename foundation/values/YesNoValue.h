// The on/off value shown as the translated words "Yes" and "No".
#pragma once

#include "foundation/values/Value.h"

namespace Morvellan::Binding {

class YesNoValue : public Value
{
public:
	YesNoValue() = default;
	YesNoValue(const YesNoValue& other) = default;

	// A plain on/off value with the same state.
	Value* clone() const override { return new Value(*this); }
	void getValueText(String& text) override;
	// The translated "Yes" and "No" are taken besides the base value's "On".
	void setValueFromText(const char16* text) override;
};

} // namespace Morvellan::Binding
