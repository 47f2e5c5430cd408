// The error text of a failed tool run: what the WSDL tool or the C# compiler wrote to its
// standard error file, else to its standard output file, cut to the report that matters.
#pragma once

#include <string>

namespace kxwsdl {

// At most this many characters of a tool's output are read.
inline constexpr size_t kToolTextLimit = 15000;

// The text of the tool's files in the folder: BuildError.txt, or BuildLog.txt when the
// first holds only blanks (or cannot be read), each read up to kToolTextLimit characters;
// then cut as ConsoleCuts does.
std::wstring ReadToolError(const std::wstring& folder);

// The WSDL tool's report cut out of its output: what follows "'WSDL Document'" (its quoted
// report and the text after the first "-" behind it), cut before "'DISCO Document'" and
// after the last "." before that; the report and the text joined by a blank.
std::wstring ConsoleCuts(std::wstring text);

// A file's first characters: UTF-16 (mark FF FE), UTF-8, else the OEM code page.
std::wstring ReadTextStart(const std::wstring& path, size_t limit);

}  // namespace kxwsdl
