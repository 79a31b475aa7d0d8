// The persistent variant: ownership of texts and objects, conversions, equality, order, the
// attribute form and the exchange with the interface variant.
#include "foundation/base/objects/CmVariant.h"

#include "foundation/base/objects/AttributeForms.h"
#include "foundation/base/objects/CmDelegatingUnknown.h"
#include "foundation/base/objects/FVariant.h"
#include "foundation/base/text/CmString.h"
#include "foundation/base/text/String.h"
#include "foundation/base/time/CmDate.h"
#include "foundation/base/time/CmTime.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace Morvellan {

MORV_DEFINE_CLASS_RECORD(CmVariant, CmObject, 0)

namespace {

char8* copy8(const char8* text)
{
	const size_t size = std::strlen(text) + 1;
	auto* copy = static_cast<char8*>(std::malloc(size));
	if (copy)
		std::memcpy(copy, text, size);
	return copy;
}

char16* copy16(const char16* text)
{
	size_t length = 0;
	while (text[length])
		++length;
	auto* copy = static_cast<char16*>(std::malloc((length + 1) * sizeof(char16)));
	if (copy)
		std::memcpy(copy, text, (length + 1) * sizeof(char16));
	return copy;
}

int64 saturate(double number)
{
	if (std::isnan(number))
		return 0;
	if (number >= 9223372036854775807.0)
		return std::numeric_limits<int64>::max();
	if (number <= -9223372036854775808.0)
		return std::numeric_limits<int64>::min();
	return static_cast<int64>(number);
}

// "%lf" of the C library: leading blanks skipped, 0 when nothing reads.
bool read8Double(const char8* text, double& out)
{
	if (!text)
		return false;
	char8* end = nullptr;
	const double number = std::strtod(text, &end);
	if (end == text)
		return false;
	out = number;
	return true;
}

// "%lld": saturating where the scanner's own overflow would be undefined.
bool read8Int(const char8* text, int64& out)
{
	if (!text)
		return false;
	char8* end = nullptr;
	errno = 0;
	const long long number = std::strtoll(text, &end, 10);
	if (end == text)
		return false;
	out = number;
	return true;
}

CmObject* persistentObjectBehind(FUnknown* unknown)
{
	FObject* behind = unknown ? FObject::objectFromUnknown(unknown) : nullptr;
	return behind && behind->isTypeOf("CmObject", true) ? static_cast<CmObject*>(behind) : nullptr;
}

bool isText(uint16 kind)
{
	return kind == CmVariant::kString8 || kind == CmVariant::kString16;
}

} // namespace

void CmVariant::clear()
{
	if (flags & kOwned)
	{
		switch (getKind())
		{
		case kString8: std::free(value.text8); break;
		case kString16: std::free(value.text16); break;
		case kObject:
			if (value.object)
				value.object->release();
			break;
		default: break;
		}
	}
	value.integer = 0;
	flags = 0;
}

void CmVariant::assign(const CmVariant& other)
{
	if (this == &other)
		return;
	clear();
	flags = other.flags & ~kOwned;
	value = other.value;
	switch (getKind())
	{
	case kString8:
		if (other.value.text8)
		{
			value.text8 = copy8(other.value.text8);
			flags |= kOwned;
		}
		break;
	case kString16:
		if (other.value.text16)
		{
			value.text16 = copy16(other.value.text16);
			flags |= kOwned;
		}
		break;
	case kObject:
		if (other.value.object)
		{
			value.object = other.value.object->clone();
			flags |= kOwned;
		}
		break;
	default: break;
	}
}

void CmVariant::setInt(int64 number)
{
	clear();
	flags = kInteger;
	value.integer = number;
}

void CmVariant::setFloat(double number)
{
	clear();
	flags = kFloat;
	value.number = number;
}

void CmVariant::setString8(const char8* text, bool copy)
{
	clear();
	if (copy && text)
	{
		value.text8 = copy8(text);
		flags = kString8 | kOwned;
	}
	else
	{
		value.text8 = const_cast<char8*>(text);
		flags = kString8;
	}
}

void CmVariant::setString16(const char16* text, bool copy)
{
	clear();
	if (copy && text)
	{
		value.text16 = copy16(text);
		flags = kString16 | kOwned;
	}
	else
	{
		value.text16 = const_cast<char16*>(text);
		flags = kString16;
	}
}

void CmVariant::setObject(FUnknown* object)
{
	clear();
	flags = kObject;
	if (!object)
		return;
	if (CmObject* persistent = persistentObjectBehind(object))
	{
		value.object = persistent;
		return;
	}
	value.object = new CmDelegatingUnknown(object, nullptr);
	flags |= kOwned;
}

uint16 CmVariant::setOwned(bool owned)
{
	const uint16 before = flags & ~kOwned;
	flags = owned ? (flags | kOwned) : before;
	return before;
}

CmObject* CmVariant::getObject(const char8* className) const
{
	if (getKind() != kObject || !value.object)
		return nullptr;
	return value.object->isTypeOf(className, true) ? value.object : nullptr;
}

bool CmVariant::toString(String& out) const
{
	switch (getKind())
	{
	case kString8: out.assign8(value.text8 ? value.text8 : ""); return true;
	case kString16: out.assignWide(value.text16 ? value.text16 : u""); return true;
	case kInteger: out.printf("%lld", static_cast<long long>(value.integer)); return true;
	case kFloat: out.printf("%.2lf", value.number); return true;
	case kObject:
		if (!value.object)
			return false;
		if (value.object->isTypeOf("CmString", true))
		{
			out.assign(*static_cast<CmString*>(value.object));
			return true;
		}
		if (value.object->isTypeOf("CmTime", true))
		{
			auto* time = static_cast<CmTime*>(value.object);
			FString date;
			FString clock;
			CmDate day;
			time->toDate(day);
			day.toString(date, 0);
			time->toString(clock, 0);
			out.assign(date);
			out.append8(" ");
			out.append(clock);
			return true;
		}
		return false;
	default: return false;
	}
}

double CmVariant::toDouble() const
{
	switch (getKind())
	{
	case kFloat: return value.number;
	case kInteger: return static_cast<double>(value.integer);
	case kString8:
	{
		double number = 0.0;
		return read8Double(value.text8, number) ? number : 0.0;
	}
	case kString16:
	{
		double number = 0.0;
		if (!value.text16 || !String(value.text16).scanFloat(number, 0, true))
			return 0.0;
		return number;
	}
	default: return 0.0;
	}
}

int64 CmVariant::toInt64() const
{
	switch (getKind())
	{
	case kInteger: return value.integer;
	case kFloat: return saturate(value.number);
	case kString8:
	{
		int64 number = 0;
		return read8Int(value.text8, number) ? number : 0;
	}
	case kString16:
	{
		int64 number = 0;
		if (!value.text16 || !String(value.text16).scanInt64(number, 0, true))
			return 0;
		return number;
	}
	default: return 0;
	}
}

bool CmVariant::equals(const CmVariant& a, const CmVariant& b)
{
	const uint16 ka = a.getKind();
	const uint16 kb = b.getKind();
	if (ka == kEmpty || kb == kEmpty)
		return ka == kb;
	if (ka != kb)
	{
		if (isText(ka) && isText(kb))
		{
			FString x, y;
			a.toString(x);
			b.toString(y);
			return x.compare(y, 0) == 0;
		}
		return a.toDouble() == b.toDouble();
	}
	switch (ka)
	{
	case kFloat: return a.value.number == b.value.number;
	case kInteger: return a.value.integer == b.value.integer;
	case kString8:
		if (a.value.text8 && b.value.text8)
			return std::strcmp(a.value.text8, b.value.text8) == 0;
		return (!a.value.text8 || !*a.value.text8) && (!b.value.text8 || !*b.value.text8);
	case kString16:
		return ConstString(a.value.text16 ? a.value.text16 : u"").compare(ConstString(b.value.text16 ? b.value.text16 : u""), 0) == 0;
	case kObject: return a.value.object && b.value.object && a.value.object->isEqual(b.value.object);
	default: return false;
	}
}

int32 CmVariant::order(const CmVariant& a, const CmVariant& b)
{
	const uint16 ka = a.getKind();
	const uint16 kb = b.getKind();
	if (ka != kb && isText(ka) && isText(kb))
	{
		FString x, y;
		a.toString(x);
		b.toString(y);
		return x.compare(y, 0);
	}
	if (ka == kb)
	{
		if (ka == kString8 && a.value.text8 && b.value.text8)
			return std::strcmp(a.value.text8, b.value.text8);
		if (ka == kString16 && a.value.text16 && b.value.text16)
			return ConstString(a.value.text16).compare(ConstString(b.value.text16), 0);
		if (ka == kObject && a.value.object && b.value.object)
			return a.value.object->compare(b.value.object);
	}
	const double x = a.toDouble();
	const double y = b.toDouble();
	if (x == y)
		return 0;
	return x > y ? 1 : -1;
}

bool CmVariant::isEqual(CmObject* other) const
{
	if (other && other->isTypeOf("CmVariant", true))
		return equals(*this, *static_cast<CmVariant*>(other));
	return CmObject::isEqual(other);
}

int32 CmVariant::compare(CmObject* other) const
{
	if (other && other->isTypeOf("CmVariant", true))
		return order(*this, *static_cast<CmVariant*>(other));
	return CmObject::compare(other);
}

bool CmVariant::storeAttributes(FAttributes& attributes)
{
	AttributeForms::setInt(attributes, "type", flags);
	switch (getKind())
	{
	case kObject:
		if (value.object)
			AttributeForms::setObject(attributes, "obj", value.object);
		break;
	case kFloat: AttributeForms::setFloat(attributes, "fValue", value.number); break;
	case kString8: AttributeForms::setText(attributes, "str", String(value.text8 ? value.text8 : "")); break;
	case kString16: AttributeForms::setText(attributes, "str", String(value.text16 ? value.text16 : u"")); break;
	default: AttributeForms::setInt(attributes, "lValue", value.integer); break;
	}
	return true;
}

bool CmVariant::restoreAttributes(FAttributes& attributes)
{
	clear();
	int64 stored = 0;
	if (!AttributeForms::getInt(attributes, "type", stored))
		return false;
	// Only one known kind is taken; the owned bit is never trusted: it follows what is read here.
	const uint16 kind = static_cast<uint16>(stored) & kKindMask;
	switch (kind)
	{
	case kObject:
		flags = kObject;
		value.object = AttributeForms::getObject(attributes, "obj");
		if (value.object)
			flags |= kOwned;
		return true;
	case kFloat:
	{
		double number = 0.0;
		AttributeForms::getFloat(attributes, "fValue", number);
		setFloat(number);
		return true;
	}
	case kString8:
	case kString16:
	{
		FString text;
		if (!AttributeForms::getText(attributes, "str", text))
			text.assign8("");
		if (kind == kString8)
		{
			text.convertToNarrow();
			setString8(text.narrowText() ? text.narrowText() : "", true);
		}
		else
		{
			text.convertToWide();
			setString16(text.wideText() ? text.wideText() : u"", true);
		}
		return true;
	}
	case kInteger:
	case kEmpty:
	{
		int64 number = 0;
		AttributeForms::getInt(attributes, "lValue", number);
		if (kind == kInteger)
			setInt(number);
		return true;
	}
	default: return false;
	}
}

void CmVariant::toFVariant(FVariant& out) const
{
	switch (getKind())
	{
	case kInteger: out.setInt(toInt64()); break;
	case kFloat: out.setFloat(toDouble()); break;
	case kString8: out.setString8(value.text8); break;
	case kString16: out.setString16(value.text16); break;
	case kObject:
		if (!value.object)
		{
			out.empty();
			break;
		}
		if (flags & kOwned)
		{
			value.object->addRef();
			FVariant owning(static_cast<FUnknown*>(static_cast<FObject*>(value.object)));
			owning.setOwner(true);
			out = owning;
		}
		else
			out.setObject(static_cast<FObject*>(value.object));
		break;
	default: out.empty(); break;
	}
}

void CmVariant::copyToFVariant(FVariant& target) const
{
	const bool owner = target.isOwner();
	target.empty();
	switch (getKind())
	{
	case kInteger: target.setInt(toInt64()); break;
	case kFloat: target.setFloat(toDouble()); break;
	case kObject:
		if (value.object && owner)
		{
			value.object->addRef();
			target.setObject(static_cast<FObject*>(value.object));
			target.setOwner(true);
		}
		else
			target.setObject(value.object ? static_cast<FObject*>(value.object) : nullptr);
		break;
	case kString8:
		if (owner && value.text8)
		{
			target.setString8(copy8(value.text8));
			target.setOwner(true);
		}
		else
			target.setString8(value.text8);
		break;
	case kString16:
		if (owner && value.text16)
		{
			target.setString16(copy16(value.text16));
			target.setOwner(true);
		}
		else
			target.setString16(value.text16);
		break;
	default: break;
	}
}

void CmVariant::fromFVariant(const FVariant& source, bool copy)
{
	clear();
	const uint16 type = source.getType() & ~FVariant::kOwner;
	switch (type)
	{
	case FVariant::kInteger: setInt(source.getInt()); break;
	case FVariant::kFloat: setFloat(source.getFloat()); break;
	case FVariant::kString8: setString8(source.getString8(), copy); break;
	case FVariant::kString16: setString16(source.getString16(), copy); break;
	case FVariant::kObject:
		setObject(source.getObject());
		if (copy && source.isOwner() && !(flags & kOwned) && value.object)
		{
			value.object->addRef();
			flags |= kOwned;
		}
		break;
	default: break;
	}
}

int32 CmVariant::compareFVariants(const FVariant& a, const FVariant& b, bool mixedTexts, int32 caseMode)
{
	const uint16 ta = a.getType() & ~FVariant::kOwner;
	const uint16 tb = b.getType() & ~FVariant::kOwner;
	if (mixedTexts && ((ta == FVariant::kString8 && tb == FVariant::kString16) || (ta == FVariant::kString16 && tb == FVariant::kString8)))
	{
		const char8* narrow = ta == FVariant::kString8 ? a.getString8() : b.getString8();
		const char16* wide = ta == FVariant::kString8 ? b.getString16() : a.getString16();
		const int32 result = ConstString(narrow ? narrow : "").compare(ConstString(wide ? wide : u""), caseMode);
		return ta == FVariant::kString8 ? result : -result;
	}
	if (ta != tb)
		return ta > tb ? 1 : -1;
	switch (ta)
	{
	case FVariant::kInteger: return a.getInt() < b.getInt() ? -1 : (a.getInt() > b.getInt() ? 1 : 0);
	case FVariant::kFloat: return a.getFloat() > b.getFloat() ? 1 : (b.getFloat() > a.getFloat() ? -1 : 0);
	case FVariant::kString8:
	case FVariant::kString16:
	{
		const bool setA = ta == FVariant::kString8 ? a.getString8() != nullptr : a.getString16() != nullptr;
		const bool setB = tb == FVariant::kString8 ? b.getString8() != nullptr : b.getString16() != nullptr;
		if (!setA || !setB)
			return setA == setB ? 0 : (setA ? -1 : 1);
		const ConstString x = ta == FVariant::kString8 ? ConstString(a.getString8()) : ConstString(a.getString16());
		const ConstString y = tb == FVariant::kString8 ? ConstString(b.getString8()) : ConstString(b.getString16());
		return x.compare(y, 1);
	}
	case FVariant::kObject:
	{
		FUnknown* x = a.getObject();
		FUnknown* y = b.getObject();
		if (x == y)
			return 0;
		if (!y)
			return 1;
		if (!x)
			return -1;
		CmObject* ox = persistentObjectBehind(x);
		CmObject* oy = persistentObjectBehind(y);
		if (ox == oy)
			return 0;
		if (!ox)
			return 1;
		if (!oy)
			return -1;
		return ox->compare(oy);
	}
	default: return 0;
	}
}

} // namespace Morvellan
