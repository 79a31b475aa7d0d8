// The reader of XML attribute archives: rebuilds attribute sets (or the archive's root lists) from
// the document, nested elements read by nested parse calls with a context each, archived objects
// as instance and reference records.
#pragma once

#include "foundation/archive/ArchiveObjectTables.h"
#include "foundation/archive/FAttributes.h"
#include "foundation/xml/FXmlParser.h"

#include <string>

namespace Morvellan {

class FXmlArchive;

class FXmlArchiveParser : public FXmlParser
{
public:
	enum ContextKind : int32
	{
		kObjectContext = 0,
		kMemberContext = 1,
		kBinaryContext = 2,
		kIntListContext = 3,
		kFloatListContext = 4,
		kStringListContext = 5,
		kObjectListContext = 6,
		kSubListContext = 7,
		kSubListItemContext = 8,
		kDocumentContext = 9,
		kStringContentContext = 10
	};

	// Handed to every callback until the element open at the nested parse call is closed.
	struct Context
	{
		int32 kind = kDocumentContext;
		void* value = nullptr;
		int32 pendingDigitCount = 0;
		uint8 pendingDigits[2] = {0, 0};
	};

	// Reads one attribute set into target.
	FXmlArchiveParser(FStream* stream, FXmlArchive* archive, FAttributes* target);
	// Reads the root lists of a root-objects document.
	FXmlArchiveParser(FStream* stream, FXmlArchive* archive, FAttributes::EntryList* rootObjects,
					  FAttributes::EntryList* rootAttributes);

	// True when the document parsed without error and its root element has this name; references
	// are resolved only then.
	bool readDocument(const char8* rootName);

protected:
	bool startElement(const char8* name, const FXmlAttributeList& attributes, bool isEmpty, void* data) override;
	void characters(const char8* text, int32 length, void* data) override;

private:
	// The list that an element's entries go to, or null.
	FAttributes* getTarget(const Context& context) const;
	// Reads the content of the element just started in a new context; an empty element has none.
	bool parseContent(int32 kind, void* value, bool isEmpty);

	bool readRoot(const FXmlAttributeList& attributes, bool isEmpty);
	bool readMember(const FXmlAttributeList& attributes, bool isEmpty, FAttributes* target);
	bool readString(const FXmlAttributeList& attributes, bool isEmpty, FAttributes* target);
	bool readBinary(const FXmlAttributeList& attributes, bool isEmpty, FAttributes* target);
	bool readList(const FXmlAttributeList& attributes, bool isEmpty, FAttributes* target);
	bool readItem(const FXmlAttributeList& attributes, bool isEmpty, Context& context);
	bool readObject(const FXmlAttributeList& attributes, bool isEmpty, Context& context);
	bool readDocumentElement(const char8* name, const Context& context);

	FAttributes::EntryList* rootReferences = nullptr;
	FAttributes::EntryList* rootValues = nullptr;
	FAttributes* target = nullptr;
	[[maybe_unused]] FXmlArchive* archive;
	ArchiveReadObjects read;
	const char8* rootName = nullptr;
	int32 nesting = 0;
	bool found = false;
};

} // namespace Morvellan
