// IROIControlSite: the interface through which a control object talks to the report or
// painter that shows it. The control reports what happens to its object and asks its host
// for what only the host knows (windows, rectangles, menus, border space, ambient values).
//
// A COM-style interface {296AC320-8D30-11D1-AC8C-0060088BB1AB} whose table is laid out
// here slot by slot. Every method after Release returns an HRESULT and takes, last, a
// failure flag the site sets to 0 when it served the call and to non-zero when it did
// not; the control reads the flag, not the HRESULT. Slot 61 is the site's deleting
// destructor (a member call), which the last Release reaches.
#pragma once

#include <windows.h>

#include <stddef.h>
#include <stdint.h>

// The member-call convention of the site's destructor slot.
#if defined(__GNUC__)
#define ROI_THISCALL __attribute__((thiscall))
#else
// On 32-bit x86 thiscall passes the object in ECX instead of on the stack, so calling the
// destructor slot through a pointer of another convention would hand it the wrong self.
#define ROI_THISCALL __thiscall
#endif

// {296AC320-8D30-11D1-AC8C-0060088BB1AB}
constexpr GUID IID_IROIControlSite = {0x296AC320, 0x8D30, 0x11D1, {0xAC, 0x8C, 0x00, 0x60, 0x08, 0x8B, 0xB1, 0xAB}};

// What OnDataSaved hands over: the cell and the bytes saved.
struct ROISAVEDDATA {
  int32_t row;
  int32_t column;
  // There is no length field, so a receiver must learn the size of the block in some other way.
  void* block;
};

// What a host gives for one pop-up of a shared menu: its GetFrameMenu (slot 50) answers a
// count in place of a menu, and its SetFrameMenu (slot 51) fills an array of that many.
struct KXOLEMENUENTRY {
  HMENU popup;
  UINT flags;
  // Stored inline, so the entries form one flat array without separate strings; a zero-ended
  // caption has room for 127 characters.
  wchar_t caption[128];
  int32_t group;  // 0 file, 4 container, 2 window
};

// Declared ahead because the table's signatures take a pointer to the site while the site holds a
// pointer to the table.
struct IROIControlSite;

// The order of the members is the binary contract: a call goes through the pointer at slot number
// times pointer size. GetWindow, slot 41, sits at byte 164 with 4-byte pointers and at 328 with
// 8-byte ones. Inserting, removing or moving a member redirects calls to other functions of an
// existing site. Plain function pointers with an explicit self also let the last slot have its own
// calling convention.
struct IROIControlSiteVtbl {
  using Site = IROIControlSite;
  using Flag = int32_t;
  // The first three slots stand in IUnknown's order and carry no failure flag. By COM's rules the
  // HRESULT decides here, and an interface handed out has been AddRef'd and must be released by
  // the caller.
  HRESULT(STDMETHODCALLTYPE* QueryInterface)(Site* self, REFIID iid, void** out);     // 0
  ULONG(STDMETHODCALLTYPE* AddRef)(Site* self);                                       // 1
  ULONG(STDMETHODCALLTYPE* Release)(Site* self);                                      // 2
  // Calls that need no argument still take the flag. A caller that starts it at non-zero also
  // reads a site that never writes it as a refusal.
  HRESULT(STDMETHODCALLTYPE* Invalidate)(Site* self, Flag* failed);                   // 3
  HRESULT(STDMETHODCALLTYPE* OnInPlaceDeactivate)(Site* self, Flag* failed);          // 4
  HRESULT(STDMETHODCALLTYPE* OnDragEnter)(Site* self, int32_t value, Flag* failed);   // 5
  HRESULT(STDMETHODCALLTYPE* OnDragOver)(Site* self, int32_t value, Flag* failed);    // 6
  HRESULT(STDMETHODCALLTYPE* OnDragLeave)(Site* self, int32_t value, Flag* failed);   // 7
  HRESULT(STDMETHODCALLTYPE* OnViewChange)(Site* self, int32_t value, Flag* failed);  // 8
  // A reserved member holds its place in the table. Without it OnSave would be called through slot
  // 9. Its argument list matters as well, since under 32-bit stdcall the callee removes the
  // arguments from the stack.
  HRESULT(STDMETHODCALLTYPE* Reserved9)(Site* self, int32_t value, Flag* failed);     // 9
  HRESULT(STDMETHODCALLTYPE* OnSave)(Site* self, int32_t code, Flag* failed);         // 10: 8 save, 11 save object
  // The const covers the fields of the structure, not the bytes that block points to.
  HRESULT(STDMETHODCALLTYPE* OnDataSaved)(Site* self, const ROISAVEDDATA* data, Flag* failed);  // 11
  HRESULT(STDMETHODCALLTYPE* OnRename)(Site* self, int32_t value, Flag* failed);                // 12
  HRESULT(STDMETHODCALLTYPE* OnClose)(Site* self, int32_t value, Flag* failed);                 // 13
  HRESULT(STDMETHODCALLTYPE* GiveCopyFeedback)(Site* self, Flag* failed);                       // 14
  HRESULT(STDMETHODCALLTYPE* GiveMoveFeedback)(Site* self, Flag* failed);                       // 15
  HRESULT(STDMETHODCALLTYPE* GiveLinkFeedback)(Site* self, Flag* failed);                       // 16
  HRESULT(STDMETHODCALLTYPE* OnDrop)(Site* self, Flag* failed);                                 // 17
  HRESULT(STDMETHODCALLTYPE* OnUIActivate)(Site* self, Flag* failed);                           // 18
  HRESULT(STDMETHODCALLTYPE* OnUIDeactivate)(Site* self, Flag* failed);                         // 19
  HRESULT(STDMETHODCALLTYPE* RequestUIDeactivate)(Site* self, Flag* failed);                    // 20
  // Two separate answers come back: failed says whether the site served the call, result carries
  // what it answered. windows.h defines this name as a macro for the A or W function, so the
  // member really bears the suffixed name, chosen by UNICODE; the slot number is unaffected.
  HRESULT(STDMETHODCALLTYPE* TranslateAccelerator)
  (Site* self, MSG* message, int32_t id, int32_t* result,
   Flag* failed);                                                                                        // 21
  HRESULT(STDMETHODCALLTYPE* OnInPlaceActivate)(Site* self, int32_t value, Flag* failed);                // 22
  HRESULT(STDMETHODCALLTYPE* OnDeactivated)(Site* self, int32_t value, Flag* failed);                    // 23
  HRESULT(STDMETHODCALLTYPE* DeactivateAndUndo)(Site* self, int32_t value, Flag* failed);                // 24
  HRESULT(STDMETHODCALLTYPE* DiscardUndoState)(Site* self, int32_t value, Flag* failed);                 // 25
  HRESULT(STDMETHODCALLTYPE* Scroll)(Site* self, int32_t x, int32_t y, Flag* failed);                    // 26
  HRESULT(STDMETHODCALLTYPE* Reserved27)(Site* self, int32_t value, Flag* failed);                       // 27
  HRESULT(STDMETHODCALLTYPE* OnObjectChanged)(Site* self, int32_t value, Flag* failed);                  // 28
  HRESULT(STDMETHODCALLTYPE* Reserved29)(Site* self, int32_t value, Flag* failed);                       // 29
  // A const RECT is input from the control. The slots that take a plain RECT named out, such as 38
  // and 45, are filled by the site.
  HRESULT(STDMETHODCALLTYPE* OnPositionRectChange)(Site* self, const RECT* rect, Flag* failed);          // 30
  HRESULT(STDMETHODCALLTYPE* Reserved31)(Site* self, int32_t value, Flag* failed);                       // 31
  HRESULT(STDMETHODCALLTYPE* SetFrameBorderSpace)(Site* self, const RECT* widths, Flag* failed);         // 32
  HRESULT(STDMETHODCALLTYPE* SetUIWindowBorderSpace)(Site* self, const RECT* widths, Flag* failed);      // 33
  HRESULT(STDMETHODCALLTYPE* EnableModeless)(Site* self, int32_t value, Flag* failed);                   // 34
  HRESULT(STDMETHODCALLTYPE* SetStatusText)(Site* self, const wchar_t* text, Flag* failed);              // 35
  HRESULT(STDMETHODCALLTYPE* ContextSensitiveHelp)(Site* self, int32_t value, Flag* failed);             // 36
  HRESULT(STDMETHODCALLTYPE* SetControlRect)(Site* self, const RECT* rect, Flag* failed);                // 37
  HRESULT(STDMETHODCALLTYPE* GetFrameBorder)(Site* self, RECT* out, Flag* failed);                       // 38
  HRESULT(STDMETHODCALLTYPE* GetUIWindowBorder)(Site* self, RECT* out, Flag* failed);                    // 39
  // Slots 40 to 42 share one signature, so mixing them up compiles and yields a different window.
  HRESULT(STDMETHODCALLTYPE* GetHostWindow)(Site* self, HWND* out, Flag* failed);                        // 40
  HRESULT(STDMETHODCALLTYPE* GetWindow)(Site* self, HWND* out, Flag* failed);                            // 41
  HRESULT(STDMETHODCALLTYPE* GetFrameWindow)(Site* self, HWND* out, Flag* failed);                       // 42
  HRESULT(STDMETHODCALLTYPE* GetFrameIsTopLevel)(Site* self, int32_t* out, Flag* failed);                // 43
  // One call fills both the table and its count, and a single flag covers the two; use neither
  // when it is non-zero.
  HRESULT(STDMETHODCALLTYPE* GetAccelerators)(Site* self, HACCEL* table, int32_t* count, Flag* failed);  // 44
  HRESULT(STDMETHODCALLTYPE* GetPositionRect)(Site* self, RECT* out, Flag* failed);                      // 45
  HRESULT(STDMETHODCALLTYPE* GetLayoutRect)(Site* self, RECT* out, Flag* failed);                        // 46
  HRESULT(STDMETHODCALLTYPE* GetClipRect)(Site* self, RECT* out, Flag* failed);                          // 47
  HRESULT(STDMETHODCALLTYPE* RequestFrameBorderSpace)(Site* self, const RECT* widths, Flag* failed);     // 48
  HRESULT(STDMETHODCALLTYPE* RequestUIWindowBorderSpace)(Site* self, const RECT* widths, Flag* failed);  // 49
  // With a shared menu the value in out is a count, not a handle, so it must be told apart before
  // any menu function gets it. An answer of 3 calls for an array of three KXOLEMENUENTRY for slot
  // 51.
  HRESULT(STDMETHODCALLTYPE* GetFrameMenu)(Site* self, HMENU* out, Flag* failed);                        // 50
  // In the shared case menu carries the address of the entry array, which the site fills. Slot 50
  // therefore has to be asked first, and the array must hold at least as many entries as it
  // answered.
  HRESULT(STDMETHODCALLTYPE* SetFrameMenu)(Site* self, HMENU menu, Flag* failed);                        // 51
  HRESULT(STDMETHODCALLTYPE* GetOpensOutOfPlace)(Site* self, int32_t* out, Flag* failed);                // 52
  HRESULT(STDMETHODCALLTYPE* GetOpensOutOfPlace2)(Site* self, int32_t* out, Flag* failed);               // 53
  HRESULT(STDMETHODCALLTYPE* Reserved54)(Site* self, int32_t value, Flag* failed);                       // 54
  HRESULT(STDMETHODCALLTYPE* GetDesignMode)(Site* self, int32_t* out, Flag* failed);                     // 55
  HRESULT(STDMETHODCALLTYPE* GetForeColor)(Site* self, COLORREF* out, Flag* failed);                     // 56
  HRESULT(STDMETHODCALLTYPE* GetBackColor)(Site* self, COLORREF* out, Flag* failed);                     // 57
  // Unlike the other reserved slots this one takes a pointer, so a plain number passed here would
  // be used as an address.
  HRESULT(STDMETHODCALLTYPE* Reserved58)(Site* self, int32_t* out, Flag* failed);                        // 58
  HRESULT(STDMETHODCALLTYPE* GetTextAlign)(Site* self, int32_t* out, Flag* failed);                      // 59
  HRESULT(STDMETHODCALLTYPE* CanInPlaceActivate)(Site* self, int32_t* out, Flag* failed);                // 60
  // Not for the control to call: it destroys the site whatever its reference count is. References
  // are given back through Release.
  void*(ROI_THISCALL* DeletingDestructor)(Site* self, uint32_t flags);                                   // 61
};

// Just the head of a site, a pointer to its table; whatever else an implementation keeps lies
// beyond this structure. Use it through a pointer and do not copy it. A call names the site twice:
// site->vtbl->Invalidate(site, &failed).
struct IROIControlSite {
  const IROIControlSiteVtbl* vtbl;
};

// All members are function pointers of one size, so the total reveals a slot added or lost: 248
// bytes with 4-byte pointers. Two swapped members leave the total unchanged, which is why single
// offsets are checked below.
static_assert(sizeof(IROIControlSiteVtbl) == 62 * sizeof(void*), "IROIControlSite has 62 slots");
static_assert(offsetof(IROIControlSiteVtbl, Invalidate) == 3 * sizeof(void*), "slot 3 Invalidate");
static_assert(offsetof(IROIControlSiteVtbl, OnSave) == 10 * sizeof(void*), "slot 10 OnSave");
static_assert(offsetof(IROIControlSiteVtbl, GetWindow) == 41 * sizeof(void*), "slot 41 GetWindow");
static_assert(offsetof(IROIControlSiteVtbl, GetDesignMode) == 55 * sizeof(void*), "slot 55 GetDesignMode");
static_assert(offsetof(IROIControlSiteVtbl, CanInPlaceActivate) == 60 * sizeof(void*), "slot 60 CanInPlaceActivate");
// Only the listed slots are pinned. Swapping two others, such as 40 and 42, passes every check
// here, so compare the slot numbers by hand after an edit.
static_assert(offsetof(IROIControlSiteVtbl, OnUIActivate) == 18 * sizeof(void*), "slot 18 OnUIActivate");
static_assert(offsetof(IROIControlSiteVtbl, OnUIDeactivate) == 19 * sizeof(void*), "slot 19 OnUIDeactivate");
static_assert(offsetof(IROIControlSiteVtbl, OnInPlaceActivate) == 22 * sizeof(void*), "slot 22 OnInPlaceActivate");
static_assert(offsetof(IROIControlSiteVtbl, OnObjectChanged) == 28 * sizeof(void*), "slot 28 OnObjectChanged");
static_assert(offsetof(IROIControlSiteVtbl, OnPositionRectChange) == 30 * sizeof(void*),
              "slot 30 OnPositionRectChange");
static_assert(offsetof(IROIControlSiteVtbl, SetFrameBorderSpace) == 32 * sizeof(void*), "slot 32 SetFrameBorderSpace");
static_assert(offsetof(IROIControlSiteVtbl, GetFrameBorder) == 38 * sizeof(void*), "slot 38 GetFrameBorder");
static_assert(offsetof(IROIControlSiteVtbl, GetPositionRect) == 45 * sizeof(void*), "slot 45 GetPositionRect");
static_assert(offsetof(IROIControlSiteVtbl, GetFrameMenu) == 50 * sizeof(void*), "slot 50 GetFrameMenu");
static_assert(offsetof(IROIControlSiteVtbl, SetFrameMenu) == 51 * sizeof(void*), "slot 51 SetFrameMenu");
static_assert(offsetof(IROIControlSiteVtbl, DeletingDestructor) == 61 * sizeof(void*), "slot 61 DeletingDestructor");
