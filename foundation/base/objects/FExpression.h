// Small expressions over a value type: a tree of leaves and binary operations, and the parser that
// builds it from 8-bit text. Operators bind from left to right as they come; brackets group.
#pragma once

#include "foundation/base/objects/BaseTypes.h"
#include "foundation/base/text/String.h"

#include <cctype>

namespace Morvellan {

template <class T>
class FOperationNode;
template <class T>
class FExpressionNode;

template <class T>
class FExpressionVisitor
{
public:
	virtual ~FExpressionVisitor() = default;
	virtual void visitOperation(FOperationNode<T>* node) = 0;
	virtual void visitData(FExpressionNode<T>* node) = 0;
};

// The operator codes; the value type's own evaluation gives them their meaning.
enum ExpressionOperator : int32
{
	kOpNone = 0,
	kOpAdd = 1,
	kOpSubtract = 2,
	kOpMultiply = 3,
	kOpDivide = 4,
	kOpGreater = 5,
	kOpLess = 6,
	kOpEqual = 7,
	kOpNotEqual = 8,
	kOpAnd = 9,
	kOpOr = 10,
	kOpMatch = 11,
	kOpConcatenate = 12
};

// The meaning of the generic operators for a value type; specialised by each value type.
template <class T>
struct FExpressionOperations;

template <class T>
class FExpressionNode
{
public:
	virtual ~FExpressionNode() = default;
	// The context is handed down unchanged; only derived leaves use it.
	virtual T evaluate(void* context) const = 0;
	virtual void toString(String& out) const = 0;
	virtual FExpressionNode* clone() const = 0;
	virtual void accept(FExpressionVisitor<T>& visitor) = 0;
	virtual FExpressionNode* left() const { return nullptr; }
	virtual FExpressionNode* right() const { return nullptr; }
};

template <class T>
class FDataNode : public FExpressionNode<T>
{
public:
	FDataNode() = default;
	explicit FDataNode(const T& value) : value(value) {}

	T evaluate(void*) const override { return value; }
	void toString(String& out) const override { value.toString(out); }
	FExpressionNode<T>* clone() const override { return new FDataNode(value); }
	void accept(FExpressionVisitor<T>& visitor) override { visitor.visitData(this); }

	T value;
};

template <class T>
class FOperationNode : public FExpressionNode<T>
{
public:
	explicit FOperationNode(int32 code) : code(code) {}
	FOperationNode(const T& leftValue, int32 code, const T& rightValue)
	    : code(code), leftNode(new FDataNode<T>(leftValue)), rightNode(new FDataNode<T>(rightValue))
	{
	}
	FOperationNode(const FOperationNode&) = delete;
	FOperationNode& operator=(const FOperationNode&) = delete;
	~FOperationNode() override
	{
		delete leftNode;
		delete rightNode;
	}

	T evaluate(void* context) const override
	{
		return FExpressionOperations<T>::evaluate(code, leftNode, rightNode, context);
	}
	void toString(String& out) const override
	{
		static const char8* const symbols[] = {"", "+", "-", "*", "/", ">", "<", "==", "!=", "&&", "||"};
		out.assign8(code >= 0 && code <= 10 ? symbols[code] : "");
	}
	// A deep copy of the same class.
	FExpressionNode<T>* clone() const override
	{
		FOperationNode* copy = makeEmptyCopy();
		copy->leftNode = leftNode ? leftNode->clone() : nullptr;
		copy->rightNode = rightNode ? rightNode->clone() : nullptr;
		return copy;
	}
	void accept(FExpressionVisitor<T>& visitor) override { visitor.visitOperation(this); }
	FExpressionNode<T>* left() const override { return leftNode; }
	FExpressionNode<T>* right() const override { return rightNode; }

	int32 getCode() const { return code; }
	void setLeft(FExpressionNode<T>* node)
	{
		if (node != leftNode)
			delete leftNode;
		leftNode = node;
	}
	void setRight(FExpressionNode<T>* node)
	{
		if (node != rightNode)
			delete rightNode;
		rightNode = node;
	}

protected:
	// Derived operations answer an empty node of their own class, so that clones keep their meaning.
	virtual FOperationNode* makeEmptyCopy() const { return new FOperationNode(code); }

	int32 code;
	FExpressionNode<T>* leftNode = nullptr;
	FExpressionNode<T>* rightNode = nullptr;
};

template <class T>
class FExpressionParser
{
public:
	// Deeper nesting than this is refused: the text comes from outside, and each level is a call.
	static constexpr int32 kMaxDepth = 200;

	virtual ~FExpressionParser() = default;

	// The root of the expression at the cursor (owned by the caller), null for an empty text or one
	// nested too deep. The cursor is left after the last character read.
	virtual FExpressionNode<T>* parse(const char8** cursor)
	{
		if (!cursor || !*cursor)
			return nullptr;
		bool tooDeep = false;
		FExpressionNode<T>* root = parseLevel(cursor, 0, tooDeep);
		if (tooDeep)
		{
			delete root;
			return nullptr;
		}
		return root;
	}
	virtual int32 operatorCode(const char8* token) = 0;
	virtual FExpressionNode<T>* createDataNode(const char8* token) = 0;
	virtual FOperationNode<T>* createOperationNode(int32 code) = 0;

private:
	enum CharClass
	{
		kBlank,
		kOpen,
		kClose,
		kOperator,
		kOperand
	};

	static CharClass classOf(char8 c)
	{
		switch (c)
		{
		case '(':
		case '[':
		case '{': return kOpen;
		case ')':
		case ']':
		case '}': return kClose;
		case 0:
		case '!':
		case '&':
		case '*':
		case '+':
		case '-':
		case '/':
		case '<':
		case '=':
		case '>':
		case '|':
		case '~': return kOperator;
		default: return std::isspace(static_cast<unsigned char>(c)) ? kBlank : kOperand;
		}
	}

	FExpressionNode<T>* parseLevel(const char8** cursor, int32 depth, bool& tooDeep)
	{
		if (depth > kMaxDepth)
		{
			tooDeep = true;
			return nullptr;
		}
		FString token;
		token.assign8("");
		FExpressionNode<T>* head = nullptr;
		FOperationNode<T>* pending = nullptr;
		bool inQuotes = false;
		CharClass previousClass = kBlank;
		char8 previous = 0;
		auto finish = [&]() -> FExpressionNode<T>* { return pending ? pending : head; };
		for (;;)
		{
			const char8 c = **cursor;
			if (c)
				++*cursor;
			const CharClass kind = inQuotes ? kOperand : classOf(c);
			if (kind == kOpen)
			{
				FExpressionNode<T>* inner = parseLevel(cursor, depth + 1, tooDeep);
				if (tooDeep)
				{
					delete inner;
					return finish();
				}
				if (inner)
				{
					if (!head)
						head = inner;
					else if (pending)
					{
						pending->setRight(inner);
						head = pending;
						pending = nullptr;
					}
					else
						delete inner;
				}
				if (**cursor == 0)
					return finish();
				previousClass = kBlank;
				previous = c;
				continue;
			}
			if (kind != previousClass && !token.isEmpty())
			{
				const char8* text = token.narrowText();
				if (!head)
					head = createDataNode(text);
				else if (pending)
				{
					pending->setRight(createDataNode(text));
					head = pending;
					pending = nullptr;
				}
				else
				{
					pending = createOperationNode(operatorCode(text));
					pending->setLeft(head);
				}
				token.assign8("");
			}
			if (c == 0 || kind == kClose)
				return finish();
			if (kind != kBlank)
			{
				if (c == '"' && previous != '\\')
					inQuotes = !inQuotes;
				else
					token.appendChar8(c);
			}
			previousClass = kind;
			previous = c;
		}
	}
};

} // namespace Morvellan
