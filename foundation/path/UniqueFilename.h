// Free file names: an algorithm asks a tester whether candidate names exist and are usable.
#pragma once

#include "foundation/base/text/String.h"

namespace Morvellan {

class IUniqueFilenameTester
{
public:
	virtual ~IUniqueFilenameTester() = default;
	virtual bool exists(const String& name, const String& context) = 0;
	virtual bool isUsable(const String& name, const String& context) = 0;
};

class IUniqueFilenameAlgorithm
{
public:
	virtual ~IUniqueFilenameAlgorithm() = default;
	// On failure the result is "?" and the answer false.
	virtual bool makeUnique(IUniqueFilenameTester& tester, const String& name, const String& context, String& result) = 0;
};

// Keeps a free name; otherwise finds a free numbered name ("-%02u") by doubling and halving.
class UniqueFilenameAlgorithm : public IUniqueFilenameAlgorithm
{
public:
	explicit UniqueFilenameAlgorithm(bool stripSuffix = false) : stripSuffix(stripSuffix) {}
	bool makeUnique(IUniqueFilenameTester& tester, const String& name, const String& context, String& result) override;

private:
	bool stripSuffix;
};

// Always numbers, one after the number the name already carries.
class IncrementFilenameAlgorithm : public IUniqueFilenameAlgorithm
{
public:
	bool makeUnique(IUniqueFilenameTester& tester, const String& name, const String& context, String& result) override;
};

} // namespace Morvellan

namespace Morvellan {

class FPath;

// Answers the algorithm's questions for names in one path's folder through the native file system.
class UniqueFilenameHelper : public IUniqueFilenameTester
{
public:
	explicit UniqueFilenameHelper(const FPath& path) : path(path) {}
	// A folder or package is asked as a folder; anything else by existence.
	bool nameExists(const String& base, const String& extension);
	// Folder part, base name and extension stay below 1024 characters.
	bool nameFits(const String& base, const String& extension);

	bool exists(const String& name, const String& context) override { return nameExists(name, context); }
	bool isUsable(const String& name, const String& context) override { return nameFits(name, context); }

private:
	const FPath& path;
};

} // namespace Morvellan
