// The iterator operations shared by every container: seeking by identity, skipping and searching by
// equality, over a minimal array-backed iterator.
#include "foundation/base/objects/CmIterator.h"

#include "foundation/base/objects/CmObject.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Morvellan;

namespace {

// Equal by value, so that equal but distinct objects exist.
class Number : public CmObject
{
public:
	explicit Number(int v) : value(v) {}
	MORV_TYPE_TEST(Number, CmObject)
	bool isEqual(CmObject* other) const override
	{
		return other && other->isA("Number") && static_cast<Number*>(other)->value == value;
	}
	int value;
};

// Keeps the common contract over a vector with a signed index.
class VectorIterator : public CmIterator
{
public:
	explicit VectorIterator(std::vector<CmObject*>& elements) : elements(elements) {}

	bool done() const override { return index < 0 || index >= static_cast<int32>(elements.size()); }
	CmObject* next() override
	{
		if (done())
			return nullptr;
		return elements[static_cast<size_t>(index++)];
	}
	CmObject* previous() override
	{
		if (done())
			return nullptr;
		return elements[static_cast<size_t>(index--)];
	}
	CmObject* current() const override { return done() ? nullptr : elements[static_cast<size_t>(index)]; }
	void first() override { index = 0; }
	void last() override { index = static_cast<int32>(elements.size()) - 1; }

	std::vector<CmObject*>& elements;
	int32 index = 0;
};

} // namespace

TEST(CmIteratorTest, EmptyContainerAnswersNullAndStaysDone)
{
	std::vector<CmObject*> none;
	VectorIterator it(none);
	CmObject stranger;
	EXPECT_TRUE(it.done());
	EXPECT_EQ(it.next(), nullptr);
	EXPECT_EQ(it.previous(), nullptr);
	EXPECT_EQ(it.current(), nullptr);
	EXPECT_TRUE(it.seek(&stranger));
	EXPECT_TRUE(it.done());
	EXPECT_EQ(it.skip(3), nullptr);
	EXPECT_EQ(it.skipBack(3), nullptr);
	EXPECT_EQ(it.findNext(&stranger), nullptr);
	EXPECT_EQ(it.findPrevious(&stranger), nullptr);
}

TEST(CmIteratorTest, SeekFindsOnlyTheVeryObject)
{
	Number a(1), b(2), twin(2);
	std::vector<CmObject*> elements{&a, &b};
	VectorIterator it(elements);
	it.last();
	EXPECT_TRUE(it.seek(&b));
	EXPECT_EQ(it.current(), &b);
	EXPECT_TRUE(it.seek(&twin)); // equal, but not in the container
	EXPECT_TRUE(it.done());
	EXPECT_TRUE(it.seek(nullptr));
	EXPECT_TRUE(it.done());
}

TEST(CmIteratorTest, SkipAndSkipBackMoveThenAnswerTheCurrentElement)
{
	Number a(1), b(2), c(3), d(4);
	std::vector<CmObject*> elements{&a, &b, &c, &d};
	VectorIterator it(elements);
	EXPECT_EQ(it.skip(0), &a);
	EXPECT_EQ(it.skip(-2), &a);
	EXPECT_EQ(it.skip(2), &c);
	EXPECT_EQ(it.skipBack(1), &b);
	EXPECT_EQ(it.skipBack(0), &b);
	EXPECT_EQ(it.skip(5), nullptr);
	EXPECT_TRUE(it.done());
}

TEST(CmIteratorTest, FindNextLeavesEachMatchBehindTheIterator)
{
	Number a(1), b(2), aTwin(1);
	std::vector<CmObject*> elements{&a, &b, &aTwin};
	VectorIterator it(elements);
	Number key(1);
	EXPECT_EQ(it.findNext(&key), &a);
	EXPECT_EQ(it.current(), &b);
	EXPECT_EQ(it.findNext(&key), &aTwin);
	EXPECT_TRUE(it.done());
	EXPECT_EQ(it.findNext(&key), nullptr);
}

TEST(CmIteratorTest, FindPreviousSearchesBackwards)
{
	Number a(1), b(2), aTwin(1);
	std::vector<CmObject*> elements{&a, &b, &aTwin};
	VectorIterator it(elements);
	Number key(1);
	it.last();
	EXPECT_EQ(it.findPrevious(&key), &aTwin);
	EXPECT_EQ(it.current(), &b);
	EXPECT_EQ(it.findPrevious(&key), &a);
	EXPECT_TRUE(it.done());
	EXPECT_EQ(it.findPrevious(&key), nullptr);
	Number absent(3);
	it.first();
	EXPECT_EQ(it.findNext(&absent), nullptr);
	EXPECT_TRUE(it.done());
}
