// The URL path: protocol, user, password, host, port and file part kept apart, presented to path
// code through the folder part, name and kind of FPath, composed to text on request, with percent
// escaping and the protocol handler that opens the resource as a stream.
#pragma once

#include "foundation/path/FPath.h"
#include "foundation/path/FUrlHandler.h"

namespace Morvellan {

class FUrl : public FPath
{
public:
	// The id under which a stream that a URL handler opened names its handler (see FUrlHandler).
	static constexpr FUID queryStreamHandler{0x5C1D7A30, 0x8E2B4F61, 0xA4D9036B, 0x71F2C8E5};

	explicit FUrl(const ConstString& text = ConstString(u""));
	FUrl(const FUrl& other);
	// Host and file are trimmed at both ends.
	FUrl(const char8* protocol, const char8* host, uint16 port, const ConstString& file, const ConstString& user,
		 const ConstString& password);
	// Port from the protocol registry; host and file trimmed.
	FUrl(const char8* protocol, const char8* host, const ConstString& file);
	~FUrl() override;

	// A target with a handler keeps it; a source without one takes the target's away.
	FUrl& operator=(const FUrl& other);

	MORV_TYPE_TEST(FUrl, FPath)
	MORV_DECLARE_CLASS_RECORD

	// Equal parts, case-sensitive; the path view is not compared.
	bool isEqual(CmObject* other) const override;
	// The password is never written: its place holds an empty text.
	bool readBinary(FArchive& archive) override;
	bool writeBinary(FArchive& archive) override;
	// The password is not stored.
	bool storeAttributes(FAttributes& attributes) override;
	bool restoreAttributes(FAttributes& attributes) override;
	CmObject* clone() const override;

	// The name is escaped; the file part stays as it is.
	void setName(const ConstString& text) override;
	const String& getName() const override;
	// Appends the escaped component to the file part (with a trailing "/" for a folder).
	void descend(const ConstString& component, int32 kind) override;
	// Cuts the file part's last component; false when the file part is empty.
	bool ascend() override;
	bool isRoot() const override;
	// The URL text (compose); user and password never appear in it.
	bool getFullPath(String& result) const override;

	// Reads the parts from a URL text; parts the text does not name keep their values.
	void parse(const ConstString& text);
	// True when the text is not empty.
	bool compose(String& result) const;
	// Rebuilds the folder part, name and kind from the URL's parts.
	void updatePath();
	void setFile(const ConstString& text, bool escape);
	// True when a handler is attached (already, or now from the protocol registry).
	bool attachHandler();
	// The port of the protocol's first registry record; false, and the port kept, when unregistered.
	bool applyDefaultPort();

	const String& getProtocol() const { return protocol; }
	const String& getHost() const { return host; }
	uint16 getPort() const { return port; }
	const String& getFile() const { return file; }
	const String& getUser() const { return user; }
	const String& getPassword() const { return password; }
	// The attached handler (no reference added), or null.
	FUrlHandler* getHandler() const { return handler; }
	bool isFileUrl() const;

	// Every byte of the text's UTF-8 form but letters, digits and - . / _ ~ & + = ? becomes "%" and
	// two lower-case hexadecimal digits. False, the text unchanged, when it has no UTF-8 form.
	static bool encodePercentEscapes(String& text);
	// Each "%" and the two characters after it become one byte (a character that is not a
	// hexadecimal digit, or is missing, counts as 0), and the bytes are read as UTF-8. An escape
	// that would make a zero byte stays as written, so that no text is cut short by it. False, the
	// text unchanged, when the result is not valid UTF-8.
	static bool decodePercentEscapes(String& text);

	// Appends a protocol record (see UrlMetaHandler); always true.
	static bool registerProtocol(const ConstString& protocol, uint16 defaultPort, UrlHandlerCreator creator);

private:
	void releaseHandler();

	FUrlHandler* handler = nullptr;
	String protocol;
	String host;
	uint16 port = 0;
	String file;
	String user;
	String password;
};

} // namespace Morvellan
