// Copying and ownership rules of the attribute-set list values.
#include "foundation/archive/FAttrList.h"

#include "foundation/archive/FAttributes.h"

#include <cstdlib>
#include <cstring>

namespace Morvellan {

namespace {

char16* copyText16(const char16* text)
{
	if (!text)
		return nullptr;
	size_t length = 0;
	while (text[length])
		++length;
	auto* copy = static_cast<char16*>(std::malloc((length + 1) * sizeof(char16)));
	if (copy)
		std::memcpy(copy, text, (length + 1) * sizeof(char16));
	return copy;
}

} // namespace

FStringList::FStringList(const FStringList& other) : FAttrList(other), ownsTexts(true)
{
	for (int32 i = 0; i < other.values.total(); ++i)
		values.add(copyText16(other.values.at(i)));
}

FStringList::~FStringList()
{
	if (ownsTexts)
		for (int32 i = 0; i < values.total(); ++i)
			std::free(values.at(i));
}

void FStringList::append(const char16* text, bool copyText, bool markOwning)
{
	values.add(copyText ? copyText16(text) : const_cast<char16*>(text));
	if (markOwning)
		ownsTexts = true;
}

FObjectList::FObjectList(bool owned)
{
	items.setOwnership(owned ? CmContainer::kOwned : CmContainer::kNotOwned);
}

FSubList::FSubList()
{
	items.setOwnership(CmContainer::kOwned);
}

FAttributes* FSubList::at(int32 index) const
{
	return static_cast<FAttributes*>(items.at(index));
}

} // namespace Morvellan
