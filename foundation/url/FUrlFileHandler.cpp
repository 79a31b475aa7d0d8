// The "file" URL handler and its start-up registration.
#include "foundation/url/FUrlFileHandler.h"

#include "foundation/base/threads/OneTimeProcedure.h"
#include "foundation/filesystem/FNFileSystem.h"
#include "foundation/path/FNPath.h"
#include "foundation/path/FUrl.h"
#include "foundation/stream/FStream.h"

namespace Morvellan {

MetaClass FUrlFileHandler::metaClassRecord("FUrlFileHandler", nullptr, nullptr, &FUrlHandler::metaClassRecord, 0);

namespace {

FUrlHandler* createFileHandler(FUrl* url)
{
	return new FUrlFileHandler(url);
}

bool initFileHandlerUnit()
{
	return FUrlFileHandler::registerProtocol();
}

OneTimeProcedure fileHandlerInit(true, &initFileHandlerUnit, "FUrlFileHandler", 50);

} // namespace

FUrlFileHandler::FUrlFileHandler(FUrl* owner) : FUrlHandler(owner) {}

FUrlFileHandler::~FUrlFileHandler()
{
	close();
}

bool FUrlFileHandler::open()
{
	if (!url)
		return false;
	String text(url->getFile());
	// A text that does not decode to UTF-8 is taken as it is written.
	FUrl::decodePercentEscapes(text);
	OPtr<FNPath> path = new FNPath(text, FPath::kFile);
	FNFileSystem& fileSystem = FNFileSystem::instance();
	FStream* opened = fileSystem.openFile(path, FFileSystem::kModeComponent, nullptr);
	if (!opened)
		return false;
	if (stream)
	{
		// The earlier stream belongs to whoever received it; the handler lets go of it.
		stream->release();
	}
	size = fileSystem.getStreamSize(opened);
	opened->addRef();
	stream = opened;
	return true;
}

bool FUrlFileHandler::close()
{
	if (!stream)
		return false;
	FStream* held = stream;
	stream = nullptr;
	// closeStream gives back the reference it is handed: the handler's own.
	return FNFileSystem::instance().closeStream(held);
}

bool FUrlFileHandler::registerProtocol()
{
	return FUrl::registerProtocol(ConstString("file"), 0, &createFileHandler);
}

} // namespace Morvellan
