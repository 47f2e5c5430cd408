// What every built-in dialog shares: whether it may show, its owner, the modal run,
// placement, colours, help and warnings.
#include "control/dialog_common.h"

#include <new>
#include <optional>
#include <string>

#include "control/control_object.h"
#include "core/instance.h"
#include "core/instance_api.h"
#include "core/messages.h"
#include "kxcommon/kc_base.h"
#include "layout/error_dialog.h"
#include "layout/help.h"
#include "core/wait_cursor.h"

namespace {

// The instance whose control window owns the dialogs: a nested report's containing one.
const GVInstance* owningInstance(const GVInstance* instance) {
  while (instance && !instance->window && instance->parentInstance) instance = instance->parentInstance;
  // The walk stops at the first instance with a window, or at the outermost report even when that
  // has none. Callers therefore have to allow for a null instance and for a null window.
  return instance;
}

}  // namespace

HWND gvDialogTopLevel(const GVInstance* instance, int stopAtPopup) {
  const GVInstance* owner = owningInstance(instance);
  return gvTopLevelWindow(owner ? owner->window : nullptr, stopAtPopup != 0);
}

HINSTANCE gvDialogModule() {
  // Looked up once, by the address of this very function, so the answer is the module that
  // contains this code even when that is a DLL inside another program. The reference count is left
  // unchanged, so there is nothing to release.
  static HINSTANCE module = [] {
    HMODULE found = nullptr;
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCWSTR>(&gvDialogModule), &found))
      found = GetModuleHandleW(nullptr);
    return found;
  }();
  return module;
}

INT_PTR gvRunDialog(GVInstance* instance, int templateId, HWND owner, uint32_t how, DLGPROC procedure,
                    LPARAM parameter) {
  std::optional<GVCursor> wait;
  // The cursor object lives in the optional until this function returns, which is after the dialog
  // has closed.
  if (how & GV_DIALOG_HOURGLASS) wait.emplace(IDC_WAIT);
  if (!owner) owner = gvDialogTopLevel(instance, 0);
  HWND disabled = (how & GV_DIALOG_DISABLE_POPUP) ? gvDialogTopLevel(instance, 1) : nullptr;
  // The owner is disabled by the modal loop itself; a pop-up ancestor that is no owner
  // is disabled here, and only when it was enabled.
  const bool disable = disabled && disabled != owner && IsWindowEnabled(disabled);
  if (disable) EnableWindow(disabled, FALSE);
  // Remembered before the dialog takes the focus away.
  HWND focus = GetFocus();
  const INT_PTR result = DialogBoxParamW(gvDialogModule(), MAKEINTRESOURCEW(templateId), owner, procedure, parameter);
  // Undoes only what this call did. A dialog run from within another finds the pop-up already
  // disabled, leaves it so, and does not enable it under the outer one. The window may also have
  // been destroyed meanwhile.
  if (disable && IsWindow(disabled)) EnableWindow(disabled, TRUE);
  if (focus && IsWindow(focus)) SetFocus(focus);
  return result;
}

void gvDialogPlace(HWND dialog) {
  HWND owner = GetWindow(dialog, GW_OWNER);
  RECT work = {}, area = {}, box = {};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  // A minimized owner has no useful rectangle, so the dialog is then centred in the work area.
  if (!owner || !GetWindowRect(owner, &area) || IsIconic(owner)) area = work;
  GetWindowRect(dialog, &box);
  const int width = box.right - box.left, height = box.bottom - box.top;
  // An owner from 100 to 900 and a dialog 300 wide give x = 100 + (800 - 300) / 2 = 350.
  int x = area.left + (area.right - area.left - width) / 2;
  int y = area.top + (area.bottom - area.top - height) / 2;
  if (x + width > work.right) x = work.right - width;
  if (y + height > work.bottom) y = work.bottom - height;
  // Left and top are corrected last, so a dialog larger than the work area keeps its upper left
  // corner and title in view.
  if (x < work.left) x = work.left;
  if (y < work.top) y = work.top;
  SetWindowPos(dialog, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

INT_PTR gvDialogColor(UINT message, WPARAM wParam, HBRUSH brush) {
  if (message != WM_CTLCOLORDLG && message != WM_CTLCOLORSTATIC) return 0;
  // Text is drawn on the DC's background colour, so it has to match the brush or the labels would
  // stand out as boxes.
  SetBkColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_BTNFACE));
  return reinterpret_cast<INT_PTR>(brush ? brush : GetSysColorBrush(COLOR_BTNFACE));
}

void gvDialogHelpButton(HWND dialog, int id, const GVInstance* instance, int whenHelpFile) {
  const bool hasHelp = instance && instance->helpFile && instance->helpFile[0];
  // With whenHelpFile at 0 the button shows whether or not there is a help file.
  if (HWND button = GetDlgItem(dialog, id)) ShowWindow(button, (!whenHelpFile || hasHelp) ? SW_SHOW : SW_HIDE);
}

void gvDialogShowHelp(GVInstance* instance, const wchar_t* typeAttribute) {
  if (!instance || !typeAttribute) return;
  // The report keeps no help type ids yet: every dialog opens the default context.
  gvShowHelp(instance, nullptr);
}

namespace {

int warningBox(GVInstance* instance, HWND owner, const std::wstring& text, uint16_t captionId) {
  const std::wstring caption = instance && instance->messageTitle && instance->messageTitle[0]
                                   ? std::wstring(instance->messageTitle)
                                   : gvMessageTemplate(captionId);
  // A box without an owner has no window to disable, so it is made task modal, which blocks the
  // thread's top-level windows instead.
  return MessageBoxW(owner, text.c_str(), caption.c_str(),
                     MB_ICONWARNING | MB_OK | (owner ? MB_APPLMODAL : MB_TASKMODAL));
}

}  // namespace

// The extra arguments must match the placeholders of message id in order and type: a text for %s,
// an int for %d.
int gvDialogWarning(GVInstance* instance, HWND owner, uint16_t id, uint16_t captionId, ...) {
  if (KcIsQuiet()) return IDOK;
  va_list values;
  va_start(values, captionId);
  int answer = IDOK;
  // The exception is caught between va_start and va_end, so the argument list is closed on that
  // path too.
  try {
    answer = warningBox(instance, owner, gvMessageText(id, values), captionId);
  } catch (const std::bad_alloc&) {
    answer = IDOK;
  }
  va_end(values);
  return answer;
}

int gvDialogWarningText(GVInstance* instance, HWND owner, const wchar_t* text, uint16_t captionId) {
  if (KcIsQuiet() || !text) return IDOK;
  try {
    return warningBox(instance, owner, text, captionId);
  } catch (const std::bad_alloc&) {
    return IDOK;
  }
}

// Stores the bare pointer without taking ownership; the record has to stay alive until
// gvDialogUnbind. Bind, lookup and unbind must use the same name.
void gvDialogBind(HWND dialog, const wchar_t* name, void* record) { SetPropW(dialog, name, record); }

// Null when nothing is bound, which callers use to recognise messages outside the record's
// lifetime.
void* gvDialogRecord(HWND dialog, const wchar_t* name) { return GetPropW(dialog, name); }

void gvDialogUnbind(HWND dialog, const wchar_t* name) { RemovePropW(dialog, name); }
