// Parses and evaluates arbitrary expression texts, and evaluates a clone of every tree.
#include "foundation/base/objects/CmVariantExpression.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

using namespace Morvellan;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	const std::string text(reinterpret_cast<const char*>(data), size);
	CmVariantExprParser parser;
	const char8* cursor = text.c_str();
	std::unique_ptr<CmVariantNode> root(parser.parse(&cursor));
	if (!root)
		return 0;
	CmVariant value = root->evaluate(nullptr);
	FString shown;
	value.toString(shown);
	std::unique_ptr<CmVariantNode> copy(root->clone());
	copy->evaluate(nullptr);
	return 0;
}
