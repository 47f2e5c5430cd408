// The object browser's Document window: dialog 8147 over the browser window's record.
#pragma once

#include <windows.h>

// The dialog and its controls.
enum : UINT {
  kBrDocumentDialog = 8147,
  kBrDocExport = 10045,
  kBrDocPrint = 10046,
  kBrDocClose = 10047,
  kBrDocCopy = 10048,
  kBrDocHelp = 10116,
  kBrDocRichText = 10050,
};

extern "C" INT_PTR CALLBACK PL_BrowsePrintProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
