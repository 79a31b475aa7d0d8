// The persistent string's comparisons, binary form, interface faces and registrations.
#include "foundation/base/CmString.h"

#include "foundation/base/StringArchiveForm.h"

namespace Morvellan {

namespace {

// CmString reaches FUnknown through several interfaces; the factory hands out its object face.
FUnknown* createString()
{
	return static_cast<FObject*>(new CmString);
}

// Components that ask the class factory for an IString by its id get an empty CmString.
FUnknown* createStringInterface()
{
	auto* string = new CmString;
	IString* face = string;
	return face;
}

} // namespace

MetaClass CmString::metaClassRecord("CmString", &createString, nullptr, &CmObject::metaClassRecord, 0);

namespace {

MetaClass stringInterfaceRecord(nullptr, &createStringInterface, IString::iid.toTUID(), nullptr, 0);

} // namespace

tresult CmString::queryInterface(const TUID id, void** obj)
{
	if (iidEqual(id, IString::iid.toTUID()))
	{
		addRef();
		*obj = static_cast<IString*>(this);
		return resultOk;
	}
	if (iidEqual(id, IStringResult::iid.toTUID()))
	{
		addRef();
		*obj = static_cast<IStringResult*>(this);
		return resultOk;
	}
	return FObject::queryInterface(id, obj);
}

bool CmString::isEqual(CmObject* other) const
{
	if (other && other->isTypeOf("CmString", true))
		return ConstString::compare(*static_cast<CmString*>(other), 0) == 0;
	return CmObject::isEqual(other);
}

int32 CmString::compare(CmObject* other) const
{
	if (other && other->isTypeOf("CmString", true))
		return ConstString::compare(*static_cast<CmString*>(other), 0);
	return CmObject::compare(other);
}

uint32 CmString::hash(uint32 tableSize) const
{
	if (isWide())
		return hashString16(buffer16() ? buffer16() : kEmpty16, tableSize);
	return hashString8(buffer8() ? buffer8() : kEmpty8, tableSize);
}

bool CmString::readBinary(FArchive& archive)
{
	return readStringFromArchive(*this, archive);
}

bool CmString::writeBinary(FArchive& archive)
{
	return writeStringToArchive(*this, archive);
}

CmString* CmString::clone() const
{
	return new CmString(*this);
}

void CmString::setText(const char8* text)
{
	assign8(text);
}

void CmString::setText8(const char8* text)
{
	assign8(text);
}

void CmString::setText16(const char16* text)
{
	assignWide(text);
}

const char8* CmString::getText8()
{
	return narrowText();
}

const char16* CmString::getText16()
{
	return wideText();
}

void CmString::take(void* buffer, bool isWide)
{
	String::take(buffer, isWide);
}

bool CmString::isWideString() const
{
	return isWide();
}

} // namespace Morvellan
