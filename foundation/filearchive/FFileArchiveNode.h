// One entry of a file archive's directory tree; the archive formats implement it.
#pragma once

#include "foundation/base/containers/CmILinkedList.h"
#include "foundation/base/text/String.h"

#include <vector>

namespace Morvellan {

class FNPath;

class FFileArchiveNode : public CmILink
{
public:
	enum Flags : int32
	{
		kDeleted = 0x1,
		kOnDisk = 0x2 // the content is a file on disk: the entry's cache file or an external file
	};

	FFileArchiveNode() = default;
	FFileArchiveNode(const FFileArchiveNode&) = delete;
	FFileArchiveNode& operator=(const FFileArchiveNode&) = delete;
	~FFileArchiveNode() override;

	MORV_TYPE_TEST(FFileArchiveNode, CmILink)
	MORV_DECLARE_CLASS_RECORD

	CmILink* clone() const override { return nullptr; }
	// Same name without regard to case and both or neither folders.
	bool isEqual(CmObject* other) const override;
	// Folders first, then names without regard to case.
	int32 compare(CmObject* other) const override;

	virtual bool isFolder() const = 0;
	virtual void getName(String& out) const = 0;
	virtual void getPathComponent(String& out) const = 0;
	virtual const String& name() const = 0;
	virtual uint64 nameHash() const = 0;
	virtual void setName(const String& text) = 0;
	// Negative when nothing is stored in the archive file.
	virtual int64 dataOffset() const = 0;
	virtual int64 dataSize() const = 0;
	virtual int64 fileSize() const = 0;
	// "\"name\" size = N Bytes, offset = M"
	virtual void describe(String& out) const;

	// FNV-1a over the UTF-16 units, low byte first.
	static uint64 hashName(const String& text);

	void addChild(FFileArchiveNode* child);
	void removeChild(FFileArchiveNode* child);
	void setParent(FFileArchiveNode* node) { parent = node; }
	FFileArchiveNode* getParent() const { return parent; }
	const std::vector<FFileArchiveNode*>& getChildren() const { return children; }
	// Same hash and the same name with case.
	FFileArchiveNode* findChild(const String& text, uint64 hash) const;

	int32 getFlags() const { return flags; }
	void setFlag(int32 flag) { flags |= flag; }
	FNPath* getExternalFile() const { return externalFile; }
	void setExternalFile(FNPath* path);

private:
	FFileArchiveNode* parent = nullptr;
	std::vector<FFileArchiveNode*> children;
	int32 flags = 0;
	FNPath* externalFile = nullptr;
};

} // namespace Morvellan
