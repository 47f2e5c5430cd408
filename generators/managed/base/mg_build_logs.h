// The build logs and post-build commands of the managed generators: the deployment log's
// error and warning blocks, the script translator's report of unsupported features and the
// C# compiler's output become build messages, each with a navigation link the output
// window opens; the project's post-build command lines run through the command shell with
// the generator's build macros put in and their output shown.
//
// The readers report through a BuildMessageSink: the generator base is one (its three
// message lists, its host's Output, its message boxes, its macros and target folder).
#pragma once

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

namespace kxmg {

// Where the readers' messages go.
class BuildMessageSink {
 public:
  virtual ~BuildMessageSink() = default;
  // Whether the generator has a host (messages go to its lists; else to message boxes).
  virtual bool HasHost() = 0;
  virtual void AddError(const std::wstring& text, const std::wstring& link) = 0;
  virtual void AddWarning(const std::wstring& text, const std::wstring& link) = 0;
  virtual void AddUnsupported(const std::wstring& text, const std::wstring& link) = 0;
  // One status line in the build output (the host's Output); nothing without a host.
  virtual void OutputText(const std::wstring& text) = 0;
  // A message box owned by the active window.
  virtual void ShowBox(const std::wstring& text, const std::wstring& caption, UINT style) = 0;
  // The build macros as (name, value) pairs, in the generator's order.
  virtual std::vector<std::pair<std::wstring, std::wstring>> Macros() = 0;
  // The folder of the current target (empty when unknown).
  virtual std::wstring TargetFolder() = 0;
};

// An error: with a host into the error list with its second text, else a message box with
// the second text as its caption and the error icon.
void ReportErrorTo(BuildMessageSink& sink, const std::wstring& text, const std::wstring& caption);

// One message line of the deployment log, cut at each "::".
struct LogRecord {
  std::wstring library;    // 0
  std::wstring kind;       // 1: "Function", "GlobalFunction", "FunctionGlobal", ...
  std::wstring entry;      // 2
  std::wstring control;    // 3
  std::wstring event;      // 4
  std::wstring function;   // 5
  std::wstring prototype;  // 6
  std::wstring line;       // 7
  std::wstring code;       // 10
  std::wstring text;       // 11 (a later piece replaces it)
};

// One line of the translator's report: 13 comma-separated fields, " " standing for empty.
struct UnsupportedRecord {
  std::wstring owner;       // 0: the owning type, "System" for a system function
  std::wstring feature;     // 1: the kind of the feature
  std::wstring name;        // 2
  std::wstring navigation;  // 3: the link's scheme
  std::wstring entry;       // 4
  std::wstring control;     // 5
  std::wstring event;       // 6
  std::wstring function;    // 7
  std::wstring prototype;   // 8: may hold commas of its own
  std::wstring line;        // 9
  std::wstring library;     // 11
  std::wstring last;        // 12
};

LogRecord ParseLogRecord(const std::wstring& line);
// LIB(ENTRY)[.CONTROL][.EVENT][.FUNCTION].LINE  CODE: TEXT
std::wstring FormatLogMessage(const LogRecord& record);
// The record's link ("KIND://LIB?action=open&parentType=Library List&entry=...&line=..."),
// false when none can be made.
bool FormatLogLocation(const LogRecord& record, std::wstring& link);

// True when the line gives exactly 13 fields.
bool ParseUnsupportedRecord(const std::wstring& line, UnsupportedRecord& record);
// LIB(ENTRY)[.CONTROL][.EVENT][.FUNCTION].LINE  and the text of string 126 or 127.
std::wstring FormatUnsupportedMessage(const UnsupportedRecord& record);
bool FormatUnsupportedLocation(const UnsupportedRecord& record, std::wstring& link);

// "f(a,b)" -> "f ( a, b )", "f()" -> "f ( )"; a text without "(" stays as it is.
std::wstring FormatPrototype(const std::wstring& prototype);
// Every occurrence of `find` replaced, the scan going on after the inserted text; an empty
// `find` changes nothing.
void ReplaceAll(std::wstring& text, const std::wstring& find, const std::wstring& replacement);

// The deployment log (an ANSI text) into the error and warning lists; `echo` also reports
// every line as an error. A file that cannot be opened is skipped.
void ParseBuildLog(BuildMessageSink& sink, const wchar_t* file, bool echo);
// The translator's report (UTF-16 with its mark) into the unsupported-features list; the
// file is deleted after reading. 1 read, 0 when there is no file or only its mark.
int ReadUnsupportedReport(BuildMessageSink& sink, const wchar_t* file);
// The C# compiler's output, without its first four lines, as errors.
void ShowCompileErrors(BuildMessageSink& sink, const wchar_t* file);
// Runs the commands one after another through cmd.exe, the macros replaced, each with its
// status line and its output shown. 0 when a command is not recognised (exit code 1: the
// rest is not run), else 1 (also when the cancel event stops one; `cancel` may be null).
int RunPostBuildCommands(BuildMessageSink& sink, const std::vector<std::wstring>& commands, HANDLE cancel);

}  // namespace kxmg
