// Expressions over CmVariant values: the meaning of the operators, the text operators "=~" (wildcard
// match, case ignored) and "." (concatenation), and the parser whose literals are 8-bit texts.
#pragma once

#include "foundation/base/objects/CmVariant.h"
#include "foundation/base/objects/FExpression.h"

namespace Morvellan {

template <>
struct FExpressionOperations<CmVariant>
{
	static CmVariant evaluate(int32 code, const FExpressionNode<CmVariant>* left, const FExpressionNode<CmVariant>* right,
	                          void* context);
};

using CmVariantNode = FExpressionNode<CmVariant>;
using CmVariantDataNode = FDataNode<CmVariant>;

class CmVariantOperation : public FOperationNode<CmVariant>
{
public:
	explicit CmVariantOperation(int32 code) : FOperationNode<CmVariant>(code) {}

	CmVariant evaluate(void* context) const override;

protected:
	FOperationNode* makeEmptyCopy() const override { return new CmVariantOperation(code); }
};

class CmVariantExprParser : public FExpressionParser<CmVariant>
{
public:
	int32 operatorCode(const char8* token) override;
	// An owned copy of the token as 8-bit text.
	CmVariantNode* createDataNode(const char8* token) override;
	FOperationNode<CmVariant>* createOperationNode(int32 code) override;
};

} // namespace Morvellan
