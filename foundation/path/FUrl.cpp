// URLs: parsing and composing URL texts, the path view of the parts, percent escapes, the binary
// and attribute forms, and the process-wide protocol registry.
#include "foundation/path/FUrl.h"

#include "foundation/archive/FAttributes.h"
#include "foundation/base/io/FStreamer.h"
#include "foundation/base/objects/FVariant.h"
#include "foundation/base/text/StringArchiveForm.h"
#include "foundation/base/text/TextCodec.h"
#include "foundation/base/text/TextEncoding.h"
#include "foundation/base/io/FArchive.h"
#include "foundation/base/text/HexDigit.h"

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

namespace Morvellan {

namespace {

// The object face: the path has a second FUnknown in its IPath2 face.
FUnknown* createFUrl()
{
	return static_cast<FObject*>(new FUrl);
}

} // namespace

// Version 1 added user and password to the binary form.
MetaClass FUrl::metaClassRecord("FUrl", &createFUrl, nullptr, &FPath::metaClassRecord, 1);

namespace {

constexpr char16 kSlash = u'/';

// ---- protocol registry ---------------------------------------------------------------------------

struct ProtocolRegistry
{
	std::mutex lock;
	std::vector<UrlMetaHandler*> records; // owned, in registration order

	~ProtocolRegistry()
	{
		for (UrlMetaHandler* record : records)
			record->release();
	}
};

ProtocolRegistry& protocolRegistry()
{
	static ProtocolRegistry registry;
	return registry;
}

// ---- text helpers --------------------------------------------------------------------------------

bool endsWithSlash(const String& text)
{
	return !text.isEmpty() && text.getChar16(text.length() - 1) == kSlash;
}

// Characters [start, end) of the text.
String slice(const String& text, int32 start, int32 end = -1)
{
	if (end < 0)
		end = text.length();
	String result(u"");
	if (start < end)
		text.extract(result, start, end - start);
	return result;
}

void appendDecimal(String& text, uint16 value)
{
	String digits;
	digits.printf("%u", static_cast<unsigned>(value));
	text.append(digits);
}

// The first integer that can be read from the text (an optional sign directly before a digit, then
// decimal digits); false when there is none. Digits beyond 64 bits wrap, which keeps the low bits.
bool firstInteger(const String& text, int64& value)
{
	int32 n = text.length();
	auto isDigit = [&text](int32 i) { return text.getChar16(i) >= u'0' && text.getChar16(i) <= u'9'; };
	for (int32 i = 0; i < n; ++i)
	{
		char16 c = text.getChar16(i);
		bool negative = false;
		if ((c == u'-' || c == u'+') && i + 1 < n && isDigit(i + 1))
		{
			negative = c == u'-';
			++i;
		}
		else if (!isDigit(i))
		{
			continue;
		}
		uint64 magnitude = 0;
		for (; i < n && isDigit(i); ++i)
			magnitude = magnitude * 10 + static_cast<uint64>(text.getChar16(i) - u'0');
		value = static_cast<int64>(negative ? ~magnitude + 1 : magnitude);
		return true;
	}
	return false;
}

// The UTF-8 bytes of a text of either width; false when it has none (an unpaired surrogate).
bool toUtf8Bytes(const String& text, std::string& bytes)
{
	String wide(text);
	if (!wide.convertToWide())
		return false;
	bytes.clear();
	std::size_t units = static_cast<std::size_t>(wide.length());
	if (units == 0)
		return true;
	bytes.resize(units * 3);
	TextCodec::EncodeResult result =
		TextCodec::encode(wide.wideText(), units, kTextEncodingUTF8, bytes.data(), bytes.size(), 0);
	if (!result.ok || !result.complete)
		return false;
	bytes.resize(result.written);
	return true;
}

bool isAsciiBytes(const std::string& bytes)
{
	for (char8 c : bytes)
		if (static_cast<uint8>(c) >= 0x80)
			return false;
	return true;
}

// Sets the text from UTF-8 bytes: 8-bit when asked and the bytes are plain ASCII, else UTF-16.
bool fromUtf8Bytes(const std::string& bytes, bool narrow, String& text)
{
	if (narrow && isAsciiBytes(bytes))
	{
		text.assign8(bytes.c_str(), static_cast<int32>(bytes.size()));
		return true;
	}
	std::u16string units;
	if (!bytes.empty() && !TextCodec::decode(bytes.data(), bytes.size(), kTextEncodingUTF8, units))
		return false;
	String result(u"");
	if (!units.empty())
		result.assignWide(units.data(), static_cast<int32>(units.size()));
	text.take(result);
	return true;
}

bool keepsUnescaped(uint8 c)
{
	if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
		return true;
	switch (c)
	{
	case '-':
	case '.':
	case '/':
	case '_':
	case '~':
	case '&':
	case '+':
	case '=':
	case '?':
		return true;
	default:
		return false;
	}
}

// ---- attribute helpers ---------------------------------------------------------------------------
// Through the attribute interface, so that the path library needs no link to the attribute set.

void storeText(IAttributes& list, const char8* name, const String& text)
{
	String wide(text);
	wide.convertToWide();
	FVariant value(wide.isEmpty() ? u"" : wide.wideText());
	list.set(name, value);
}

String restoreText(IAttributes& list, const char8* name)
{
	String text(u"");
	FVariant value;
	if (list.get(name, value) == resultOk)
	{
		if (const char16* wide = value.getString16())
			text.assign(ConstString(wide));
		else if (const char8* narrow = value.getString8())
			text.assign(ConstString(narrow));
	}
	return text;
}

} // namespace

// ---- construction --------------------------------------------------------------------------------

FUrl::FUrl(const ConstString& text)
{
	parse(text);
}

FUrl::FUrl(const FUrl& other)
: FPath(other), protocol(other.protocol), host(other.host), port(other.port), file(other.file), user(other.user),
  password(other.password)
{
	if (other.handler)
		attachHandler();
}

FUrl::FUrl(const char8* protocolText, const char8* hostText, uint16 portValue, const ConstString& fileText,
		   const ConstString& userText, const ConstString& passwordText)
: protocol(protocolText ? protocolText : ""), host(hostText ? hostText : ""), port(portValue), file(fileText),
  user(userText), password(passwordText)
{
	host.trim();
	file.trim();
	updatePath();
}

FUrl::FUrl(const char8* protocolText, const char8* hostText, const ConstString& fileText)
: protocol(protocolText ? protocolText : ""), host(hostText ? hostText : ""), file(fileText), user(u""),
  password(u"")
{
	host.trim();
	file.trim();
	applyDefaultPort();
	updatePath();
}

FUrl::~FUrl()
{
	releaseHandler();
}

FUrl& FUrl::operator=(const FUrl& other)
{
	if (this == &other)
		return *this;
	FPath::operator=(other);
	protocol = other.protocol;
	host = other.host;
	port = other.port;
	file = other.file;
	user = other.user;
	password = other.password;
	if (!other.handler)
		releaseHandler();
	else if (!handler)
		attachHandler();
	return *this;
}

void FUrl::releaseHandler()
{
	if (handler)
	{
		FUrlHandler* old = handler;
		handler = nullptr;
		old->release();
	}
}

// ---- object face ---------------------------------------------------------------------------------

bool FUrl::isEqual(CmObject* other) const
{
	if (!other || !other->isTypeOf("FUrl", true))
		return false;
	const FUrl* that = static_cast<const FUrl*>(other);
	auto same = [](const String& a, const String& b) { return a.compare(b, 0) == 0; };
	return same(protocol, that->protocol) && same(host, that->host) && port == that->port &&
		   same(file, that->file) && same(user, that->user) && same(password, that->password);
}

bool FUrl::readBinary(FArchive& archive)
{
	String readProtocol;
	String readHost;
	String readFile;
	uint16 readPort = 0;
	if (!readStringFromArchive(readProtocol, archive) || !readStringFromArchive(readHost, archive) ||
		!archive.getStreamer().readUInt16(readPort) || !readStringFromArchive(readFile, archive))
		return false;
	String readUser(user);
	String readPassword(password);
	// Older stored URLs end after the file part.
	if (archive.getVersion() >= 1 &&
		(!readStringFromArchive(readUser, archive) || !readStringFromArchive(readPassword, archive)))
		return false;
	protocol.take(readProtocol);
	host.take(readHost);
	port = readPort;
	file.take(readFile);
	user.take(readUser);
	password.take(readPassword);
	updatePath();
	return archive.checkError() == 0;
}

bool FUrl::writeBinary(FArchive& archive)
{
	bool written = writeStringToArchive(protocol, archive) && writeStringToArchive(host, archive) &&
				   archive.getStreamer().writeUInt16(port) && writeStringToArchive(file, archive) &&
				   writeStringToArchive(user, archive) && writeStringToArchive(String(u""), archive);
	return written && archive.checkError() == 0;
}

bool FUrl::storeAttributes(FAttributes& attributes)
{
	IAttributes& list = attributes;
	storeText(list, "Protocol", protocol);
	storeText(list, "Host", host);
	list.set("Port", FVariant(static_cast<int64>(port)));
	if (!file.isEmpty())
		storeText(list, "File", file);
	if (!user.isEmpty())
		storeText(list, "User", user);
	return true;
}

bool FUrl::restoreAttributes(FAttributes& attributes)
{
	IAttributes& list = attributes;
	protocol = restoreText(list, "Protocol");
	host = restoreText(list, "Host");
	FVariant value;
	port = list.get("Port", value) == resultOk ? static_cast<uint16>(value.getInt()) : 0;
	file = restoreText(list, "File");
	user = restoreText(list, "User");
	password = restoreText(list, "Password");
	updatePath();
	return true;
}

CmObject* FUrl::clone() const
{
	return new FUrl(*this);
}

// ---- path view -----------------------------------------------------------------------------------

void FUrl::setName(const ConstString& text)
{
	String escaped(text);
	encodePercentEscapes(escaped);
	FPath::setName(escaped);
}

const String& FUrl::getName() const
{
	return FPath::getName();
}

void FUrl::descend(const ConstString& component, int32 kindValue)
{
	if (!file.isEmpty() && !endsWithSlash(file))
		file.appendChar16(kSlash);
	String escaped(component);
	encodePercentEscapes(escaped);
	file.append(escaped);
	if (kindValue == kFolder)
		file.appendChar16(kSlash);
	updatePath();
}

bool FUrl::ascend()
{
	kind = kFolder;
	if (file.isEmpty())
		return false;
	if (endsWithSlash(file))
		file.remove(file.length() - 1);
	int32 slash = file.findPrevChar16(-1, kSlash);
	if (slash >= 0)
		file.remove(slash + 1);
	else
		file.assign(ConstString(u""));
	updatePath();
	return true;
}

bool FUrl::isRoot() const
{
	return file.isEmpty();
}

bool FUrl::getFullPath(String& result) const
{
	return compose(result);
}

bool FUrl::isFileUrl() const
{
	return protocol.compare(ConstString("file"), 0) == 0;
}

// ---- parts ---------------------------------------------------------------------------------------

void FUrl::parse(const ConstString& input)
{
	String rest(input);
	rest.trim();
	int32 separator = rest.findNext(0, ConstString(u"://"));
	if (separator >= 0)
	{
		protocol = slice(rest, 0, separator);
		rest.remove(0, separator + 3);
	}
	if (isFileUrl())
	{
		file = rest;
		updatePath();
		return;
	}
	int32 slash = rest.findNextChar16(0, kSlash);
	if (slash >= 0)
	{
		file = slice(rest, slash + 1);
		rest.remove(slash);
	}
	int32 at = rest.findNextChar16(0, u'@');
	if (at >= 0)
	{
		String userInfo = slice(rest, 0, at);
		rest.remove(0, at + 1);
		int32 colon = userInfo.findNextChar16(0, u':');
		if (colon >= 0)
		{
			user = slice(userInfo, 0, colon);
			password = slice(userInfo, colon + 1);
		}
	}
	int32 colon = rest.findNextChar16(0, u':');
	if (colon >= 0)
	{
		int64 number = 0;
		if (firstInteger(slice(rest, colon + 1), number))
			port = static_cast<uint16>(number & 0xFFFF);
		rest.remove(colon);
	}
	else
	{
		applyDefaultPort();
	}
	host.take(rest);
	updatePath();
}

bool FUrl::compose(String& result) const
{
	String text(protocol);
	text.append(ConstString(u"://"));
	if (isFileUrl())
	{
		text.append(file);
	}
	else
	{
		text.append(host);
		if (port != 0)
		{
			text.appendChar16(u':');
			appendDecimal(text, port);
		}
		if (!file.isEmpty())
		{
			text.appendChar16(kSlash);
			text.append(file);
		}
		else if (!host.isEmpty())
		{
			text.appendChar16(kSlash);
		}
	}
	result.take(text);
	return !result.isEmpty();
}

void FUrl::updatePath()
{
	String newFolder(protocol);
	newFolder.append(ConstString(u"://"));
	bool fileUrl = isFileUrl();
	if (!fileUrl)
	{
		newFolder.append(host);
		if (port != 0)
		{
			newFolder.appendChar16(u':');
			appendDecimal(newFolder, port);
		}
	}
	kind = kFolder;
	String newName(file);
	if (!file.isEmpty())
	{
		if (endsWithSlash(newName))
			newName.remove(newName.length() - 1);
		else
			kind = kFile;
		int32 slash = newName.findPrevChar16(-1, kSlash);
		if (slash >= 0)
		{
			// A local file's part begins with "/", which already separates it from "file://".
			if (!fileUrl)
				newFolder.appendChar16(kSlash);
			newFolder.append(newName, slash);
			newName.remove(0, slash + 1);
		}
	}
	folder.assign(newFolder);
	name.assign(newName);
}

void FUrl::setFile(const ConstString& text, bool escape)
{
	String newFile(text);
	if (escape)
		encodePercentEscapes(newFile);
	file.take(newFile);
	updatePath();
}

bool FUrl::attachHandler()
{
	if (handler)
		return true;
	std::vector<UrlHandlerCreator> creators;
	{
		ProtocolRegistry& registry = protocolRegistry();
		std::lock_guard<std::mutex> guard(registry.lock);
		for (UrlMetaHandler* record : registry.records)
			if (record->getCreator() && record->getProtocol().compare(protocol, 0) == 0)
				creators.push_back(record->getCreator());
	}
	// Creators run outside the lock: they may look at the registry themselves.
	for (UrlHandlerCreator creator : creators)
	{
		if (FUrlHandler* made = creator(this))
		{
			handler = made;
			return true;
		}
	}
	return false;
}

bool FUrl::applyDefaultPort()
{
	ProtocolRegistry& registry = protocolRegistry();
	std::lock_guard<std::mutex> guard(registry.lock);
	for (UrlMetaHandler* record : registry.records)
	{
		if (record->getProtocol().compare(protocol, 0) == 0)
		{
			port = record->getDefaultPort();
			return true;
		}
	}
	return false;
}

bool FUrl::registerProtocol(const ConstString& name, uint16 defaultPort, UrlHandlerCreator creator)
{
	auto* record = new UrlMetaHandler(name, defaultPort, creator);
	ProtocolRegistry& registry = protocolRegistry();
	std::lock_guard<std::mutex> guard(registry.lock);
	registry.records.push_back(record);
	return true;
}

// ---- percent escapes -----------------------------------------------------------------------------

bool FUrl::encodePercentEscapes(String& text)
{
	std::string bytes;
	if (!toUtf8Bytes(text, bytes))
		return false;
	static const char8 kDigits[] = "0123456789abcdef";
	std::string escaped;
	escaped.reserve(bytes.size());
	for (char8 c : bytes)
	{
		auto byte = static_cast<uint8>(c);
		if (keepsUnescaped(byte))
		{
			escaped.push_back(c);
			continue;
		}
		escaped.push_back('%');
		escaped.push_back(kDigits[byte >> 4]);
		escaped.push_back(kDigits[byte & 0x0F]);
	}
	String result;
	fromUtf8Bytes(escaped, !text.isWide(), result);
	result.trim();
	text.take(result);
	return true;
}

bool FUrl::decodePercentEscapes(String& text)
{
	std::string bytes;
	if (!toUtf8Bytes(text, bytes))
		return false;
	std::string decoded;
	decoded.reserve(bytes.size());
	std::size_t n = bytes.size();
	for (std::size_t i = 0; i < n;)
	{
		if (bytes[i] != '%')
		{
			decoded.push_back(bytes[i++]);
			continue;
		}
		std::size_t digits = std::min<std::size_t>(2, n - i - 1);
		int high = digits >= 1 ? std::max(hexDigitValue(bytes[i + 1]), 0) : 0;
		int low = digits >= 2 ? std::max(hexDigitValue(bytes[i + 2]), 0) : 0;
		char8 byte = static_cast<char8>(high * 16 + low);
		if (byte == 0)
			decoded.append(bytes, i, 1 + digits);
		else
			decoded.push_back(byte);
		i += 1 + digits;
	}
	String result;
	if (!fromUtf8Bytes(decoded, !text.isWide(), result))
		return false;
	text.take(result);
	return true;
}

} // namespace Morvellan
