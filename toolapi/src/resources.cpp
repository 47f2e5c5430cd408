// A compiled resource file's resources attached to a built executable or dynamic library.
#include <windows.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tilvar_internal.h"

namespace {

struct Reader {
  const std::vector<unsigned char>& bytes;
  size_t at;
  bool Has(size_t n) const { return at <= bytes.size() && bytes.size() - at >= n; }
  uint32_t Dword() {
    uint32_t v;
    std::memcpy(&v, bytes.data() + at, 4);
    at += 4;
    return v;
  }
  uint16_t Word() {
    uint16_t v;
    std::memcpy(&v, bytes.data() + at, 2);
    at += 2;
    return v;
  }
};

// A type or name: 0xFFFF and a number, or a NUL-terminated wide text (kept in `text`).
bool NameOrId(Reader& r, size_t end, std::wstring& text, LPCWSTR& id) {
  if (!r.Has(2) || r.at + 2 > end) return false;
  const uint16_t first = r.Word();
  if (first == 0xFFFF) {
    if (r.at + 2 > end) return false;
    id = MAKEINTRESOURCEW(r.Word());
    return true;
  }
  text.clear();
  for (uint16_t c = first; c != 0; c = r.Word()) {
    text += static_cast<wchar_t>(c);
    if (r.at + 2 > end) return false;
  }
  id = nullptr;
  return true;
}

}  // namespace

bool TilvarAttachResources(const wchar_t* target, const wchar_t* resources) {
  std::wstring path(resources, wcsnlen(resources, MAX_PATH - 1));
  const size_t first = path.find_first_not_of(L" \t");
  if (first == std::wstring::npos) return true;
  path = path.substr(first, path.find_last_not_of(L" \t") - first + 1);
  std::ifstream in(path.c_str(), std::ios::binary);
  if (!in) return false;
  const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  HANDLE update = BeginUpdateResourceW(target, FALSE);
  if (!update) return false;
  Reader r{bytes, 0};
  bool ok = true;
  while (ok && r.at < bytes.size()) {
    const size_t start = r.at;
    ok = r.Has(8);
    if (!ok) break;
    const uint32_t dataSize = r.Dword(), headerSize = r.Dword();
    ok = headerSize >= 16 && bytes.size() - start >= headerSize && bytes.size() - start - headerSize >= dataSize;
    if (!ok) break;
    const size_t headerEnd = start + headerSize;
    std::wstring typeText, nameText;
    LPCWSTR type = nullptr, name = nullptr;
    ok = NameOrId(r, headerEnd, typeText, type) && NameOrId(r, headerEnd, nameText, name);
    if (!ok) break;
    r.at = (r.at + 3) & ~size_t{3};
    ok = r.at + 16 <= headerEnd;
    if (!ok) break;
    r.Dword();  // data version
    r.Word();   // memory flags
    const uint16_t language = r.Word();
    if (dataSize > 0)
      ok = UpdateResourceW(update, type ? type : typeText.c_str(), name ? name : nameText.c_str(), language,
                           const_cast<unsigned char*>(bytes.data() + headerEnd), dataSize) != 0;
    r.at = (headerEnd + dataSize + 3) & ~size_t{3};
  }
  return EndUpdateResourceW(update, ok ? FALSE : TRUE) != 0 && ok;
}
