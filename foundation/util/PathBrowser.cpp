// The path-browser request, the dialog lookup and the module-facing factory.
#include "foundation/util/PathBrowser.h"

#include "foundation/core/ComponentProvider.h"
#include "foundation/path/FNPath.h"

#include <atomic>

namespace Morvellan {

namespace PathBrowser {

Core::ITProvider<IDialog>* dialogProvider = nullptr;

IDialog* getDialog(bool refresh)
{
	return Core::accessService<IDialog, NoDialog>(dialogProvider, refresh);
}

ItemSet::~ItemSet()
{
	for (FPath* item : items)
		item->release();
}

void ItemSet::add(FPath* item)
{
	if (item)
		items.push_back(item);
}

FPath* ItemSet::at(int32 index) const
{
	return index >= 0 && index < count() ? items[static_cast<std::size_t>(index)] : nullptr;
}

BrowseRequest::~BrowseRequest()
{
	setInitialPath(nullptr);
	setCallback(nullptr);
}

void BrowseRequest::setInitialPath(FNPath* path)
{
	if (path)
		path->addRef();
	if (initialPath)
		initialPath->release();
	initialPath = path;
}

void BrowseRequest::setCallback(IPathBrowserCallback* newCallback)
{
	if (newCallback)
		newCallback->addRef();
	if (callback)
		callback->release();
	callback = newCallback;
}

} // namespace PathBrowser

namespace IPathBrowser {

namespace {

class Configuration : public FObject, public IConfiguration, public IConfigImpl
{
public:
	Configuration() { request.setInitialPath(&path); }
	~Configuration() override { request.setInitialPath(nullptr); }

	tresult queryInterface(const TUID id, void** obj) override
	{
		if (iidEqual(id, IConfiguration::iid.toTUID()))
		{
			addRef();
			*obj = static_cast<IConfiguration*>(this);
			return resultOk;
		}
		if (iidEqual(id, IConfigImpl::iid.toTUID()))
		{
			addRef();
			*obj = static_cast<IConfigImpl*>(this);
			return resultOk;
		}
		return FObject::queryInterface(id, obj);
	}
	uint32 addRef() override { return FObject::addRef(); }
	uint32 release() override { return FObject::release(); }

	tresult setTitle(const char16* title) override
	{
		if (!title)
			return resultInvalidArgument;
		request.title = title;
		return resultOk;
	}
	tresult setInitialPath(FUnknown* given) override
	{
		if (given)
		{
			void* face = nullptr;
			if (given->queryInterface(IPath::iid.toTUID(), &face) == resultOk && face)
			{
				char16 text[FPath::kMaxPathUnits] = {};
				static_cast<IPath*>(face)->getFullPath16(text);
				static_cast<IPath*>(face)->release();
				path.setFullPath(ConstString(text), FPath::kKindUndetermined);
			}
		}
		request.initialPath = &path;
		return resultOk;
	}
	tresult setDefaultsLocation(const char8* section, const char8* key) override
	{
		if (!section || !key)
			return resultInvalidArgument;
		request.defaultsSection = section;
		request.defaultsKey = key;
		return resultOk;
	}
	tresult addFileType(const char8* description, const char8* extension, const char8* typeIdentifier,
	                    const char8* mimeType) override
	{
		request.fileTypes.emplace_back(description, 0, extension, nullptr, mimeType, typeIdentifier);
		return resultOk;
	}
	tresult setOptions(uint32 bits) override
	{
		request.resolveAliases = (bits & 1) != 0;
		request.packagesAsFolders = (bits & 2) != 0;
		request.hideExtension = (bits & 4) != 0;
		request.option3 = (bits & 8) != 0;
		request.option4 = (bits & 16) != 0;
		request.noNewFolders = (bits & 32) != 0;
		return resultOk;
	}

	PathBrowser::BrowseRequest* getRequest() override { return &request; }

private:
	FNPath path;
	PathBrowser::BrowseRequest request;
};

class ResultList : public FObject, public IResultList
{
public:
	explicit ResultList(const PathBrowser::ItemSet& items) : items(items) {}
	tresult queryInterface(const TUID id, void** obj) override
	{
		if (iidEqual(id, IResultList::iid.toTUID()))
		{
			addRef();
			*obj = static_cast<IResultList*>(this);
			return resultOk;
		}
		return FObject::queryInterface(id, obj);
	}
	uint32 addRef() override { return FObject::addRef(); }
	uint32 release() override { return FObject::release(); }
	int32 getCount() override { return items.count(); }
	FUnknown* getItem(int32 index) override
	{
		FPath* item = items.at(index);
		return item ? static_cast<IPath2*>(item) : nullptr;
	}

private:
	const PathBrowser::ItemSet& items;
};

class PathBrowserCallback : public PathBrowser::IPathBrowserCallback
{
public:
	explicit PathBrowserCallback(IBrowseCallback* callback) : callback(callback) {}
	int32 addRef() override { return ++references; }
	int32 release() override
	{
		const int32 left = --references;
		if (left == 0)
			delete this;
		return left;
	}
	void onSelectionChanged(FUnknown* item) override { callback->onEvent(item); }
	void onFolderChanged(FUnknown* folder) override { callback->onEvent(folder); }
	void onFileTypeChanged(int32) override {}
	void onClosed(bool) override {}

private:
	IBrowseCallback* callback;
	std::atomic<int32> references{1};
};

class Factory : public IFactory
{
public:
	tresult queryInterface(const TUID id, void** obj) override
	{
		if (iidEqual(id, IFactory::iid.toTUID()) || iidEqual(id, FUnknown::iid.toTUID()))
		{
			*obj = static_cast<IFactory*>(this);
			return resultOk;
		}
		*obj = nullptr;
		return resultNoInterface;
	}
	uint32 addRef() override { return 1000; }
	uint32 release() override { return 1000; }

	IConfiguration* createConfiguration() override { return new Configuration; }

	tresult browse(int32 mode, IConfiguration* configuration, IBrowseCallback* callback) override
	{
		if (!configuration || !callback)
			return resultInvalidArgument;
		void* face = nullptr;
		if (configuration->queryInterface(IConfigImpl::iid.toTUID(), &face) != resultOk || !face)
			return resultInvalidArgument;
		auto* impl = static_cast<IConfigImpl*>(face);
		PathBrowser::BrowseRequest& request = *impl->getRequest();
		impl->release();
		if (mode >= 0 && mode < 4)
			request.mode = mode;
		auto* adapter = new PathBrowserCallback(callback);
		request.setCallback(adapter);
		adapter->release();
		PathBrowser::ItemSet items = PathBrowser::getDialog(false)->run(request);
		if (items.isEmpty())
			callback->onResult(false, nullptr);
		else
		{
			auto* list = new ResultList(items);
			callback->onResult(true, list);
			list->release();
		}
		return resultOk;
	}
};

Factory& factory()
{
	static Factory* one = new Factory;
	return *one;
}

FUnknown* createFactory()
{
	return &factory();
}

MetaClass factoryRecord(nullptr, &createFactory, reinterpret_cast<const char8*>(IFactory::iid.toTUID()), nullptr, 0);

} // namespace

IFactory* getFactory()
{
	return &factory();
}

} // namespace IPathBrowser

} // namespace Morvellan
