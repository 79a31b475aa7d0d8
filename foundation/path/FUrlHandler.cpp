// The URL handler base and the protocol records of the URL registry.
#include "foundation/path/FUrlHandler.h"

#include "foundation/stream/FStream.h"

namespace Morvellan {

MetaClass FUrlHandler::metaClassRecord("FUrlHandler", nullptr, nullptr, &CmObject::metaClassRecord, 0);
MetaClass UrlMetaHandler::metaClassRecord("UrlMetaHandler", nullptr, nullptr, &CmObject::metaClassRecord, 0);

FUrlHandler::FUrlHandler(FUrl* owner) : url(owner) {}

FUrlHandler::~FUrlHandler()
{
	// A handler released while open still gives back the reference it holds.
	if (stream)
		stream->release();
}

UrlMetaHandler::UrlMetaHandler(const ConstString& name, uint16 port, UrlHandlerCreator makeHandler)
: protocol(name), defaultPort(port), creator(makeHandler)
{
}

} // namespace Morvellan
