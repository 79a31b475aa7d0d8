// Event XML reader on expat: reports elements, end tags, comments and text of a stream to a
// processor without building a tree.
#pragma once

#include "foundation/base/objects/BaseTypes.h"
#include "foundation/base/io/IBStream.h"

#include <span>
#include <string>
#include <string_view>

namespace Morvellan::Xml {

struct Attribute
{
	std::string_view name;
	std::string_view value;
};

// Every operation answers 1 to stop the parse; any other value (normally 0) lets it go on. The views
// are valid only during the call.
class IProcessor
{
public:
	virtual ~IProcessor() = default;

	virtual int32 startElement(std::string_view name, std::span<const Attribute> attributes) = 0;
	virtual int32 endElement(std::string_view name) = 0;
	virtual int32 comment(std::string_view text) = 0;
	// A run of text may arrive in several calls.
	virtual int32 characters(const char* data, int32 length) = 0;
};

class Reader
{
public:
	enum Encoding : int32
	{
		kUtf8 = 1,
		kUtf16 = 2,
		kUtf16BE = 3,
		kUtf16LE = 4,
		kUsAscii = 5,
		kIso8859_1 = 6
	};

	enum Flags : int32
	{
		// Data after the root element ends the parse successfully, with the stream left where the
		// document ended.
		kAcceptTrailingData = 0x1
	};

	static constexpr int32 kBufferSize = 0x8000;

	struct Result
	{
		bool ok = false;
		std::string message;
		int64 line = 0;
		int64 column = 0;
	};

	class ProcessorAdapter : public IProcessor
	{
	public:
		int32 comment(std::string_view) override { return 0; }
		int32 characters(const char*, int32) override { return 0; }
	};

	// Any other encoding number lets the parser follow the document's declaration.
	static Result read(IBStream& stream, IProcessor& processor, int32 encoding, int32 flags);
};

} // namespace Morvellan::Xml
