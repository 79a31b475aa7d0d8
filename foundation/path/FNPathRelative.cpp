// Relative forms of native paths and free names in a folder.
#include "foundation/path/FNPath.h"
#include "foundation/path/INativeFileSystem.h"
#include "foundation/path/UniqueFilename.h"

#include <string>
#include <vector>

namespace Morvellan {

namespace {

std::u16string textOf(const ConstString& text)
{
	return std::u16string(String(text).wideText(), static_cast<std::size_t>(text.length()));
}

bool equalPaths(const FPath& a, const FPath& b)
{
	return a.compare(const_cast<FPath*>(&b)) == 0;
}

String withExtension(const String& base, const String& extension)
{
	std::u16string text = textOf(base);
	if (extension.length() > 0)
		text += u"." + textOf(extension);
	return String(text.c_str());
}

} // namespace

FNPath::FNPath(const FPath* base, const FPath* target) : FNPath(kFile)
{
	setRelative(base, target);
}

bool FNPath::makeRelativeTo(const FPath* base)
{
	FNPath target(*this);
	return setRelative(base, &target);
}

bool FNPath::setRelative(const FPath* base, const FPath* target)
{
	if (!base || !target || !base->isFolder() || !target->isAbsolute())
		return false;
	FNPath full(*target);
	if (equalPaths(*base, full))
	{
		setPath(String(""));
		setName(String("."));
		kind = full.getKindWord();
		fileType = full.getFileType();
		return true;
	}

	FNPath q(full);
	q.ascend();
	const bool qWasRoot = q.isRoot();
	std::u16string relative;
	if (!equalPaths(q, *base))
	{
		for (;;)
		{
			if (!qWasRoot)
			{
				relative = textOf(q.getName()) + u"/" + relative;
				if (!q.ascend())
				{
					*this = full;
					return true;
				}
			}
			FNPath b(*base);
			int32 steps = 0;
			bool found = false;
			for (;;)
			{
				if (equalPaths(b, q))
				{
					found = true;
					break;
				}
				if (b.isRoot() || !b.ascend())
					break;
				++steps;
			}
			if (found)
			{
				for (int32 i = 0; i < steps; ++i)
					relative = u"../" + relative;
				break;
			}
			if (qWasRoot)
			{
				*this = full;
				return true;
			}
		}
	}
	setPath(String(relative.c_str()));
	setName(full.getName());
	kind = full.getKindWord();
	fileType = full.getFileType();
	size = full.size;
	diskText.clear();
	return true;
}

int32 FNPath::countParentSteps() const
{
	const std::u16string text = textOf(getPath());
	int32 steps = 0;
	for (std::size_t at = 0; at + 3 <= text.size() && text.compare(at, 3, u"../") == 0; at += 3)
		++steps;
	return steps;
}

FNPath* FNPath::resolve(const FPath& base) const
{
	if (isAbsolute())
		return nullptr;
	FNPath* result = new FNPath(base);
	result->setFileType(fileType);
	const std::u16string text = textOf(getPath());
	std::size_t at = 0;
	while (text.size() - at >= 3 && text.compare(at, 2, u"..") == 0)
	{
		result->ascend();
		at += 3;
	}
	const std::u16string ownName = textOf(getName());
	if (ownName == u".")
		return result;
	if (ownName == u"..")
	{
		result->ascend();
		return result;
	}
	// Inner steps are folded so that the result never carries ".." or "." components.
	std::size_t start = at;
	while (start < text.size())
	{
		std::size_t end = text.find(u'/', start);
		if (end == std::u16string::npos)
			end = text.size();
		const std::u16string component = text.substr(start, end - start);
		if (component == u"..")
			result->ascend();
		else if (!component.empty() && component != u".")
			result->descend(String(component.c_str()), kFolder);
		start = end + 1;
	}
	result->descend(getName(), kind);
	result->setFileType(fileType);
	return result;
}

bool FNPath::makeAbsolute(const FPath& base)
{
	FNPath* resolved = resolve(base);
	if (!resolved)
		return false;
	setName(resolved->getName());
	flags = resolved->getFlags();
	kind = resolved->getKindWord();
	size = resolved->size;
	fileType = resolved->peekFileType();
	setPath(resolved->getPath());
	diskText.clear();
	resolved->release();
	return true;
}

bool FNPath::makeUnique(IUniqueFilenameAlgorithm* algorithm)
{
	if (getName().length() == 0)
		setName(String("Untitled"));
	String base;
	getNameWithoutExtension(base, false);
	String extension;
	if (!getExtension(extension))
	{
		const std::u16string text = textOf(getName());
		const std::size_t dot = text.rfind(u'.');
		if (dot != std::u16string::npos)
			extension = String(text.substr(dot + 1).c_str());
	}
	if (base.length() == 0)
		base = String("file");

	UniqueFilenameAlgorithm standard;
	IUniqueFilenameAlgorithm& chosen = algorithm ? *algorithm : standard;
	UniqueFilenameHelper helper(*this);
	String result;
	const bool ok = chosen.makeUnique(helper, base, extension, result);
	setName(withExtension(result, extension));
	return ok;
}

bool UniqueFilenameHelper::nameExists(const String& base, const String& extension)
{
	FNPath candidate(path);
	candidate.setName(withExtension(base, extension));
	INativeFileSystem* fileSystem = NativeFileSystem::get();
	if (!fileSystem)
		return false;
	const uint16 kind = candidate.getKindWord() & ~uint16(FPath::kKindMark);
	if (kind == FPath::kFolder || candidate.isPackage())
		return fileSystem->isFolder(&candidate);
	return fileSystem->exists(&candidate);
}

bool UniqueFilenameHelper::nameFits(const String& base, const String& extension)
{
	int32 length = path.getPath().length() + base.length();
	if (extension.length() > 0)
		length += 1 + extension.length();
	return length < 1024;
}

} // namespace Morvellan
