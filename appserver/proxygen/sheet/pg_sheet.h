// The proxy generator's property sheet: the page base (the component generator's frame,
// without WM_DESTROY, with the profile refresh), the General, Server Host and Components
// pages, the sheet object, and the modal selection dialog whose tree of the server's
// packages, IDL modules and components carries tick boxes.
//
// Every tree item carries a value whose decimal digits hold its state: units the kind (0
// server, 1 "Packages" group, 2 "IDL" group, 3 package or module, 4 component), tens the tick
// (0 none, 1 ticked, 2 ticked because its package is), hundreds the children (0 not loaded,
// 1 loaded and collapsed, 2 expanded).
#pragma once

#include <windows.h>

#include <commctrl.h>

#include <cstdint>
#include <string>

#include "definition/pg_settings.h"
#include "definition/pg_state.h"
#include "pages/ocg_dialog.h"

class OcelinRepositoryClient;

// Kinds, ticks and children of a tree item's value.
enum KXGOPGItemKind : int { kOpgServer = 0, kOpgPackages = 1, kOpgIdl = 2, kOpgPackage = 3, kOpgComponent = 4 };
inline int KXGOPGKindOf(LPARAM value) { return static_cast<int>(value % 10); }
inline int KXGOPGTickOf(LPARAM value) { return static_cast<int>(value / 10 % 10); }
inline int KXGOPGChildrenOf(LPARAM value) { return static_cast<int>(value / 100 % 10); }

// The page base of the proxy generator.
class KXGOPGDialog : public KXGOCGDialog {
 public:
  KXGOPGDialog(KXGOCGPageOwner* owner, UINT templateId, UINT helpId)
      : KXGOCGDialog(owner, templateId, helpId, kProxyPageTraits) {}
};

class KXGOPGProperties;

class KXGOPGGeneralPage : public KXGOPGDialog {
 public:
  using KXGOPGDialog::KXGOPGDialog;
  INT_PTR OnInitDialog() override;
  INT_PTR OnCommand(UINT code, UINT id, HWND control) override;
  int IsAllowChanges() override;

  KXGOPGServerInfo info;                     // of which library, comments and the four options
  KXOPGGeneratorState* generator = nullptr;  // borrowed
  bool serverVariant = false;
};

// The Server Host page's record.
struct KXGOPGOclServerInfo {
  KXGOPGOclServerInfo();
  KXGOPGOclServerInfo(const KXGOPGOclServerInfo&) = delete;
  KXGOPGOclServerInfo& operator=(const KXGOPGOclServerInfo&) = delete;
  ~KXGOPGOclServerInfo();
  KXIString* profile = nullptr;
  KXIString* host = nullptr;
  KXIString* loginId = nullptr;
  KXIString* password = nullptr;
  int32_t port = 0;
  int32_t saveLogin = 0;
};

class KXGOPGOclServerPage : public KXGOPGDialog {
 public:
  using KXGOPGDialog::KXGOPGDialog;
  INT_PTR OnInitDialog() override;
  INT_PTR OnCommand(UINT code, UINT id, HWND control) override;
  INT_PTR OnNotify(NMHDR* header) override;
  int IsAllowChanges() override;
  INT_PTR OnRefreshProfiles() override;
  // The controls into the record (step "storing").
  void Store();

  KXGOPGOclServerInfo info;
  int32_t profileValues = 0;
  bool serverVariant = false;

 private:
  void FillProfiles();
  void TakeProfile();
};

class KXGOPGCompsPage : public KXGOPGDialog {
 public:
  using KXGOPGDialog::KXGOPGDialog;
  INT_PTR OnInitDialog() override;
  INT_PTR OnCommand(UINT code, UINT id, HWND control) override;
  // The list's rows from the generator's selection list.
  void Fill();

  KXOPGGeneratorState* generator = nullptr;  // borrowed
  KXGOPGProperties* sheet = nullptr;
};

// The selection dialog's logic (template 106).
class OPGSelCompSheet : public KXGOPGDialog {
 public:
  // The repository client is made here, without a server.
  OPGSelCompSheet(const std::wstring& host, const std::wstring& user, const std::wstring& password, int32_t port,
                  KXGOPGCompSelection* selection, bool serverVariant);
  ~OPGSelCompSheet() override;
  INT_PTR DialogProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  INT_PTR OnInitDialog() override;
  INT_PTR OnNotify(NMHDR* header) override;
  INT_PTR OnCommand(UINT code, UINT id, HWND control) override;
  int IsAllowChanges() override;

  // The tree below the server as a new selection list; the dialog's list takes its entries
  // when they differ from its own (then `replaced` is set). 1.
  int ApplySelection();
  HWND Tree() const { return tree_; }
  bool replaced = false;

 private:
  void FillTree();
  void LoadChildren(HTREEITEM item);
  void Expanding(HTREEITEM item, bool expanding);
  void Click(HTREEITEM item);
  void TickBelow(HTREEITEM item, bool tick);
  void ExpandBelow(HTREEITEM item, bool expand, bool first);
  void SetValue(HTREEITEM item, LPARAM value, int state);
  void Walk(HTREEITEM item, const std::wstring& package, KXGOPGCompSelection* list);

  std::wstring host_, user_, password_;
  int32_t port_;
  KXGOPGCompSelection* selection_;
  bool serverVariant_;
  HMENU menu_ = nullptr;
  HMENU popup_ = nullptr;
  HWND tree_ = nullptr;
  HIMAGELIST images_ = nullptr;
  HIMAGELIST states_ = nullptr;
  HTREEITEM clicked_ = nullptr;
  OcelinRepositoryClient* client_ = nullptr;
};

// Runs one OPGSelCompSheet modally over the active window.
class OPGSelCompDialog : public KXGOPGDialog {
 public:
  OPGSelCompDialog(const std::wstring& host, const std::wstring& user, const std::wstring& password, int32_t port,
                   KXGOPGCompSelection* selection, bool serverVariant);
  INT_PTR DoModal() override;
  OPGSelCompSheet sheet;
};

class KXGOPGProperties final : public KXGOCGPageOwner {
 public:
  // Stores its arguments and makes the three pages with the variant's templates and help ids.
  KXGOPGProperties(KXGOCGChangeHost* changeHost, HWND parent, bool serverVariant);
  ~KXGOPGProperties();
  KXGOPGProperties(const KXGOPGProperties&) = delete;
  KXGOPGProperties& operator=(const KXGOPGProperties&) = delete;

  KXGOCGChangeHost* ChangeHost() const override { return changeHost; }
  void PageRefused() override { refused_ = 1; }
  // The sheet (ProjPropertySheet): its window, or (HWND)-1.
  HWND Open();
  // Presses the sheet's Apply button: 1 when every page accepted, else 0.
  int ApplyPages();
  HWND SheetWindow() const { return sheetWindow_; }

  KXGOPGGeneralPage* generalPage = nullptr;
  KXGOPGOclServerPage* serverPage = nullptr;
  KXGOPGCompsPage* compsPage = nullptr;
  uint8_t serverVariant = 0;
  HWND parent = nullptr;
  KXGOCGChangeHost* changeHost = nullptr;  // borrowed

 private:
  HWND sheetWindow_ = nullptr;
  int refused_ = 0;
};

// ---- What the generator object calls.

// Makes the sheet object (when none), fills the pages from the settings, opens the sheet as
// a child of the parent sized to its client area: 0, or KX_GEN_FAIL when no window is made.
HRESULT KXGOPGCreatePropertySheet(KXOPGGeneratorState& state, HWND parent);
// The pages take the settings (Server Host: profile, host, user, password, port, save login;
// General: library, comments, the four options) and the generator.
void KXGOPGFillPages(KXOPGGeneratorState& state);
// The open Server Host page (its controls too, when it has a window) takes the settings.
void KXGOPGFillServerPage(KXOPGGeneratorState& state);
// Presses Apply; when every page accepted, the pages' values go into the settings: 0, else
// KX_GEN_FAIL.
HRESULT KXGOPGApplyPropertySheet(KXOPGGeneratorState& state);
