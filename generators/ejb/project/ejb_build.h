// The EJB proxy build's pieces outside the generator object: the request handed to the proxy
// engine, the joining of its class path with the environment's, the engine's list file read
// back into file names and source texts, the placeholder text of a listed file, the checks
// of names that become file and entry names, and the 8-bit conversions of the ANSI code page.
#pragma once

#include <windows.h>

#include <initializer_list>
#include <optional>
#include <string>

class KXGStringList;

// The texts of one engine call, each an 8-bit text or none.
struct EJBProxyRequest {
  std::optional<std::string> classPath;  // the project's class path joined with CLASSPATH
  std::optional<std::string> namePrefix;
  std::optional<std::string> homeInterface;
};

namespace kxejb {

// The names of the engine's files in the current folder.
inline constexpr const wchar_t* kErrorFile = L"ejbproxies.err";

// The format with each "%s" and "%d" replaced by the next text, in order ("%%" stays);
// a marker without a text left is dropped.
std::wstring Fill(const std::wstring& format, std::initializer_list<std::wstring> texts);

// The text in the ANSI code page, and back.
std::string AnsiText(const std::wstring& text);
std::wstring WideFromAnsi(const std::string& text);

// Replaces the request's three texts: the class path is CLASSPATH's value and ";" and the
// project's, either alone when the other is unset or empty, none when both are; the prefix
// and the home interface are none for null.
void SetRequest(EJBProxyRequest* request, const wchar_t* classPath, const wchar_t* namePrefix,
                const wchar_t* homeInterface);

// True when the list file's line names a source of the current folder: no "\", "/", ":",
// "..", control character, and a name before a four-character extension (".srx").
bool IsListedSourceName(const std::wstring& name);

// True when the object name taken from a source's header ("Account.srx") may name a library
// entry and the files of a failed compile: a name of its own before the full stop, three
// characters after it, and no "\", "/", ":", "..", control character or blank among them.
bool IsPlainEntryName(const std::wstring& name);

// Reads the engine's list file (one source file name a line, at most 254 characters): each
// named file's whole text (a byte a character of the ANSI code page) is appended to `texts`
// and the file deleted, its name appended to `files`; then the list file is deleted. Reading
// ends early at a line that does not fit (the files named from that line on stay). The
// number of texts; -1 when the list file does not open, a line is not a plain source name
// or its file does not open: then no file is deleted and nothing appended.
int ReadProxyList(const std::wstring& listFile, KXGStringList* files, KXGStringList* texts);

// The text that stands for a listed file in the library until its source is imported: an
// exception type of the file's object name ("Account.srx" gives "Account").
std::wstring PlaceholderText(const std::wstring& header, const std::wstring& file);

}  // namespace kxejb
