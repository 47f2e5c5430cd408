// What the managed generators' page tests drive the pages with as a user would: the painter's
// change host and window, a generator that hands them to the pages, a sheet of the test's
// pages opened through KXGBaseProperties::Open, its apply, the message pump, the controls'
// texts, ticks and clicks, list-view rows and cells, a tree view's lines, the dialogs answered
// through the host, the boxes and help requests a listener keeps, and a managed generator with
// nothing of its own.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>
#include <prsht.h>

#include <deque>
#include <initializer_list>
#include <string>
#include <vector>

#include "kxcommon/kc_dialogs.h"
#include "kxgenshare/kxgenshare_pages.h"
#include "generator_base.h"
#include "kxsystem.h"
#include "mg_module.h"

namespace mgpagetest {

// The painter's user-interface host: counts SetModified(1).
struct UIHost : KXIGeneratorUIHost {
  int changes = 0;
  HRESULT __stdcall QueryInterface(const GUID&, void** object) override {
    *object = nullptr;
    return KX_GEN_FAIL;
  }
  ULONG __stdcall AddRef() override { return 1; }
  ULONG __stdcall Release() override { return 1; }
  HRESULT __stdcall SetModified(int modified) override {
    changes += modified ? 1 : 0;
    return S_OK;
  }
};

// What the pages read of their generator.
struct Generator : KXGPageGenerator {
  UIHost* host = nullptr;
  HWND parent = nullptr;
  SyIdeContext* GetPageContext() override { return SyGetIdeContext(); }
  KXIGeneratorUIHost* GetPageUIHost() override { return host; }
  HWND GetPageParentWindow() override { return parent; }
};

// The message boxes shown, the dialogs asked for and the answers queued for them.
inline std::vector<std::wstring> g_boxes;
inline std::vector<std::wstring> g_asked;
inline std::deque<std::wstring> g_answers;

// Answers each dialog with the next queued text ("-" cancels it).
inline int CALLBACK Answer(void*, const wchar_t* kind, const wchar_t* request, wchar_t* answer, int size) {
  g_asked.push_back(std::wstring(kind) + L"|" + request);
  if (g_answers.empty()) return 0;
  const std::wstring next = g_answers.front();
  g_answers.pop_front();
  if (next == L"-") return 0;
  wcsncpy(answer, next.c_str(), static_cast<size_t>(size));
  return 1;
}

inline void Pump() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

inline std::wstring Text(HWND window, int id) {
  wchar_t text[1100] = {};
  GetDlgItemTextW(window, id, text, 1100);
  return text;
}
inline bool Enabled(HWND page, int id) { return IsWindowEnabled(GetDlgItem(page, id)) != FALSE; }
inline bool Visible(HWND page, int id) { return (GetWindowLongW(GetDlgItem(page, id), GWL_STYLE) & WS_VISIBLE) != 0; }
inline bool Checked(HWND page, int id) { return IsDlgButtonChecked(page, id) == BST_CHECKED; }
inline void Click(HWND window, int id) {
  SendMessageW(GetDlgItem(window, id), BM_CLICK, 0, 0);
  Pump();
}
inline void Type(HWND page, int id, const wchar_t* text) {
  SetDlgItemTextW(page, id, text);
  Pump();
}
inline std::wstring Of(const CKX_String& text) { return text.GetText() ? text.GetText() : L""; }

// Ticks or clears a list-view row's check box, the page's notifications pumped.
inline void Check(HWND list, int row, bool on) {
  ListView_SetCheckState(list, row, on);
  Pump();
}

inline LPARAM Data(HWND list, int row) {
  LVITEMW item{};
  item.mask = LVIF_PARAM;
  item.iItem = row;
  ListView_GetItem(list, &item);
  return item.lParam;
}
inline void Select(HWND list, int row) {
  SetFocus(list);
  ListView_SetItemState(list, -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
  ListView_SetItemState(list, row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  Pump();
}

// The help requests the host was told of, as "CONTEXT WINDOW".
inline std::vector<std::wstring> g_helps;

// A host listener that keeps the message boxes shown and the help requests.
inline void CALLBACK ListenForBoxesAndHelps(void*, int event, uint32_t code, uintptr_t w, intptr_t,
                                            const wchar_t* text1, const wchar_t* text2) {
  if (event == KXS_EVENT_BOX) g_boxes.push_back(std::wstring(text1 ? text1 : L"") + L"|" + (text2 ? text2 : L""));
  if (event == KXS_EVENT_HELP) g_helps.push_back(std::to_wstring(code) + L" " + std::to_wstring(w));
}

// A list-view cell's text.
inline std::wstring Cell(HWND list, int row, int column = 0) {
  wchar_t text[1100] = {};
  ListView_GetItemText(list, row, column, text, 1100);
  return text;
}

// A managed generator with nothing of its own: the sheet's pages are made over it.
class BareGenerator : public KXIGeneratorBaseImpl {
 public:
  BareGenerator() : KXIGeneratorBaseImpl(&made_) {}
  HRESULT __stdcall LoadProject(KXIGeneratorPersist*) override { return KX_GEN_FAIL; }
  HRESULT __stdcall SaveProject(KXIGeneratorPersist*) override { return KX_GEN_FAIL; }
  HRESULT __stdcall GetProjectStatus(int*) override { return KX_GEN_FAIL; }
  HRESULT __stdcall Reserved11() override { return KX_GEN_FAIL; }
  void DoBuild(KXIGeneratorBaseImpl*) override {}
  int ValidateProject() override { return 0; }
  int RunApplication(HWND, void*) override { return 0; }
  void* GetSettings() override { return nullptr; }
  KXGBaseProperties* CreatePropertySheet() override { return nullptr; }
  HRESULT __stdcall GetClassID(GUID*) override { return KX_GEN_FAIL; }
  HRESULT __stdcall GetShortName(KXIString**) override { return KX_GEN_FAIL; }
  HRESULT __stdcall GetDescription(KXIString**) override { return KX_GEN_FAIL; }
  HRESULT __stdcall GetIcon(HICON**) override { return KX_GEN_FAIL; }

 private:
  HRESULT made_ = 0;
};

// The tree depth first as "TEXT image=I" (children indented by two blanks, " <" after the
// selected item).
inline std::vector<std::wstring> Tree(HWND tree) {
  std::vector<std::wstring> lines;
  for (HTREEITEM root = TreeView_GetRoot(tree); root; root = TreeView_GetNextSibling(tree, root)) {
    for (HTREEITEM item = root; item;
         item = item == root ? TreeView_GetChild(tree, root) : TreeView_GetNextSibling(tree, item)) {
      wchar_t text[300] = {};
      TVITEMW data{};
      data.mask = TVIF_TEXT | TVIF_IMAGE;
      data.hItem = item;
      data.pszText = text;
      data.cchTextMax = 300;
      TreeView_GetItem(tree, &data);
      lines.push_back(std::wstring(item == root ? L"" : L"  ") + text + L" image=" + std::to_wstring(data.iImage) +
                      (TreeView_GetSelection(tree) == item ? L" <" : L""));
    }
  }
  return lines;
}

// A sheet of the test's pages over the painter's window and host.
class SheetTestBase : public ::testing::Test {
 protected:
  // Starts COM and the host, with the listener (when given) told of its events.
  static void StartHost(KxsHostListener listener) {
    CoInitialize(nullptr);
    KxsHostCreate(0);
    if (listener) KxsHostSetListener(listener, nullptr);
  }
  static void StopHost() {
    KxsHostDestroy();
    CoUninitialize();
  }
  // Forgets the boxes, requests and answers of an earlier test and answers the dialogs.
  static void StartAnswering() {
    g_boxes.clear();
    g_asked.clear();
    g_answers.clear();
    KcSetDialogAnswerer(Answer, nullptr);
  }
  // Makes the painter's window and gives it and the host to the generator.
  void MakePainter() {
    painter_ = CreateWindowExW(0, L"STATIC", L"Painter", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 800, 600, nullptr,
                               nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(painter_, nullptr);
    generator_.host = &host_;
    generator_.parent = painter_;
  }
  // Opens a sheet of the pages and gives the first page's window.
  HWND Open(std::initializer_list<PropBasePage*> pages) {
    Close();
    sheet_ = new KXGBaseProperties(kxmg::Module(), &generator_, 1);
    for (PropBasePage* page : pages) sheet_->m_pages.push_back(page);
    sheetWindow_ = sheet_->Open();
    EXPECT_NE(sheetWindow_, nullptr);
    Pump();
    return Current();
  }
  HWND Current() { return reinterpret_cast<HWND>(SendMessageW(sheetWindow_, PSM_GETCURRENTPAGEHWND, 0, 0)); }
  void Close() {
    if (sheetWindow_ && IsWindow(sheetWindow_)) DestroyWindow(sheetWindow_);
    sheetWindow_ = nullptr;
    delete sheet_;
    sheet_ = nullptr;
  }
  // The sheet's apply: true when every page stored its values.
  bool Apply() {
    const bool applied = SendMessageW(sheetWindow_, PSM_APPLY, 0, 0) != 0;
    Pump();
    return applied;
  }

  HWND painter_ = nullptr;
  HWND sheetWindow_ = nullptr;
  KXGBaseProperties* sheet_ = nullptr;
  Generator generator_;
  UIHost host_;
};

}  // namespace mgpagetest
