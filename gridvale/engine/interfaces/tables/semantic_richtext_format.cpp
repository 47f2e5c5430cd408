// Slot 183, the control's own window procedure called directly, and slots 184-193, the
// format of the selection in the editor of the current rich text: the editor shown over
// a table-blob cell, else the rich-text editor of the current column. The properties are
// the rich-text control's (kxrichtext.h, KXRTC_SEL_*): read with 3071, written with
// 3070; every setter repaints the current cell. Without an editor a slot stores -1 and
// answers 1; a null handle gets the table's -13 and 0.
#include <windows.h>

#include "control/control_create.h"
#include "control/edit_table.h"
#include "control/richtext_host.h"
#include "core/instance.h"
#include "core/module_init.h"
#include "expr/deps.h"
#include "core/gob_record.h"
#include "interfaces/tables/semantic_table_internal.h"
#include "kxrichtext/kxrichtext.h"
#include "model/gridvale.h"
#include "rowstore/table_data.h"

using gvsem::Self;
using gvsem::Store;

namespace {

constexpr int32_t kNoEditor = -1;
constexpr int32_t kNoValue = -2;

// The property of each index of slot 184, and the order slot 185 sends its values in.
constexpr UINT kFlagProperties[] = {KXRTC_SEL_BOLD,        KXRTC_SEL_ITALIC,    KXRTC_SEL_STRIKEOUT,
                                    KXRTC_SEL_SUPERSCRIPT, KXRTC_SEL_SUBSCRIPT, KXRTC_SEL_UNDERLINE};

// The host's alignment codes (0 left, 1 centre, 2 right, 3 justified) and the control's
// (0 left, 1 right, 2 centre, 3 justified) map onto each other both ways.
int32_t SwapAlignment(int32_t code) { return code == 1 ? 2 : code == 2 ? 1 : code; }

GVColumnGobRecord* CurrentColumn(GVInstance* instance) {
  GVGobRecord* gob = instance->rowData ? instance->rowData->CurrentColumnGob() : nullptr;
  return gob && gob->kind == GV_GOB_COLUMN ? reinterpret_cast<GVColumnGobRecord*>(gob) : nullptr;
}

HWND Editor(GVInstance* instance) {
  if (GVRichTextHost* host = instance->report->MadeRichTextHost())
    if (HWND blob = host->ActiveBlobEditor()) return blob;
  GVColumnGobRecord* column = CurrentColumn(instance);
  if (!column || column->editIndex < 0 || column->editIndex >= gvEditEntryCount(instance)) return nullptr;
  GVEditEntry* entry = gvEditEntryAt(instance, column->editIndex);
  HWND editor = entry ? static_cast<HWND>(entry->richTextEditor) : nullptr;
  return editor && IsWindow(editor) ? editor : nullptr;
}

void RepaintCurrentCell(GVInstance* instance) {
  if (GVColumnGobRecord* column = CurrentColumn(instance))
    gvInvalidateGob(instance, &column->head, instance->rowData->currentRow, 1);
}

// Runs `work` (editor) -> status over the current editor, under the handle rules.
template <class Work>
int32_t OnEditor(GVInstance* instance, int32_t* status, Work&& work) {
  if (!gvsem::ReportOf(instance)) {
    Store(status, GV_ERR_NO_INSTANCE);
    return 0;
  }
  HWND editor = Editor(instance);
  Store(status, editor ? gvsem::Guarded(-1, [&] { return work(editor); }) : kNoEditor);
  return 1;
}

LRESULT Get(HWND editor, UINT property) { return SendMessageW(editor, KXRTC_MSG_GET_OPTION, property, 0); }

LPARAM Param(int32_t value) { return value; }
LPARAM Param(const wchar_t* text) { return reinterpret_cast<LPARAM>(text); }

template <class Value>
int32_t Set(GVInstance* instance, int32_t* status, UINT property, Value value) {
  return OnEditor(instance, status, [&](HWND editor) {
    SendMessageW(editor, KXRTC_MSG_SET_OPTION, property, Param(value));
    RepaintCurrentCell(instance);
    return 0;
  });
}

// A value property: stored, with status -2 when the control answers `none`.
int32_t GetValue(GVInstance* instance, int32_t* value, int32_t* status, UINT property, LRESULT none) {
  return OnEditor(instance, status, [&](HWND editor) {
    const LRESULT answer = Get(editor, property);
    Store(value, static_cast<int32_t>(answer));
    return answer == none ? kNoValue : 0;
  });
}

}  // namespace

int32_t GV_STDCALL SemCallControlProc(Self*, GVInstance* instance, int32_t message, int32_t wparam, int32_t lparam,
                                      int32_t* result) {
  HWND window = gvsem::ReportOf(instance) ? gvsem::WindowOf(instance) : nullptr;
  if (!window || !IsWindow(window)) {
    Store(result, 0);
    return 0;
  }
  // The class's own procedure, past any subclass a host put on the window.
  const WNDPROC procedure = gvsem::IsRichText(instance) ? gvRichTextWindowProc : gvReportWindowProc;
  Store(result, static_cast<int32_t>(CallWindowProcW(procedure, window, static_cast<UINT>(message),
                                                     static_cast<WPARAM>(wparam), static_cast<LPARAM>(lparam))));
  return 1;
}

int32_t GV_STDCALL SemRichTextGetFlag(Self*, GVInstance* instance, int32_t index, int32_t* value, int32_t* status) {
  return OnEditor(instance, status, [&](HWND editor) {
    if (index < 0 || index > 5) return kNoValue;
    const LRESULT answer = Get(editor, kFlagProperties[index]);
    if (answer != 0 && answer != 1) return kNoValue;
    Store(value, static_cast<int32_t>(answer));
    return 0;
  });
}

int32_t GV_STDCALL SemRichTextSetFlags(Self*, GVInstance* instance, int32_t v3145, int32_t v3147, int32_t v3150,
                                       int32_t v3149, int32_t v3146, int32_t v3148, int32_t* status) {
  return OnEditor(instance, status, [&](HWND editor) {
    const int32_t values[] = {v3145, v3146, v3148, v3150, v3149, v3147};
    for (int i = 0; i < 6; ++i) SendMessageW(editor, KXRTC_MSG_SET_OPTION, kFlagProperties[i], values[i]);
    RepaintCurrentCell(instance);
    return 0;
  });
}

int32_t GV_STDCALL SemRichTextGetValue3151(Self*, GVInstance* instance, int32_t* value, int32_t* status) {
  return GetValue(instance, value, status, KXRTC_SEL_COLOR, KXRTC_MIXED);
}
int32_t GV_STDCALL SemRichTextSetValue3151(Self*, GVInstance* instance, int32_t value, int32_t* status) {
  return Set(instance, status, KXRTC_SEL_COLOR, value);
}
int32_t GV_STDCALL SemRichTextGetValue3152(Self*, GVInstance* instance, int32_t* value, int32_t* status) {
  return GetValue(instance, value, status, KXRTC_SEL_SIZE, 0);
}
int32_t GV_STDCALL SemRichTextSetValue3152(Self*, GVInstance* instance, int32_t value, int32_t* status) {
  return Set(instance, status, KXRTC_SEL_SIZE, value);
}

int32_t GV_STDCALL SemRichTextGetAlignment(Self*, GVInstance* instance, int32_t* value, int32_t* status) {
  return OnEditor(instance, status, [&](HWND editor) {
    const LRESULT answer = Get(editor, KXRTC_SEL_ALIGNMENT);
    if (answer < 0 || answer > 3) return kNoValue;
    Store(value, SwapAlignment(static_cast<int32_t>(answer)));
    return 0;
  });
}
int32_t GV_STDCALL SemRichTextSetAlignment(Self*, GVInstance* instance, int32_t value, int32_t* status) {
  return Set(instance, status, KXRTC_SEL_ALIGNMENT, SwapAlignment(value));
}

// The text stays the control's: valid until the next read of the editor's format.
int32_t GV_STDCALL SemRichTextGetText3154(Self*, GVInstance* instance, wchar_t** text, int32_t* status) {
  return OnEditor(instance, status, [&](HWND editor) {
    auto* face = reinterpret_cast<wchar_t*>(Get(editor, KXRTC_SEL_FACE));
    gvsem::StorePointer(text, face);
    return face && *face ? 0 : kNoValue;
  });
}
int32_t GV_STDCALL SemRichTextSetText3154(Self*, GVInstance* instance, const wchar_t* text, int32_t* status) {
  return Set(instance, status, KXRTC_SEL_FACE, text);
}
