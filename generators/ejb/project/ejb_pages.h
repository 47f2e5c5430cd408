// The EJB proxy generator's property sheet: the page base (the generators' page frame with
// the change filter and the change sink), the General page (deployment library, library
// comments, the two clearing flags, the proxy name prefix), the EJB page (remote interface,
// home interface and class path of the bean, with the folder and archive pickers) and the
// sheet object that holds both pages.
//
// The EJB page edits the generator's EJB record until it applies; then it makes a record of
// its own, which it owns until the generator takes it over (TakeRecord). The page never
// frees the generator's record, so a refused or never-taken apply leaves the generator's
// record whole.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include <string>

#include "ejb_settings.h"
#include "kxframework/kxg_dialog.h"

class KXIEPGGeneratorImpl;
class KXGEPGProperties;

// The project painter's change sink, handed to the generator's SetChangeSink: slot 3 is
// told 1 for every user change the pages let through.
struct KXGEPGChangeSink : KXIUnknown {
  virtual HRESULT __stdcall Changed(int changed) = 0;  // 3
};

// The page base: the frame of KXGJCGDialog (modal run, notify, help command, context menu,
// apply), whose WM_COMMAND first passes ProjPropSheet_ChangeFilter and, for a user change
// while change tracking is on, tells the sheet's change sink 1.
class KXGEPGDialog : public KXGJCGDialog {
 public:
  KXGEPGDialog(KXGEPGProperties* sheet, UINT templateId, UINT helpId);
  INT_PTR DialogProc(UINT message, WPARAM wparam, LPARAM lparam) override;
  // PSN_APPLY: the apply handler, whose refusal (PSNRET_INVALID) the sheet object also
  // records in `refused`. 1; other codes 0.
  INT_PTR OnNotify(NMHDR* header) override;
  // The first pop-up of menu 109 at the cursor (KcMenuTrackPopup flags 2); a chosen command
  // goes to the page as WM_COMMAND. 1.
  INT_PTR OnContextMenu() override;
  // The sheet's page procedure: KXGJCGDialog's, with no exception let out of a message.
  static INT_PTR CALLBACK PageProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

  KXGEPGProperties* sheet;  // the sheet object the page belongs to

 protected:
  std::wstring ItemString(int id) const;
  void SetItemString(int id, const std::wstring& text) const;
  // PSM_UNCHANGED for this page to the sheet window.
  void MarkUnchanged() const;
};

// The General page (dialog 103, help 382): shows and stores five fields of its own copy of
// the settings.
class KXGEPGGeneralPage final : public KXGEPGDialog {
 public:
  explicit KXGEPGGeneralPage(KXGEPGProperties* sheet);
  INT_PTR OnInitDialog() override;
  INT_PTR OnCommand(UINT code, UINT id, HWND control) override;
  // Refuses (0, after box 1045 or 1047) a deployment library that is empty or does not end
  // in ".kxl"; else stores the five fields: 1.
  int IsAllowChanges() override;

  KXGEPGServerInfo info;                     // of which library, prefix, comments and the two flags
  KXIEPGGeneratorImpl* generator = nullptr;  // borrowed
};

// The EJB page (dialog 106, help 383).
class EPGSelCompSheet final : public KXGEPGDialog {
 public:
  explicit EPGSelCompSheet(KXGEPGProperties* sheet);
  ~EPGSelCompSheet() override;
  EPGSelCompSheet(const EPGSelCompSheet&) = delete;
  EPGSelCompSheet& operator=(const EPGSelCompSheet&) = delete;

  // WM_DRAWITEM of the two picker buttons first, then the base's.
  INT_PTR DialogProc(UINT message, WPARAM wparam, LPARAM lparam) override;
  INT_PTR OnInitDialog() override;
  INT_PTR OnCommand(UINT code, UINT id, HWND control) override;
  // An empty remote interface stores nothing; else a new record of the remote interface,
  // the class path and the home interface (the remote one with "Home" when empty): 1.
  int IsAllowChanges() override;

  // The generator's record (edited in place, not owned); a record the page owns is freed.
  void SetRecord(KXGEPGTextSet* generatorRecord);
  KXGEPGTextSet* Record() const { return record_; }
  // The record the last apply made, handed over to the caller (the page then edits it as
  // the caller's); null when the page holds no record of its own.
  KXGEPGTextSet* TakeRecord();
  // The name prefix copy (kept, not used).
  void SetPrefix(const wchar_t* prefix);
  const std::wstring& Prefix() const { return prefix_; }
  // The page's last-error text, owned by the page; null when there is none.
  const wchar_t* LastError() const { return lastError_; }
  HIMAGELIST Images() const { return images_; }

 private:
  INT_PTR DrawPicker(const DRAWITEMSTRUCT* item);
  void ChooseFolder();
  void ChooseFile();

  KXGEPGTextSet* record_ = nullptr;
  bool ownsRecord_ = false;
  HIMAGELIST images_ = nullptr;
  wchar_t* lastError_ = nullptr;
  std::wstring prefix_;
};

// The sheet object: both pages (owned), the parent window and the generator's change sink.
class KXGEPGProperties {
 public:
  KXGEPGProperties(KXGEPGChangeSink* sink, HWND parent);
  ~KXGEPGProperties();
  KXGEPGProperties(const KXGEPGProperties&) = delete;
  KXGEPGProperties& operator=(const KXGEPGProperties&) = delete;

  // The property sheet of both pages (ProjPropertySheet, caption string 3) over the parent
  // window (the active window when none): its window, or null when none could be made. A
  // sheet window made before is destroyed first, as is the last one with the object, so
  // that no page window outlives the page object it hands its messages to.
  HWND CreateSheet();
  HWND SheetWindow() const { return window_; }

  KXGEPGGeneralPage general;
  EPGSelCompSheet ejb;
  HWND parent;
  KXGEPGChangeSink* changeSink;  // borrowed; may be null
  // Set when a page refused its values on PSN_APPLY (the sheet's answer to PSM_PRESSBUTTON
  // does not tell it); the caller clears it before pressing Apply.
  int refused = 0;

 private:
  HWND window_ = nullptr;
};

// The export GetLastErrorString (@306): called on an EJB page object as its implicit
// object, answers the page's last-error text (none for a null page).
extern "C" const wchar_t* __thiscall GetLastErrorString(const EPGSelCompSheet* page);
