#include "foundation/filearchive/FFileArchive.h"

#include "foundation/filearchive/FFileArchiveSubStream.h"
#include "foundation/console/FConsole.h"
#include "foundation/filesystem/FNFileSystem.h"
#include "foundation/filesystem/FNFolderWalker.h"
#include "foundation/stream/ProgressProxyHook.h"
#include "foundation/path/FNPath.h"
#include "foundation/path/linux/ProgramFolders.h"
#include "foundation/stream/FBufferedStream.h"
#include "foundation/stream/FStream.h"
#include "foundation/util/FStreamProxy.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace Morvellan {

namespace {

std::u16string textOf(const ConstString& text)
{
	return std::u16string(String(text).wideText(), static_cast<std::size_t>(text.length()));
}

std::vector<std::u16string> namesOf(const std::u16string& text)
{
	std::vector<std::u16string> names;
	std::size_t start = 0;
	while (start <= text.size())
	{
		std::size_t end = text.find(u'/', start);
		if (end == std::u16string::npos)
			end = text.size();
		if (end > start)
			names.push_back(text.substr(start, end - start));
		start = end + 1;
	}
	return names;
}

std::u16string fullText(FPath* path)
{
	String text;
	path->getFullPath(text);
	return textOf(text);
}

bool isBlank(char16 c)
{
	return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == 0x3000 || c == 0xA0;
}

std::u16string trimmed(const std::u16string& text)
{
	std::size_t begin = 0, end = text.size();
	while (begin < end && isBlank(text[begin]))
		++begin;
	while (end > begin && isBlank(text[end - 1]))
		--end;
	return text.substr(begin, end - begin);
}

// A name from the archive that may become part of a path on disk: never a step out of the folder.
bool isSafeComponent(const std::u16string& name)
{
	if (name.empty() || name == u"." || name == u"..")
		return false;
	for (char16 c : name)
		if (c == 0 || c == u'\\')
			return false;
	return name.size() <= 255;
}

std::atomic<bool> archiveAlerts{true};

void dumpNode(const FFileArchiveNode* node, FConsole& console, int32 depth)
{
	std::u16string tabs(static_cast<std::size_t>(depth), u'\t');
	String text;
	if (node->isFolder())
	{
		node->getPathComponent(text);
		std::u16string line = tabs + u"<" + (text.length() > 0 ? textOf(text) : std::u16string(u"root")) + u">\n";
		console.write(line.c_str());
		for (const FFileArchiveNode* child : node->getChildren())
			dumpNode(child, console, depth + 1);
		return;
	}
	node->describe(text);
	std::u16string line = tabs + textOf(text) + u"\n";
	console.write(line.c_str());
}

std::string utf8Of(FPath* path)
{
	return path->getFullPathUtf8();
}

} // namespace

FFileArchive::FFileArchive(FPath* path) : flags(kBufferedArchiveStream)
{
	if (path)
		archivePath = static_cast<FPath*>(path->clone());
}

FFileArchive::FFileArchive(FStream* stream) : archiveStream(stream)
{
	if (stream)
		stream->addRef();
}

FFileArchive::~FFileArchive()
{
	if (archivePath && archiveStream)
		FNFileSystem::instance().closeStream(archiveStream);
	else if (archiveStream)
		archiveStream->release();
	archiveStream = nullptr;
	if (root)
		root->release();
	if (archivePath)
		archivePath->release();
	if (cacheFolder)
	{
		if (!(flags & kPersistentCache))
		{
			std::error_code ignored;
			// remove_all removes links themselves and never what they point to.
			std::filesystem::remove_all(std::filesystem::path(utf8Of(cacheFolder)), ignored);
		}
		cacheFolder->release();
	}
}

bool FFileArchive::open()
{
	if (!archivePath)
		return archiveStream != nullptr;
	if (archiveStream)
		close();
	FStream* raw = FNFileSystem::instance().openFile(archivePath, 5, nullptr);
	if (!raw)
		return false;
	if (flags & kBufferedArchiveStream)
	{
		archiveStream = new FBufferedStream(raw, 4096, 0);
		raw->release();
	}
	else
		archiveStream = raw;
	return true;
}

bool FFileArchive::close()
{
	if (archivePath && archiveStream)
	{
		FNFileSystem::instance().closeStream(archiveStream);
		archiveStream = nullptr;
	}
	setRoot(nullptr);
	return true;
}

void FFileArchive::setRoot(FFileArchiveNode* node)
{
	if (node)
		node->addRef();
	if (root)
		root->release();
	root = node;
}

FFileArchiveNode* FFileArchive::findNode(FPath* path) const
{
	if (!root || !path)
		return nullptr;
	FFileArchiveNode* node = root;
	for (const std::u16string& part : namesOf(fullText(path)))
	{
		const String name(part.c_str());
		FFileArchiveNode* next = node->findChild(name, FFileArchiveNode::hashName(name));
		if (!next)
			for (FFileArchiveNode* child : node->getChildren())
				if (child->name().compare(name, 1) == 0)
				{
					next = child;
					break;
				}
		const std::u16string cut = trimmed(part);
		if (!next && cut != part)
		{
			const String shorter(cut.c_str());
			for (FFileArchiveNode* child : node->getChildren())
				if (child->name().compare(shorter, 1) == 0)
				{
					next = child;
					break;
				}
		}
		if (!next)
			return nullptr;
		node = next;
	}
	return node;
}

FFileArchiveNode* FFileArchive::makeNode(FPath* path)
{
	if (!path)
		return nullptr;
	if (!root)
	{
		FFileArchiveNode* made = createNode(true);
		if (!made)
			return nullptr;
		root = made;
	}
	const bool folder = path->isFolder();
	FFileArchiveNode* node = root;
	for (const std::u16string& part : namesOf(folder ? fullText(path) : textOf(path->getPath())))
	{
		const String name(part.c_str());
		FFileArchiveNode* next = nullptr;
		for (FFileArchiveNode* child : node->getChildren())
			if (child->isFolder() && child->name().compare(name, 1) == 0)
			{
				next = child;
				break;
			}
		if (!next)
		{
			next = createNode(true);
			if (!next)
				return nullptr;
			next->setName(name);
			node->addChild(next);
		}
		node = next;
	}
	if (!folder)
	{
		FFileArchiveNode* file = createNode(false);
		if (!file)
			return nullptr;
		file->setName(path->getName());
		node->addChild(file);
		node = file;
	}
	return node;
}

bool FFileArchive::exists(FPath* path)
{
	FFileArchiveNode* node = findNode(path);
	return node && !(node->getFlags() & FFileArchiveNode::kDeleted);
}

void FFileArchive::getArchiveName(String& out) const
{
	out = archivePath ? String(archivePath->getName()) : String("");
}

void FFileArchive::setCacheFolder(FNPath* folder)
{
	if (folder)
		folder->addRef();
	if (cacheFolder)
		cacheFolder->release();
	cacheFolder = folder;
}

FNPath* FFileArchive::getCacheFolder()
{
	if (cacheFolder)
		return cacheFolder;
	// The private temporary folder of the program (0700), so other users can neither read nor plant
	// entries.
	String temporary;
	if (!ProgramFolders::getTemporaryItemsFolder(temporary))
		return nullptr;
	FNPath cacheRoot(temporary, FPath::kFolder);
	cacheRoot.descend(String("~Cache"), FPath::kFolder);
	if (::mkdir(utf8Of(&cacheRoot).c_str(), 0700) != 0 && errno != EEXIST)
		return nullptr;

	String name("File Archive");
	if (archivePath)
	{
		name = String(archivePath->getName());
		if (flags & kPersistentCache)
		{
			const std::u16string full = fullText(archivePath);
			const uint32 hash = ConstString::hashString16(full.c_str(), 65535);
			char prefix[16];
			std::snprintf(prefix, sizeof prefix, "(%04X)", hash);
			std::u16string text;
			for (const char* c = prefix; *c; ++c)
				text.push_back(static_cast<char16>(*c));
			text += textOf(name);
			name = String(text.c_str());
		}
	}
	FNFileSystem::instance().makeLegalName(name, u'_', false);
	auto* folder = new FNPath(name, cacheRoot, FPath::kFolder);
	if (!(flags & kPersistentCache))
		folder->makeUnique(nullptr);
	if (::mkdir(utf8Of(folder).c_str(), 0700) != 0 && errno != EEXIST)
	{
		folder->release();
		return nullptr;
	}
	cacheFolder = folder;
	return cacheFolder;
}

FNPath* FFileArchive::cacheFileOf(FPath* path, FFileArchiveNode* node)
{
	if (node && node->getExternalFile())
	{
		node->getExternalFile()->addRef();
		return node->getExternalFile();
	}
	if (!path)
		return nullptr;
	const std::vector<std::u16string> names = namesOf(fullText(path));
	if (names.empty())
		return nullptr;
	for (const std::u16string& name : names)
		if (!isSafeComponent(name))
			return nullptr;
	FNPath* folder = getCacheFolder();
	if (!folder)
		return nullptr;
	std::u16string joined = fullText(folder);
	for (const std::u16string& name : names)
	{
		if (joined.empty() || joined.back() != u'/')
			joined += u'/';
		joined += name;
	}
	if (joined.size() > 1024)
		return nullptr;
	return new FNPath(String(joined.c_str()), FPath::kFile);
}

FStream* FFileArchive::createFile(FPath* path, int32 mode, int32* error)
{
	if (!path || path->isFolder())
		return nullptr;
	FFileArchiveNode* node = findNode(path);
	if (!node)
		node = makeNode(path);
	if (!node)
		return nullptr;
	FNPath* file = cacheFileOf(path, node);
	if (!file)
		return nullptr;
	FNPath parent(*file);
	parent.ascend();
	std::error_code ignored;
	std::filesystem::create_directories(std::filesystem::path(utf8Of(&parent)), ignored);
	node->setFlag(FFileArchiveNode::kOnDisk);
	FStream* stream = FNFileSystem::instance().createFile(file, mode, error);
	file->release();
	return stream;
}

FStream* FFileArchive::openFile(FPath* path, int32 mode, int32* error)
{
	if (!path || path->isFolder() || !isOpen())
		return nullptr;
	FNFileSystem& native = FNFileSystem::instance();
	FFileArchiveNode* node = findNode(path);
	if (node && !(node->getFlags() & FFileArchiveNode::kDeleted))
	{
		if ((mode & 0x02) && !(node->getFlags() & FFileArchiveNode::kOnDisk))
		{
			FNPath* file = cacheFileOf(path, node);
			if (!file)
				return nullptr;
			FNPath parent(*file);
			parent.ascend();
			std::error_code ignored;
			std::filesystem::create_directories(std::filesystem::path(utf8Of(&parent)), ignored);
			FPath* copied = copyBetween(this, path, &native, file, nullptr, true, error);
			if (copied)
			{
				node->setFlag(FFileArchiveNode::kOnDisk);
				FStream* stream = native.openFile(file, mode, error);
				file->release();
				return stream;
			}
			file->release();
		}
		else if (node->getFlags() & FFileArchiveNode::kOnDisk)
		{
			FNPath* file = cacheFileOf(path, node);
			if (!file)
				return nullptr;
			FStream* stream = native.openFile(file, mode | (node->getExternalFile() ? 0x04 : 0), error);
			file->release();
			return stream;
		}
		if (!node->isFolder() && node->dataOffset() >= 0)
			return openEntryStream(node);
		return nullptr;
	}
	if (!node && (flags & kPersistentCache))
	{
		FNPath* file = cacheFileOf(path, nullptr);
		if (!file)
			return nullptr;
		FStream* stream = nullptr;
		if (native.exists(file))
		{
			if (FFileArchiveNode* made = makeNode(path))
			{
				made->setFlag(FFileArchiveNode::kOnDisk);
				stream = native.openFile(file, mode, error);
			}
		}
		file->release();
		return stream;
	}
	return nullptr;
}

FStream* FFileArchive::openEntryStream(FFileArchiveNode* node)
{
	if (!node || !archiveStream)
		return nullptr;
	if ((flags & kPrivateEntryStreams) && archivePath)
	{
		if (FStream* own = FNFileSystem::instance().openFile(archivePath, 5, nullptr))
		{
			entryStreams.fetch_add(1);
			return new FFileArchiveSubStream(this, own, node->dataOffset(), node->dataSize());
		}
	}
	return new FStreamProxy(archiveStream, node->dataOffset(), node->dataSize(), 0);
}

bool FFileArchive::closeStream(FStream* stream)
{
	return FNFileSystem::instance().closeStream(stream);
}

bool FFileArchive::deleteFile(FPath* path)
{
	FFileArchiveNode* node = findNode(path);
	if (!node)
		return false;
	if (node->getFlags() & FFileArchiveNode::kOnDisk)
	{
		FNPath* file = cacheFileOf(path, node);
		if (!file)
			return false;
		FNFileSystem::instance().deleteFile(file);
		file->release();
	}
	node->setFlag(FFileArchiveNode::kDeleted);
	return true;
}

bool FFileArchive::rename(FPath* path, const ConstString& newName)
{
	FFileArchiveNode* node = findNode(path);
	if (!node || (node->getFlags() & FFileArchiveNode::kDeleted))
		return false;
	node->setName(String(newName));
	return true;
}

int64 FFileArchive::getFileSize(FPath* path)
{
	FFileArchiveNode* node = findNode(path);
	if (!node)
		return 0;
	if (node->getFlags() & FFileArchiveNode::kOnDisk)
	{
		FNPath* file = cacheFileOf(path, node);
		if (!file)
			return 0;
		const int64 size = FNFileSystem::instance().getFileSize(file);
		file->release();
		return size;
	}
	return node->isFolder() ? 0 : node->dataSize();
}

int64 FFileArchive::getStreamSize(FStream* stream)
{
	if (!stream)
		return 0;
	if (stream->isTypeOf("FFileStream", true))
		return FNFileSystem::instance().getStreamSize(stream);
	if (stream->isTypeOf("FStreamProxy", true))
	{
		int64 size = 0;
		return static_cast<FStreamProxy*>(stream)->getStreamSize(size) == resultOk ? size : 0;
	}
	return 0;
}

// ---- iteration, times, loose folders and extraction -----------------------------------------------

FFileArchiveIterator::FFileArchiveIterator(FPath* folder, FFileArchiveNode* node) : FFileIterator(folder), node(node)
{
	if (node)
		node->addRef();
}

FFileArchiveIterator::~FFileArchiveIterator()
{
	if (entry)
		entry->release();
	if (node)
		node->release();
}

FPath* FFileArchiveIterator::current()
{
	if (!node || index >= node->getChildren().size())
		return nullptr;
	if (!entry)
		entry = new FPath;
	FFileArchive::pathOf(node->getChildren()[index], *entry);
	return entry;
}

FPath* FFileArchiveIterator::next()
{
	FPath* result = current();
	if (result)
		++index;
	return result;
}

void FFileArchive::pathOf(FFileArchiveNode* node, FPath& out)
{
	std::u16string text;
	for (FFileArchiveNode* at = node; at && at->getParent(); at = at->getParent())
		text = u"/" + textOf(at->name()) + text;
	if (text.empty())
		text = u"/";
	out.setFullPath(String(text.c_str()), node && node->isFolder() ? FPath::kFolder : FPath::kFile);
}

FFileIterator* FFileArchive::createIterator(FPath* folder, bool, bool)
{
	if (!exists(folder))
		return nullptr;
	return new FFileArchiveIterator(folder, findNode(folder));
}

bool FFileArchive::getFileTimes(FPath* path, CmTime& modified, CmTime& created)
{
	FFileArchiveNode* node = findNode(path);
	if (!node)
		return false;
	if (node->getFlags() & FFileArchiveNode::kOnDisk)
	{
		FNPath* file = cacheFileOf(path, node);
		if (!file)
			return false;
		const bool ok = FNFileSystem::instance().getFileTimes(file, modified, created);
		file->release();
		return ok;
	}
	return archivePath && FNFileSystem::instance().getFileTimes(archivePath, modified, created);
}

bool FFileArchive::attachExternalFile(FPath* path, FNPath* file)
{
	if (!path || path->isFolder() || !file)
		return false;
	FFileArchiveNode* node = findNode(path);
	if (!node)
		node = makeNode(path);
	if (!node)
		return false;
	node->setFlag(FFileArchiveNode::kOnDisk);
	node->setExternalFile(file);
	return true;
}

bool FFileArchive::importLooseFolder(bool createMissing)
{
	if (!archivePath)
		return false;
	FNPath loose(*archivePath);
	String base;
	archivePath->getNameWithoutExtension(base, false);
	loose.ascend();
	loose.descend(base, FPath::kFolder);
	if (!FNFileSystem::instance().isFolder(&loose))
		return false;
	const std::u16string prefix = fullText(&loose);
	FNFolderWalker walker(&loose);
	while (FPath* entry = walker.next())
	{
		if (entry->isFolder() || entry->isPackage())
			continue;
		const std::u16string text = fullText(entry);
		if (text.compare(0, prefix.size(), prefix) != 0)
			continue;
		std::u16string inner = text.substr(prefix.size());
		if (inner.empty() || inner.front() != u'/')
			inner = u"/" + inner;
		FPath archiveEntry(String(inner.c_str()), FPath::kFile);
		FFileArchiveNode* node = findNode(&archiveEntry);
		if (!node && createMissing)
			node = makeNode(&archiveEntry);
		if (!node)
			continue;
		node->setFlag(FFileArchiveNode::kOnDisk);
		auto* file = new FNPath(*entry);
		node->setExternalFile(file);
		file->release();
	}
	return true;
}

bool FFileArchive::extractFile(FPath* path, FNPath* destination, ProgressHook* progress)
{
	if (!path || path->isFolder() || !destination)
		return false;
	FFileArchiveNode* node = findNode(path);
	if (!node || !isSafeComponent(textOf(node->name())))
		return false;
	FNPath target(node->name(), *destination, FPath::kFile);
	return copyBetween(this, path, &FNFileSystem::instance(), &target, progress, true, nullptr) != nullptr;
}

bool FFileArchive::extractFolder(FPath* folder, FNPath* destination, ProgressHook* progress)
{
	if (!folder || !folder->isFolder() || !destination)
		return false;
	FFileArchiveNode* node = findNode(folder);
	if (!node)
		return false;
	FNPath target(*destination);
	if (folder->getName().length() > 0)
	{
		if (!isSafeComponent(textOf(folder->getName())))
			return false;
		target.descend(folder->getName(), FPath::kFolder);
		FNFileSystem::instance().createFolder(&target);
		if (!FNFileSystem::instance().isFolder(&target))
			return false;
	}
	bool stop = false;
	if (progress)
	{
		int64 total = 0;
		std::vector<FFileArchiveNode*> pending{node};
		while (!pending.empty())
		{
			FFileArchiveNode* at = pending.back();
			pending.pop_back();
			for (FFileArchiveNode* child : at->getChildren())
			{
				if (child->isFolder())
					pending.push_back(child);
				else
					total += child->fileSize();
			}
		}
		progress->setMax64(total);
		progress->setCancelFlag(&stop);
		progress->setText(u"");
		progress->setProgressMin(0);
		progress->setProgress(0);
		progress->begin();
	}
	const bool ok = extractChildren(node, target, progress, stop);
	if (progress)
	{
		progress->setCancelFlag(nullptr);
		progress->end();
	}
	return ok;
}

bool FFileArchive::extractChildren(FFileArchiveNode* node, FNPath& destination, ProgressHook* progress, bool& stop)
{
	for (FFileArchiveNode* child : node->getChildren())
	{
		if (stop)
			return true;
		if (child->getFlags() & FFileArchiveNode::kDeleted)
			continue;
		// Names come from the archive: a name that could leave the destination is not extracted.
		if (!isSafeComponent(textOf(child->name())))
			return false;
		if (child->isFolder())
		{
			FNPath inner(destination);
			inner.descend(child->name(), FPath::kFolder);
			FNFileSystem::instance().createFolder(&inner);
			if (!FNFileSystem::instance().isFolder(&inner) || !extractChildren(child, inner, progress, stop))
				return false;
			continue;
		}
		if (progress)
			progress->setText(child->name().wideText());
		FPath path;
		pathOf(child, path);
		bool copied = false;
		if (progress)
		{
			UFileArchiveLocalHook local(progress, progress->getProgress());
			local.setCancelFlag(progress->getCancelFlag());
			copied = extractFile(&path, &destination, &local);
		}
		else
			copied = extractFile(&path, &destination, nullptr);
		if (!copied)
			return stop;
	}
	return true;
}

void FFileArchive::dump(FConsole& console) const
{
	if (root)
		dumpNode(root, console, 0);
}

void FFileArchive::setArchiveAlerts(bool state)
{
	archiveAlerts.store(state);
}

bool FFileArchive::getArchiveAlerts()
{
	return archiveAlerts.load();
}

bool FFileArchive::extractAll(FNPath* destination, ProgressHook* progress)
{
	FPath top(String("/"), FPath::kFolder);
	top.setName(String(""));
	top.setPath(String("/"));
	return extractFolder(&top, destination, progress);
}

} // namespace Morvellan
