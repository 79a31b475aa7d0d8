// Error bookkeeping shared by the binary archives.
#include "foundation/path/FArchive.h"

#include "foundation/stream/FStream.h"

#include <algorithm>

namespace Morvellan {

FArchive::FArchive(FStream* stream, int32 mode, IArchiveErrorHook* errorHook)
: stream(stream), streamer(stream), mode(mode), errorHook(errorHook)
{
}

CmObject* FArchive::readObject(const char8* expectedClass, bool)
{
	return readObjectImpl(expectedClass, 1);
}

bool FArchive::writeObject(CmObject* object, bool shared)
{
	return writeObjectImpl(object, shared);
}

int16 FArchive::getClassVersion(const char8*)
{
	return 0;
}

bool FArchive::addReference(CmObject*)
{
	return false;
}

int32 FArchive::checkError()
{
	if (errorCode != kErrorFatal && (!stream || !stream->isOk()))
	{
		if (errorHook)
			errorHook->onError(kErrorFatal, nullptr);
		errorCode = kErrorFatal;
		if (std::find(errorList.begin(), errorList.end(), kErrorFatal) == errorList.end())
			errorList.push_back(kErrorFatal);
	}
	return errorCode;
}

void FArchive::reportError(int32 code, const char8* text)
{
	if (errorHook)
		errorHook->onError(code, text);
	if (errorCode != kErrorFatal)
		errorCode = code;
	if (std::find(errorList.begin(), errorList.end(), code) == errorList.end())
		errorList.push_back(code);
}

} // namespace Morvellan
