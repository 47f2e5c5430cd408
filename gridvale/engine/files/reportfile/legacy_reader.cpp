// The reader of older report files, whose text is single-byte: their source is
// converted with the code page of "ANSIQFRCodePage" (section "kx"), the system's own
// when it is 0, and compiled; their child entries are 44 bytes.
#include <string.h>

#include <new>

#include "files/reportfile/qfr_internal.h"
#include "kxcommon/kc_profile.h"

namespace {

// Single-byte text as UTF-16: false when it cannot be converted.
bool widen(const char* text, size_t length, std::wstring* out) {
  out->clear();
  if (length == 0) return true;
  if (length > 0x7FFFFFFF) return false;
  const int configured = KcProfileGetInt(L"kx", L"ANSIQFRCodePage", 0);
  const UINT codePage = configured > 0 ? static_cast<UINT>(configured) : CP_ACP;
  const int needed = MultiByteToWideChar(codePage, 0, text, static_cast<int>(length), nullptr, 0);
  if (needed <= 0) return false;
  try {
    out->resize(static_cast<size_t>(needed));
  } catch (const std::bad_alloc&) {
    return false;
  }
  return MultiByteToWideChar(codePage, 0, text, static_cast<int>(length), out->data(), needed) == needed;
}

}  // namespace

int32_t GVAnsiQFRFile::ReadChildTable(GVStream* lookup, GVQFRChildTable** table) {
  return gvQFRReadChildEntries(
      lookup, kGVQFRAnsiChildEntry, 42,
      [](const uint8_t* at, std::wstring* name) {
        const auto* text = reinterpret_cast<const char*>(at);
        return widen(text, strnlen(text, kGVQFRChildNameChars), name);
      },
      table);
}

GVInstance* GVAnsiQFRFile::LoadSource(GVStorage* storage, void* context, int32_t child) {
  const std::wstring name = gvQFRChildElement(L"source", child);
  std::vector<uint8_t> bytes;
  std::wstring text;
  if (!storage || !gvQFRReadStream(storage, name.c_str(), &bytes) ||
      !widen(reinterpret_cast<const char*>(bytes.data()), bytes.size(), &text))
    return nullptr;
  return gvQFRCompile(text.c_str(), context);
}
