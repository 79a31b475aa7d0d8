// The process-wide list of container file types that the virtual file system can open.
#include "foundation/url/FVfsHandler.h"

#include "foundation/path/FFileType.h"

#include <mutex>
#include <vector>

namespace Morvellan {

MetaClass FVfsHandler::metaClassRecord("FVfsHandler", nullptr, nullptr, &CmObject::metaClassRecord, 0);

namespace {

struct HandlerList
{
	std::mutex lock;
	std::vector<FVfsHandler*> handlers; // owned, in registration order

	~HandlerList()
	{
		for (FVfsHandler* handler : handlers)
			handler->release();
	}
};

HandlerList& handlerList()
{
	static HandlerList list;
	return list;
}

} // namespace

FVfsHandler::FVfsHandler(const FFileType* type, VfsCreator makeFileSystem) : fileType(type), creator(makeFileSystem)
{
}

void FVfsHandler::registerVfsHandler(const FFileType* fileType, VfsCreator creator)
{
	auto* handler = new FVfsHandler(fileType, creator);
	HandlerList& list = handlerList();
	std::lock_guard<std::mutex> guard(list.lock);
	list.handlers.push_back(handler);
}

FVfsHandler* FVfsHandler::findHandler(const FFileType& type)
{
	HandlerList& list = handlerList();
	std::lock_guard<std::mutex> guard(list.lock);
	for (FVfsHandler* handler : list.handlers)
	{
		const FFileType* registered = handler->getFileType();
		if (registered && registered->isEqual(const_cast<FFileType*>(&type)))
			return handler;
	}
	return nullptr;
}

} // namespace Morvellan
