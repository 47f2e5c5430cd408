// Cut, copy, paste, delete and duplicate of the layout's controls.
#include "shell/layout_edit_commands.h"

#include "canvas/kxdraw.h"
#include "dialogs/richtext_commands.h"
#include "kxdevcore/kxdevcore.h"
#include "shell/control_clipboard.h"
#include "shell/control_delete.h"
#include "shell/saved_controls.h"
#include "shell/undo_records.h"

namespace {

constexpr uint32_t kDesignChanged = 35034;
constexpr uint32_t kSelectionShown = 35025;

void Publish(IKcServiceSite* site, uint32_t code) {
  IKX_Publisher* publisher = nullptr;
  if (site &&
      SUCCEEDED(site->QueryService(IID_IKX_Publisher, IID_IKX_Publisher, reinterpret_cast<void**>(&publisher))) &&
      publisher) {
    int32_t answer = 0;
    publisher->PublishEx(nullptr, code, nullptr, &answer);
    publisher->Release();
  }
}

void Changed(GvPainterContext* context, IKcServiceSite* site) {
  context->runRequest = nullptr;
  Publish(site, kDesignChanged);
  Publish(site, kSelectionShown);
}

// Deletes the current control, recorded as one "Control Delete": 1 when it went.
int DeleteCurrent(GvPainterContext* context, IKcServiceSite* site) {
  auto* current = static_cast<KXDrawGob*>(context->currentControl);
  if (!current) return 0;
  if (GvSavedControls* saved = pgvSaveCurrentControl(context)) {
    IKX_Undo* unit = nullptr;
    if (SUCCEEDED(pgvCreateControlUndo(site, context, saved, nullptr, 0, &unit))) pgvAddUndo(site, unit);
  }
  const int deleted = pgvDeleteControl(context, current, 1);
  Changed(context, site);
  return deleted;
}

}  // namespace

int pgvLayoutEditCommand(GvPainterContext* context, IKcServiceSite* site, UINT command, int* answer) {
  if (command != 1260 && command != 1262 && command != 1264 && command != 1266 && command != 20027) return 0;
  int result = 0;
  // A rich-text report edits in its active rich-text control (no control is deleted).
  if (context && context->style == 7 && command != 20027) pgvRichTextEdit(context, static_cast<int>(command));
  if (context && context->canvas && context->reportLoaded && context->style != 7) {
    auto* current = static_cast<KXDrawGob*>(context->currentControl);
    // With the focus in the frame's edit pane, Cut, Copy, Paste and Delete edit its text.
    HWND pane = command != 20027 ? pgvFocusedTextField(context) : nullptr;
    switch (command) {
      case 1260:
        if (pane) SendMessageW(pane, WM_CUT, 0, 0);
        else if (current && pgvCopyControl(context, current)) result = DeleteCurrent(context, site);
        if (!pane) context->insertTool = 1;
        break;
      case 1262:
        if (pane) SendMessageW(pane, WM_COPY, 0, 0);
        else result = pgvCopyControl(context, current);
        if (!pane) context->insertTool = 1;
        break;
      case 1266:
        if (current && !pgvConfirmOperation(context, current)) break;
        // Delete in the pane takes its selected text, as it does in any text field.
        if (pane) {
          SendMessageW(pane, WM_CLEAR, 0, 0);
          break;
        }
        result = DeleteCurrent(context, site);
        context->insertTool = 1;
        break;
      case 20027:
        result = pgvCopyControl(context, current);
        context->insertTool = 1;
        [[fallthrough]];
      case 1264:
        if (pane) {
          SendMessageW(pane, WM_PASTE, 0, 0);
          break;
        }
        if (command == 1264 || result) {
          // The pasted controls are one "Control Add".
          pgvRecordControlAdd(site, context, pgvPasteControls(context));
          Changed(context, site);
          SetFocus(context->canvas);
        }
        if (command == 1264) result = 1;
        break;
      default:
        break;
    }
  }
  if (answer) *answer = result;
  return 1;
}
