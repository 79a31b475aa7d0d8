// The persistent string's comparisons, binary form, interface faces and registrations.
#include "foundation/base/text/CmString.h"

#include "foundation/base/objects/AttributeForms.h"
#include "foundation/base/containers/CmContainer.h"
#include "foundation/base/text/StringArchiveForm.h"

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

bool CmString::storeAttributes(FAttributes& attributes)
{
	return AttributeForms::setText(attributes, "s", *this);
}

bool CmString::restoreAttributes(FAttributes& attributes)
{
	return AttributeForms::getText(attributes, "s", *this);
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

namespace {

// The separator is searched in the working string's own width; both forms share the rest.
template <typename Char>
int32 splitWorkingString(String& rest, CmContainer& container, Char separator, bool trim, bool skipEmptyLast)
{
	container.setOwnership(CmContainer::kOwned);
	auto addPiece = [&container](CmString* piece) {
		if (!container.add(piece))
			piece->release();
	};
	for (;;)
	{
		const int32 index = sizeof(Char) == 1 ? rest.findNextChar8(0, static_cast<char8>(separator))
		                                      : rest.findNextChar16(0, static_cast<char16>(separator));
		if (index < 0)
			break;
		auto* piece = new CmString(rest, index);
		if (trim)
			piece->trim(0);
		if (piece->length() > 0)
			addPiece(piece);
		else
			piece->release();
		rest.remove(0, index + 1);
	}
	if (trim)
		rest.trim(0);
	if (rest.length() > 0 || !skipEmptyLast)
		addPiece(new CmString(rest));
	return container.total();
}

} // namespace

int32 CmString::splitToList(const char16* text, CmContainer& container, char16 separator, bool trim,
                            bool skipEmptyLast)
{
	String rest(text);
	return splitWorkingString(rest, container, separator, trim, skipEmptyLast);
}

int32 CmString::splitToList(const char8* text, CmContainer& container, char8 separator, bool trim,
                            bool skipEmptyLast)
{
	String rest(text);
	return splitWorkingString(rest, container, separator, trim, skipEmptyLast);
}

} // namespace Morvellan
