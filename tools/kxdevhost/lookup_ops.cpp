// --libpainter record, owners and status: kxlibrary's lookups of an item made from a URL.
#include "lookup_ops.h"

#include <windows.h>

#include <stdint.h>

#include <cwchar>
#include <vector>

#include "host_ops.h"
#include "kxsystem.h"

namespace {

// Answers three lookups about a URL by calling kxlibrary exports found by name and printing their
// text as host lines. LookupOperation declines other verbs before it takes an argument, so the
// caller can offer them elsewhere. Library yields each export or ends the program with code 2, and
// Lines splits the multi-line answers. Failure codes are printed as results and still count as a
// handled verb.
template <class Fn>
Fn Library(const char* name) {
  static HMODULE library = kxdevhost::LoadBeside(L"kxlibrary.dll");
  auto entry = library ? reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(library, name))) : nullptr;
  if (!entry) {
    fwprintf(stderr, L"kxdevhost: kxlibrary.dll has no %hs\n", name);
    exit(2);
  }
  return entry;
}

// A final newline adds no empty line: "a\nb\n" prints two lines, and an empty text prints none.
// Without a newline, substr clips the oversized count at the end of the text.
void Lines(GitSvnHost& host, const std::wstring& text) {
  for (size_t start = 0; start < text.size();) {
    const size_t end = text.find(L'\n', start);
    host.line(text.substr(start, end - start));
    start = end == std::wstring::npos ? text.size() : end + 1;
  }
}

}  // namespace

bool LookupOperation(const std::wstring& verb, GitSvnHost& host) {
  if (verb != L"record" && verb != L"owners" && verb != L"status") return false;
  const std::wstring url = host.takePath(L"URL");
  SyIdeContext* context = SyGetIdeContext();
  IUnknown* services = context ? context->services : nullptr;
  using Describe = HRESULT(WINAPI*)(IUnknown*, const wchar_t*, wchar_t*, int);
  if (verb == L"status") {
    using Status = HRESULT(WINAPI*)(IUnknown*, const wchar_t*, int32_t*, wchar_t*);
    int32_t status = -1;
    wchar_t version[261] = {};
    const HRESULT result = Library<Status>("PL_DescribeItemStatus")(services, url.c_str(), &status, version);
    if (FAILED(result)) {
      host.line(L"- " + kxdevhost::HexCode(result));
      return true;
    }
    wchar_t text[32];
    swprintf(text, 32, L"0x%x", static_cast<unsigned>(status));
    host.line(std::wstring(text) + L" " + (version[0] ? version : L"-"));
    return true;
  }
  std::vector<wchar_t> buffer(1 << 16);
  // Both exports share one signature, so the verb only selects the name; the buffer's size is
  // passed in characters.
  const HRESULT result = Library<Describe>(verb == L"record" ? "PL_DescribeEntryRecord" : "PL_DescribeItemOwners")(
      services, url.c_str(), buffer.data(), static_cast<int>(buffer.size()));
  if (FAILED(result)) {
    host.line(L"- " + kxdevhost::HexCode(result));
  } else if (verb == L"record") {
    Lines(host, buffer.data());
  } else if (result == S_FALSE) {
    host.line(L"none");
  } else {
    // S_FALSE is a success code and was handled above, so this text lists owners. Each line gets
    // its prefix first, and Lines then splits the result again.
    std::wstring text = buffer.data(), prefixed;
    for (size_t start = 0; start < text.size();) {
      const size_t end = text.find(L'\n', start);
      prefixed += L"target " + text.substr(start, end - start) + L"\n";
      start = end == std::wstring::npos ? text.size() : end + 1;
    }
    Lines(host, prefixed);
  }
  return true;
}
