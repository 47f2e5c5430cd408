// The text import reader: the source's text loaded, its lines and fields read by the
// base's text cursor.
#include "files/import/import_text.h"

#include <windows.h>

#include <wchar.h>

#include <string>

#include "kxcommon/kc_file.h"
#include "kxcommon/kc_pool.h"

GVImportDataTXT::GVImportDataTXT(GVInstance* instance, KCPOOL pool, KCSUBPOOL sub, const GVImportRequestData& request)
    : GVImportData(instance, pool, sub, request) {}

GVImportDataTXT::~GVImportDataTXT() { Close(); }

namespace {

// The file's UTF-16 text when it has no byte-order mark and its NUL bytes say UTF-16:
// most of its units hold one NUL byte, on the same side (ASCII text in UTF-16). Null
// when the bytes do not look so, or the file cannot be read.
wchar_t* ReadUtf16WithoutMark(const wchar_t* path, int* length) {
  *length = 0;
  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return nullptr;
  LARGE_INTEGER size = {};
  std::string bytes;
  if (GetFileSizeEx(file, &size) && size.QuadPart >= 2 && size.QuadPart < 0x7FFFFFFF) {
    bytes.resize(static_cast<size_t>(size.QuadPart));
    DWORD read = 0;
    if (!::ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr)) read = 0;
    bytes.resize(read);
  }
  CloseHandle(file);
  const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
  const size_t units = bytes.size() / 2;
  if (units == 0 || (b[0] == 0xFF && b[1] == 0xFE) || (b[0] == 0xFE && b[1] == 0xFF)) return nullptr;
  size_t evenNul = 0, oddNul = 0;
  for (size_t i = 0; i < units; ++i) {
    evenNul += b[2 * i] == 0;
    oddNul += b[2 * i + 1] == 0;
  }
  const bool little = oddNul > evenNul;
  const size_t side = little ? oddNul : evenNul, other = little ? evenNul : oddNul;
  if (side * 2 < units || other * 4 > side) return nullptr;
  auto* text = static_cast<wchar_t*>(KcNew((units + 1) * sizeof(wchar_t)));
  if (!text) return nullptr;
  for (size_t i = 0; i < units; ++i)
    text[i] = static_cast<wchar_t>(little ? b[2 * i] | b[2 * i + 1] << 8 : b[2 * i] << 8 | b[2 * i + 1]);
  text[units] = L'\0';
  *length = static_cast<int>(units);
  return text;
}

}  // namespace

int GVImportDataTXT::ReadFile() {
  int length = 0;
  if (!source_ || !*source_) return GV_IMPORT_NO_FIELD;
  // The run-time's reader takes the encoding from the byte-order mark or the bytes;
  // UTF-16 without a mark is known by its NUL bytes.
  fileText_ = ReadUtf16WithoutMark(source_, &length);
  if (!fileText_) fileText_ = KcFileReadText(source_, &length, nullptr);
  if (!fileText_ || length <= 0) return GV_IMPORT_NO_FIELD;
  // A NUL is no character of text: the file is binary, or in an encoding not recognised.
  if (wmemchr(fileText_, L'\0', static_cast<size_t>(length))) return GV_IMPORT_NUL_TEXT;
  StartText(fileText_, static_cast<size_t>(length));
  return 0;
}

int GVImportDataTXT::Open() {
  Close();
  if (endRow_ < startRow_ || endColumn_ < startColumn_) return GV_IMPORT_BAD_RANGE;
  int result = 0;
  switch (sourceKind_) {
    case GV_IMPORT_FILE:
      result = ReadFile();
      break;
    case GV_IMPORT_STRING:
      StartText(source_ ? source_ : L"", source_ ? wcslen(source_) : 0);
      break;
    case GV_IMPORT_CLIPBOARD:
      result = ReadClipboard(&clipboard_);
      if (result == 0) StartText(clipboard_, wcslen(clipboard_));
      break;
    default:
      return GV_IMPORT_BAD_RANGE;
  }
  if (result != 0) {
    Close();
    return result;
  }
  return SkipToStartRow();
}

void GVImportDataTXT::Close() {
  StartText(nullptr, 0);
  if (clipboard_) KcPoolFree(pool_, clipboard_);
  clipboard_ = nullptr;
  KcDelete(fileText_);
  fileText_ = nullptr;
}
