// Handlers that open the resource a URL names as a stream, and the process-wide registry of URL
// protocols through which a URL finds the handler of its protocol.
#pragma once

#include "foundation/base/objects/CmObject.h"
#include "foundation/base/text/String.h"

namespace Morvellan {

class FStream;
class FUrl;
class FUrlHandler;

// Makes the handler of a protocol for a URL (one reference for the caller), or null.
using UrlHandlerCreator = FUrlHandler* (*)(FUrl* url);

// Opens and closes one URL's resource. The URL owns its handler; the handler only points back.
// A stream that a handler hands out without being a file stream answers FUrl::queryStreamHandler
// with its handler (a reference added), so that the file system's closeStream lets the handler
// close it; such a stream's only reference is the handler's.
class FUrlHandler : public CmObject
{
public:
	explicit FUrlHandler(FUrl* url);
	~FUrlHandler() override;

	FUrlHandler(const FUrlHandler&) = delete;
	FUrlHandler& operator=(const FUrlHandler&) = delete;

	MORV_TYPE_TEST(FUrlHandler, CmObject)
	MORV_DECLARE_CLASS_RECORD

	// A handler belongs to one URL: a copy of a URL attaches a handler of its own.
	CmObject* clone() const override { return nullptr; }

	// Opens the URL's resource; true when a stream is held afterwards.
	virtual bool open() = 0;
	virtual bool close() = 0;
	// A slot left for handlers that need a notice between open and close; none does anything.
	virtual void idle() {}
	// The open stream (no reference added), or null.
	virtual FStream* getStream() const { return stream; }
	// The resource's length in bytes.
	virtual int64 getSize() const { return 0; }

	FUrl* getUrl() const { return url; }

protected:
	FUrl* url;
	FStream* stream = nullptr;
};

// One record of the protocol registry (FUrl::registerProtocol): a protocol's name, default port
// and handler creator.
class UrlMetaHandler : public CmObject
{
public:
	UrlMetaHandler(const ConstString& protocol, uint16 defaultPort, UrlHandlerCreator creator);

	MORV_TYPE_TEST(UrlMetaHandler, CmObject)
	MORV_DECLARE_CLASS_RECORD

	CmObject* clone() const override { return new UrlMetaHandler(protocol, defaultPort, creator); }

	const String& getProtocol() const { return protocol; }
	uint16 getDefaultPort() const { return defaultPort; }
	UrlHandlerCreator getCreator() const { return creator; }

private:
	String protocol;
	uint16 defaultPort;
	UrlHandlerCreator creator;
};

} // namespace Morvellan
