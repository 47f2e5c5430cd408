// The OLE automation generator's property sheet: the General page (the class to expose, its
// program ID, version, description, machine code, registry and type library) and the Run
// page (the program the project's run command starts). The pages work on copies: the
// General page on its own settings, the Run page on the generator's run settings.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include <string>
#include <vector>

#include "autogen.h"
#include "kxframework/kxg_dialog.h"

class KXGOGRProperties;

// The page base: tells the change sink of a user's change while the page is initialised
// (the base's change tracking), shows the module's context menu with "Help".
class KXGOGRDialog : public KXGJCGDialog {
 public:
  KXGOGRDialog(KXGOGRProperties* sheet, UINT templateId, UINT helpId);
  INT_PTR DialogProc(UINT message, WPARAM wparam, LPARAM lparam) override;
  INT_PTR OnContextMenu() override;
  // The pages' procedure: the base's, with no exception let out of a message.
  static INT_PTR CALLBACK PageProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

  KXGOGRProperties* sheet;

 protected:
  std::wstring ItemText(int id) const;
  void SetItemText(int id, const std::wstring& text) const;
  void NotifyChanged() const;
};

class KXGOGRGeneralPage final : public KXGOGRDialog {
 public:
  explicit KXGOGRGeneralPage(KXGOGRProperties* sheet);
  INT_PTR DialogProc(UINT message, WPARAM wparam, LPARAM lparam) override;
  INT_PTR OnInitDialog() override;
  INT_PTR OnCommand(UINT code, UINT id, HWND control) override;
  int IsAllowChanges() override;

  KXGOGRGeneralInfo info;
  HWND tree = nullptr;
  int libraryImage = 1;
  int objectImage = 1;
  int serverImage = 1;

 private:
  void FillTree();
  void SelectionChanged(HTREEITEM item);
  void Step(UINT editId, int code);
  void BrowseFile(UINT editId, UINT titleId, UINT filterId, UINT extensionId, bool splitFolder);

  HTREEITEM namedServer_ = nullptr;
};

class KXGOGRRunPage final : public KXGOGRDialog {
 public:
  explicit KXGOGRRunPage(KXGOGRProperties* sheet);
  INT_PTR OnInitDialog() override;
  INT_PTR OnCommand(UINT code, UINT id, HWND control) override;
  int IsAllowChanges() override;

  KXGRunSettings* run = nullptr;  // the generator's
};

class KXGOGRProperties {
 public:
  explicit KXGOGRProperties(KXIOGRGeneratorImpl* generator);
  // The sheet's window over the parent (the active window when none), or null.
  HWND CreateSheet(HWND parent);
  // Whether the last apply was accepted by every page.
  bool Applied() const { return !refused; }

  KXIOGRGeneratorImpl* generator;
  KXGOGRGeneralPage general;
  KXGOGRRunPage run;
  std::vector<std::wstring> libraries;
  std::vector<std::wstring> objects;
  int selectionLoaded = 0;
  int refused = 0;
};
