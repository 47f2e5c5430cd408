// The object browser window: dialog 8142, one per IDE context, with its tab control of
// categories, the two-pane tree control (classes left, member headings right), the icon
// legend and the size grip. What its member lists and commands share with it.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <cstdint>
#include <string>

#include "kxlibrary/kxobjectbrowser.h"
#include "objectbrowser/browser_items.h"

// The dialog, its controls and its commands.
enum : UINT {
  kBrBrowserDialog = 8142,
  kBrTabControl = 10039,
  kBrTargetCombo = 10159,
  kBrTargetLabel = 10160,
  kBrLegendButton = 10044,
  kBrLegendText = 10043,
  kBrDlgCopy = 10035,
  kBrDlgDocument = 10036,
  kBrDlgPaste = 10037,
  kBrDlgClose = 10038,
  kBrDlgRegenerate = 10041,
  kBrDlgEdit = 10049,
  kBrDlgHelp = 10116,
};

// The texts of the window.
enum : UINT {
  kBrStrLoading = 30169,      // "Loading %ss..."
  kBrStrUntitled = 30172,     // "(Untitled)"
  kBrStrBuildBroken = 30727,  // an interrupted build
  kBrStrTabFirst = 30960,     // the thirteen tabs' texts 30960-30972
  kBrStrLabelFirst = 30976,   // the categories' status labels 30976-30986, by tab
};

// The script editor's notices of a paste: "may I paste" (nonzero: yes) and "paste this
// text" (the data).
constexpr uint32_t kBrEditorCanPaste = KXOB_EDITOR_CAN_PASTE;
constexpr uint32_t kBrEditorPaste = KXOB_EDITOR_PASTE;

// PL_Browser (kxobjectbrowser.h) answers 0 with box 30727 for an application whose class is
// not found (an interrupted build).
extern "C" {
INT_PTR CALLBACK PL_BrowseDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
}

// The browser window of a context, or null.
HWND BR_BrowserOf(SyIdeContext* context);
// The record of a browser window, or null.
BrowseWindow* BR_WindowRecord(HWND dialog);
HWND BR_Pane(const BrowseWindow* window, int which);  // 1 left, 2 right
// The selected tab (0-12), -1 for none.
int BR_CurrentTab(const BrowseWindow* window);
// Whether the right pane's "Show Inherited" is checked.
bool BR_ShowInherited(const BrowseWindow* window);
// Copy and Paste in both panes' menus: Copy when allowed, Paste when allowed and the
// script editor takes a paste.
void BR_EnableCopyPaste(BrowseWindow* window, bool allowed);
bool BR_EditorTakesPaste();

// ---- The member lists (member_lists.cpp).

struct RtScriptPrototype;
// A script's prototype as the browser shows it: "name ( type arg, ... )  returns type"
// ("name ( )" without arguments).
std::wstring BR_FormatPrototype(const RtScriptPrototype* prototype);
// The class of a list item, resolved by its name when it has none yet: the handle, or
// kBrNoClass.
uint32_t BR_ResolveClass(BrowseData* data, BrowserListItem* item);
// Frees the member lists the right pane showed (its items deleted first).
void BR_FreeMemberLists(BrowseData* data);
// Fills the right pane's selected heading with the members of the left selection's class.
void BR_ShowMembers(BrowseWindow* window);

// ---- The commands (browser_commands.cpp).

// Puts the declaration or reference text of the selection on the clipboard: 1 when the
// clipboard was opened, else 0. `text` (may be null) gets what was put there.
int BR_CopyDeclaration(BrowseWindow* window, wchar_t* text, int length);
// The commands of the panes' menus and of the dialog: true when handled.
bool BR_RunCommand(BrowseWindow* window, UINT command);
