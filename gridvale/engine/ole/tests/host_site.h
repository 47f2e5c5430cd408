// A host site for the container's tests: it records what the control tells it in a list
// of event names and answers from its fields. Slots a test does not set answer as the
// report's own site does for what it cannot serve.
#pragma once

#include <windows.h>

#include <stdint.h>

#include <string>
#include <vector>

#include "ole/control_site.h"
#include "ole/ole_sites.h"

// The slots are standard calls.
#define KX_HOST_CALL __attribute__((stdcall))

// Plays the site an embedded control calls back into, so a test can steer the answers and read
// what the control did. The constructor points `vtbl` at one static table shared by all instances,
// and each slot gets from the interface pointer back to the object through `Of`. Apart from the
// two reference-count slots, a slot reports twice: it returns S_OK, and it writes the outcome,
// zero for success, through its last argument. Tests set the answering fields before the control
// calls and read the recording ones afterwards.
struct HostSite : IROIControlSite {
  // Starts at 1 for the creator. Reaching zero deletes nothing, so a site may be a local variable.
  LONG refs = 1;
  // Holds only what goes through `Note`, in call order; Invalidate, OnObjectChanged and
  // OnDataSaved leave no entry here.
  std::vector<std::string> events;
  int invalidated = 0;
  HWND window = nullptr;      // GetWindow
  HWND hostWindow = nullptr;  // GetHostWindow
  HWND frameWindow = nullptr;
  int32_t mdi = 0;
  int32_t designMode = 0;
  // Goes unchanged into the failure flag of all four border space slots, so any non-zero value
  // refuses the space.
  int32_t refuseBorder = 0;
  int32_t refuseUI = 0;
  RECT lastBorder = {};
  RECT layout = {0, 0, 40, 30};
  COLORREF foreColor = 0, backColor = 0;
  // One switch for both colours. Left at zero, the colour slots report failure.
  int32_t colorsServed = 0;
  int32_t textAlign = 0, textAlignServed = 0;
  std::vector<KXOLEMENUENTRY> menus;
  std::wstring statusText;
  RECT controlRect = {};            // SetControlRect
  std::vector<ROISAVEDDATA> saved;  // OnDataSaved records; their blocks are the site's

  // The downcast holds because only the HostSite constructor installs this table.
  static HostSite* Of(IROIControlSite* site) { return static_cast<HostSite*>(site); }
  // Writes through `failed` unchecked, so callers must pass a valid pointer.
  static HRESULT Served(int32_t* failed) {
    *failed = 0;
    return S_OK;
  }
  static HRESULT Note(IROIControlSite* site, const char* event, int32_t* failed) {
    Of(site)->events.push_back(event);
    return Served(failed);
  }
  static const IROIControlSiteVtbl* Table() {
    // Built once, on first use, by a lambda called on the spot. The slot lambdas capture nothing,
    // which lets them convert to plain function pointers.
    static const IROIControlSiteVtbl table = [] {
      IROIControlSiteVtbl t{};
      t.AddRef = [](IROIControlSite* s) KX_HOST_CALL -> ULONG { return ++Of(s)->refs; };
      t.Release = [](IROIControlSite* s) KX_HOST_CALL -> ULONG { return --Of(s)->refs; };
      t.Invalidate = [](IROIControlSite* s, int32_t* f) KX_HOST_CALL {
        ++Of(s)->invalidated;
        return Served(f);
      };
      t.OnObjectChanged = [](IROIControlSite*, int32_t, int32_t* f) KX_HOST_CALL { return Served(f); };
      // Only 11 is told apart: any other code, 3 for example, is also recorded as "OnSave 8".
      t.OnSave = [](IROIControlSite* s, int32_t code, int32_t* f)
                     KX_HOST_CALL { return Note(s, code == 11 ? "OnSave 11" : "OnSave 8", f); };
      t.OnDataSaved = [](IROIControlSite* s, const ROISAVEDDATA* data, int32_t* f) KX_HOST_CALL {
        Of(s)->saved.push_back(*data);
        return Served(f);
      };
      t.OnViewChange = [](IROIControlSite* s, int32_t, int32_t* f) KX_HOST_CALL { return Note(s, "OnViewChange", f); };
      t.OnInPlaceActivate = [](IROIControlSite* s, int32_t, int32_t* f)
                                KX_HOST_CALL { return Note(s, "OnInPlaceActivate", f); };
      t.OnUIActivate = [](IROIControlSite* s, int32_t* f) KX_HOST_CALL {
        // `Note` clears the flag, so it must run before `refuseUI` is stored; the other way round
        // a refusal would be lost. The event is recorded even when refused.
        Note(s, "OnUIActivate", f);
        *f = Of(s)->refuseUI;
        return S_OK;
      };
      t.OnUIDeactivate = [](IROIControlSite* s, int32_t* f) KX_HOST_CALL { return Note(s, "OnUIDeactivate", f); };
      t.OnDeactivated = [](IROIControlSite* s, int32_t, int32_t* f)
                            KX_HOST_CALL { return Note(s, "OnDeactivated", f); };
      t.OnInPlaceDeactivate = [](IROIControlSite* s, int32_t* f)
                                  KX_HOST_CALL { return Note(s, "OnInPlaceDeactivate", f); };
      t.GetDesignMode = [](IROIControlSite* s, int32_t* out, int32_t* f) KX_HOST_CALL {
        *out = Of(s)->designMode;
        return Served(f);
      };
      t.GetWindow = [](IROIControlSite* s, HWND* out, int32_t* f) KX_HOST_CALL {
        *out = Of(s)->window;
        return Served(f);
      };
      t.GetHostWindow = [](IROIControlSite* s, HWND* out, int32_t* f) KX_HOST_CALL {
        *out = Of(s)->hostWindow;
        return Served(f);
      };
      t.GetFrameWindow = [](IROIControlSite* s, HWND* out, int32_t* f) KX_HOST_CALL {
        *out = Of(s)->frameWindow;
        return Served(f);
      };
      t.GetFrameIsTopLevel = [](IROIControlSite* s, int32_t* out, int32_t* f) KX_HOST_CALL {
        *out = Of(s)->mdi;
        return Served(f);
      };
      t.GetAccelerators = [](IROIControlSite*, HACCEL* table, int32_t* count, int32_t* f) KX_HOST_CALL {
        *table = nullptr;
        *count = 0;
        return Served(f);
      };
      t.CanInPlaceActivate = [](IROIControlSite*, int32_t* out, int32_t* f) KX_HOST_CALL {
        *out = 0;
        return Served(f);
      };
      t.GetLayoutRect = [](IROIControlSite* s, RECT* out, int32_t* f) KX_HOST_CALL {
        *out = Of(s)->layout;
        return Served(f);
      };
      // Answers from the same field as GetLayoutRect, so changing `layout` moves both rectangles.
      t.GetClipRect = [](IROIControlSite* s, RECT* out, int32_t* f) KX_HOST_CALL {
        *out = Of(s)->layout;
        return Served(f);
      };
      t.SetStatusText = [](IROIControlSite* s, const wchar_t* text, int32_t* f) KX_HOST_CALL {
        // Null text is stored as empty, since a wstring must not be assigned from a null pointer.
        Of(s)->statusText = text ? text : L"";
        return Served(f);
      };
      t.SetControlRect = [](IROIControlSite* s, const RECT* rect, int32_t* f) KX_HOST_CALL {
        Of(s)->controlRect = *rect;
        return Served(f);
      };
      t.GetFrameBorder = [](IROIControlSite*, RECT* out, int32_t* f) KX_HOST_CALL {
        *out = {0, 0, 100, 80};
        return Served(f);
      };
      t.GetUIWindowBorder = [](IROIControlSite*, RECT* out, int32_t* f) KX_HOST_CALL {
        *out = {0, 0, 50, 40};
        return Served(f);
      };
      // Shared by four slots, so `lastBorder` shows the latest widths but not which slot brought
      // them. Refused widths are recorded too.
      auto border = [](IROIControlSite* s, const RECT* widths, int32_t* f) KX_HOST_CALL {
        Of(s)->lastBorder = *widths;
        *f = Of(s)->refuseBorder;
        return S_OK;
      };
      t.RequestFrameBorderSpace = border;
      t.SetFrameBorderSpace = border;
      t.RequestUIWindowBorderSpace = border;
      t.SetUIWindowBorderSpace = border;
      // The handle is really the number of entries: with three menus the caller gets the value 3,
      // which is no menu the system knows.
      t.GetFrameMenu = [](IROIControlSite* s, HMENU* out, int32_t* f) KX_HOST_CALL {
        *out = reinterpret_cast<HMENU>(static_cast<intptr_t>(Of(s)->menus.size()));
        return Served(f);
      };
      // Here the handle is really the address of the caller's array. It must have room for
      // `menus.size()` entries, the count GetFrameMenu gave, as nothing checks its length.
      t.SetFrameMenu = [](IROIControlSite* s, HMENU array, int32_t* f) KX_HOST_CALL {
        auto* entries = reinterpret_cast<KXOLEMENUENTRY*>(array);
        for (size_t i = 0; i < Of(s)->menus.size(); ++i) entries[i] = Of(s)->menus[i];
        return Served(f);
      };
      // The colour is written even when the flag reports failure: `colorsServed` 0 gives flag 1,
      // and 1 gives 0.
      t.GetForeColor = [](IROIControlSite* s, COLORREF* out, int32_t* f) KX_HOST_CALL {
        *out = Of(s)->foreColor;
        *f = !Of(s)->colorsServed;
        return S_OK;
      };
      t.GetBackColor = [](IROIControlSite* s, COLORREF* out, int32_t* f) KX_HOST_CALL {
        *out = Of(s)->backColor;
        *f = !Of(s)->colorsServed;
        return S_OK;
      };
      t.GetTextAlign = [](IROIControlSite* s, int32_t* out, int32_t* f) KX_HOST_CALL {
        *out = Of(s)->textAlign;
        *f = !Of(s)->textAlignServed;
        return S_OK;
      };
      return t;
    }();
    return &table;
  }
  HostSite() { vtbl = Table(); }
};
