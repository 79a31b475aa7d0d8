// The handler of the "file" URL protocol: opens the local file a file URL names through the native
// file system, and its registration with the URL protocols at start-up.
#pragma once

#include "foundation/path/FUrlHandler.h"

namespace Morvellan {

class FUrlFileHandler : public FUrlHandler
{
public:
	explicit FUrlFileHandler(FUrl* url);
	// A stream still held is closed.
	~FUrlFileHandler() override;

	MORV_TYPE_TEST(FUrlFileHandler, FUrlHandler)
	MORV_DECLARE_CLASS_RECORD

	// Opens the file named by the decoded file part for reading. The stream carries two references:
	// the handler's and the one openUrl hands to its caller; both go back through the native file
	// system's closeStream (the handler's in close). A stream of an earlier open stays with whoever
	// received it.
	bool open() override;
	// Closes the held stream and gives back the handler's reference; false without a stream or when
	// the close failed.
	bool close() override;
	int64 getSize() const override { return size; }

	// Registers the protocol "file" (default port 0) with this handler as creator; the start-up
	// procedure "FUrlFileHandler" (priority 50) runs it.
	static bool registerProtocol();

private:
	int64 size = 0;
};

} // namespace Morvellan
