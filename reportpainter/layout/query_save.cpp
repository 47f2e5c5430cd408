// The save question of a closing or switching painter.
#include "layout/query_save.h"

#include <cwchar>

#include "canvas/canvas_module.h"
#include "kxdevcore.h"
#include "layout/layout_writer.h"
#include "layout/ole_document.h"

namespace {

constexpr size_t kShownName = 90;

// Publishes on the painter's publisher (found on the context's site): the answer.
int32_t Publish(GvPainterContext* context, uint32_t code, void* data) {
  if (!context->site) return 0;
  IKX_Publisher* publisher = nullptr;
  if (FAILED(context->site->QueryService(IID_IKX_Publisher, IID_IKX_Publisher, reinterpret_cast<void**>(&publisher))) ||
      !publisher)
    return 0;
  int32_t answer = 0;
  publisher->PublishEx(nullptr, code, data, &answer);
  publisher->Release();
  return answer;
}

}  // namespace

int pgvIsReportModified(GvPainterContext* context) { return context && context->modified ? 1 : 0; }

void pgvQuerySaveName(const wchar_t* name, wchar_t* out) {
  const wchar_t* text = name ? name : L"";
  const size_t length = wcslen(text);
  if (length <= kShownName) {
    wmemcpy(out, text, length + 1);
    return;
  }
  // The start and the end of the name round three dots.
  const size_t head = (kShownName - 3) / 2, tail = kShownName - 3 - head;
  wmemcpy(out, text, head);
  wmemcpy(out + head, L"...", 3);
  wmemcpy(out + head + 3, text + length - tail, tail);
  out[kShownName] = L'\0';
}

int pgvQuerySave(GvPainterContext* context) {
  if (!context) return 0;
  int32_t refused = 0;
  if (Publish(context, PGVN_QUERY_SAVE, &refused) == 1 || refused == 1) return 1;
  if (!pgvIsReportModified(context)) return 0;
  // The container saves the document: it is asked to (code 0) and the close waits for it.
  if (context->flags & GVF_IN_OLE) {
    pgvOleDocumentNotify(context, 0);
    return 1;
  }
  wchar_t name[kShownName + 1];
  pgvQuerySaveName(context->displayName, name);
  const int button = SyMessageBox(context->ide, context->viewWindow, context->painterName ? context->painterName : L"",
                                  MB_YESNOCANCEL | MB_ICONQUESTION, kxgvd::Module(), 3790, name);
  if (button == IDNO) return 0;
  if (button != IDYES) return 1;
  const int saved =
      (context->flags & GVF_NOT_ENTRY) || context->fileMode == 1 ? pgvSaveToFile(context) : pgvSaveToLibrary(context);
  return saved ? 0 : 1;
}
