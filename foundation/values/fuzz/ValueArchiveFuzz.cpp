// Reads arbitrary bytes as the binary forms of the float, string, string-list and rational values.
#include "foundation/path/FNewArchive.h"
#include "foundation/stream/FMemoryStream.h"
#include "foundation/values/FloatValue.h"
#include "foundation/values/RationalValue.h"
#include "foundation/values/StringListValue.h"
#include "foundation/values/StringValue.h"

#include <cstddef>
#include <cstdint>

using namespace Morvellan;
using namespace Morvellan::Binding;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	if (size < 1)
		return 0;
	Value* value = nullptr;
	switch (data[0] % 4)
	{
	case 0: value = new FloatValue(-10.f, 10.f); break;
	case 1: value = new StringValue; break;
	case 2: value = new RecentStringListValue; break;
	default: value = new RationalValue; break;
	}
	FMemoryStream input;
	input.write(data + 1, static_cast<int32>(size - 1), nullptr);
	input.rewind();
	{
		FNewArchive reader(&input, FArchive::kModeRead);
		value->readBinary(reader);
	}
	FString text;
	value->getValueText(text);
	FMemoryStream output;
	{
		FNewArchive writer(&output, FArchive::kModeWrite);
		value->writeBinary(writer);
	}
	value->release();
	return 0;
}
