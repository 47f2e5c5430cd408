// kxsccfake.dll: an MSSCCI provider for tests. It exports all 29 entry points the
// source-control engine binds, appends one line per call to the file that
// KX_SCCFAKE_LOG names:
//
//   FUNCTION COUNT NAME|NAME|... [comment=TEXT]
//
// (`-` when a call names no file), and answers from KX_SCCFAKE_SCRIPT, a file of lines
// or the text itself with ";" between its entries:
//
//   name=TEXT             the SCC name SccInitialize gives ("Fake SCC")
//   caps=N                the capabilities (every one the engine asks about)
//   commentlen=N          the check-out comment and comment lengths (256)
//   rc.FUNCTION=R,R,...   the results of the function's calls in turn; the last repeats
//   status.FILE=N         the status of FILE (a full name or its last part; 0x1)
//   track=1               a file a successful check-out named reports 0x1003 from then
//                         on, one a successful check-in, undo or add named 0x1, one a
//                         successful remove named 0
//   version.FILE=TEXT     the version text the extended calls report for FILE
//   ex=0                  the extended calls give SCC_E_OPNOTSUPPORTED (-14)
//   callbacks=N           the extended calls report only their first N files
//   delay.FUNCTION=MS     the function returns after MS milliseconds
//   multicheckout=1       SccIsMultiCheckoutEnabled answers TRUE
//   project=TEXT          the project SccGetProjPath gives for an empty one ("$/fake")
//   addfromscc=A,B,...    the files SccAddFromScc reports added (none)
//   populate=A,B,...      the files SccPopulateList hands on (else the names it got)
//   password=TEXT         SccSetCredentials logs "comment=same", "comment=other" or
//                         "comment=none" for the password it got, never the password
//   fetch.FILE=PATH       a successful get, check-out or undo check-out of FILE copies
//                         PATH over it, as a provider brings its archived copy
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "kxmsscci/kxmsscci.h"

namespace {

std::mutex g_lock;
std::map<std::string, size_t> g_calls;  // calls so far per function
int g_context = 0;                      // the context handed out
std::map<std::string, long> g_tracked;  // with track=1: the statuses the calls gave files

std::string Environment(const char* name) {
  char value[4096];
  const DWORD length = GetEnvironmentVariableA(name, value, sizeof value);
  return length && length < sizeof value ? std::string(value, length) : std::string();
}

std::string Lower(std::string text) {
  CharLowerBuffA(text.data(), static_cast<DWORD>(text.size()));
  return text;
}

// The script's entries, keys in lower case.
std::map<std::string, std::string> Script() {
  std::string text = Environment("KX_SCCFAKE_SCRIPT");
  if (!text.empty() && GetFileAttributesA(text.c_str()) != INVALID_FILE_ATTRIBUTES) {
    HANDLE file = CreateFileA(text.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    text.clear();
    if (file != INVALID_HANDLE_VALUE) {
      char buffer[4096];
      DWORD read = 0;
      while (ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read) text.append(buffer, read);
      CloseHandle(file);
    }
  }
  std::map<std::string, std::string> entries;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find_first_of(";\r\n", start);
    if (end == std::string::npos) end = text.size();
    const std::string entry = text.substr(start, end - start);
    const size_t equals = entry.find('=');
    if (equals != std::string::npos) entries[Lower(entry.substr(0, equals))] = entry.substr(equals + 1);
    start = end + 1;
  }
  return entries;
}

std::string Entry(const std::string& key, const std::string& fallback) {
  const auto entries = Script();
  const auto found = entries.find(Lower(key));
  return found == entries.end() ? fallback : found->second;
}

long Number(const std::string& key, long fallback) {
  const std::string text = Entry(key, "");
  return text.empty() ? fallback : static_cast<long>(strtoul(text.c_str(), nullptr, 0));
}

// A file's own entry: by its full name, else by its last part.
std::string FileEntry(const char* prefix, const char* name, const std::string& fallback) {
  const std::string full = name ? name : "";
  std::string text = Entry(prefix + full, "");
  if (text.empty()) {
    const size_t slash = full.find_last_of("\\/");
    text = Entry(prefix + full.substr(slash == std::string::npos ? 0 : slash + 1), fallback);
  }
  return text;
}

void Log(const char* function, long count, const LPCSTR* names, const char* comment) {
  std::string line = std::string(function) + " " + std::to_string(count) + " ";
  if (count <= 0 || !names) line += "-";
  for (long i = 0; names && i < count; ++i) line += (i ? "|" : "") + std::string(names[i] ? names[i] : "");
  if (comment) line += std::string(" comment=") + comment;
  line += "\r\n";
  const std::string path = Environment("KX_SCCFAKE_LOG");
  if (path.empty()) return;
  HANDLE file = CreateFileA(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
  CloseHandle(file);
}

// Logs the call, waits its delay and gives its next scripted result.
SCCRTN Call(const char* function, long count, const LPCSTR* names, const char* comment, SCCRTN fallback = SCC_OK) {
  std::lock_guard<std::mutex> hold(g_lock);
  Log(function, count, names, comment);
  const size_t call = g_calls[function]++;
  const long delay = Number(std::string("delay.") + function, 0);
  if (delay > 0) Sleep(static_cast<DWORD>(delay));
  const std::string results = Entry(std::string("rc.") + function, "");
  if (results.empty()) return fallback;
  std::vector<std::string> each;
  size_t start = 0;
  for (;;) {
    const size_t comma = results.find(',', start);
    each.push_back(results.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return strtol(each[call < each.size() ? call : each.size() - 1].c_str(), nullptr, 0);
}

void Copy(char* buffer, size_t size, const std::string& text) {
  if (!buffer || !size) return;
  lstrcpynA(buffer, text.c_str(), static_cast<int>(size));
}

constexpr long kAllCapabilities = 0x0FFFFFFF;

// A file's status: the one a tracked call gave it, else the script's.
long FileStatus(const char* name) {
  std::unique_lock<std::mutex> hold(g_lock);
  const auto tracked = g_tracked.find(Lower(name ? name : ""));
  if (tracked != g_tracked.end()) return tracked->second;
  hold.unlock();
  return static_cast<long>(strtoul(FileEntry("status.", name, "0x1").c_str(), nullptr, 0));
}

void Statuses(long count, LPCSTR* names, long* statuses) {
  for (long i = 0; statuses && i < count; ++i) statuses[i] = FileStatus(names[i]);
}

// With track=1, the files of a successful call take the status.
SCCRTN Track(SCCRTN rc, long count, const LPCSTR* names, long status) {
  if (rc != SCC_OK || !names || Number("track", 0) != 1) return rc;
  std::lock_guard<std::mutex> hold(g_lock);
  for (long i = 0; i < count; ++i)
    if (names[i]) g_tracked[Lower(names[i])] = status;
  return rc;
}

// With fetch.FILE=PATH, the files of a successful call become copies of their PATH.
SCCRTN Fetch(SCCRTN rc, long count, const LPCSTR* names) {
  if (rc != SCC_OK || !names) return rc;
  for (long i = 0; i < count; ++i) {
    const std::string source = names[i] ? FileEntry("fetch.", names[i], "") : std::string();
    if (source.empty()) continue;
    SetFileAttributesA(names[i], FILE_ATTRIBUTE_NORMAL);
    CopyFileA(source.c_str(), names[i], FALSE);
  }
  return rc;
}

// The extended calls: each of the first `callbacks` files goes to the callback with a
// record of the newer layout.
SCCRTN Extended(const char* function, long count, LPCSTR* names, const char* comment, long* statuses,
                SCCQUERYINFOEXFUNC callback, void* data) {
  if (Number("ex", 1) == 0) {
    Call(function, count, names, comment);
    return SCC_E_OPNOTSUPPORTED;
  }
  const SCCRTN rc = Call(function, count, names, comment);
  Statuses(count, names, statuses);
  const long reported = Number("callbacks", count);
  std::vector<std::string> versions;
  for (long i = 0; i < count; ++i) versions.push_back(FileEntry("version.", names[i], ""));
  for (long i = 0; callback && i < count && i < reported; ++i) {
    SccQueryInfoExRecord record{36, 0, 1, names[i], versions[i].empty() ? nullptr : versions[i].c_str(), {0, 0, 0, 0}};
    // The sixth word is the second version text, which check-in asks for.
    record.reserved2[0] = reinterpret_cast<long>(record.revision);
    callback(data, &record);
  }
  return rc;
}

}  // namespace

extern "C" {

long SccGetVersion() {
  Call("SccGetVersion", 0, nullptr, nullptr);
  return 0x00010003;
}

SCCRTN SccInitialize(void** context, HWND, LPCSTR, LPSTR sccName, long* caps, LPSTR auxLabel,
                     long* checkoutCommentLength, long* commentLength) {
  const SCCRTN rc = Call("SccInitialize", 0, nullptr, nullptr);
  if (context) *context = &g_context;
  Copy(sccName, SCC_NAME_LEN, Entry("name", "Fake SCC"));
  Copy(auxLabel, SCC_AUXLABEL_LEN, "Fake project");
  if (caps) *caps = Number("caps", kAllCapabilities);
  const long length = Number("commentlen", 256);
  if (checkoutCommentLength) *checkoutCommentLength = length;
  if (commentLength) *commentLength = length;
  return rc;
}

SCCRTN SccUninitialize(void*) { return Call("SccUninitialize", 0, nullptr, nullptr); }

SCCRTN SccOpenProject(void*, HWND, LPSTR user, LPSTR project, LPCSTR local, LPSTR aux, LPCSTR comment,
                      LPTEXTOUTPROC textOut, long) {
  LPCSTR names[] = {user ? user : "", project ? project : "", local ? local : "", aux ? aux : ""};
  const SCCRTN rc = Call("SccOpenProject", 4, names, comment);
  if (textOut) textOut("fake project opened", SCC_MSG_STATUS);
  return rc;
}

SCCRTN SccCloseProject(void*) { return Call("SccCloseProject", 0, nullptr, nullptr); }

SCCRTN SccGetProjPath(void*, HWND, LPSTR user, LPSTR project, LPSTR local, LPSTR aux, BOOL, BOOL* isNew) {
  LPCSTR names[] = {user ? user : "", project ? project : "", local ? local : "", aux ? aux : ""};
  const SCCRTN rc = Call("SccGetProjPath", 4, names, nullptr);
  if (project && !*project) Copy(project, SCC_PRJPATH_LEN, Entry("project", "$/fake"));
  if (isNew) *isNew = FALSE;
  return rc;
}

SCCRTN SccGet(void*, HWND, long count, LPCSTR* names, long, LPCMDOPTS) {
  return Fetch(Call("SccGet", count, names, nullptr), count, names);
}

SCCRTN SccCheckout(void*, HWND, long count, LPCSTR* names, LPCSTR comment, long, LPCMDOPTS) {
  return Fetch(Track(Call("SccCheckout", count, names, comment), count, names, 0x1003), count, names);
}

SCCRTN SccCheckin(void*, HWND, long count, LPCSTR* names, LPCSTR comment, long, LPCMDOPTS) {
  return Track(Call("SccCheckin", count, names, comment), count, names, 0x1);
}

SCCRTN SccUncheckout(void*, HWND, long count, LPCSTR* names, long, LPCMDOPTS) {
  return Fetch(Track(Call("SccUncheckout", count, names, nullptr), count, names, 0x1), count, names);
}

SCCRTN SccAdd(void*, HWND, long count, LPCSTR* names, LPCSTR comment, long*, LPCMDOPTS) {
  return Track(Call("SccAdd", count, names, comment), count, names, 0x1);
}

SCCRTN SccRemove(void*, HWND, long count, LPCSTR* names, LPCSTR comment, long, LPCMDOPTS) {
  return Track(Call("SccRemove", count, names, comment), count, names, 0);
}

SCCRTN SccRename(void*, HWND, LPCSTR oldName, LPCSTR newName) {
  LPCSTR names[] = {oldName ? oldName : "", newName ? newName : ""};
  return Call("SccRename", 2, names, nullptr);
}

SCCRTN SccDiff(void*, HWND, LPCSTR name, long, LPCMDOPTS) { return Call("SccDiff", 1, &name, nullptr); }

SCCRTN SccHistory(void*, HWND, long count, LPCSTR* names, long, LPCMDOPTS) {
  return Call("SccHistory", count, names, nullptr);
}

SCCRTN SccProperties(void*, HWND, LPCSTR name) { return Call("SccProperties", 1, &name, nullptr); }

SCCRTN SccRunScc(void*, HWND, long count, LPCSTR* names) { return Call("SccRunScc", count, names, nullptr); }

SCCRTN SccGetCommandOptions(void*, HWND, long command, LPCMDOPTS*) {
  const std::string text = std::to_string(command);
  LPCSTR names[] = {text.c_str()};
  return Call("SccGetCommandOptions", 1, names, nullptr, SCC_I_ADV_SUPPORT);
}

SCCRTN SccPopulateList(void*, long, long count, LPCSTR* names, POPLISTFUNC populate, void* data, long*, long) {
  const SCCRTN rc = Call("SccPopulateList", count, names, nullptr);
  const std::string list = Entry("populate", "");
  std::vector<std::string> listed;
  for (size_t start = 0; start < list.size();) {
    const size_t comma = list.find(',', start);
    listed.push_back(list.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    start = comma == std::string::npos ? list.size() : comma + 1;
  }
  if (list.empty())
    for (long i = 0; names && i < count; ++i) listed.push_back(names[i] ? names[i] : "");
  for (const std::string& name : listed)
    if (populate) populate(data, TRUE, FileStatus(name.c_str()), name.c_str());
  return rc;
}

SCCRTN SccQueryInfo(void*, long count, LPCSTR* names, long* statuses) {
  const SCCRTN rc = Call("SccQueryInfo", count, names, nullptr);
  Statuses(count, names, statuses);
  return rc;
}

SCCRTN SccGetEvents(void*, LPSTR name, long* status, long* remaining) {
  const SCCRTN rc = Call("SccGetEvents", 0, nullptr, nullptr);
  if (name) name[0] = '\0';
  if (status) *status = 0;
  if (remaining) *remaining = 0;
  return rc;
}

// The files of "addfromscc=A,B,..." come back as added.
SCCRTN SccAddFromScc(void*, HWND, long* count, LPCSTR** names) {
  static std::vector<std::string> added;
  static std::vector<LPCSTR> pointers;
  const SCCRTN rc = Call("SccAddFromScc", 0, nullptr, nullptr);
  added.clear();
  pointers.clear();
  const std::string list = Entry("addfromscc", "");
  for (size_t start = 0; start < list.size();) {
    const size_t comma = list.find(',', start);
    added.push_back(list.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    start = comma == std::string::npos ? list.size() : comma + 1;
  }
  for (const std::string& name : added) pointers.push_back(name.c_str());
  if (count) *count = static_cast<long>(pointers.size());
  if (names) *names = pointers.empty() ? nullptr : pointers.data();
  return rc;
}

SCCRTN SccSetOption(void*, long option, long value) {
  const std::string text = std::to_string(option) + "=" + std::to_string(value);
  LPCSTR names[] = {text.c_str()};
  return Call("SccSetOption", 1, names, nullptr);
}

SCCRTN SccQueryInfoEx(void*, long count, LPCSTR* names, long* statuses, SCCQUERYINFOEXFUNC callback, void* data) {
  return Extended("SccQueryInfoEx", count, names, nullptr, statuses, callback, data);
}

SCCRTN SccCheckoutEx(void*, HWND, long count, LPCSTR* names, LPCSTR comment, long, LPCMDOPTS,
                     SCCQUERYINFOEXFUNC callback, void* data) {
  return Fetch(Track(Extended("SccCheckoutEx", count, names, comment, nullptr, callback, data), count, names, 0x1003),
               count, names);
}

SCCRTN SccCheckinEx(void*, HWND, long count, LPCSTR* names, LPCSTR comment, long, LPCMDOPTS,
                    SCCQUERYINFOEXFUNC callback, void* data) {
  return Track(Extended("SccCheckinEx", count, names, comment, nullptr, callback, data), count, names, 0x1);
}

SCCRTN SccUncheckoutEx(void*, HWND, long count, LPCSTR* names, long, LPCMDOPTS, SCCQUERYINFOEXFUNC callback,
                       void* data) {
  return Fetch(Track(Extended("SccUncheckoutEx", count, names, nullptr, nullptr, callback, data), count, names, 0x1),
               count, names);
}

// The password is neither logged nor kept: with a scripted one, only whether it is the
// same.
SCCRTN SccSetCredentials(void*, LPCSTR user, LPCSTR password, LPCSTR project, LPCSTR aux, long) {
  LPCSTR names[] = {user ? user : "", project ? project : "", aux ? aux : ""};
  const auto entries = Script();
  const auto expected = entries.find("password");
  const char* verdict = nullptr;
  if (expected != entries.end()) verdict = !password ? "none" : expected->second == password ? "same" : "other";
  return Call("SccSetCredentials", 3, names, verdict);
}

SCCRTN SccIsMultiCheckoutEnabled(void*, BOOL* enabled) {
  if (enabled) *enabled = Number("multicheckout", 0) ? TRUE : FALSE;
  return Call("SccIsMultiCheckoutEnabled", 0, nullptr, nullptr);
}

}  // extern "C"
