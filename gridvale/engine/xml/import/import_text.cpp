// The text import reader: the source's text loaded, its lines and fields read by the
// base's text cursor.
#include "xml/import/import_text.h"

#include <windows.h>

#include <wchar.h>

#include "kxcommon/kc_file.h"

GVImportDataTXT::GVImportDataTXT(GVInstance* instance, KCPOOL pool, KCSUBPOOL sub,
                                 const GVImportRequestData& request)
    : GVImportData(instance, pool, sub, request) {}

GVImportDataTXT::~GVImportDataTXT() { Close(); }

int GVImportDataTXT::ReadFile() {
  int length = 0;
  // The run-time's reader takes the encoding from the byte-order mark or the bytes.
  fileText_ = source_ && *source_ ? KcFileReadText(source_, &length, nullptr) : nullptr;
  if (!fileText_ || length <= 0) return GV_IMPORT_NO_FIELD;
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
