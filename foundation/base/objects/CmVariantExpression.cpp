// The operators of the variant expressions.
#include "foundation/base/objects/CmVariantExpression.h"

#include "foundation/base/text/CmRegularExpression.h"
#include "foundation/base/text/String.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace Morvellan {

namespace {

// A divisor: a text that does not read, an object or nothing give no divisor at all.
bool divisorOf(const CmVariant& value, double& out)
{
	switch (value.getKind())
	{
	case CmVariant::kFloat:
	case CmVariant::kInteger: out = value.toDouble(); return true;
	case CmVariant::kString8:
	{
		const char8* text = value.getString8();
		if (!text)
			return false;
		char8* end = nullptr;
		out = std::strtod(text, &end);
		return end != text;
	}
	case CmVariant::kString16:
	{
		const char16* text = value.getString16();
		return text && String(text).scanFloat(out, 0, true);
	}
	default: return false;
	}
}

// The truth of a left operand: texts must read as integers.
bool truthOf(const CmVariant& value)
{
	switch (value.getKind())
	{
	case CmVariant::kInteger:
	case CmVariant::kFloat: return value.toInt64() != 0;
	case CmVariant::kString8:
	{
		const char8* text = value.getString8();
		if (!text)
			return false;
		char8* end = nullptr;
		const long long number = std::strtoll(text, &end, 10);
		return end != text && number != 0;
	}
	case CmVariant::kString16:
	{
		int64 number = 0;
		return value.getString16() && String(value.getString16()).scanInt64(number, 0, true) && number != 0;
	}
	default: return false;
	}
}

// The text of a value whatever the width it is held in; empty for other kinds.
FString textOf(const CmVariant& value)
{
	FString text;
	if (value.getKind() == CmVariant::kString8 || value.getKind() == CmVariant::kString16)
		value.toString(text);
	text.convertToWide();
	if (!text.wideText())
		text.assignWide(u"");
	return text;
}

} // namespace

CmVariant FExpressionOperations<CmVariant>::evaluate(int32 code, const FExpressionNode<CmVariant>* left,
                                                     const FExpressionNode<CmVariant>* right, void* context)
{
	CmVariant result;
	result.setInt(0);
	if (code == kOpNone || !left || !right)
		return result;
	const CmVariant a = left->evaluate(context);
	const CmVariant b = right->evaluate(context);
	switch (code)
	{
	case kOpAdd: result.setFloat(a.toDouble() + b.toDouble()); break;
	case kOpSubtract: result.setFloat(a.toDouble() - b.toDouble()); break;
	case kOpMultiply: result.setFloat(a.toDouble() * b.toDouble()); break;
	case kOpDivide:
	{
		double divisor = 0.0;
		if (!divisorOf(b, divisor) || divisor == 0.0)
			result.setFloat(0.0);
		else
			result.setFloat(a.toDouble() / divisor);
		break;
	}
	case kOpGreater: result.setInt(CmVariant::order(a, b) > 0 ? 1 : 0); break;
	case kOpLess: result.setInt(CmVariant::order(a, b) < 0 ? 1 : 0); break;
	case kOpEqual: result.setInt(CmVariant::equals(a, b) ? 1 : 0); break;
	case kOpNotEqual: result.setInt(CmVariant::equals(a, b) ? 0 : 1); break;
	case kOpAnd: result.setInt(truthOf(a) && b.isTrue() ? 1 : 0); break;
	case kOpOr: result.setInt(truthOf(a) || b.isTrue() ? 1 : 0); break;
	default: break;
	}
	return result;
}

CmVariant CmVariantOperation::evaluate(void* context) const
{
	if (code != kOpMatch && code != kOpConcatenate)
		return FOperationNode<CmVariant>::evaluate(context);
	CmVariant result;
	if (!leftNode || !rightNode)
		return result;
	if (code == kOpConcatenate)
	{
		FString joined;
		FString part;
		if (leftNode->evaluate(context).toString(part))
			joined.append(part);
		part.assignWide(u"");
		if (rightNode->evaluate(context).toString(part))
			joined.append(part);
		joined.convertToWide();
		result.setString16(joined.wideText() ? joined.wideText() : u"", true);
		return result;
	}
	// Either width: 8-bit literals are texts too.
	const FString pattern = textOf(rightNode->evaluate(context));
	CmRegularExpression expression(pattern.wideText(), false);
	const FString text = textOf(leftNode->evaluate(context));
	result.setInt(expression.match(text.wideText()) ? 1 : 0);
	return result;
}

int32 CmVariantExprParser::operatorCode(const char8* token)
{
	static const char8* const symbols[] = {"+", "-", "*", "/", ">", "<", "==", "!=", "&&", "||", "=~", "."};
	for (int32 i = 0; i < 12; ++i)
	{
		if (std::strcmp(token, symbols[i]) == 0)
			return i + 1;
	}
	return kOpNone;
}

CmVariantNode* CmVariantExprParser::createDataNode(const char8* token)
{
	auto* node = new CmVariantDataNode;
	node->value.setString8(token, true);
	return node;
}

FOperationNode<CmVariant>* CmVariantExprParser::createOperationNode(int32 code)
{
	return new CmVariantOperation(code);
}

} // namespace Morvellan
