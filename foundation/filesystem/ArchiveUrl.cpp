// Archive URL texts: stateless readings of scheme, key and inner path.
#include "foundation/filesystem/ArchiveUrl.h"

#include "foundation/path/FPath.h"

namespace Morvellan::ArchiveUrl {

namespace {

const ConstString kSchemeSeparator(u"://");
const ConstString kDoubleSlash(u"//");
constexpr int32 kLastSchemeSeparatorStart = 12;

void substring(const ConstString& text, int32 from, int32 to, String& result)
{
	String part;
	if (to > from)
		String(text).extract(part, from, to - from);
	result.take(part);
}

// The index of the "://" that ends a scheme of 1 to 12 characters, or -1.
int32 schemeSeparator(const ConstString& text)
{
	int32 at = text.findNext(0, kSchemeSeparator, -1, 0, kLastSchemeSeparatorStart);
	return at >= 1 && at <= kLastSchemeSeparatorStart ? at : -1;
}

// The key rule of "vfs" texts. strict: the text starts with "vfs:" and its first "//" begins at
// index 4, and a text with one "//" takes everything after it. Otherwise the first "//" only has
// to begin after index 0 and one "//" is not enough.
bool vfsKey(const ConstString& text, bool strict, String& key)
{
	int32 first = text.findNext(0, kDoubleSlash);
	if (strict ? (!text.startsWith(ConstString(u"vfs:")) || first != 4) : first <= 0)
		return false;
	int32 afterFirst = first + 2;
	int32 b = text.findNext(afterFirst, kDoubleSlash);
	if (b < 0)
	{
		if (!strict || afterFirst >= text.length())
			return false;
		substring(text, afterFirst, text.length(), key);
		return true;
	}
	if (b == afterFirst)
		b = text.findNext(b + 2, kDoubleSlash);
	int32 c = text.findPrev(-1, kDoubleSlash);
	if (c == first || c < 0)
		return false;
	// A key that is itself a vfs URL names an archive stored inside another archive.
	if (b == c)
		substring(text, afterFirst, c, key);
	else
		substring(text, 0, c, key);
	return !key.isEmpty();
}

const String& folderOrName(const FPath& path)
{
	return path.getPath().isEmpty() ? path.getName() : path.getPath();
}

String fullText(const FPath& path)
{
	String full;
	path.getFullPath(full);
	return full;
}

} // namespace

FPath* toUrlPath(FPath* path)
{
	// URL paths that carry %-escapes are not among the classes of this program yet; every path
	// is read as it is.
	if (path)
		path->addRef();
	return path;
}

bool getSchemeFromText(const ConstString& text, String& scheme)
{
	int32 at = schemeSeparator(text);
	if (at < 0)
		return false;
	substring(text, 0, at, scheme);
	return true;
}

bool getScheme(FPath* path, String& scheme)
{
	if (!path)
		return false;
	return getSchemeFromText(folderOrName(*path), scheme);
}

bool vfsArchiveKey(const ConstString& text, String& key)
{
	return vfsKey(text, true, key);
}

bool getArchiveKeyFromText(const ConstString& text, String& key)
{
	if (text.startsWith(ConstString(u"vfs:")))
		return vfsArchiveKey(text, key);
	int32 at = schemeSeparator(text);
	if (at < 0)
		return false;
	// A "/" before the separator means the text is a plain path with "://" somewhere inside.
	int32 slash = text.findNextChar16(0, u'/');
	if (slash >= 0 && slash < at)
		return false;
	int32 start = at + kSchemeSeparator.length();
	if (start >= text.length())
		return false;
	int32 end = text.findNextChar16(start, u'/');
	substring(text, start, end < 0 ? text.length() : end, key);
	key.toUpper();
	return true;
}

bool getArchivePath(FPath* path, String& key)
{
	FPath* p = toUrlPath(path);
	if (!p)
		return false;
	String scheme;
	bool ok;
	if (getScheme(p, scheme) && scheme.compare(ConstString(u"vfs")) == 0)
		ok = !p->getPath().isEmpty() && vfsKey(p->getPath(), false, key);
	else
		ok = getArchiveKeyFromText(folderOrName(*p), key);
	p->release();
	return ok;
}

bool getArchiveRootUrl(FPath* path, String& rootUrl)
{
	FPath* p = toUrlPath(path);
	if (!p)
		return false;
	String scheme;
	String key;
	bool ok = getScheme(p, scheme) && getArchivePath(p, key);
	p->release();
	if (!ok)
		return false;
	String result(scheme);
	result.append(kSchemeSeparator);
	if (scheme.compare(ConstString(u"file")) != 0)
		result.append(key);
	rootUrl.take(result);
	return true;
}

FPath* getInnerPath(FPath* path)
{
	FPath* p = toUrlPath(path);
	if (!p)
		return nullptr;
	String scheme;
	getScheme(p, scheme);
	String prefix;
	bool hasPrefix = getArchiveRootUrl(p, prefix);
	String full = fullText(*p);
	int32 kind = p->getKindWord();
	p->release();

	if (scheme.compare(ConstString(u"vfs")) == 0)
		return new FPath(full, kind);
	if (!hasPrefix || !full.startsWith(prefix, 1))
		return nullptr;
	if (full.length() == prefix.length())
		full.appendChar16(u'/');
	String inner;
	full.extract(inner, prefix.length());
	return new FPath(inner, kind);
}

bool isArchiveRootText(const ConstString& text)
{
	int32 at = schemeSeparator(text);
	String key;
	if (at < 0 || !getArchiveKeyFromText(text, key))
		return false;
	for (int32 i = at + kSchemeSeparator.length() + key.length(); i < text.length(); ++i)
		if (text.getChar16(i) != u'/')
			return false;
	return true;
}

bool isArchiveRoot(FPath* path)
{
	FPath* p = toUrlPath(path);
	if (!p)
		return false;
	bool result = isArchiveRootText(fullText(*p));
	p->release();
	return result;
}

bool hasArchivePrefix(const ConstString& text)
{
	static const char16* const kPrefixes[] = {u"tonpak:", u"klavior:", u"mrf:", u"vfs:", u"archive:"};
	for (const char16* prefix : kPrefixes)
		if (text.startsWith(ConstString(prefix)))
			return true;
	return false;
}

bool isArchiveUrl(const FPath* path)
{
	return path && !path->getPath().isEmpty() && hasArchivePrefix(path->getPath());
}

bool isNotVfsContainerFile(FPath* path)
{
	if (!path)
		return true;
	if (!fullText(*path).startsWith(ConstString(u"vfs:")))
		return true;
	const String& name = path->getName();
	int32 dot = name.findPrevChar16(-1, u'.');
	if (dot < 0)
		return true;
	String extension;
	name.extract(extension, dot + 1);
	return extension.compare(ConstString(u"aaf")) != 0 && extension.compare(ConstString(u"mxf")) != 0;
}

} // namespace Morvellan::ArchiveUrl
