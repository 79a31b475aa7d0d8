// Component face of the streaming UTF-8 XML writer for modules that only see interfaces; it also
// answers the classic IXmlWriter calls.
#pragma once

#include "foundation/xml/IXmlWriter.h"
#include "foundation/xml/XmlWriter.h"

#include <atomic>

namespace Morvellan {

class IBStream;

// Results: 0 done; 1 refused or failed; 2 a null text argument; 5 no document is open.
class IUTF8XmlWriter : public FUnknown
{
public:
	static constexpr FUID iid{0xB78E6B8B, 0x077D4A94, 0xAA7EBB92, 0xF9701548};

	// Only the low four bits of flags count (Xml::IWriter::Flags); a null documentType writes none.
	virtual tresult open(IBStream* stream, int32 flags, const char8* documentType) = 0;
	virtual tresult startElement(const char8* name) = 0;
	virtual tresult addAttribute(const char8* name, const char8* value) = 0;
	virtual tresult endElement() = 0;
	virtual tresult writeComment(const char8* text) = 0;
	// flag non-zero: the text is escaped.
	virtual tresult writeText(const char8* text, int32 flag) = 0;
};

namespace UTF8XmlWriterFaces {

// Both interfaces have writeText (text, flag) with different meanings: each face routes its own
// to a distinct operation so one object can implement both.
class UTF8Face : public IUTF8XmlWriter
{
public:
	tresult writeText(const char8* text, int32 flag) final { return writeUtf8Text(text, flag); }

protected:
	virtual tresult writeUtf8Text(const char8* text, int32 flag) = 0;
};

class ClassicFace : public IXmlWriter
{
public:
	tresult writeText(const char8* text, int32 flag) final { return writeClassicText(text, flag); }

protected:
	virtual tresult writeClassicText(const char8* text, int32 flag) = 0;
};

} // namespace UTF8XmlWriterFaces

class UTF8XmlWriter : public UTF8XmlWriterFaces::UTF8Face, public UTF8XmlWriterFaces::ClassicFace
{
public:
	UTF8XmlWriter() = default;
	UTF8XmlWriter(const UTF8XmlWriter&) = delete;
	UTF8XmlWriter& operator=(const UTF8XmlWriter&) = delete;
	virtual ~UTF8XmlWriter() = default;

	tresult queryInterface(const TUID id, void** obj) override;
	uint32 addRef() override;
	uint32 release() override;

	tresult open(IBStream* stream, int32 flags, const char8* documentType) override;
	tresult startElement(const char8* name) override;
	tresult addAttribute(const char8* name, const char8* value) override;
	tresult endElement() override;
	tresult writeComment(const char8* text) override;

	tresult setStream(IBStream* stream) override;
	tresult startElement(const char8* name, int32 count, const char8** names, const char8** values,
						 bool isEmpty) override;
	tresult endElement(const char8* name) override;

protected:
	tresult writeUtf8Text(const char8* text, int32 flag) override;
	// The classic face has no text operation here: always resultNotImplemented.
	tresult writeClassicText(const char8* text, int32 flag) override;

private:
	std::atomic<uint32> refCount{1};
	Xml::Writer writer;
};

} // namespace Morvellan
