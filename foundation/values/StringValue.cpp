// The string value: text changes, text in and out, and the stored forms.
#include "foundation/values/StringValue.h"

#include "foundation/archive/FAttributes.h"
#include "foundation/base/text/StringArchiveForm.h"
#include "foundation/base/io/FArchive.h"

namespace Morvellan::Binding {

namespace {

FUnknown* createStringValue()
{
	return static_cast<FObject*>(new StringValue);
}

FUnknown* createStringValueInterface()
{
	return static_cast<IValue2*>(new StringValue);
}

constexpr FUID stringValueInterfaceClassId{0xCD6C6351, 0x7E8140ED, 0x830016C7, 0x4F6C1D72};
MetaClass stringValueInterfaceRecord(nullptr, &createStringValueInterface,
                                     reinterpret_cast<const char8*>(stringValueInterfaceClassId.toTUID()), nullptr, 0);

} // namespace

MetaClass StringValue::metaClassRecord("UStringValue", &createStringValue, nullptr, &Value::metaClassRecord, 0);

StringValue::StringValue(const char16* initial)
{
	if (initial)
		text.assignWide(initial);
}

StringValue::StringValue(const StringValue& other) : Value(other), text(other.text) {}

void StringValue::setString(const char16* newText)
{
	const ConstString candidate(newText ? newText : u"");
	if (text.compare(candidate, 0) == 0 && text.isEmpty() == candidate.isEmpty())
		return;
	text.assignWide(newText ? newText : u"");
	changed(kChanged);
}

void StringValue::setStringNotify(const char16* newText)
{
	setString(newText);
	notifyTarget();
}

void StringValue::setValueFrom(Value* other)
{
	if (!other || !other->isTypeOf("Binding::StringValue", true))
		return;
	FString wide(static_cast<StringValue*>(other)->getString());
	setString(wide.wideText());
	notifyTarget();
}

void StringValue::getValueText(String& out)
{
	if (getTextFromRepresentation(out))
		return;
	out.assign(text);
}

void StringValue::setValueFromText(const char16* newText)
{
	if (setFromRepresentation(newText))
		return;
	setString(newText);
	notifyTarget();
}

bool StringValue::readBinary(FArchive& archive)
{
	readStringFromArchive(text, archive);
	notifyTarget();
	changed(kChanged);
	return archive.checkError() == 0;
}

bool StringValue::writeBinary(FArchive& archive)
{
	writeStringToArchive(text, archive);
	return archive.checkError() == 0;
}

bool StringValue::storeAttributes(FAttributes& attributes)
{
	return attributes.setString("String", text);
}

bool StringValue::restoreAttributes(FAttributes& attributes)
{
	const bool present = attributes.getString("String", text);
	changed(kChanged);
	return present;
}

} // namespace Morvellan::Binding
