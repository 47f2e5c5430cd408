// The Result Set Description dialog of a new report over the painter of a frame, its column
// description handed out as text.
#include <cwchar>
#include <string>

#include "dialogs/result_set_dialog.h"
#include "gvdesign/gvdesign_dialogs.h"
#include "shell/painter.h"

extern "C" int32_t __stdcall pgvNewResultSetDescription(HWND frame, wchar_t* out, int32_t size) {
  if (out && size > 0) out[0] = L'\0';
  gvd::CKXWS_GridvalePainter* painter = gvd::PainterOfFrame(frame);
  GvPainterContext* context = painter ? painter->context() : nullptr;
  if (!context) return 0;
  GvResultSetDialogRecord record{};
  record.painter = context;
  if (!pgvRunResultSetDescription(&record)) return 0;
  std::wstring text;
  for (int i = 0; i < record.result->count; ++i) {
    const GvColumnListEntry& entry = record.result->entries[i];
    std::wstring name(entry.name, wcsnlen(entry.name, 512));
    text += name + L"\t" + std::to_wstring(entry.type) + L"\t" + std::to_wstring(entry.lengthOrKind) + L"\t" +
            std::to_wstring(entry.decimals) + L"\n";
  }
  KcPoolFree(context->pool, record.result);
  if (out && size > 0) {
    wcsncpy(out, text.c_str(), static_cast<size_t>(size - 1));
    out[size - 1] = L'\0';
  }
  return 1;
}
