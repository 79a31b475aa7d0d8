// Interfaces of the streaming XML writer: the counted module base and the writer's operations.
#pragma once

#include "foundation/base/io/IBStream.h"
#include "foundation/base/objects/IPtr.h"
#include "foundation/core/IReference.h"

#include <cstddef>
#include <string_view>

namespace Morvellan::Xml {

class IModule : public Core::IReference
{
};

// Result codes: 0 done; 1 refused or failed; 2 beginDocument without a stream; 5 no stream is
// held (the document was not begun or has ended).
class IWriter : public IModule
{
public:
	enum Flags : uint32
	{
		kIndent = 0x1,
		kCheckElementNames = 0x2,
		kCheckComments = 0x4,
		kNoDeclaration = 0x8
	};

	// Takes the stream out of the holder, which is left empty.
	virtual int32 beginDocument(IPtr<IBStream>& stream, uint32 flags, std::string_view documentType) = 0;
	virtual int32 endDocument() = 0;
	virtual int32 startElement(const char* name, size_t length) = 0;
	virtual int32 attribute(const char* name, size_t nameLength, const char* value, size_t valueLength) = 0;
	virtual int32 endElement() = 0;
	virtual int32 comment(const char* text, size_t length) = 0;
	virtual int32 text(const char* data, size_t length, bool escape) = 0;
};

} // namespace Morvellan::Xml
