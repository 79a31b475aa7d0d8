// How classic paths point into archives: the scheme, the key that names the archive and the path
// inside it, read from archive URL texts such as tonpak://0A1B/Samples/kick.wav.
#pragma once

#include "foundation/base/text/String.h"

namespace Morvellan {

class FPath;

namespace ArchiveUrl {

// The path with a reference added (the caller releases it); null for no path.
FPath* toUrlPath(FPath* path);

// The scheme of the folder part, or of the name when the folder part is empty.
bool getScheme(FPath* path, String& scheme);
// The text before a "://" that starts at index 1 to 12.
bool getSchemeFromText(const ConstString& text, String& scheme);

// The archive key: upper-cased text after "://", or for "vfs" the archive file's path.
bool getArchivePath(FPath* path, String& key);
bool getArchiveKeyFromText(const ConstString& text, String& key);
bool vfsArchiveKey(const ConstString& text, String& key);

// scheme + "://" + key; "file://" alone for the "file" scheme.
bool getArchiveRootUrl(FPath* path, String& rootUrl);
// A new path (the caller releases it) inside the archive, or null.
FPath* getInnerPath(FPath* path);

bool isArchiveRoot(FPath* path);
bool isArchiveRootText(const ConstString& text);
// The folder part is not empty and has an archive prefix.
bool isArchiveUrl(const FPath* path);
// Starts, case kept, with "tonpak:", "klavior:", "mrf:", "vfs:" or "archive:".
bool hasArchivePrefix(const ConstString& text);
// False only for a "vfs:" path whose extension is "aaf" or "mxf".
bool isNotVfsContainerFile(FPath* path);

} // namespace ArchiveUrl

} // namespace Morvellan
