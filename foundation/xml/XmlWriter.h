// Streaming XML writer: UTF-8 output with LF line ends and optional tab indentation, keeping the
// stack of open elements itself.
#pragma once

#include "foundation/core/ReferenceImpl.h"
#include "foundation/xml/XmlWriterInterfaces.h"

#include <deque>
#include <string>

namespace Morvellan::Xml {

class Writer : public Core::ReferenceImpl<IWriter, int32>
{
public:
	enum : int32
	{
		kResultNoStream = 5
	};

	enum State : int32
	{
		kIdle = 0,
		kInContent = 1,
		kStartTagOpen = 2,
		kFailed = 3
	};

	// Longest piece of text on one line of indented output.
	static constexpr size_t kTextPieceSize = 80;

	Writer() = default;
	~Writer() override;

	int32 beginDocument(IPtr<IBStream>& stream, uint32 flags, std::string_view documentType) override;
	int32 endDocument() override;
	int32 startElement(const char* name, size_t length) override;
	int32 attribute(const char* name, size_t nameLength, const char* value, size_t valueLength) override;
	int32 endElement() override;
	int32 comment(const char* text, size_t length) override;
	int32 text(const char* data, size_t length, bool escape) override;

	bool isCurrentElement(const char* name, size_t length) const;

	// Appends data with markup characters and the line-structure characters LF, CR and TAB written
	// as references, so that a parser hands back the same bytes, also inside attribute values.
	static void escapeText(std::string& out, const char* data, size_t length);

	// A failed write or refused call leaves kFailed until endDocument, which reports it.
	State getState() const { return state; }

private:
	bool write(const char* data, size_t length);
	bool write(const std::string& data) { return write(data.data(), data.size()); }
	int32 fail();
	bool closeStartTag();
	void appendIndent(std::string& out, size_t tabs) const;
	static bool isValidElementName(std::string_view name);

	IPtr<IBStream> stream;
	std::deque<std::string> openElements;
	State state = kIdle;
	uint32 flags = 0;
	bool atLineStart = false;
	std::string escaped;
	std::string tag;
};

} // namespace Morvellan::Xml
