// kxdevhost's --libpainter caption, refresh and wait-refresh (view_state_ops.h).
#include "view_state_ops.h"

#include <windows.h>

#include <vector>

#include "host_ops.h"
#include "libpainter_ops.h"

namespace {

// Carries out the caption, refresh and wait-refresh verbs by calling exports of kxlibrary.dll that
// are looked up by name. ViewStateOperation picks the verb; each handler takes its arguments from
// the host, resolves its export through LibraryEntry and writes the result as host lines.
// LibraryEntry ends in Fail when the library or the export is missing, so the handlers call what
// it returns without a test.
template <class Fn>
Fn LibraryEntry(const char* name) {
  // The static belongs to one instantiation, so the library is loaded once for each function type,
  // not once for all.
  static HMODULE library = kxdevhost::LoadBeside(L"kxlibrary.dll");
  auto entry = library ? reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(library, name))) : nullptr;
  if (!entry) kxdevhost::Fail(L"kxlibrary.dll lacks an export of the library painter's views");
  return entry;
}

using CaptionFn = HRESULT(WINAPI*)(HWND, int, wchar_t*, int, wchar_t*, int);
using RefreshFn = HRESULT(WINAPI*)(int, const wchar_t* const*);
using WaitRefreshFn = HRESULT(WINAPI*)(DWORD);

void Caption(GitSvnHost& host) {
  // -1 is passed on when no view is named; tree is 0 and list is 1.
  int which = -1;
  if (host.moreArguments()) {
    const std::wstring view = host.take(L"tree|list");
    if (view != L"tree" && view != L"list") kxdevhost::Fail(L"--libpainter caption takes tree or list");
    which = view == L"list" ? 1 : 0;
  }
  std::vector<wchar_t> title(4096), status(4096);
  HWND painter = LibPainterWindow();
  if (!painter || FAILED(LibraryEntry<CaptionFn>("PL_PainterViewCaption")(painter, which, title.data(),
                                                                          static_cast<int>(title.size()), status.data(),
                                                                          static_cast<int>(status.size())))) {
    host.line(L"no view");
    return;
  }
  host.line(std::wstring(L"title ") + title.data());
  host.line(std::wstring(L"status ") + status.data());
}

void Refresh(GitSvnHost& host) {
  const std::wstring list = host.takePath(L"FILES");
  std::vector<std::wstring> files;
  // Empty parts are skipped: "a||b" gives "a" and "b". Since `start` moves past the bar, it ends
  // at size + 1 after the last part, which stops the loop.
  for (size_t start = 0; start <= list.size();) {
    size_t bar = list.find(L'|', start);
    if (bar == std::wstring::npos) bar = list.size();
    if (bar > start) files.push_back(list.substr(start, bar - start));
    start = bar + 1;
  }
  if (list == L"-") files.clear();
  std::vector<const wchar_t*> names;
  // The pointers refer to the strings in `files`, which must not change until the call below has
  // returned.
  for (const std::wstring& file : files) names.push_back(file.c_str());
  const HRESULT result =
      LibraryEntry<RefreshFn>("PL_RefreshStatusOfFiles")(static_cast<int>(names.size()), names.data());
  host.line(kxdevhost::HexCode(static_cast<uint32_t>(result)));
}

// --libpainter wait-refresh [MS]: the threaded status refresh waited for (30000 ms unless
// given) while the host's messages are pumped: "done", or "timeout".
void WaitRefresh(GitSvnHost& host) {
  DWORD milliseconds = 30000;
  if (host.moreArguments()) {
    const std::wstring text = host.take(L"MS");
    wchar_t* end = nullptr;
    const unsigned long value = wcstoul(text.c_str(), &end, 10);
    // `*end` catches trailing characters such as "50x"; the empty text needs its own test because
    // there `end` also points at a terminator.
    if (text.empty() || *end) kxdevhost::Fail(L"--libpainter wait-refresh takes a number of milliseconds");
    milliseconds = static_cast<DWORD>(value);
  }
  const HRESULT result = LibraryEntry<WaitRefreshFn>("PL_WaitStatusRefresh")(milliseconds);
  // Any result other than S_OK is shown as "timeout", failure codes included.
  host.line(result == S_OK ? L"done" : L"timeout");
}

}  // namespace

bool ViewStateOperation(const std::wstring& verb, GitSvnHost& host) {
  if (verb == L"caption") Caption(host);
  else if (verb == L"refresh") Refresh(host);
  else if (verb == L"wait-refresh") WaitRefresh(host);
  else return false;
  return true;
}
