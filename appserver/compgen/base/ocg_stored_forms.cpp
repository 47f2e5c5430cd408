// The stored forms of paths and passwords the generators' project lines share.
#include "base/ocg_stored_forms.h"

#include <cwchar>
#include <cwctype>
#include <vector>

#include "base/ocg_generator_base.h"
#include "kxframework/kxg_helpers.h"
#include "kxgenshare/kxgenshare.h"

namespace kxocg {

namespace {

// The path turned by one of the IDE's path functions (which may write into its buffer).
template <class Turn>
std::wstring Turned(const std::wstring& path, const std::wstring& folder, Turn turn) {
  if (path.empty() || folder.empty()) return path;
  std::vector<wchar_t> buffer(path.begin(), path.end());
  buffer.push_back(0);
  const wchar_t* made = turn(buffer.data(), folder.c_str());
  return made ? std::wstring(made) : path;
}

}  // namespace

std::wstring RelativeTo(const std::wstring& path, const std::wstring& folder) {
  return Turned(path, folder, GENTOR_GetRelativeName);
}

std::wstring AbsoluteTo(const std::wstring& path, const std::wstring& folder) {
  return Turned(path, folder, GENTOR_GetAbsoluteName);
}

std::wstring ConvertPathList(const std::wstring& list, const std::function<std::wstring(const std::wstring&)>& turn) {
  std::wstring out;
  size_t at = 0;
  for (bool first = true; at <= list.size(); first = false) {
    size_t end = list.find(L';', at);
    if (end == std::wstring::npos) end = list.size();
    const std::wstring item = list.substr(at, end - at);
    if (!first) out += L';';
    bool blank = true;
    for (wchar_t c : item)
      if (!iswspace(c)) blank = false;
    out += blank ? item : turn(item);
    at = end + 1;
  }
  return out;
}

int MatchStoredLibrary(const std::vector<std::wstring>& libraries, const std::wstring& stored,
                       const std::wstring* absolute) {
  if (stored.empty()) return -1;
  auto same = [](const std::wstring& a, const std::wstring& b) { return _wcsicmp(a.c_str(), b.c_str()) == 0; };
  if (absolute) {
    for (size_t i = 0; i < libraries.size(); ++i)
      if (same(libraries[i], *absolute)) return static_cast<int>(i);
    return -1;
  }
  for (size_t i = 0; i < libraries.size(); ++i) {
    const std::wstring& library = libraries[i];
    if (library.size() < stored.size()) continue;
    const size_t start = library.size() - stored.size();
    if (!same(library.substr(start), stored)) continue;
    if (start == 0 || library[start - 1] == L'\\' || library[start - 1] == L'/' || stored[0] == L'\\' ||
        stored[0] == L'/')
      return static_cast<int>(i);
  }
  return -1;
}

std::wstring ScrambledPassword(KXIString* password) {
  KXIString* copy = nullptr;
  KXIString* scrambled = nullptr;
  std::wstring text;
  if (NewString(TextOf(password).c_str(), &copy) == 0 && ScrambleText(copy, &scrambled) == 0 && scrambled)
    text = TextOf(scrambled);
  if (scrambled) scrambled->Release();
  if (copy) copy->Release();
  return text;
}

bool UnscrambledPassword(std::wstring_view stored, std::wstring* plain) {
  KXIString* copy = nullptr;
  KXIString* result = nullptr;
  bool done = false;
  if (NewString(std::wstring(stored).c_str(), &copy) == 0 && UnscrambleText(copy, &result) == 0 && result) {
    *plain = TextOf(result);
    done = true;
  }
  if (result) result->Release();
  if (copy) copy->Release();
  return done;
}

}  // namespace kxocg
