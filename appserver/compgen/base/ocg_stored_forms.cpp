// The stored forms of paths and passwords the generators' project lines share.
#include "base/ocg_stored_forms.h"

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
