// The in-place cell editor: every editor window of a report is subclassed to it, so
// that its messages first decide what the edit handles itself and what goes to the
// report control (moving between cells, clicks, scrolling), which keys the host hears
// of, and how the edit's background takes the column's colour.
#include "control/cell_editor_internal.h"

#include <mutex>
#include <new>
#include <unordered_map>

#include "control/control_keys_internal.h"
#include "control/control_object.h"
#include "control/edit_table.h"
#include "control/editor_service.h"
#include "control/paint_cells_internal.h"
#include "core/instance.h"
#include "core/instance_api.h"
#include "core/module_init.h"
#include "core/notify.h"
#include "core/gob_record.h"
#include "expr/attr_eval.h"
#include "layout/colours.h"
#include "model/gridvale.h"

namespace {

constexpr uint32_t kStateReadOnly = 0x10u;
constexpr uint32_t kMaskAKeyDown = 0x4u;  // the host hears of keys typed into the editor
constexpr WPARAM kKeypadDecimal = VK_DECIMAL;

class GVEditCtrl;

// The editor of each subclassed editor window, kept by the process rather than in a window
// property: the editor is looked up for every message its window gets, and a property is
// asked of the window server each time. An entry goes with its window's WM_NCDESTROY.
class EditorRegistry {
 public:
  static GVEditCtrl* Find(HWND window) {
    try {
      std::lock_guard<std::mutex> hold(Lock());
      auto found = Map().find(window);
      return found == Map().end() ? nullptr : found->second;
    } catch (...) {
      return nullptr;
    }
  }
  // False when the registry cannot grow. None of them throws.
  static bool Add(HWND window, GVEditCtrl* editor) {
    try {
      std::lock_guard<std::mutex> hold(Lock());
      Map()[window] = editor;
      return true;
    } catch (...) {
      return false;
    }
  }
  static void Remove(HWND window) {
    try {
      std::lock_guard<std::mutex> hold(Lock());
      Map().erase(window);
    } catch (...) {
    }
  }

 private:
  // Never destroyed: a window may be destroyed while the process ends.
  static std::mutex& Lock() {
    static auto* lock = new std::mutex;
    return *lock;
  }
  static std::unordered_map<HWND, GVEditCtrl*>& Map() {
    static auto* map = new std::unordered_map<HWND, GVEditCtrl*>;
    return *map;
  }
};

class GVEditCtrl {
 public:
  // False when the editor could not be registered for the window.
  bool Attach(HWND window) {
    window_ = window;
    HWND parent = GetParent(window);
    if (GVInstance* instance = parent ? gvInstanceFromWindow(parent) : nullptr;
        instance && gvHasInstanceTag(instance)) {
      report_ = instance->report;
      control_ = static_cast<GVGridvaleCtrl*>(instance->control);
    }
    // The edit table marks the window with its entry before it subclasses it.
    entryIndex_ = reinterpret_cast<intptr_t>(GetPropW(window, MAKEINTATOM(gvModule().notifyAtom)));
    return EditorRegistry::Add(window, this);
  }
  // The window is gone: its editor with it.
  void Detach() {
    RemovePropW(window_, MAKEINTATOM(gvModule().notifyAtom));
    EditorRegistry::Remove(window_);
    delete this;
  }

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);

 private:
  LRESULT PassOn(GVInstance* instance, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Forward(GVInstance* instance, UINT message, WPARAM wParam, LPARAM lParam) {
    return SendMessageW(instance->window, message, wParam, lParam);
  }
  // The point of a mouse message in the control's client coordinates.
  LPARAM ToControl(GVInstance* instance, LPARAM lParam) const {
    POINT point = {GET_X(lParam), GET_Y(lParam)};
    MapWindowPoints(window_, instance->window, &point, 1);
    return MAKELPARAM(point.x, point.y);
  }
  static int GET_X(LPARAM lParam) { return static_cast<short>(LOWORD(lParam)); }
  static int GET_Y(LPARAM lParam) { return static_cast<short>(HIWORD(lParam)); }
  void KeyEvent(GVInstance* instance, UINT message, WPARAM key);
  // 1 when the key was handled here and must not reach the edit.
  bool KeyDown(GVInstance* instance, UINT message, WPARAM key, LPARAM lParam, LRESULT* result);
  uint32_t CurrentCode(GVInstance* instance) const {
    const GVEditEntry* entry = gvCurrentEditEntry(instance);
    return entry ? entry->editCode : 0;
  }
  GVEditService* Service() const { return report_ ? report_->EditService() : nullptr; }

  HWND window_ = nullptr;
  intptr_t entryIndex_ = 0;  // the window's entry in the instance's edit table
  GVGridvale* report_ = nullptr;
  GVGridvaleCtrl* control_ = nullptr;
  DWORD lastClickTime_ = 0;
};

GVInstance* liveParentInstance(HWND window) {
  HWND parent = GetParent(window);
  GVInstance* instance = parent ? gvInstanceFromWindow(parent) : nullptr;
  return instance && gvHasInstanceTag(instance) && instance->window == parent ? instance : nullptr;
}

// The window procedure of the window's registered class.
LRESULT classProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  WNDCLASSW info = {};
  const HINSTANCE module = lstrcmpiW(name, GV_WINDOW_CLASS_STATIC) == 0 ? gvModule().module : nullptr;
  if (!GetClassInfoW(module, name, &info) && !GetClassInfoW(gvModule().module, name, &info) &&
      !GetClassInfoW(nullptr, name, &info))
    return DefWindowProcW(window, message, wParam, lParam);
  if (info.lpfnWndProc == &gvEditCtrlWndProc) return DefWindowProcW(window, message, wParam, lParam);
  return CallWindowProcW(info.lpfnWndProc, window, message, wParam, lParam);
}

void GVEditCtrl::KeyEvent(GVInstance* instance, UINT message, WPARAM key) {
  if (message == GV_EDIT_SIMULATED_KEYDOWN || !(instance->eventMask & kMaskAKeyDown)) return;
  instance->eventArgs[0] = static_cast<uint32_t>(key);
  const GVKeyModifiers keys = gvKeyModifiers();
  instance->eventArgs[1] = (keys.shift ? 1u : 0u) | (keys.ctrl ? 2u : 0u);
  gvNotify(instance, GV_NOTIFY_KEYDOWN);
}

LRESULT GVEditCtrl::PassOn(GVInstance* instance, UINT message, WPARAM wParam, LPARAM lParam) {
  const int id = GetDlgCtrlID(window_);
  if (id == 7) return classProc(window_, message, wParam, lParam);
  if (!liveParentInstance(window_) || liveParentInstance(window_) != instance)
    return DefWindowProcW(window_, message, wParam, lParam);
  if (id == 9)
    return CallWindowProcW(reinterpret_cast<WNDPROC>(GetClassLongPtrW(window_, GCLP_WNDPROC)), window_, message, wParam,
                           lParam);
  const GVEditEntry* entry = gvEditEntryAt(instance, static_cast<int>(entryIndex_));
  if (!entry || !entry->oldWindowProc) return classProc(window_, message, wParam, lParam);
  return CallWindowProcW(entry->oldWindowProc, window_, message, wParam, lParam);
}

bool GVEditCtrl::KeyDown(GVInstance* instance, UINT message, WPARAM key, LPARAM lParam, LRESULT* result) {
  const bool readOnly = (instance->stateFlags & kStateReadOnly) != 0;
  const uint32_t code = CurrentCode(instance);
  GVEditService* service = Service();
  switch (key) {
    case VK_BACK:
    case VK_INSERT:
    case VK_DELETE:
      KeyEvent(instance, message, key);
      return readOnly;
    case VK_TAB:
    case VK_ESCAPE:
    case VK_PRIOR:
    case VK_NEXT:
      *result = Forward(instance, WM_KEYDOWN, key, lParam);
      return true;
    case VK_RETURN:
      if (service && service->EnterMakesNewLine()) {
        KeyEvent(instance, message, key);
        return false;
      }
      *result = Forward(instance, WM_KEYDOWN, key, lParam);
      return true;
    case VK_HOME:
    case VK_END:
      // Only these keys ask for the control key's state: each question goes to the window server.
      if (GetKeyState(VK_CONTROL) < 0) {
        *result = Forward(instance, WM_KEYDOWN, key, lParam);
        return true;
      }
      KeyEvent(instance, message, key);
      return false;
    case VK_UP:
    case VK_DOWN: {
      if ((code & GV_EDIT_STYLE_EDITMASK) && (code & (0x20000000u | 0x2000000u))) return false;
      if (service && (service->ToggleDropDown(key) || service->DropDownArrowKey(key) == 0)) return true;
      const LONG style = GetWindowLongW(window_, GWL_STYLE);
      DWORD start = 0, end = 0;
      SendMessageW(window_, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
      const LRESULT line = SendMessageW(window_, EM_LINEFROMCHAR, start != end && key == VK_UP ? end - 1 : end, 0);
      const bool edge = !(style & ES_MULTILINE) ||
                        (key == VK_UP ? line == 0 : line + 1 >= SendMessageW(window_, EM_GETLINECOUNT, 0, 0));
      if (edge) {
        *result = Forward(instance, WM_KEYDOWN, key, lParam);
        return true;
      }
      KeyEvent(instance, message, key);
      return false;
    }
    case kKeypadDecimal:
      KeyEvent(instance, message, key);
      if (instance->decimalChar && instance->decimalChar != L'.') {
        classProc(window_, WM_CHAR, instance->decimalChar, lParam);
        return true;
      }
      return false;
    case VK_F4:
      if (service && service->ToggleDropDown(key)) return true;
      KeyEvent(instance, message, key);
      return false;
    default:
      KeyEvent(instance, message, key);
      return false;
  }
}

LRESULT GVEditCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  GVInstance* instance = liveParentInstance(window_);
  if (!instance) {
    const LRESULT result = classProc(window_, message, wParam, lParam);
    if (message == WM_NCDESTROY) Detach();
    return result;
  }
  if (!control_) control_ = static_cast<GVGridvaleCtrl*>(instance->control);
  if (!report_) report_ = instance->report;
  const HWND window = window_;
  bool doubleClick = false;
  switch (message) {
    case WM_SETFOCUS:
      if (!(instance->stateFlags & GV_STATE_HAS_FOCUS)) {
        instance->stateFlags |= GV_STATE_HAS_FOCUS;
        if (control_) control_->RefreshCurrentItem();
      }
      break;
    case WM_KILLFOCUS:
      if (control_) control_->OnKillFocus(reinterpret_cast<HWND>(wParam));
      break;
    case WM_ERASEBKGND: {
      int32_t row = -1;
      GVColumnGobRecord* column = gvcells::CurrentColumn(instance, &row);
      if (!column || row < 0) break;
      GVEvalRowScope scope(instance, row + column->rowInDetail);
      const uint32_t color = column->background.slot[GV_BG_COLOR]
                                 ? static_cast<uint32_t>(gvAttrLong(instance, column->background.slot[GV_BG_COLOR]))
                                 : 0x40000000u;
      const int32_t mode = column->background.mode ? gvAttrLong(instance, column->background.mode) : 0;
      if ((color & GV_COLOR_TRANSPARENT) || mode == 1) break;
      HDC dc = reinterpret_cast<HDC>(wParam);
      RECT client;
      GetClientRect(window, &client);
      HBRUSH brush = CreateSolidBrush(gvResolveColor(color));
      HGDIOBJ old = SelectObject(dc, brush);
      PatBlt(dc, 0, 0, client.right, client.bottom, PATCOPY);
      SelectObject(dc, old);
      DeleteObject(brush);
      return 1;
    }
    case WM_GETOBJECT:
      if (static_cast<LONG>(lParam) == OBJID_CLIENT)
        SendMessageW(instance->window, GV_MSG_EDITOR_CLIENT_OBJECT, wParam, reinterpret_cast<LPARAM>(window));
      else SendMessageW(instance->window, GV_MSG_EDITOR_OBJECT, wParam, lParam);
      break;
    case WM_CONTEXTMENU:
      if (SendMessageW(instance->window, message, wParam, lParam)) {
        if (GetCapture() == window) ReleaseCapture();
        return 0;
      }
      break;
    case WM_NCDESTROY: {
      const LRESULT result = classProc(window, message, wParam, lParam);
      Detach();
      return result;
    }
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTALLKEYS;
    case WM_KEYDOWN:
    case GV_EDIT_SIMULATED_KEYDOWN: {
      LRESULT result = 0;
      if (KeyDown(instance, message, wParam, lParam, &result)) return result;
      if (message == GV_EDIT_SIMULATED_KEYDOWN) message = WM_KEYDOWN;
      break;
    }
    case WM_KEYUP:
      if (wParam == VK_TAB || wParam == VK_ESCAPE || wParam == VK_PRIOR || wParam == VK_NEXT) return 0;
      if (wParam == VK_RETURN && !(Service() && Service()->EnterMakesNewLine())) return 0;
      if ((wParam == VK_HOME || wParam == VK_END) && GetKeyState(VK_CONTROL) < 0) return 0;
      break;
    case WM_CHAR:
      if (instance->stateFlags & kStateReadOnly) return 0;
      if (wParam == L'\t' || wParam == 27) return 0;
      if (wParam == L'\r' && !(Service() && Service()->EnterMakesNewLine())) return 0;
      if ((wParam == L',' || wParam == L'.') && GetKeyState(VK_DECIMAL) < 0 && (GetKeyState(VK_NUMLOCK) & 1) &&
          instance->decimalChar && instance->decimalChar != L'.')
        return 0;
      break;
    case WM_SYSKEYDOWN:
      if (Service()) Service()->ToggleDropDown(wParam);
      SendMessageW(window, WM_CHANGEUISTATE, 3, 0);
      break;
    case WM_SYSCHAR:
      if (control_ && control_->OnSysKey(wParam)) return 0;
      instance->pendingSysChar = static_cast<uint16_t>(wParam);
      if (gvNotify(instance, GV_NOTIFY_SYSCHAR)) {
        if (gvIsLiveInstance(instance, GetParent(window))) {
          instance->stateFlags |= GV_STATE_SYSKEY_TAKEN;
          instance->pendingSysChar = 0;
        }
        return 0;
      }
      if (gvIsLiveInstance(instance, GetParent(window))) instance->pendingSysChar = 0;
      return DefWindowProcW(window, message, wParam, lParam);
    case WM_SYSCOMMAND:
      instance->stateFlags &= ~GV_STATE_SYSKEY_TAKEN;
      return DefWindowProcW(window, message, wParam, lParam);
    case WM_MOUSEMOVE:
      SendMessageW(instance->window, message, wParam, ToControl(instance, lParam));
      break;
    case WM_LBUTTONDOWN: {
      gvEditReleasePressedButton(instance);
      const DWORD time = static_cast<DWORD>(GetMessageTime());
      if (lastClickTime_ && time != lastClickTime_ && time - lastClickTime_ < GetDoubleClickTime()) {
        doubleClick = true;
        lastClickTime_ = 0;
      } else {
        lastClickTime_ = time;
      }
      const uint32_t code = CurrentCode(instance);
      if (!doubleClick && !(code & (GV_EDIT_STYLE_DDLB | GV_EDIT_STYLE_DDDW)) && GetFocus() == window &&
          SendMessageW(instance->window, message, wParam, ToControl(instance, lParam)))
        return 0;
      break;
    }
    case WM_LBUTTONUP:
      if (SendMessageW(instance->window, message, wParam, ToControl(instance, lParam))) return 0;
      break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
      if (SendMessageW(instance->window, message, wParam, ToControl(instance, lParam))) return 0;
      if (!GetCapture()) return 0;
      SetCapture(window);
      break;
    case WM_MOUSEWHEEL: {
      const GVEditEntry* entry = gvCurrentEditEntry(instance);
      HWND target = entry && (entry->editCode & (GV_EDIT_STYLE_DDLB | GV_EDIT_STYLE_DDDW)) && entry->dropDownWindow &&
                            IsWindowVisible(entry->dropDownWindow)
                        ? entry->dropDownWindow
                        : instance->window;
      SendMessageW(target, message, wParam, lParam);
      return 1;
    }
    default:
      break;
  }
  if (message == WM_LBUTTONDBLCLK || doubleClick) {
    if (liveParentInstance(window) != instance) return 0;
    const LPARAM point = ToControl(instance, lParam);
    if (doubleClick) PassOn(instance, WM_LBUTTONUP, wParam, lParam);
    const LRESULT result = SendMessageW(instance->window, WM_LBUTTONDBLCLK, wParam, point);
    if (doubleClick && liveParentInstance(window) == instance) {
      PassOn(instance, WM_LBUTTONDBLCLK, wParam, lParam);
      if (!(CurrentCode(instance) & (GV_EDIT_STYLE_DDLB | GV_EDIT_STYLE_DDDW)) && GetCapture() == window)
        ReleaseCapture();
    }
    return result;
  }
  return PassOn(instance, message, wParam, lParam);
}

}  // namespace

LRESULT CALLBACK gvEditCtrlWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (GVEditCtrl* editor = EditorRegistry::Find(window)) {
    // No exception leaves a window procedure.
    try {
      return editor->WindowProc(message, wParam, lParam);
    } catch (...) {
      return 0;
    }
  }
  if (message == GV_EDIT_ATTACH) {
    auto* editor = new (std::nothrow) GVEditCtrl;
    if (editor && !editor->Attach(window)) delete editor;
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

int gvEditReleasePressedButton(GVInstance* instance) {
  if (!instance || !instance->pressedButton) return 0;
  instance->pressedButton = nullptr;
  instance->pressedRow = -1;
  if (instance->window) {
    InvalidateRect(instance->window, nullptr, FALSE);
    UpdateWindow(instance->window);
  }
  return 1;
}
