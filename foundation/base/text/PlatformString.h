// The platform string object that strings hand to and take from platform interfaces: reference-counted
// UTF-16 text, immutable or mutable, released by its receiver.
#pragma once

#include "foundation/base/objects/BaseTypes.h"

#include <atomic>
#include <string>

namespace Morvellan {

class PlatformString
{
public:
	// A new object carries one reference owned by the caller.
	static PlatformString* create(std::u16string text, bool isMutable);

	void retain();
	void release(); // destroys the object with the last reference

	int32 length() const { return static_cast<int32>(units.size()); }
	const char16* characters() const { return units.c_str(); }
	const std::u16string& getText() const { return units; }
	bool isMutable() const { return mutableText; }

	// Only a mutable object changes; an immutable one answers false.
	bool append(const char16* text, std::size_t count);
	bool normalize(int32 form);

private:
	PlatformString(std::u16string text, bool isMutable) : units(std::move(text)), mutableText(isMutable) {}
	~PlatformString() = default;

	std::atomic<int32> references{1};
	std::u16string units;
	bool mutableText;
};

} // namespace Morvellan
