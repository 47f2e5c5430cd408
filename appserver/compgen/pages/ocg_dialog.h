// The page base of the application-server generators' property sheets: a page object bound
// to its dialog window (the framework's dialog base over the resources of kxocg::Module()),
// which reports the user's edits to its owner's change host, answers the sheet's apply
// request, offers context help and, for the generators whose pages reload their server
// profiles, hands message KXOCG_REFRESH_PROFILES to OnRefreshProfiles. The text and tree
// helpers every page uses live here too.
//
// The three generators' page bases differ only in what their window procedure dispatches:
// the component generator's pages take WM_DESTROY and the refresh message, the web report
// container's only WM_DESTROY, the proxy generator's only the refresh message. A base
// chooses through KXGOCGDialogTraits.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include <initializer_list>
#include <string>

#include "base/ocg_module.h"
#include "kxcommon/kc_string.h"
#include "kxframework/kxg_dialog.h"
#include "kxruntime/rt_generator.h"

// Sent by a generator to every page of its sheet when the server profiles may have changed.
#define KXOCG_REFRESH_PROFILES 1116

// The project painter's user-interface host that a generator holds (KXIGeneratorUI's
// SetChangeSink hands it over): SetModified(1) marks the project modified.
struct KXGOCGChangeHost : KXIUnknown {
  virtual HRESULT __stdcall SetModified(int modified) = 0;  // 3
};

// What owns a page: the sheet object that knows the change host.
class KXGOCGPageOwner {
 public:
  // The change host, or null when the generator has none.
  virtual KXGOCGChangeHost* ChangeHost() const = 0;
  // A page refused an apply (its answer PSNRET_INVALID): the sheet's apply fails.
  virtual void PageRefused() {}

 protected:
  ~KXGOCGPageOwner() = default;
};

// Which messages a page base's window procedure hands to its operations.
struct KXGOCGDialogTraits {
  bool dispatchDestroy = true;  // WM_DESTROY -> OnDestroy
  bool dispatchRefresh = true;  // KXOCG_REFRESH_PROFILES -> OnRefreshProfiles
};

inline constexpr KXGOCGDialogTraits kComponentPageTraits{true, true};
inline constexpr KXGOCGDialogTraits kWebContainerPageTraits{true, false};
inline constexpr KXGOCGDialogTraits kProxyPageTraits{false, true};

// The framework base's operations keep their names: DoModal (0), DialogProc (1, the window
// procedure), OnInitDialog (2), OnNotify (3: PSN_APPLY runs IsAllowChanges and answers the
// sheet with PSNRET_NOERROR or PSNRET_INVALID), OnCommand (4: the context menu's "Help"),
// OnContextMenu (5: menu 109), IsAllowChanges (6: the page's apply, 1 accepted), OnDestroy
// (7). OnRefreshProfiles follows them.
class KXGOCGDialog : public KXGJCGDialog {
 public:
  KXGOCGDialog(KXGOCGPageOwner* owner, UINT templateId, UINT helpId, KXGOCGDialogTraits traits = kComponentPageTraits);

  // WM_COMMAND: while the tracking flag is 1, ProjPropSheet_ChangeFilter decides whether it
  // is an edit (it then marks the page changed in the sheet) and the change host learns
  // that the project is modified; then the framework's dispatch. WM_DESTROY and
  // KXOCG_REFRESH_PROFILES as the traits say; other messages as the framework's. A refused
  // PSN_APPLY is told to the owner.
  INT_PTR DialogProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // 8: 0; the Server Host pages answer it.
  virtual INT_PTR OnRefreshProfiles();

  KXGOCGPageOwner* Owner() const { return owner_; }
  const KXGOCGDialogTraits& Traits() const { return traits_; }
  // Tells the change host that the project is modified (nothing without one).
  void NotifyModified() const;
  // Tells the sheet that this page has no pending changes (PSM_UNCHANGED).
  void MarkUnchanged() const;

  // ---- Text helpers over the page's controls.
  // A new run-time string object holding the control's window text (one reference for the
  // caller), or null when none can be made.
  KXIString* GetItemString(int controlId) const { return GetItemText(controlId); }
  // The control's whole window text ("" without the control).
  std::wstring ItemString(int controlId) const;
  void SetItemString(int controlId, const std::wstring& text) const;
  bool IsChecked(int controlId) const;
  void SetChecked(int controlId, bool checked) const;
  void EnableItem(int controlId, bool enabled) const;
  void ShowItem(int controlId, bool shown) const;
  // A text of the resource module's string table.
  static std::wstring LoadText(UINT id);
  // A box through kxsystem's message box service over the active window: text and caption.
  static int MessageBoxText(const std::wstring& text, const std::wstring& caption, UINT style);

  // ---- Tree helpers.
  // A new item with the text, image (also the selected image) and item data, under the
  // parent (null: a root item), at the end, or in sorted position when `sorted` is nonzero.
  static HTREEITEM TreeInsert(HWND tree, const wchar_t* text, int image, LPARAM data, HTREEITEM parent, int sorted);
  // The item's text (at most `limit` characters) and data.
  static std::wstring TreeItemText(HWND tree, HTREEITEM item, int limit = 1023);
  static LPARAM TreeItemData(HWND tree, HTREEITEM item);
  // The item's check box: its state image is 2 when checked.
  static bool TreeChecked(HWND tree, HTREEITEM item);
  static void SetTreeChecked(HWND tree, HTREEITEM item, bool checked);

 protected:
  KXGOCGPageOwner* owner_;
  KXGOCGDialogTraits traits_;
};

// A text's leading and trailing blanks (spaces and tabs) removed.
std::wstring KXGOCGTrim(const std::wstring& text);
// The text of a run-time or shared string object ("" for null).
std::wstring KXGOCGText(KXIString* string);
std::wstring KXGOCGText(IKcString* string);
// Replaces the object in *field by a new one of the text (its old one released; the field
// stays null when none can be made).
void KXGOCGSetString(KXIString** field, const std::wstring& text);
void KXGOCGSetString(IKcString** field, const std::wstring& text);
