// The run time's property sheet over the common controls' sheet.
#include <windows.h>

#include <commctrl.h>
#include <prsht.h>

#include "kxcommon/kc_dialogs.h"

KCAPI int KcPropertySheetShow(HWND owner, const wchar_t* caption, const KcPropertyPage* pages, int count) {
  if (!pages || count < 1 || count > 16) return -1;
  if (KcIsQuiet()) return 0;
  PROPSHEETPAGEW sheetPages[16] = {};
  for (int i = 0; i < count; ++i) {
    PROPSHEETPAGEW& p = sheetPages[i];
    p.dwSize = sizeof p;
    p.hInstance = pages[i].module;
    p.pszTemplate = MAKEINTRESOURCEW(pages[i].templateId);
    p.pfnDlgProc = pages[i].proc;
    p.lParam = pages[i].param;
  }
  PROPSHEETHEADERW header = {};
  header.dwSize = sizeof header;
  header.dwFlags = PSH_PROPSHEETPAGE | PSH_PROPTITLE | PSH_NOAPPLYNOW;
  header.hwndParent = owner;
  header.pszCaption = caption ? caption : L"";
  header.nPages = static_cast<UINT>(count);
  header.ppsp = sheetPages;
  const INT_PTR result = PropertySheetW(&header);
  return result > 0 ? 1 : result == 0 ? 0 : -1;
}
