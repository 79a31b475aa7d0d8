// The persistent fraction of two signed 64-bit integers: stored as given, exact equality, an order by
// value, reduced arithmetic, a text form and a lenient parser ("C" is 4/4). Other components reach
// it through IRational.
#pragma once

#include "foundation/base/objects/CmObject.h"
#include "foundation/base/text/String.h"

namespace Morvellan {

class IRational : public FUnknown
{
public:
	static constexpr FUID iid{0x94F7B7B9, 0x6A4B4DC6, 0xBB2BEF48, 0x7D9EEF7D};

	virtual void set(int64 numerator, int64 denominator) = 0;
	virtual int64 getNumerator() const = 0;
	virtual int64 getDenominator() const = 0;
};

class CmRational : public CmObject, public IRational
{
public:
	CmRational() = default;
	CmRational(int64 numerator, int64 denominator) : numerator(numerator), denominator(denominator) {}
	CmRational(const CmRational& other) : CmObject(other), IRational(), numerator(other.numerator), denominator(other.denominator) {}
	CmRational& operator=(const CmRational& other)
	{
		numerator = other.numerator;
		denominator = other.denominator;
		return *this;
	}

	tresult queryInterface(const TUID id, void** obj) override;
	uint32 addRef() override { return FObject::addRef(); }
	uint32 release() override { return FObject::release(); }

	MORV_TYPE_TEST(CmRational, CmObject)
	MORV_DECLARE_CLASS_RECORD
	CmRational* clone() const override { return new CmRational(*this); }

	// Numerators and denominators equal: 1/2 is not 2/4. Identity for other objects.
	bool isEqual(CmObject* other) const override;
	// By value; of equal values the one with the greater denominator ranks above.
	int32 compare(CmObject* other) const override;
	// "Numerator" and "Denominator" as integers.
	bool storeAttributes(FAttributes& attributes) override;
	// False (and nothing changed) without "Numerator".
	bool restoreAttributes(FAttributes& attributes) override;

	// Stored as given: neither reduced nor checked.
	void set(int64 n, int64 d) override
	{
		numerator = n;
		denominator = d;
	}
	int64 getNumerator() const override { return numerator; }
	int64 getDenominator() const override { return denominator; }

	static int32 compare(const CmRational& a, const CmRational& b);
	static bool equals(const CmRational& a, const CmRational& b)
	{
		return a.numerator == b.numerator && a.denominator == b.denominator;
	}

	// New reduced results; products beyond the 64-bit range saturate.
	CmRational operator+(const CmRational& other) const;
	CmRational operator-(const CmRational& other) const;
	CmRational operator*(const CmRational& other) const;
	CmRational operator/(const CmRational& other) const;

	// Divides both parts by their greatest common divisor when it is above 1.
	void reduce();
	// Of the absolute values; gcd(a, 0) is |a|. Saturates at the largest int64 for |INT64_MIN|.
	static int64 gcd(int64 a, int64 b);
	// Doubles both parts while the denominator is below n (and above 0).
	void expandDenominator(int64 n);

	// "n/d" of the absolute values, "-n/d" when exactly one of them is negative.
	static FString toText(int64 numerator, int64 denominator);
	// Lenient: "a/b", a plain number n as n/1, "C" as 4/4, anything else 0/1; always true.
	static bool parseText(const char16* text, int64& numerator, int64& denominator);
	// A zero denominator becomes 1; a zero numerator becomes 1 (and nothing more); with positiveOnly
	// a negative denominator, else a negative numerator, becomes 1. Always true.
	static bool validate(int64& numerator, int64& denominator, bool positiveOnly);

private:
	int64 numerator = 0;
	int64 denominator = 1;
};

} // namespace Morvellan
