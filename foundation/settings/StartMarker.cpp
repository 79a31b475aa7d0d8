// The start marker and the crash-report check.
#include "foundation/settings/StartMarker.h"

#include "foundation/base/system/DebuggerQuery.h"
#include "foundation/settings/ProgramAdministration.h"
#include "foundation/system/ProgramInfo.h"

#define RAPIDJSON_HAS_STDSTRING 1
#include <rapidjson/document.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <vector>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Morvellan {

namespace {

constexpr const char* kMarkerName = "ApplicationStarted.txt";
constexpr const char* kSentInsert = ".was-sent-to-morvellan-logging-server";
// Reports are small text files; anything larger is not read.
constexpr std::size_t kMaxReportBytes = 16u << 20;
constexpr std::size_t kMaxMarkerBytes = 64u << 10;

struct CheckState
{
	std::u16string stateText;
	bool markerActive = false;
	bool keepMarker = false;
	IFreezeDumpHook* dumpHook = nullptr;
	bool checkDone = false;
	bool abnormal = false;
	int64_t markerModified = 0;
	int64_t markerCreated = 0;
	bool scanDone = false;
	std::string reportPath;
	std::string culpritPath;
	std::string culpritName;
	bool markerTextRead = false;
	std::u16string markerText;
	std::string reportFolder;
};

CheckState& state()
{
	static CheckState* shared = new CheckState;
	return *shared;
}

bool fileExists(const std::string& path)
{
	struct stat info;
	return ::stat(path.c_str(), &info) == 0;
}

// Modification and creation (birth, else status change) times in seconds.
bool fileTimes(const std::string& path, int64_t& modified, int64_t& created)
{
	struct statx info;
	if (::statx(AT_FDCWD, path.c_str(), 0, STATX_MTIME | STATX_BTIME | STATX_CTIME, &info) != 0)
		return false;
	modified = info.stx_mtime.tv_sec;
	created = (info.stx_mask & STATX_BTIME) ? info.stx_btime.tv_sec : info.stx_ctime.tv_sec;
	return true;
}

bool readFile(const std::string& path, std::string& content, std::size_t limit)
{
	int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
	if (fd < 0)
		return false;
	char buffer[16384];
	ssize_t got;
	bool ok = true;
	while ((got = ::read(fd, buffer, sizeof buffer)) > 0)
	{
		if (content.size() + static_cast<std::size_t>(got) > limit)
		{
			ok = false;
			break;
		}
		content.append(buffer, static_cast<std::size_t>(got));
	}
	::close(fd);
	return ok && got == 0;
}

// Writes the text as UTF-16 units in the machine's byte order with a terminating zero unit, from the start
// of the file; truncate decides whether older bytes behind it stay.
void writeMarker(const std::u16string& text, bool truncate)
{
	const std::string path = applicationStartedMarkerPath();
	if (path.empty())
		return;
	int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | (truncate ? (O_CREAT | O_TRUNC) : 0), 0644);
	if (fd < 0)
		return;
	if (!text.empty())
	{
		const std::size_t bytes = (text.size() + 1) * sizeof(char16_t);
		[[maybe_unused]] ssize_t written = ::write(fd, text.c_str(), bytes);
	}
	::close(fd);
}

std::string trim(const std::string& line)
{
	std::size_t begin = 0, end = line.size();
	while (begin < end && (line[begin] == ' ' || line[begin] == '\t'))
		++begin;
	while (end > begin && (line[end - 1] == ' ' || line[end - 1] == '\t'))
		--end;
	return line.substr(begin, end - begin);
}

// Splits at CR, LF or CR LF; each line trimmed of blanks.
std::vector<std::string> linesOf(const std::string& content)
{
	std::vector<std::string> lines;
	std::size_t start = 0;
	for (std::size_t i = 0; i <= content.size(); ++i)
	{
		if (i == content.size() || content[i] == '\n' || content[i] == '\r')
		{
			if (i < content.size() || start < i)
				lines.push_back(trim(content.substr(start, i - start)));
			if (i + 1 < content.size() && content[i] == '\r' && content[i + 1] == '\n')
				++i;
			start = i + 1;
		}
	}
	return lines;
}

bool startsWith(const std::string& text, const char* prefix)
{
	return text.compare(0, std::strlen(prefix), prefix) == 0;
}

bool isBlank(char c)
{
	return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

} // namespace

std::string applicationStartedMarkerPath()
{
	const std::string folder = ProgramAdministration::settingsFolder();
	return folder.empty() ? std::string() : folder + "/" + kMarkerName;
}

void setCrashReportFolder(const std::string& folder)
{
	state().reportFolder = folder;
}

std::string crashReportFolder()
{
	if (!state().reportFolder.empty())
		return state().reportFolder;
	std::string base;
	if (const char* stateHome = std::getenv("XDG_STATE_HOME"); stateHome && stateHome[0] == '/')
		base = stateHome;
	else if (const char* home = std::getenv("HOME"); home && home[0] == '/')
		base = std::string(home) + "/.local/state";
	const std::string& program = System::getProgramInfo().programName;
	if (base.empty() || program.empty())
		return {};
	return base + "/" + program + "/DiagnosticReports";
}

void resetCrashCheck()
{
	const std::string folder = state().reportFolder;
	state() = CheckState{};
	state().reportFolder = folder;
}

void setApplicationStartedMarker(IFreezeDumpHook* hook)
{
	CheckState& s = state();
	s.dumpHook = hook;
	const std::string path = applicationStartedMarkerPath();
	if (path.empty())
		return;
	::unlink(path.c_str());
	const std::string folder = ProgramAdministration::settingsFolder();
	::mkdir(folder.c_str(), 0755);
	writeMarker(s.stateText, true);
	s.markerActive = true;
}

void setApplicationState(const std::u16string& text)
{
	CheckState& s = state();
	s.stateText = text;
	if (s.markerActive && !text.empty())
		writeMarker(text, false);
}

void removeApplicationStartedMarker()
{
	if (state().keepMarker)
		return;
	const std::string path = applicationStartedMarkerPath();
	if (!path.empty())
		::unlink(path.c_str());
}

void keepApplicationStartedMarker()
{
	state().keepMarker = true;
}

bool isApplicationStartedMarkerKept()
{
	return state().keepMarker;
}

void reportFreezeDump(const std::string& path)
{
	if (IFreezeDumpHook* hook = state().dumpHook)
		hook->freezeDumpWritten(path);
}

bool wasApplicationTerminatedAbnormally()
{
	if (isDebuggerAttached())
		return false;
	CheckState& s = state();
	if (s.checkDone)
		return s.abnormal;
	s.checkDone = true;
	const std::string path = applicationStartedMarkerPath();
	if (!path.empty() && fileExists(path))
	{
		fileTimes(path, s.markerModified, s.markerCreated);
		s.abnormal = true;
	}
	return s.abnormal;
}

bool readJsonCrashReport(const std::string& content, std::string& culpritPath, std::string& culpritName)
{
	// The first line is the report header; the rest is one JSON document.
	std::vector<std::string> lines = linesOf(content);
	std::string text;
	for (std::size_t i = 1; i < lines.size(); ++i)
		text += lines[i];
	rapidjson::Document document;
	// Iterative parsing: a deeply nested document cannot exhaust the stack.
	document.Parse<rapidjson::kParseIterativeFlag>(text.c_str(), text.size());
	if (document.HasParseError() || !document.IsObject())
		return false;
	auto faulting = document.FindMember("faultingThread");
	auto threads = document.FindMember("threads");
	auto images = document.FindMember("usedImages");
	if (faulting == document.MemberEnd() || !faulting->value.IsInt64() || faulting->value.GetInt64() < 0)
		return false;
	if (threads == document.MemberEnd() || !threads->value.IsArray() || threads->value.Empty())
		return false;
	if (images == document.MemberEnd() || !images->value.IsArray() || images->value.Empty())
		return false;
	const uint64_t index = static_cast<uint64_t>(faulting->value.GetInt64());
	if (index >= threads->value.Size() || !threads->value[static_cast<rapidjson::SizeType>(index)].IsObject())
		return false;
	const auto& thread = threads->value[static_cast<rapidjson::SizeType>(index)];
	auto frames = thread.FindMember("frames");
	if (frames == thread.MemberEnd() || !frames->value.IsArray() || frames->value.Empty())
		return false;
	for (const auto& frame : frames->value.GetArray())
	{
		if (!frame.IsObject())
			continue;
		auto imageIndex = frame.FindMember("imageIndex");
		if (imageIndex == frame.MemberEnd() || !imageIndex->value.IsInt64() || imageIndex->value.GetInt64() < 0)
			continue;
		const uint64_t at = static_cast<uint64_t>(imageIndex->value.GetInt64());
		if (at >= images->value.Size() || !images->value[static_cast<rapidjson::SizeType>(at)].IsObject())
			continue;
		const auto& image = images->value[static_cast<rapidjson::SizeType>(at)];
		auto bundle = image.FindMember("CFBundleIdentifier");
		auto path = image.FindMember("path");
		const bool hasBundle = bundle != image.MemberEnd() && bundle->value.IsString();
		const bool hasPath = path != image.MemberEnd() && path->value.IsString();
		const std::string bundleText = hasBundle ? std::string(bundle->value.GetString(), bundle->value.GetStringLength()) : "";
		const std::string pathText = hasPath ? std::string(path->value.GetString(), path->value.GetStringLength()) : "";
		if (hasBundle && startsWith(bundleText, "com.apple."))
			continue;
		if (hasPath && (startsWith(pathText, "/System/Library/Frameworks") || startsWith(pathText, "/usr/lib")))
			continue;
		if (!hasBundle && !hasPath)
			continue;
		culpritPath = hasPath ? pathText : "Unknown";
		culpritName = hasBundle ? bundleText : "";
		return true;
	}
	culpritPath.clear();
	culpritName.clear();
	return true;
}

bool readTextCrashReport(const std::string& content, std::string& culpritPath, std::string& culpritName)
{
	std::string identifier, version, header, culpritModule;
	int32_t crashedThread = -1;
	bool inCrashedThread = false, inBinaryImages = false;
	for (const std::string& line : linesOf(content))
	{
		if (inCrashedThread && culpritModule.empty())
		{
			std::size_t i = 0;
			while (i < line.size() && std::isdigit(static_cast<unsigned char>(line[i])))
				++i;
			std::size_t blanks = i;
			while (blanks < line.size() && isBlank(line[blanks]))
				++blanks;
			if (i > 0 && blanks > i)
			{
				const std::size_t hex = line.find("0x");
				std::string module = hex == std::string::npos || hex < blanks ? std::string() : trim(line.substr(blanks, hex - blanks));
				if (hex == std::string::npos)
					module = trim(line.substr(blanks));
				if (!module.empty() && !startsWith(module, "lib") && !startsWith(module, "???") &&
				    !startsWith(module, "com.apple."))
					culpritModule = module;
			}
			continue;
		}
		if (!culpritModule.empty())
		{
			if (!inBinaryImages && startsWith(line, "Binary Images:"))
			{
				inBinaryImages = true;
				continue;
			}
			if (inBinaryImages)
			{
				const std::size_t at = line.find(culpritModule);
				if (startsWith(line, "0x") && at != std::string::npos && at > 0)
				{
					const std::string rest = line.substr(at);
					const std::size_t arrow = rest.find("> /");
					if (arrow == std::string::npos || arrow == 0)
						return false;
					const std::size_t close = rest.find(") <");
					culpritName = close == std::string::npos ? std::string() : rest.substr(0, close + 1);
					culpritPath = rest.substr(arrow + 2);
					return true;
				}
				continue;
			}
		}
		auto valueAfter = [&](std::size_t length, std::string& out) {
			std::size_t i = length;
			while (i < line.size() && isBlank(line[i]))
				++i;
			if (i >= line.size())
				return false;
			out = line.substr(i);
			return true;
		};
		if (startsWith(line, "Identifier:"))
			valueAfter(11, identifier);
		else if (startsWith(line, "Version:"))
			valueAfter(8, version);
		else if (startsWith(line, "Crashed Thread:"))
		{
			std::string number;
			if (valueAfter(15, number))
			{
				char* end = nullptr;
				errno = 0;
				long value = std::strtol(number.c_str(), &end, 10);
				if (end == number.c_str() || errno != 0 || value < INT32_MIN || value > INT32_MAX)
					return false;
				crashedThread = static_cast<int32_t>(value);
				header = "Thread " + std::to_string(crashedThread) + " Crashed:";
			}
		}
		else if (crashedThread >= 0 && !header.empty() && startsWith(line, header.c_str()))
			inCrashedThread = true;
	}
	return false;
}

void scanCrashReports(const std::string& applicationName)
{
	CheckState& s = state();
	if (s.scanDone)
		return;
	const std::string folder = crashReportFolder();
	DIR* dir = folder.empty() ? nullptr : ::opendir(folder.c_str());
	if (!dir)
		return;
	while (dirent* entry = ::readdir(dir))
	{
		const std::string name = entry->d_name;
		const std::string path = folder + "/" + name;
		struct stat info;
		if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
			continue;
		const bool isIps = name.find(".ips") != std::string::npos;
		if ((!isIps && name.find(".crash") == std::string::npos) || name.find(applicationName) == std::string::npos)
			continue;
		int64_t modified = 0, created = 0;
		if (!fileTimes(path, modified, created) || modified <= s.markerModified || created <= s.markerCreated)
			continue;
		std::string content;
		if (!readFile(path, content, kMaxReportBytes))
			continue;
		std::string culpritPath, culpritName;
		const bool settled = isIps ? readJsonCrashReport(content, culpritPath, culpritName)
		                           : readTextCrashReport(content, culpritPath, culpritName);
		if (settled)
		{
			s.reportPath = path;
			s.culpritPath = culpritPath;
			s.culpritName = culpritName;
			s.scanDone = true;
			break;
		}
	}
	::closedir(dir);
}

void getCrashCulprit(const std::string& applicationName, std::string& path, std::string& name)
{
	scanCrashReports(applicationName);
	path = state().culpritPath;
	name = state().culpritName;
}

bool sentFormOf(const std::string& path, std::size_t tail, std::string& result)
{
	if (path.size() < tail)
		return false;
	result = path;
	result.insert(path.size() - tail, kSentInsert);
	return true;
}

void getCrashReportFileName(const std::string& applicationName, std::string& name)
{
	scanCrashReports(applicationName);
	const std::string& report = state().reportPath;
	const std::size_t tail = report.size() >= 4 && report.compare(report.size() - 4, 4, ".ips") == 0 ? 4 : 6;
	std::string sent;
	name = sentFormOf(report, tail, sent) && fileExists(sent) ? sent : report;
}

void getApplicationStateFileName(std::u16string& name)
{
	CheckState& s = state();
	if (!s.markerTextRead)
	{
		s.markerTextRead = true;
		std::string bytes;
		const std::string path = applicationStartedMarkerPath();
		if (!path.empty() && readFile(path, bytes, kMaxMarkerBytes))
		{
			// UTF-16 units up to the first zero unit; units holding line-break or blank bytes are text.
			std::u16string text;
			for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
			{
				char16_t unit;
				std::memcpy(&unit, bytes.data() + i, sizeof unit);
				if (unit == 0)
					break;
				text.push_back(unit);
			}
			std::size_t begin = 0, end = text.size();
			while (begin < end && (text[begin] == u' ' || text[begin] == u'\t'))
				++begin;
			while (end > begin && (text[end - 1] == u' ' || text[end - 1] == u'\t'))
				--end;
			s.markerText = text.substr(begin, end - begin);
		}
	}
	if (s.markerText.empty())
	{
		name.clear();
		return;
	}
	name = s.markerText;
	if (name.size() >= 5)
	{
		std::u16string sent = name;
		sent.insert(sent.size() - 5, u".was-sent-to-morvellan-logging-server");
		std::string utf8;
		for (char16_t c : sent)
			if (c < 0x80)
				utf8.push_back(static_cast<char>(c));
			else
			{
				utf8.clear();
				break;
			}
		if (!utf8.empty() && fileExists(utf8))
			name = sent;
	}
}

} // namespace Morvellan
