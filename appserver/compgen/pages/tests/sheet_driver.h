// What the generators' sheet and page tests drive the pages with as a user would: a change
// host that counts the edits it is told of, the painter's window, opening, showing and
// closing the sheet, the message pump, the controls' texts, ticks and clicks, the rows of
// list views, tree views and combo boxes, the message boxes shown and the dialogs asked for
// through the host, and registry roots, profiles and libraries of non-visual objects of the
// test's own.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>
#include <prsht.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "kxcommon/kc_lib.h"
#include "kxprofiles.h"
#include "kxruntime/rt_generator.h"
#include "kxsrvsupport/kxsrvsupport.h"
#include "kxsupport/temp.h"
#include "kxsystem.h"
#include "pages/ocg_dialog.h"

namespace ocgsheettest {

// The change host of a sheet: counts the edits it is told of.
struct Host : KXGOCGChangeHost {
  int changes = 0;
  HRESULT __stdcall QueryInterface(const GUID&, void** object) override {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG __stdcall AddRef() override { return 1; }
  ULONG __stdcall Release() override { return 1; }
  HRESULT __stdcall SetModified(int modified) override {
    changes += modified ? 1 : 0;
    return S_OK;
  }
};

// The message boxes shown ("CAPTION|TEXT") and the dialogs asked for ("KIND|REQUEST").
inline std::vector<std::wstring> g_boxes;
inline std::vector<std::wstring> g_asked;

// The host's listener that keeps the message boxes in g_boxes.
inline void CALLBACK Listen(void*, int event, uint32_t, uintptr_t, intptr_t, const wchar_t* text1,
                            const wchar_t* text2) {
  if (event == KXS_EVENT_BOX) g_boxes.push_back(std::wstring(text1 ? text1 : L"") + L"|" + (text2 ? text2 : L""));
}

// The host's answerer that keeps each request in g_asked and answers it with the text given
// as its data.
inline int CALLBACK Answer(void* data, const wchar_t* kind, const wchar_t* request, wchar_t* answer, int size) {
  g_asked.push_back(std::wstring(kind) + L"|" + request);
  wcsncpy(answer, static_cast<const wchar_t*>(data), static_cast<size_t>(size));
  return 1;
}

inline void Pump() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

inline std::wstring Text(HWND page, int id) {
  wchar_t text[1024] = {};
  GetDlgItemTextW(page, id, text, 1024);
  return text;
}
inline bool Checked(HWND page, int id) { return IsDlgButtonChecked(page, id) == BST_CHECKED; }
inline bool Enabled(HWND page, int id) { return IsWindowEnabled(GetDlgItem(page, id)) != FALSE; }
inline void Click(HWND page, int id) { SendMessageW(GetDlgItem(page, id), BM_CLICK, 0, 0); }
inline std::wstring Of(KXIString* string) { return KXGOCGText(string); }
inline std::wstring Of(IKcString* string) { return KXGOCGText(string); }

// Makes a fresh registry root of the test's own (below HKCU\Software\KxTests: the prefix,
// the process and a serial) the run time's, and gives it.
inline std::wstring UseFreshRegistryRoot(const wchar_t* prefix) {
  static int serial = 0;
  const std::wstring root = std::wstring(L"Software\\KxTests\\") + prefix + std::to_wstring(GetCurrentProcessId()) +
                            L"_" + std::to_wstring(++serial);
  RtSetRegistryRoot(root.c_str());
  return root;
}
// Deletes the root's keys and gives the run time its own root back.
inline void DropRegistryRoot(const std::wstring& root) {
  RegDeleteTreeW(HKEY_CURRENT_USER, root.c_str());
  RtSetRegistryRoot(nullptr);
}

// A visible top-level window standing for the painter's view the sheet opens over.
inline HWND PainterWindow() {
  return CreateWindowExW(0, L"STATIC", L"Painter", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr,
                         GetModuleHandleW(nullptr), nullptr);
}

// Opens the sheet object's window into *window (never (HWND)-1 nor null) and lets its first
// page come up.
template <class Sheet>
void OpenSheet(Sheet* sheet, HWND* window) {
  *window = sheet->Open();
  ASSERT_NE(*window, reinterpret_cast<HWND>(static_cast<INT_PTR>(-1)));
  ASSERT_NE(*window, nullptr);
  Pump();
}

// Destroys the sheet's window when it is still open and deletes the sheet object.
template <class Sheet>
void CloseSheet(Sheet** sheet, HWND* window) {
  if (*window && IsWindow(*window)) DestroyWindow(*window);
  *window = nullptr;
  delete *sheet;
  *sheet = nullptr;
}

// Shows the sheet's page of that tab and gives its window.
inline HWND ShowPage(HWND sheetWindow, int index) {
  SendMessageW(sheetWindow, PSM_SETCURSEL, static_cast<WPARAM>(index), 0);
  Pump();
  return reinterpret_cast<HWND>(SendMessageW(sheetWindow, PSM_GETCURRENTPAGEHWND, 0, 0));
}

// Stores an application-server profile of the name with these properties in the profile
// store the test's registry root holds.
inline void SaveProfile(const wchar_t* name,
                        std::initializer_list<std::pair<const wchar_t*, const wchar_t*>> properties) {
  IOclProfileManager* store = nullptr;
  ASSERT_EQ(CreateOcelinProfileManager(IID_IOclProfileManager, reinterpret_cast<void**>(&store)), S_OK);
  IKX_Profile* profile = nullptr;
  ASSERT_EQ(store->CreateProfile(name, &profile), S_OK);
  for (const auto& p : properties) profile->SetProperty(p.first, p.second);
  EXPECT_EQ(profile->Save(1), S_OK);
  profile->Release();
  store->Release();
}

inline std::vector<std::wstring> ComboItems(HWND page, int id) {
  std::vector<std::wstring> items;
  HWND combo = GetDlgItem(page, id);
  const int count = static_cast<int>(SendMessageW(combo, CB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    wchar_t text[256] = {};
    SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    items.push_back(text);
  }
  return items;
}

inline std::wstring Cell(HWND list, int row, int column) {
  wchar_t text[512] = {};
  ListView_GetItemText(list, row, column, text, 512);
  return text;
}
// The list view's rows as "NAME=VALUE".
inline std::vector<std::wstring> Rows(HWND list) {
  std::vector<std::wstring> rows;
  for (int i = 0; i < ListView_GetItemCount(list); ++i) rows.push_back(Cell(list, i, 0) + L"=" + Cell(list, i, 1));
  return rows;
}

// A libraries-and-objects tree: "TEXT" for a library, "  TEXT" for an object, " *" after a
// ticked one, " <" after the selection.
inline std::vector<std::wstring> Tree(HWND tree) {
  std::vector<std::wstring> lines;
  HTREEITEM selected = TreeView_GetSelection(tree);
  auto line = [&](HTREEITEM item, const std::wstring& indent) {
    lines.push_back(indent + KXGOCGDialog::TreeItemText(tree, item) +
                    (KXGOCGDialog::TreeChecked(tree, item) ? L" *" : L"") + (item == selected ? L" <" : L""));
  };
  for (HTREEITEM library = TreeView_GetRoot(tree); library; library = TreeView_GetNextSibling(tree, library)) {
    line(library, L"");
    for (HTREEITEM item = TreeView_GetChild(tree, library); item; item = TreeView_GetNextSibling(tree, item))
      line(item, L"  ");
  }
  return lines;
}

// The UTF-16 source of an object of the ancestor.
inline std::wstring Source(const std::wstring& name, const std::wstring& parent) {
  return L"forward\r\nglobal type " + name + L" from " + parent + L"\r\nend type\r\nend forward\r\n\r\nglobal type " +
         name + L" from " + parent + L"\r\nend type\r\nglobal " + name + L" " + name + L"\r\n";
}

inline void PutEntry(KCLIB lib, const std::wstring& name, const std::wstring& body) {
  KcLibEntryRecord description{};
  ASSERT_EQ(KcLibEntryOpen(lib, name.c_str(), KC_LIB_READWRITE, &description), 0);
  if (!body.empty()) {
    const uint32_t bytes = static_cast<uint32_t>(body.size() * sizeof(wchar_t));
    ASSERT_EQ(KcLibEntryWrite(lib, body.data(), bytes), static_cast<int>(bytes));
  }
  ASSERT_EQ(KcLibEntryClose(lib), 0);
}

// A new library, in a fresh temporary folder of the prefix, of the objects (name, ancestor,
// source kind letter, entry extension).
struct Object {
  const wchar_t *name, *parent, *kind, *extension;
};
inline std::wstring MakeLibrary(const wchar_t* prefix, const wchar_t* name, std::initializer_list<Object> objects) {
  const std::wstring path = kxsupport::FreshTempPath(prefix, name);
  EXPECT_EQ(KcLibCreateEx(nullptr, path.c_str(), L"", KC_LIB_FORM_UNICODE), 0);
  KCLIB lib = KcLibOpen(nullptr, path.c_str(), KC_LIB_READWRITE, 0);
  EXPECT_NE(lib, nullptr);
  for (const Object& object : objects) {
    PutEntry(lib, std::wstring(object.name) + L".sr" + object.kind, Source(object.name, object.parent));
    PutEntry(lib, std::wstring(object.name) + L"." + object.extension, L"");
  }
  KcLibClose(lib);
  return path;
}

}  // namespace ocgsheettest
