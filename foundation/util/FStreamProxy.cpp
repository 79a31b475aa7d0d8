// The stream window.
#include "foundation/util/FStreamProxy.h"

#include "foundation/path/FFileType.h"

namespace Morvellan {

namespace {

FUnknown* createStreamProxy()
{
	return static_cast<FObject*>(new FStreamProxy);
}

} // namespace

MetaClass FStreamProxy::metaClassRecord("FStreamProxy", &createStreamProxy, nullptr, &FStream::metaClassRecord, 0);

FStreamProxy::FStreamProxy(FStream* stream, int64 windowBegin, int64 windowLength, int32 flagValue)
    : source(stream), begin(windowBegin), position(windowBegin), length(windowLength), flags(flagValue)
{
	if (source)
	{
		if (source->hasFileType())
			setFileType(source->getFileType());
		setByteOrder(source->getByteOrder());
	}
}

FStreamProxy::FStreamProxy(const FStreamProxy& other)
    : FStream(other), ISizeableStream(), source(other.source), begin(other.begin), position(other.position),
      length(other.length), flags(other.flags)
{
}

tresult FStreamProxy::queryInterface(const TUID id, void** obj)
{
	if (obj && iidEqual(id, ISizeableStream::iid.toTUID()))
	{
		*obj = static_cast<ISizeableStream*>(this);
		addRef();
		return resultOk;
	}
	return FStream::queryInterface(id, obj);
}

// The count cut to the window's end; -1 when the source is already past it.
int64 FStreamProxy::windowed(int64 count)
{
	if (length < 0)
		return count;
	const int64 current = source->tell();
	const int64 left = begin + length - current;
	return count > left ? left : count;
}

int64 FStreamProxy::readRaw(void* buffer, int64 count)
{
	if (!source)
		return -1;
	source->seek(position, 0);
	const int64 n = windowed(count);
	if (n == 0)
		return 0;
	if (n < 0)
		return -1;
	const int64 read = source->readRaw(buffer, n);
	position = source->tell();
	return read;
}

int64 FStreamProxy::writeRaw(const void* buffer, int64 count)
{
	if (!source)
		return -1;
	source->seek(position, 0);
	const int64 n = windowed(count);
	if (n == 0)
		return 0;
	if (n < 0)
		return -1;
	const int64 written = source->writeRaw(buffer, n);
	position = source->tell();
	return written;
}

int64 FStreamProxy::seek(int64 offset, int32 mode)
{
	if (!source)
		return -1;
	if (mode == 2)
	{
		if (length < 0)
		{
			const int64 at = source->seek(offset, 2);
			if (at < 0)
				return -1;
			position = source->tell();
		}
		else
		{
			int64 target = begin + length + offset;
			if (target < begin)
				target = begin;
			if (target > begin + length)
				target = begin + length;
			position = target;
		}
		return tell();
	}
	int64 target = mode == 0 ? begin + offset : (mode == 1 ? position + offset : begin);
	if (target < begin)
		target = begin;
	if (length >= 0 && target > begin + length)
		target = begin + length;
	position = target;
	return tell();
}

int64 FStreamProxy::tell()
{
	return source ? position - begin : -1;
}

tresult FStreamProxy::getStreamSize(int64& size)
{
	if (!source)
		return 4;
	size = length;
	return resultOk;
}

} // namespace Morvellan
