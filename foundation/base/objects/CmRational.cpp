// The fraction's order, arithmetic, texts and attribute form.
#include "foundation/base/objects/CmRational.h"

#include "foundation/base/objects/AttributeForms.h"

#include <cmath>
#include <limits>

namespace Morvellan {

namespace {

constexpr int64 kMax = std::numeric_limits<int64>::max();
constexpr int64 kMin = std::numeric_limits<int64>::min();

int64 saturatedProduct(int64 a, int64 b)
{
	int64 product = 0;
	if (!__builtin_mul_overflow(a, b, &product))
		return product;
	return (a < 0) != (b < 0) ? kMin : kMax;
}

int64 saturatedSum(int64 a, int64 b)
{
	int64 sum = 0;
	if (!__builtin_add_overflow(a, b, &sum))
		return sum;
	return b < 0 ? kMin : kMax;
}

int64 saturatedDifference(int64 a, int64 b)
{
	int64 difference = 0;
	if (!__builtin_sub_overflow(a, b, &difference))
		return difference;
	return b > 0 ? kMin : kMax;
}

// Toward zero; beyond the range saturates and NaN gives 0.
int64 truncateToInt64(double value)
{
	if (std::isnan(value))
		return 0;
	if (value >= 9223372036854775807.0)
		return kMax;
	if (value <= -9223372036854775808.0)
		return kMin;
	return static_cast<int64>(value);
}

uint64 magnitude(int64 value)
{
	return value < 0 ? 0 - static_cast<uint64>(value) : static_cast<uint64>(value);
}

// The number in the text with its last ',' taken as the decimal point; false when there is none.
bool scanPart(const char16* text, int32 length, double& value)
{
	String part(text, length);
	for (int32 i = part.length() - 1; i >= 0; --i)
	{
		if (part.getChar16(i) == u',')
		{
			part.setCharAt(i, u'.');
			break;
		}
	}
	return part.scanFloat(value);
}

CmRational reduced(int64 numerator, int64 denominator)
{
	CmRational result(numerator, denominator);
	result.reduce();
	return result;
}

FUnknown* createRational()
{
	return static_cast<FObject*>(new CmRational);
}

FUnknown* createRationalInterface()
{
	return static_cast<IRational*>(new CmRational);
}

MetaClass rationalInterfaceRecord(nullptr, &createRationalInterface,
                                  reinterpret_cast<const char8*>(IRational::iid.toTUID()), nullptr, 0);

} // namespace

MetaClass CmRational::metaClassRecord("CmRational", &createRational, nullptr, &CmObject::metaClassRecord, 0);

tresult CmRational::queryInterface(const TUID id, void** obj)
{
	if (iidEqual(id, IRational::iid.toTUID()))
	{
		addRef();
		*obj = static_cast<IRational*>(this);
		return resultOk;
	}
	return FObject::queryInterface(id, obj);
}

bool CmRational::isEqual(CmObject* other) const
{
	if (other && other->isTypeOf("CmRational", true))
		return equals(*this, *static_cast<const CmRational*>(other));
	return CmObject::isEqual(other);
}

int32 CmRational::compare(CmObject* other) const
{
	if (other && other->isTypeOf("CmRational", true))
		return compare(*this, *static_cast<const CmRational*>(other));
	return CmObject::compare(other);
}

int32 CmRational::compare(const CmRational& a, const CmRational& b)
{
	if (equals(a, b))
		return 0;
	const double x = static_cast<double>(a.numerator) / static_cast<double>(a.denominator);
	const double y = static_cast<double>(b.numerator) / static_cast<double>(b.denominator);
	if (std::isnan(x) || std::isnan(y))
		return -1;
	if (x != y)
		return x > y ? 1 : -1;
	if (a.denominator == b.denominator)
		return a.numerator > b.numerator ? 1 : (a.numerator == b.numerator ? 0 : -1);
	return a.denominator > b.denominator ? 1 : -1;
}

CmRational CmRational::operator+(const CmRational& other) const
{
	if (denominator == other.denominator)
		return reduced(saturatedSum(numerator, other.numerator), denominator);
	return reduced(saturatedSum(saturatedProduct(other.denominator, numerator), saturatedProduct(denominator, other.numerator)),
	               saturatedProduct(denominator, other.denominator));
}

CmRational CmRational::operator-(const CmRational& other) const
{
	if (denominator == other.denominator)
		return reduced(saturatedDifference(numerator, other.numerator), denominator);
	return reduced(saturatedDifference(saturatedProduct(other.denominator, numerator), saturatedProduct(denominator, other.numerator)),
	               saturatedProduct(denominator, other.denominator));
}

CmRational CmRational::operator*(const CmRational& other) const
{
	return reduced(saturatedProduct(numerator, other.numerator), saturatedProduct(denominator, other.denominator));
}

CmRational CmRational::operator/(const CmRational& other) const
{
	return reduced(saturatedProduct(numerator, other.denominator), saturatedProduct(denominator, other.numerator));
}

int64 CmRational::gcd(int64 a, int64 b)
{
	uint64 x = magnitude(a);
	uint64 y = magnitude(b);
	while (y != 0)
	{
		const uint64 r = x % y;
		x = y;
		y = r;
	}
	return x > static_cast<uint64>(kMax) ? kMax : static_cast<int64>(x);
}

void CmRational::reduce()
{
	// gcd(n, 0) is |n|, so a zero denominator divides by the numerator's magnitude.
	const uint64 n = magnitude(numerator);
	const uint64 d = magnitude(denominator);
	uint64 x = n, y = d;
	while (y != 0)
	{
		const uint64 r = x % y;
		x = y;
		y = r;
	}
	if (x <= 1)
		return;
	// Division of the magnitudes keeps the signs where they were; |INT64_MIN| divided by at least 2 fits.
	auto divide = [x](int64 value) {
		const uint64 quotient = magnitude(value) / x;
		return value < 0 ? -static_cast<int64>(quotient) : static_cast<int64>(quotient);
	};
	numerator = divide(numerator);
	denominator = divide(denominator);
}

void CmRational::expandDenominator(int64 n)
{
	if (denominator <= 0)
		return;
	while (denominator < n)
	{
		// Doubling past the range would never reach n; it stops at the largest denominator instead.
		if (denominator > kMax / 2 || magnitude(numerator) > static_cast<uint64>(kMax / 2))
			break;
		numerator *= 2;
		denominator *= 2;
	}
}

FString CmRational::toText(int64 n, int64 d)
{
	FString text;
	const bool negative = (n < 0) != (d < 0);
	text.printf(negative ? "-%llu/%llu" : "%llu/%llu", static_cast<unsigned long long>(magnitude(n)),
	            static_cast<unsigned long long>(magnitude(d)));
	text.convertToWide();
	return text;
}

bool CmRational::parseText(const char16* text, int64& outNumerator, int64& outDenominator)
{
	double n = 0.0;
	double d = 1.0;
	if (!text)
		text = u"";
	int32 length = 0;
	int32 slash = -1;
	for (; text[length]; ++length)
	{
		if (text[length] == u'/')
			slash = length;
	}
	if (slash >= 0)
	{
		if (!scanPart(text, slash, n))
			n = 0.0;
		if (!scanPart(text + slash + 1, length - slash - 1, d))
			d = 1.0;
	}
	else if (!scanPart(text, length, n))
	{
		n = 0.0;
		if (text[0] == u'C' && text[1] == 0)
			n = d = 4.0;
	}
	outNumerator = truncateToInt64(n);
	outDenominator = truncateToInt64(d);
	return true;
}

bool CmRational::validate(int64& n, int64& d, bool positiveOnly)
{
	if (d == 0)
		d = 1;
	if (n == 0)
	{
		n = 1;
		return true;
	}
	if (positiveOnly)
	{
		if (d < 0)
			d = 1;
		else if (n < 0)
			n = 1;
	}
	return true;
}

bool CmRational::storeAttributes(FAttributes& attributes)
{
	AttributeForms::setInt(attributes, "Numerator", numerator);
	AttributeForms::setInt(attributes, "Denominator", denominator);
	return true;
}

bool CmRational::restoreAttributes(FAttributes& attributes)
{
	int64 n = 0;
	if (!AttributeForms::getInt(attributes, "Numerator", n))
		return false;
	numerator = n;
	return AttributeForms::getInt(attributes, "Denominator", denominator);
}

} // namespace Morvellan
