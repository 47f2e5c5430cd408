// What the static and the list pop-up share: the object kept in the window's first
// extra word, made on WM_CREATE and deleted on WM_DESTROY, and the window procedure
// that hands it every message.
#pragma once

#include <windows.h>

#include <string.h>

#include <new>

#include "core/instance.h"
#include "core/instance_api.h"
#include "core/module_init.h"
#include "kxcommon/kc_pool.h"
#include "core/text.h"

class GVGridvaleCtrl;

// The base of the control's child window objects: the window and the instance whose
// pool holds the object's state.
class GVCtrl {
 public:
  virtual ~GVCtrl() = default;  // 0
  // Makes the state from the creation record; 0, or -1 when it cannot be made.
  virtual LRESULT Attach(HWND window, const CREATESTRUCTW* creation) = 0;         // 1
  virtual LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) = 0;  // 2

  HWND Window() const { return window_; }
  GVInstance* Instance() const { return instance_; }
  // The state lives in the instance's pool: once the instance is gone it is too.
  bool InstanceAlive() const { return gvIsKnownInstance(instance_) != 0; }

 protected:
  // The instance of the creation record (the window's creation parameter), or null.
  static GVInstance* CreationInstance(const CREATESTRUCTW* creation) {
    auto* instance = creation ? static_cast<GVInstance*>(creation->lpCreateParams) : nullptr;
    return gvIsKnownInstance(instance) ? instance : nullptr;
  }
  // The state record of the creation record's instance, zeroed, from its pool, with
  // the fields every kind keeps; the object goes into the window's extra word. Null
  // when there is no instance or no memory.
  template <class State>
  State* AttachState(HWND window, const CREATESTRUCTW* creation) {
    GVInstance* instance = CreationInstance(creation);
    if (!instance) return nullptr;
    auto* state = static_cast<State*>(KcPoolAlloc(instance->pool, sizeof(State), instance->subPool));
    if (!state) return nullptr;
    memset(state, 0, sizeof *state);
    state->instance = instance;
    state->pool = instance->pool;
    state->subPool = instance->subPool;
    state->window = window;
    instance_ = instance;
    window_ = window;
    control_ = static_cast<GVGridvaleCtrl*>(instance->control);
    SetWindowLongPtrW(window, 0, reinterpret_cast<LONG_PTR>(this));
    return state;
  }
  // Forgets the object in the window's extra word and deletes it.
  void Detach() {
    if (window_) SetWindowLongPtrW(window_, 0, 0);
    delete this;
  }

  HWND window_ = nullptr;
  GVInstance* instance_ = nullptr;
  GVGridvaleCtrl* control_ = nullptr;  // the report's control object, paints the background
};

// The WM_COMMAND id a child tells the control window: the sort-order field's on the
// query's first row, else the editor's ("gvprop" entry index of `owner` plus 10).
int gvChildNotifyId(GVInstance* instance, HWND owner);

// The object of a child window, null before WM_CREATE and after WM_DESTROY.
inline GVCtrl* gvChildObject(HWND window) { return reinterpret_cast<GVCtrl*>(GetWindowLongPtrW(window, 0)); }

// The window procedure of a child class whose object is a T. No exception leaves it:
// a message whose work throws answers DefWindowProcW's answer.
template <class T>
LRESULT gvChildWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  try {
    if (GVCtrl* object = gvChildObject(window)) return object->HandleMessage(message, wParam, lParam);
    if (message == WM_CREATE) {
      if (T* made = new (std::nothrow) T()) {
        const LRESULT answer = made->Attach(window, reinterpret_cast<const CREATESTRUCTW*>(lParam));
        // A refused attach leaves nothing behind: the window is destroyed without it.
        if (answer != 0 && gvChildObject(window) != made) delete made;
        return answer;
      }
    }
  } catch (...) {
  }
  return DefWindowProcW(window, message, wParam, lParam);
}
