// The yes/no value's words.
#include "foundation/values/YesNoValue.h"

#include "foundation/base/text/String.h"
#include "foundation/components/TranslatedText.h"

namespace Morvellan::Binding {

namespace {

TranslatedText textYes(u"Yes", "foundation\\values\\YesNoValue");
TranslatedText textNo(u"No", "foundation\\values\\YesNoValue");

} // namespace

void YesNoValue::getValueText(String& text)
{
	if (getTextFromRepresentation(text))
		return;
	text.assignWide(getValue() ? textYes.get() : textNo.get());
}

void YesNoValue::setValueFromText(const char16* text)
{
	if (text && !getStringRepresentation())
	{
		if (ConstString(text).compare(ConstString(textYes.get()), 0) == 0)
		{
			setValueNotify(1);
			return;
		}
		if (ConstString(text).compare(ConstString(textNo.get()), 0) == 0)
		{
			setValueNotify(0);
			return;
		}
	}
	Value::setValueFromText(text);
}

} // namespace Morvellan::Binding
