// The window on a private stream of an archive file that the archive hands out for one entry.
#pragma once

#include "foundation/util/FStreamProxy.h"

namespace Morvellan {

class FFileArchive;

class FFileArchiveSubStream : public FStreamProxy
{
public:
	// Takes over the private stream; the archive must outlive the sub-stream.
	FFileArchiveSubStream(FFileArchive* archive, FStream* privateStream, int64 start, int64 length);
	FFileArchiveSubStream(const FFileArchiveSubStream&) = delete;
	// Closes the private stream and lowers the archive's count of entry streams.
	~FFileArchiveSubStream() override;

	MORV_TYPE_TEST(FFileArchiveSubStream, FStreamProxy)

	// A copy would share the private stream this one closes: none is made.
	FStreamProxy* clone() const override { return nullptr; }

private:
	FFileArchive* archive;
};

} // namespace Morvellan
