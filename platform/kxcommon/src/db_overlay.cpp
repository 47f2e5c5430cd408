// Database interface: the dialect overlay a script adds to a connection (driver items,
// object-list entries, listed tables, request answers and statements kept from the
// database and logged instead).

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cwchar>
#include <cwctype>

#include "db_dialect.h"

namespace kxdb {

namespace {

constexpr size_t kLargestScript = 16u << 20;

// Strict conversion: one invalid UTF-8 sequence fails the whole text. `ok` tells that failure from
// an empty input, as both return an empty text.
std::wstring Wide(const std::string& bytes, bool* ok) {
  *ok = true;
  // MultiByteToWideChar fails for a length of 0, which would make an empty script look like bad
  // UTF-8.
  if (bytes.empty()) return std::wstring();
  const int n =
      MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
  if (n <= 0) {
    *ok = false;
    return std::wstring();
  }
  std::wstring out(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes.data(), static_cast<int>(bytes.size()), out.data(), n);
  return out;
}

std::string Utf8(std::wstring_view text) {
  if (text.empty()) return std::string();
  const int n =
      WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(std::max(n, 0)), '\0');
  if (n > 0)
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
  return out;
}

std::wstring Environment(const wchar_t* name) {
  wchar_t small[1];
  // With room for one character the call returns the size needed, terminator included, or 0 for a
  // variable that is unset or empty; callers see these two as the same.
  const DWORD n = GetEnvironmentVariableW(name, small, 1);
  if (n == 0) return std::wstring();
  std::wstring value(n, L'\0');
  const DWORD got = GetEnvironmentVariableW(name, value.data(), n);
  // The second call returns the length without the terminator, so it is below n on success. A
  // value that grew between the calls gives n or more and is read as empty.
  value.resize(got < n ? got : 0);
  return value;
}

// A decimal number (or 0x hex) that fits 32 bits.
std::optional<int32_t> Number(std::wstring_view text) {
  // The longest valid decimal, "-2147483648", has 11 characters, so 12 shuts out no number except
  // one padded with zeros.
  if (text.empty() || text.size() > 12) return std::nullopt;
  std::wstring copy(text);
  wchar_t* end = nullptr;
  errno = 0;
  const bool hex = copy.size() > 2 && copy[0] == L'0' && (copy[1] == L'x' || copy[1] == L'X');
  // wcstoll would skip leading blanks and take a "+"; a decimal must start with a digit, or with
  // "-" and a digit.
  if (!hex && !(iswdigit(copy[0]) || (copy[0] == L'-' && copy.size() > 1 && iswdigit(copy[1])))) return std::nullopt;
  const long long value = wcstoll(copy.c_str(), &end, hex ? 16 : 10);
  if (errno != 0 || end == nullptr || *end != L'\0') return std::nullopt;
  // Hex covers the unsigned 32-bit range and decimal the signed one: 0xFFFFFFFF passes and becomes
  // -1 below, while 4294967295 is refused.
  if (hex ? (value < 0 || value > 0xFFFFFFFFLL) : (value < INT32_MIN || value > INT32_MAX)) return std::nullopt;
  return static_cast<int32_t>(static_cast<uint32_t>(value));
}

std::vector<std::wstring> Split(std::wstring_view text, wchar_t separator) {
  // Starting with one part means the result is never empty, so callers may read element 0
  // unchecked. Empty parts are kept: "A||B" gives "A", "" and "B".
  std::vector<std::wstring> parts(1);
  for (wchar_t c : text) {
    if (c == separator) parts.emplace_back();
    else parts.back() += c;
  }
  return parts;
}

std::wstring LineError(size_t line, const std::wstring& what) {
  return L"The dialect script (KX_DBDIALECT_SCRIPT), line " + std::to_wstring(line) + L": " + what;
}

bool ListItem(int32_t item) {
  for (int32_t known : {20, 300, 304, 308, 350, 360})
    if (item == known) return true;
  return false;
}

}  // namespace

// The first bad line drops the whole overlay, including the lines already read; no partly filled
// one is returned.
std::shared_ptr<const Overlay> ParseOverlay(const std::string& bytes, std::wstring& error) {
  error.clear();
  std::string body = bytes;
  // A byte order mark left in place would become part of the first line's key.
  if (body.size() >= 3 && body.compare(0, 3, "\xEF\xBB\xBF") == 0) body.erase(0, 3);
  bool ok = true;
  const std::wstring text = Wide(body, &ok);
  if (!ok) {
    error = L"The dialect script (KX_DBDIALECT_SCRIPT) is not UTF-8 text.";
    return nullptr;
  }
  auto overlay = std::make_shared<Overlay>();
  size_t number = 0;
  for (std::wstring line : Split(text, L'\n')) {
    // Counted before any line is skipped, so blank and "#" lines count and the number in an error
    // matches an editor's.
    ++number;
    if (!line.empty() && line.back() == L'\r') line.pop_back();
    // Number stops at a zero character, so without this check digits followed by one would pass as
    // a whole number.
    if (line.find(L'\0') != std::wstring::npos) {
      error = LineError(number, L"the line holds a zero character.");
      return nullptr;
    }
    const std::wstring trimmed = Trim(line);
    if (trimmed.empty() || trimmed[0] == L'#') continue;
    // The first "=" divides the line: "answer.5=a=b" answers "a=b", but an exec prefix can't hold
    // a "=".
    const size_t eq = line.find(L'=');
    if (eq == std::wstring::npos) {
      error = LineError(number, L"\"KEY=VALUE\" is expected.");
      return nullptr;
    }
    const std::wstring key = Trim(std::wstring_view(line).substr(0, eq));
    // Left untrimmed, so answers and list fields keep their blanks; the branches that need it
    // trimmed do so themselves.
    const std::wstring value = line.substr(eq + 1);
    auto numbered = [&](const wchar_t* head) -> std::optional<int32_t> {
      const size_t n = wcslen(head);
      if (key.compare(0, n, head) != 0) return std::nullopt;
      return Number(std::wstring_view(key).substr(n));
    };
    if (key.rfind(L"info.", 0) == 0) {
      auto item = numbered(L"info.");
      auto v = Number(Trim(value));
      if (!item || !v) {
        error = LineError(number, L"\"info.N=V\" takes two numbers.");
        return nullptr;
      }
      // A repeated item replaces the earlier value, as for answers, while list, table and exec
      // lines add up.
      overlay->info[*item] = *v;
    } else if (key.rfind(L"list.", 0) == 0) {
      auto item = numbered(L"list.");
      if (!item || !ListItem(*item)) {
        error = LineError(number, L"\"list.N\" takes one of the lists 20, 300, 304, 308, 350 and 360.");
        return nullptr;
      }
      auto fields = Split(value, L'|');
      if (fields[0].empty()) {
        error = LineError(number, L"an entry of a list starts with its name.");
        return nullptr;
      }
      overlay->lists[*item].push_back(std::move(fields));
    } else if (key == L"table") {
      auto fields = Split(value, L'|');
      // The owner may be empty but its place must be there: "T||synonym" passes, "T|synonym" has
      // too few fields. The kind is compared exactly, case and blanks included.
      if (fields.size() < 3 || fields.size() > 5 || fields[0].empty() || fields[0].size() >= KC_DB_OBJECT_NAME_CHARS ||
          (fields[2] != L"synonym" && fields[2] != L"wstable")) {
        error = LineError(number,
                          L"\"table=NAME|OWNER|synonym\" or \"table=NAME|OWNER|wstable|WSDL[|METHOD]\" is "
                          L"expected (a name of at most 128 characters).");
        return nullptr;
      }
      OverlayTable& table = overlay->tables.emplace_back();
      table.name = fields[0];
      table.owner = fields[1];
      table.kind = fields[2];
      if (fields.size() > 3) table.wsdl = fields[3];
      if (fields.size() > 4) table.method = fields[4];
    } else if (key.rfind(L"answer.", 0) == 0) {
      auto item = numbered(L"answer.");
      if (!item) {
        error = LineError(number, L"\"answer.N=TEXT\" takes a request number.");
        return nullptr;
      }
      overlay->answers[*item] = value;
    } else if (key.rfind(L"exec.", 0) == 0) {
      OverlayExec exec;
      exec.prefix = Trim(std::wstring_view(line).substr(5, eq - 5));
      const std::wstring v = Trim(value);
      const size_t blank = v.find(L' ');
      // Without a blank the whole value is the code. "-1 No rights" splits into "-1" and the error
      // text "No rights".
      const std::wstring code = v.substr(0, blank);
      if (exec.prefix.empty() || (code != L"0" && code != L"-1")) {
        error = LineError(number, L"\"exec.PREFIX=0\" or \"exec.PREFIX=-1 TEXT\" is expected.");
        return nullptr;
      }
      exec.fails = code == L"-1";
      if (blank != std::wstring::npos) exec.text = Trim(std::wstring_view(v).substr(blank + 1));
      if (exec.fails && exec.text.empty()) exec.text = L"The statement was refused.";
      // Script order is kept because OverlayExecutes takes the first match: "exec.GRANT=0" placed
      // above "exec.GRANT SELECT=-1" hides the second.
      overlay->execs.push_back(std::move(exec));
    } else {
      error =
          LineError(number, L"the key \"" + key.substr(0, 40) + L"\" is none of info., list., table, answer., exec.");
      return nullptr;
    }
  }
  // Read once here, so a later change of the variable doesn't move this overlay's log. An empty
  // path turns logging off.
  overlay->logPath = Environment(L"KX_DBDIALECT_LOG");
  return overlay;
}

// Null alone doesn't mean failure: with `error` empty there is simply no script, so callers must
// look at `error` too.
std::shared_ptr<const Overlay> LoadOverlay(std::wstring& error) {
  error.clear();
  const std::wstring path = Environment(L"KX_DBDIALECT_SCRIPT");
  if (path.empty()) return nullptr;
  FILE* f = _wfopen(path.c_str(), L"rb");
  if (f == nullptr) {
    error = L"The dialect script (KX_DBDIALECT_SCRIPT) " + path + L" cannot be read.";
    return nullptr;
  }
  std::string bytes;
  char chunk[8192];
  size_t got;
  while ((got = fread(chunk, 1, sizeof chunk, f)) > 0) {
    bytes.append(chunk, got);
    // Stops at most one chunk past the limit, so a huge file is never held whole in memory.
    if (bytes.size() > kLargestScript) break;
  }
  fclose(f);
  if (bytes.size() > kLargestScript) {
    error = L"The dialect script (KX_DBDIALECT_SCRIPT) is larger than 16 MB.";
    return nullptr;
  }
  return ParseOverlay(bytes, error);
}

// The pointer is borrowed from the connection's shared overlay and must not outlive it.
const Overlay* OverlayOf(const State& s) { return s.connection ? s.connection->overlay.get() : nullptr; }

// True means the statement must not be sent, even when it failed. On false *result is untouched
// and the caller goes on to the database.
bool OverlayExecutes(KcDbTransaction* t, const State& s, std::wstring_view text, int* result) {
  const Overlay* o = OverlayOf(s);
  if (o == nullptr || o->execs.empty()) return false;
  size_t start = 0;
  while (start < text.size() && iswspace(text[start])) ++start;
  // Leading blanks are skipped only for the comparison; the log gets the text as passed. A prefix
  // needn't end at a word: "DROP" also matches "DROPX".
  const std::wstring_view body = text.substr(start);
  const OverlayExec* match = nullptr;
  for (const OverlayExec& e : o->execs)
    if (body.size() >= e.prefix.size() && EqualsNoCase(body.substr(0, e.prefix.size()), e.prefix)) {
      match = &e;
      break;
    }
  if (match == nullptr) return false;
  *result = 0;
  // Logging comes before the verdict, so refused statements are logged too, and a log that can't
  // be written fails even a statement the script lets succeed.
  if (!o->logPath.empty()) {
    const std::string bytes = Utf8(text) + "\n";
    bool written = false;
    if (FILE* f = _wfopen(o->logPath.c_str(), L"ab")) {
      written = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
      // fclose writes out what is still buffered, so its result counts as well. It stands first in
      // the condition so that the file is closed after a short write too.
      written = fclose(f) == 0 && written;
    }
    if (!written) {
      SetError(t, KC_DB_ERROR, L"The dialect log (KX_DBDIALECT_LOG) " + o->logPath + L" cannot be written.");
      return true;
    }
  }
  if (match->fails) {
    SetError(t, KC_DB_ERROR, match->text);
    return true;
  }
  *result = 1;
  return true;
}

}  // namespace kxdb
