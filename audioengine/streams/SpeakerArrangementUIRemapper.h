// The order in which the user interface lists the channels of layouts whose channel order differs.
#pragma once

#include "foundation/base/objects/FObject.h"

#include <unordered_map>
#include <vector>

namespace Morvellan {

class SpeakerArrangementUIRemapper : public FObject
{
public:
	// The process-wide remapper, made on the first request with create; null once teardown began.
	static SpeakerArrangementUIRemapper* instance(bool create);

	// The UI order of a type, or null when the type keeps its channel order.
	const std::vector<int32>* find(int32 type) const;

private:
	SpeakerArrangementUIRemapper();
	std::unordered_map<int32, std::vector<int32>> orders;
};

} // namespace Morvellan
