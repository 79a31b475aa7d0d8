// The request record of every file and folder selection, the dialog component that runs it (a silent
// one when none is registered), and the factory through which modules use it.
#pragma once

#include "foundation/base/objects/CmObject.h"
#include "foundation/core/IReference.h"
#include "foundation/core/ITProvider.h"
#include "foundation/path/FFileType.h"

#include <string>
#include <vector>

namespace Morvellan {

class FNPath;
class FPath;

namespace PathBrowser {

// Events of a running dialog; two of them carry an object.
class IPathBrowserCallback : public virtual Core::IReference
{
public:
	virtual void onSelectionChanged(FUnknown* item) = 0;
	virtual void onFolderChanged(FUnknown* folder) = 0;
	virtual void onFileTypeChanged(int32 index) = 0;
	virtual void onClosed(bool accepted) = 0;
};

// The chosen items in order, each held with one reference.
class ItemSet
{
public:
	ItemSet() = default;
	ItemSet(ItemSet&& other) noexcept : items(std::move(other.items)) {}
	ItemSet(const ItemSet&) = delete;
	ItemSet& operator=(const ItemSet&) = delete;
	~ItemSet();
	void add(FPath* item); // takes over the caller's reference
	int32 count() const { return static_cast<int32>(items.size()); }
	FPath* at(int32 index) const;
	bool isEmpty() const { return items.empty(); }

private:
	std::vector<FPath*> items;
};

struct BrowseRequest
{
	enum Mode : int32
	{
		kOpenFile = 0,
		kOpenFiles = 1,
		kSaveFile = 2,
		kChooseFolder = 3
	};

	BrowseRequest() = default;
	BrowseRequest(const BrowseRequest&) = delete;
	BrowseRequest& operator=(const BrowseRequest&) = delete;
	~BrowseRequest();

	void setInitialPath(FNPath* path);     // adds a reference
	void setCallback(IPathBrowserCallback* callback); // adds a reference, releases the previous one

	int32 mode = kOpenFile;
	std::u16string title;
	std::string defaultsSection;
	std::string defaultsKey;
	std::vector<FFileType> fileTypes;
	std::string fileName;
	FNPath* initialPath = nullptr;
	CmObject* eventView = nullptr;
	CmObject* parentWindow = nullptr;
	IPathBrowserCallback* callback = nullptr;
	bool packagesAsFolders = false;
	bool hideExtension = false;
	bool resolveAliases = true;
	bool option4 = false;
	bool noNewFolders = false;
	bool option3 = false;
};

class IDialog
{
public:
	static constexpr const char* kComponentName = "PathBrowser::IDialog";
	virtual ~IDialog() = default;
	virtual ItemSet run(BrowseRequest& request) = 0;
};

class NoDialog : public IDialog
{
public:
	ItemSet run(BrowseRequest&) override { return {}; }
};

extern Core::ITProvider<IDialog>* dialogProvider;
IDialog* getDialog(bool refresh = false);

} // namespace PathBrowser

namespace IPathBrowser {

class IConfiguration : public FUnknown
{
public:
	virtual tresult setTitle(const char16* title) = 0;
	virtual tresult setInitialPath(FUnknown* path) = 0;
	virtual tresult setDefaultsLocation(const char8* section, const char8* key) = 0;
	virtual tresult addFileType(const char8* description, const char8* extension, const char8* typeIdentifier,
	                            const char8* mimeType) = 0;
	virtual tresult setOptions(uint32 bits) = 0;
	static constexpr FUID iid{0x7D2E64A1, 0x3B0C4F52, 0x9A61C2E8, 0x51F0B7D4};
};

class IConfigImpl : public FUnknown
{
public:
	virtual PathBrowser::BrowseRequest* getRequest() = 0;
	static constexpr FUID iid{0x2B9F0C37, 0x84E14A6D, 0xB3C5D70E, 0x6A1F2948};
};

class IResultList : public FUnknown
{
public:
	virtual int32 getCount() = 0;
	virtual FUnknown* getItem(int32 index) = 0;
	static constexpr FUID iid{0x91A4E6C2, 0x0F3D4B87, 0xA25C6E19, 0xD4B80F63};
};

// The caller's object.
class IBrowseCallback
{
public:
	virtual ~IBrowseCallback() = default;
	virtual void onEvent(FUnknown* item) = 0;
	virtual void onResult(bool found, IResultList* list) = 0;
};

class IFactory : public FUnknown
{
public:
	virtual IConfiguration* createConfiguration() = 0;
	virtual tresult browse(int32 mode, IConfiguration* configuration, IBrowseCallback* callback) = 0;
	static constexpr FUID iid{0x5F1AD119, 0x1EF2431F, 0xB768D090, 0xE0204D2D};
};

// The process's factory; never destroyed.
IFactory* getFactory();

} // namespace IPathBrowser

} // namespace Morvellan
