// The build logs and post-build commands of the managed generators (mg_build_logs.h).
#include "mg_build_logs.h"

#include <windows.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "kxcommon/kc_propset.h"
#include "kxcommon/kc_string.h"
#include "kxcommon/kc_url.h"
#include "kxgenshare/kxgenshare_build.h"
#include "kxgenshare/kxgenshare_dotnet.h"
#include "mg_module.h"

namespace kxmg {
namespace {

// kxgenshare's texts of the build messages.
constexpr UINT kUnsupportedHeading = 107;
constexpr UINT kSystemFunction = 126;
// Takes one argument, the function's name; kFeatureOf takes three, in the order feature, name,
// owner.
constexpr UINT kFeatureOf = 127;
constexpr UINT kPostBuildStatus = 128;
// Serves both for a shell that did not start and for a command that ended with exit code 1.
constexpr UINT kPostBuildUnknown = 136;
constexpr UINT kCompileHeading = 139;
constexpr UINT kAjaxMissing = 141;
constexpr UINT kSigningFailed = 142;

// Lines are read as the readers' 1023-character buffers take them: a longer line arrives
// in pieces of 1022 characters.
constexpr size_t kLinePiece = 1022;

// The format with each "%s" and "%d" replaced by the next argument, in order; at most
// `limit` characters.
std::wstring Formatted(const std::wstring& format, const std::vector<std::wstring>& arguments, size_t limit) {
  // The scan walks the format and not the result, so a "%s" inside an argument is copied as it
  // stands. For example "%d/%d: %s" with {"2", "5", "a%s"} gives "2/5: a%s".
  std::wstring text;
  size_t next = 0;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] == L'%' && i + 1 < format.size() && (format[i + 1] == L's' || format[i + 1] == L'd')) {
      // A placeholder with no argument left vanishes from the text; arguments beyond the last
      // placeholder are ignored.
      if (next < arguments.size()) text += arguments[next++];
      ++i;
    } else if (format[i] == L'%' && i + 1 < format.size() && format[i + 1] == L'%') {
      text += L'%';
      ++i;
    } else {
      text += format[i];
    }
  }
  // The limit is applied to the finished text, so it can cut through an inserted argument.
  if (text.size() > limit) text.resize(limit);
  return text;
}

// Exactly one blank, the mark of an empty field in the translator's report. An empty string is not
// blank here.
bool Blank(const std::wstring& field) { return field == L" "; }

std::wstring FromAnsi(const std::string& bytes) {
  // MultiByteToWideChar fails on a length of zero, so empty input is answered before the call.
  if (bytes.empty()) return std::wstring();
  // The first call measures, the second converts. With an explicit length no terminating zero is
  // counted, so n is exactly the size of the text.
  const int n = MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
  std::wstring text(static_cast<size_t>(n > 0 ? n : 0), L'\0');
  if (n > 0) MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), text.data(), n);
  return text;
}

// A text file's lines as a text-mode reader gives them: CR LF read as LF, each line with its
// LF, a line longer than the buffer in pieces. False when the file cannot be opened.
bool TextLines(const wchar_t* file, std::vector<std::wstring>& lines) {
  if (!file || !*file) return false;
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  const std::wstring text = FromAnsi(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
  std::wstring line;
  for (size_t i = 0; i < text.size(); ++i) {
    const wchar_t c = text[i];
    // Only a CR directly before an LF is dropped; a lone CR stays in the line.
    if (c == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n') continue;
    line += c;
    // The LF counts towards the 1022. A line of 1021 characters and its LF is one piece; one of
    // 1022 characters gives a full piece and then a piece holding just "\n", which MessageLine
    // refuses.
    if (c == L'\n' || line.size() == kLinePiece) {
      lines.push_back(line);
      line.clear();
    }
  }
  // The last line of a file that does not end in LF is kept too, without an LF.
  if (!line.empty()) lines.push_back(line);
  return true;
}

// A line of at least two characters without its line feed; false for a shorter one. Only a
// line feed is taken off: the last line of a file without one and the pieces of a long line
// keep their last character.
bool MessageLine(std::wstring& line) {
  // The length is tested before the LF comes off: "a\n" passes and becomes "a", while "\n" alone
  // or a single character at the end of the file is refused.
  if (line.size() < 2) return false;
  if (line.back() == L'\n') line.pop_back();
  return true;
}

// A link: the kind + "://" made an editable bag, the keys set in order, the bag frozen and
// written as its text.
class LinkBuilder {
 public:
  // The parsed set is needed just to make the editable bag and is released at once; the bag stays
  // with the builder until its destructor. When parsing or editing fails, bag_ stays null, Set
  // does nothing and Text returns false.
  explicit LinkBuilder(const std::wstring& kind) {
    IKX_PropertySet* parsed = nullptr;
    if (SUCCEEDED(KcUrlParse((kind + L"://").c_str(), &parsed)) && parsed) {
      if (FAILED(KcPropBagEdit(parsed, &bag_))) bag_ = nullptr;
      parsed->Release();
    }
  }
  ~LinkBuilder() {
    if (bag_) bag_->Release();
  }
  // The builder owns one reference to the bag, so a copy would release it twice.
  LinkBuilder(const LinkBuilder&) = delete;
  LinkBuilder& operator=(const LinkBuilder&) = delete;
  bool Made() const { return bag_ != nullptr; }
  void Set(const wchar_t* key, const std::wstring& value) {
    if (!bag_) return;
    // Both strings start as null so that the releases below are right even when the second
    // creation fails after the first succeeded.
    IKcString* name = nullptr;
    IKcString* text = nullptr;
    if (SUCCEEDED(KcStringCreate(key, &name)) && SUCCEEDED(KcStringCreate(value.c_str(), &text)))
      bag_->SetPropertyAsString(name, text);
    if (name) name->Release();
    if (text) text->Release();
  }
  // On failure `link` keeps its old value, so callers pass in an empty string and may ignore the
  // result.
  bool Text(std::wstring& link) {
    if (!bag_) return false;
    IKX_PropertySet* frozen = nullptr;
    if (FAILED(KcPropBagFreeze(bag_, &frozen)) || !frozen) return false;
    IKcString* text = nullptr;
    const HRESULT hr = KcUrlFormat(frozen, &text);
    // The frozen set is released before the result is tested, so the failure path has nothing left
    // to free.
    frozen->Release();
    if (FAILED(hr) || !text) return false;
    const wchar_t* value = nullptr;
    text->GetText(&value);
    link = value ? value : L"";
    text->Release();
    return true;
  }

 private:
  IKX_PropertySet* bag_ = nullptr;
};

// The pieces of a line cut at each "::".
std::vector<std::wstring> Pieces(const std::wstring& line) {
  // Empty pieces are kept, so a field's position never shifts: "a::::b" gives "a", "" and "b". An
  // empty line still gives one empty piece.
  std::vector<std::wstring> pieces;
  size_t at = 0;
  for (;;) {
    const size_t cut = line.find(L"::", at);
    pieces.push_back(line.substr(at, cut == std::wstring::npos ? std::wstring::npos : cut - at));
    if (cut == std::wstring::npos) break;
    at = cut + 2;
  }
  return pieces;
}

// The tokens of a line split at commas, commas in a row one separator.
std::vector<std::wstring> Tokens(const std::wstring& line) {
  std::vector<std::wstring> tokens;
  size_t at = 0;
  while (at < line.size()) {
    // Leading commas are skipped here, so no token is ever empty: "a,,b" gives "a" and "b". That
    // is why an empty report field has to be written as a blank to hold its place.
    const size_t start = line.find_first_not_of(L',', at);
    if (start == std::wstring::npos) break;
    const size_t end = line.find(L',', start);
    tokens.push_back(line.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start));
    at = end == std::wstring::npos ? line.size() : end;
  }
  return tokens;
}

}  // namespace

void ReportErrorTo(BuildMessageSink& sink, const std::wstring& text, const std::wstring& caption) {
  if (sink.HasHost()) sink.AddError(text, caption);
  else sink.ShowBox(text, caption, MB_ICONERROR);
}

// ---- Deployment log records.

LogRecord ParseLogRecord(const std::wstring& line) {
  LogRecord record;
  // Indexed by piece number; pieces 8 and 9 have no field and are passed over. Fields a short line
  // does not reach stay empty.
  std::wstring* const fields[] = {&record.library, &record.kind,     &record.entry,     &record.control,
                                  &record.event,   &record.function, &record.prototype, &record.line,
                                  nullptr,         nullptr,          &record.code,      &record.text};
  const std::vector<std::wstring> pieces = Pieces(line.substr(0, 4095));
  for (size_t i = 0; i < pieces.size(); ++i) {
    std::wstring* field = i < 12 ? fields[i] : &record.text;
    if (field) *field = pieces[i];
  }
  return record;
}

std::wstring FormatLogMessage(const LogRecord& record) {
  // For library "L", entry "E", event "clicked", line "12", code "C1" and text "T", with control
  // and function empty, the result is "L(E).clicked.12  C1: T".
  std::wstring text = record.library + L"(" + record.entry + L")";
  for (const std::wstring* part : {&record.control, &record.event, &record.function})
    if (!part->empty()) text += L"." + *part;
  return text + L"." + record.line + L"  " + record.code + L": " + record.text;
}

bool FormatLogLocation(const LogRecord& record, std::wstring& link) {
  // Both names of a global function lead to the same link scheme, "Function"; other kinds are used
  // as the scheme unchanged.
  const bool global = record.kind == L"GlobalFunction" || record.kind == L"FunctionGlobal";
  LinkBuilder bag(global ? L"Function" : record.kind);
  if (!bag.Made()) return false;
  bag.Set(L"path", record.library);
  bag.Set(L"action", L"open");
  bag.Set(L"parentType", L"Library List");
  bag.Set(L"entry", record.entry);
  bag.Set(L"line", record.line);
  if (!record.control.empty()) bag.Set(L"control", record.control);
  if (!record.event.empty()) bag.Set(L"event", record.event);
  if (!record.function.empty()) bag.Set(L"function", record.function);
  // A prototype goes into the link only together with its function name.
  if (!record.prototype.empty() && !record.function.empty())
    bag.Set(L"functionproto", FormatPrototype(record.prototype));
  return bag.Text(link);
}

// ---- The translator's report records.

bool ParseUnsupportedRecord(const std::wstring& line, UnsupportedRecord& record) {
  // Cleared first, so a record reused by the caller holds nothing of an earlier line. After a
  // false return it may be partly filled.
  record = UnsupportedRecord();
  if (line.empty()) return false;
  // Indexed by field number. Field 10 is counted but not kept, and field 8, the prototype, is set
  // by its own branch in the loop.
  std::wstring* const fields[] = {&record.owner,   &record.feature, &record.name,     &record.navigation, &record.entry,
                                  &record.control, &record.event,   &record.function, &record.prototype,  &record.line,
                                  nullptr,         &record.library, &record.last};
  const std::vector<std::wstring> tokens = Tokens(line);
  // Counts fields, not tokens: the two differ once a prototype takes up several tokens.
  size_t filled = 0;
  for (size_t t = 0; t < tokens.size(); ++t) {
    if (filled >= 13) return false;  // more fields than a record has
    if (filled == 8) {
      // A prototype written with commas arrives in pieces: joined again up to the piece
      // holding its ")".
      std::wstring prototype = tokens[t];
      // A blank prototype has no ")" either, so without the Blank test it would swallow the fields
      // that follow it.
      if (!Blank(prototype) && prototype.find(L')') == std::wstring::npos) {
        while (t + 1 < tokens.size()) {
          // Moves the outer loop's index as well, so the joined pieces are not read again as
          // fields. Tokens "f(a" and "b)" become "f(a,b)", `filled` goes from 8 to 9, and the next
          // token is the line field.
          const std::wstring& piece = tokens[++t];
          prototype += L"," + piece;
          // A blank piece also ends the join. If neither it nor a ")" turns up, the join runs to
          // the end of the line, `filled` stops at 9 and the record is refused.
          if (Blank(piece) || piece.find(L')') != std::wstring::npos) break;
        }
      }
      record.prototype = prototype;
    } else if (fields[filled]) {
      *fields[filled] = tokens[t];
    }
    ++filled;
  }
  return filled == 13;
}

// A field as text: a single blank stands for an empty one.
std::wstring Field(const std::wstring& field) { return Blank(field) ? std::wstring() : field; }

std::wstring FormatUnsupportedMessage(const UnsupportedRecord& record) {
  std::wstring text = Field(record.library) + L"(" + Field(record.entry) + L")";
  for (const std::wstring* part : {&record.control, &record.event, &record.function})
    if (!Blank(*part)) text += L"." + *part;
  text += L"." + Field(record.line) + L"  ";
  // A system function has no owning type worth naming, so its text takes the name alone.
  if (record.owner == L"System") text += Formatted(LoadShareText(kSystemFunction), {record.name}, 1024);
  else text += Formatted(LoadShareText(kFeatureOf), {record.feature, record.name, record.owner}, 1024);
  return text;
}

bool FormatUnsupportedLocation(const UnsupportedRecord& record, std::wstring& link) {
  // The record itself names the link's scheme, unlike the deployment log, where the kind is mapped
  // first.
  LinkBuilder bag(record.navigation);
  if (!bag.Made()) return false;
  bag.Set(L"path", record.library);
  bag.Set(L"action", L"open");
  bag.Set(L"parentType", L"Library List");
  bag.Set(L"entry", record.entry);
  if (!Blank(record.control)) bag.Set(L"control", record.control);
  if (!Blank(record.event)) bag.Set(L"event", record.event);
  if (!Blank(record.function)) bag.Set(L"function", record.function);
  if (!Blank(record.prototype)) bag.Set(L"functionproto", FormatPrototype(record.prototype));
  // The line is left out of the link when blank; a deployment log link always carries it.
  if (!Blank(record.line)) bag.Set(L"line", record.line);
  return bag.Text(link);
}

std::wstring FormatPrototype(const std::wstring& prototype) {
  const std::wstring text = prototype.substr(0, 2047);
  const size_t open = text.find(L'(');
  // Without "(" there are no arguments to space out, and the text, at most 2047 characters, is
  // returned.
  if (open == std::wstring::npos) return text;
  // With no ")" the rest of the text counts as arguments, and the result gets a closing " )" all
  // the same. Anything after the first ")" is dropped.
  const size_t close = text.find(L')', open + 1);
  const std::wstring inside =
      text.substr(open + 1, close == std::wstring::npos ? std::wstring::npos : close - open - 1);
  std::wstring result = text.substr(0, open) + L" ( ";
  const std::vector<std::wstring> arguments = Tokens(inside);
  for (size_t i = 0; i < arguments.size(); ++i) result += arguments[i] + (i + 1 < arguments.size() ? L", " : L"");
  // The "(" was already written with a blank on each side, so an empty list adds just ")" and
  // "f()" does not end in two blanks.
  return result + (arguments.empty() ? L")" : L" )");
}

void ReplaceAll(std::wstring& text, const std::wstring& find, const std::wstring& replacement) {
  if (find.empty()) return;
  // Stepping over the inserted text keeps the loop finite when the replacement contains `find`:
  // "a" replaced by "aa" in "a" gives "aa" and stops.
  for (size_t at = text.find(find); at != std::wstring::npos; at = text.find(find, at + replacement.size()))
    text.replace(at, find.size(), replacement);
}

// ---- The readers.

void ParseBuildLog(BuildMessageSink& sink, const wchar_t* file, bool echo) {
  std::vector<std::wstring> lines;
  if (!TextLines(file, lines)) return;
  // Normal looks for a summary line; the other two states take the announced number of lines as
  // records and then fall back to Normal.
  enum class State { Normal, Errors, Warnings } state = State::Normal;
  long wanted = 0;
  long counted = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    std::wstring line = lines[i];
    if (!MessageLine(line)) continue;
    // Comes before the state is looked at, so record lines are reported here and again as errors
    // or warnings below.
    if (echo) ReportErrorTo(sink, line, std::wstring());
    if (state == State::Normal) {
      static const std::wstring kErrors = L"Error Summary : ";
      static const std::wstring kWarnings = L"Warning Summary : ";
      long n = 0;
      if (line.compare(0, kErrors.size(), kErrors) == 0) {
        // The number is read up to the first character that is no digit. A count of 0, or none at
        // all, leaves the state Normal, since no records follow.
        n = std::wcstol(line.c_str() + kErrors.size(), nullptr, 10);
        if (n > 0) state = State::Errors;
      } else if (line.compare(0, kWarnings.size(), kWarnings) == 0) {
        n = std::wcstol(line.c_str() + kWarnings.size(), nullptr, 10);
        if (n > 0) state = State::Warnings;
      }
      if (state != State::Normal) {
        wanted = n;
        counted = 0;
        // Skipped by index, so this line is neither echoed nor counted. "Warning Summary : 2" thus
        // drops one line, takes the next two usable ones as records and returns to Normal.
        ++i;  // the line under the summary (its rule) is dropped
      }
      continue;
    }
    // Lines that MessageLine refused never get here, so empty lines between records do not use up
    // the count. Inside a block another summary line would be taken as a record.
    ++counted;
    const LogRecord record = ParseLogRecord(line);
    const std::wstring text = FormatLogMessage(record);
    std::wstring link;
    // The result is ignored on purpose of the loop's flow: without a link the message still goes
    // out, with `link` empty.
    FormatLogLocation(record, link);
    if (state == State::Errors) {
      ReportErrorTo(sink, text, link);
    } else if (sink.HasHost()) {
      sink.AddWarning(text, link);
    }
    if (counted >= wanted) state = State::Normal;
  }
}

int ReadUnsupportedReport(BuildMessageSink& sink, const wchar_t* file) {
  if (!file || !*file) return 0;
  std::string bytes;
  {
    // The stream lives in its own block so that the file is closed again before DeleteFileW at the
    // end.
    std::ifstream in(file, std::ios::binary);
    if (!in) return 0;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // Nothing beyond the mark: no heading is shown and the file stays where it is.
  if (bytes.size() <= 2) return 0;
  sink.OutputText(std::wstring());
  sink.OutputText(LoadShareText(kUnsupportedHeading));
  // The UTF-16 units after the byte-order mark (an odd last byte is no unit).
  std::wstring text((bytes.size() - 2) / 2, L'\0');
  // Copies the units as they lie in the file, which relies on wchar_t being 16 bits wide, as it is
  // on Windows. A file of 7 bytes gives (7 - 2) / 2 = 2 units, and the last byte is left.
  memcpy(text.data(), bytes.data() + 2, text.size() * sizeof(wchar_t));
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find(L'\n', at);
    // `end` lies behind the LF, so the LF belongs to the line and counts towards the 1022
    // characters, as in TextLines.
    end = end == std::wstring::npos ? text.size() : end + 1;
    if (end - at > kLinePiece) end = at + kLinePiece;
    std::wstring line = text.substr(at, end - at);
    at = end;
    // The LF and the CR are looked for separately, because a piece cut from a long line may hold
    // neither of them or just one.
    const size_t feed = line.find(L'\n');
    if (feed != std::wstring::npos) line.erase(feed, 1);
    const size_t ret = line.find(L'\r');
    if (ret != std::wstring::npos) line.erase(ret, 1);
    UnsupportedRecord record;
    // Lines that do not give 13 fields, such as empty ones, are passed over without a message.
    if (!ParseUnsupportedRecord(line, record)) continue;
    std::wstring link;
    FormatUnsupportedLocation(record, link);
    std::wstring message = FormatUnsupportedMessage(record);
    // Link and message are each held to 1023 characters before they reach the sink.
    if (link.size() > 1023) link.resize(1023);
    if (message.size() > 1023) message.resize(1023);
    sink.AddUnsupported(message, link);
  }
  DeleteFileW(file);
  return 1;
}

void ShowCompileErrors(BuildMessageSink& sink, const wchar_t* file) {
  // Works on the file itself, so it has to come before TextLines reads it.
  if (file && *file) RemoveFirst4LinesOfFile(file);
  // The heading is reported even when the file then cannot be opened, so a failed compile never
  // passes without a message.
  ReportErrorTo(sink, LoadShareText(kCompileHeading), std::wstring());
  std::vector<std::wstring> lines;
  if (!TextLines(file, lines)) return;
  for (std::wstring& line : lines) {
    if (!MessageLine(line)) continue;
    // Matches lines such as "a.cs(12,5): error CS0103: ...", which are passed on as they are. The
    // two other cases show a text of their own in place of the line, and whatever matches none of
    // the three is dropped.
    if (line.find(L"): error CS") != std::wstring::npos) ReportErrorTo(sink, line, std::wstring());
    else if (line.find(L"System.Web.Extensions.dll' could not be found") != std::wstring::npos)
      ReportErrorTo(sink, LoadShareText(kAjaxMissing), std::wstring());
    else if (line.find(L"Cryptographic failure while signing assembly") != std::wstring::npos)
      ReportErrorTo(sink, LoadShareText(kSigningFailed), std::wstring());
  }
}

namespace {

// The command interpreter: %systemroot%\system32\cmd.exe.
std::wstring CommandShell() {
  wchar_t root[MAX_PATH] = L"";
  // For a value that does not fit, the call returns the size it needs, hence the upper bound in
  // the test below. An unset or overlong variable leaves the path as "\system32\cmd.exe", on the
  // current drive.
  const DWORD n = GetEnvironmentVariableW(L"systemroot", root, MAX_PATH);
  return (n > 0 && n < MAX_PATH ? std::wstring(root) : std::wstring()) + L"\\system32\\cmd.exe";
}

// A temporary file for the commands' output: in the target folder, else in the temporary
// folder when the target's is unknown or refuses it.
std::wstring OutputFile(const std::wstring& targetFolder) {
  wchar_t name[MAX_PATH] = L"";
  // With 0 as its number GetTempFileNameW creates the file as well as naming it, so the caller has
  // to delete it.
  if (!targetFolder.empty() && GetTempFileNameW(targetFolder.c_str(), L"out", 0, name)) return name;
  wchar_t folder[MAX_PATH] = L"";
  if (GetTempPathW(MAX_PATH, folder) && GetTempFileNameW(folder, L"out", 0, name)) return name;
  // An empty name means the commands run without their output being caught.
  return std::wstring();
}

// Starts the shell over the command with its output and errors going to the file (made
// empty first). False when it does not start.
bool StartCommand(const std::wstring& shell, const std::wstring& commandLine, const std::wstring& output,
                  PROCESS_INFORMATION& process) {
  // The TRUE makes the handle inheritable; without it the shell could not write to the file.
  SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
  HANDLE out = output.empty()
                   ? INVALID_HANDLE_VALUE
                   : CreateFileW(output.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 &inherit, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  STARTUPINFOW start{};
  start.cb = sizeof(start);
  start.dwFlags = STARTF_USESHOWWINDOW;
  start.wShowWindow = SW_HIDE;
  if (out != INVALID_HANDLE_VALUE) {
    start.dwFlags |= STARTF_USESTDHANDLES;
    // STARTF_USESTDHANDLES applies to all three handles, so the input has to be given along with
    // the two outputs.
    start.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    start.hStdOutput = out;
    start.hStdError = out;
  }
  // CreateProcessW may write into its command line, so it gets a string of its own through data().
  // The quoted shell path comes first because a program expects its own name as the first
  // argument.
  std::wstring line = L"\"" + shell + L"\" " + commandLine;
  // Handles are inherited just when there is a file to write to.
  const BOOL started = CreateProcessW(shell.c_str(), line.data(), nullptr, nullptr, out != INVALID_HANDLE_VALUE,
                                      CREATE_NO_WINDOW, nullptr, nullptr, &start, &process);
  // The shell holds its own copy by now; this one would otherwise keep the file open here. The two
  // handles in `process` pass to the caller.
  if (out != INVALID_HANDLE_VALUE) CloseHandle(out);
  return started != FALSE;
}

}  // namespace

int RunPostBuildCommands(BuildMessageSink& sink, const std::vector<std::wstring>& commands, HANDLE cancel) {
  if (commands.empty()) return 1;
  // Fetched once for all commands. The order matters: a value put in by an earlier macro is
  // searched again for the names of later ones.
  const std::vector<std::pair<std::wstring, std::wstring>> macros = sink.Macros();
  // One file serves all commands; StartCommand empties it each time, so each command shows just
  // its own output.
  const std::wstring output = OutputFile(sink.TargetFolder());
  const std::wstring shell = CommandShell();
  const std::wstring count = std::to_wstring(commands.size());
  int result = 1;
  for (size_t i = 0; i < commands.size(); ++i) {
    const std::wstring& command = commands[i];
    // The status line shows the command as the project has it, before the macros are replaced.
    if (sink.HasHost())
      sink.OutputText(Formatted(LoadShareText(kPostBuildStatus), {std::to_wstring(i + 1), count}, 256) + command);
    std::wstring line = command;
    for (const auto& [name, value] : macros) ReplaceAll(line, name, value);
    PROCESS_INFORMATION process{};
    if (!StartCommand(shell, L"/c " + line, output, process)) {
      // The shell did not start: the command did not run, which is no success.
      ReportErrorTo(sink, Formatted(LoadShareText(kPostBuildUnknown), {command}, 1024), std::wstring());
      result = 0;
      break;
    }
    CloseHandle(process.hThread);
    HANDLE handles[2] = {cancel, process.hProcess};
    // WAIT_OBJECT_0 is the first handle, `cancel`. When both are signalled the lowest index is
    // returned, so a cancel wins over a command that has just ended.
    const bool cancelled = cancel && WaitForMultipleObjects(2, handles, FALSE, INFINITE) == WAIT_OBJECT_0;
    if (!cancel) WaitForSingleObject(process.hProcess, INFINITE);
    if (cancelled) {
      // Stopped: the shell and the program it started end; the rest is not run.
      KXTerminateProcess(1, process.hProcess, process.dwProcessId, 1);
      break;
    }
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hProcess);
    // Just exit code 1 stops the run. With another non-zero code, say 2, the output is shown and
    // the next command starts.
    if (code == 1) {
      ReportErrorTo(sink, Formatted(LoadShareText(kPostBuildUnknown), {command}, 1024), std::wstring());
      result = 0;
      break;
    }
    std::vector<std::wstring> lines;
    if (sink.HasHost() && TextLines(output.c_str(), lines)) {
      for (std::wstring& text : lines) {
        // MessageLine is not used here because it would drop empty and one-character lines, which
        // belong to a command's output.
        if (!text.empty() && text.back() == L'\n') text.pop_back();
        sink.OutputText(text);
      }
    }
  }
  // Each way out of the loop leads here, so the temporary file goes after a failure or a cancel
  // too.
  if (!output.empty()) DeleteFileW(output.c_str());
  return result;
}

}  // namespace kxmg
