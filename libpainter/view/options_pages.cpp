// The library painter's settings and its Options sheet.
#include "options_pages.h"

#include <commctrl.h>
#include <prsht.h>

#include <string>

#include "browser/browser.h"
#include "sourcecontrol/library_module.h"

namespace {

using P = PL_PainterContext;

// Drives the settings and both option pages from one table, so a new row is read, shown and saved
// without further code. PL_ReadSettings fills the record from the profile; PL_ShowOptions then
// opens a sheet whose pages share PageProc, which copies fields to check boxes when a page opens
// and back to the record and the profile when it is applied. The last column picks the page, and
// the member pointer lets one loop reach every field.
constexpr PL_Setting kSettings[] = {
    {10136, L"Library", L"DeletePrompt", &P::confirmDelete, false},
    {10137, L"Library", L"DisplayComments", &P::displayComments, false},
    {10138, L"Library", L"DisplayDates", &P::displayDates, false},
    {10143, L"Library", L"DisplayModDate", &P::displayModDates, false},
    {10139, L"Library", L"DisplaySizes", &P::displaySizes, false},
    {10153, L"Library", L"DisplayVersion", &P::displayVersion, false},
    {10160, L"Library", L"IncludeApplications", &P::includeApplications, true},
    {10161, L"Library", L"IncludeGridvales", &P::includeGridvales, true},
    {10162, L"Library", L"IncludeFunctions", &P::includeFunctions, true},
    {10163, L"Library", L"IncludeMenus", &P::includeMenus, true},
    {10164, L"Library", L"IncludePipeLines", &P::includePipelines, true},
    {10165, L"Library", L"IncludeProjects", &P::includeProjects, true},
    {10166, L"Library", L"IncludeQueries", &P::includeQueries, true},
    {10167, L"Library", L"IncludeStructures", &P::includeStructures, true},
    {10168, L"Library", L"IncludeUserObjects", &P::includeUserObjects, true},
    {10169, L"Library", L"IncludeWindows", &P::includeWindows, true},
    {10170, L"Library", L"IncludeProxys", &P::includeProxies, true},
    {10171, L"Library", L"IncludeFolders", &P::includeFolders, true},
    {10172, L"Library", L"IncludeWorkspaces", &P::includeWorkspaces, true},
    {10173, L"Library", L"IncludeTargets", &P::includeTargets, true},
    {10174, L"Library", L"IncludeLibraries", &P::includeLibraries, true},
    {10175, L"Library", L"IncludeFiles", &P::includeFiles, true},
    {10176, L"Library", L"IncludeAssemblies", &P::includeAssemblies, true},
    {10177, L"Library", L"IncludeNetTypes", &P::includeNetTypes, true},
    {10178, L"Library", L"IncludeNetStructs", &P::includeNetStructs, true},
    {10179, L"Library", L"IncludeNetEnums", &P::includeNetEnums, true},
    {10140, L"Library", L"SaveBackupsOnOptimize", &P::saveBackupsOnOptimize, false},
    {10141, L"kx", L"InformationMessages", &P::informationMessages, false},
    {10142, L"kx", L"ObsoleteMessages", &P::obsoleteMessages, false},
    {10154, L"Library", L"BatchCompileMessages", &P::batchCompileMessages, false},
};

// Lives on the stack of PL_ShowOptions and only borrows its pointers, so it is valid just while
// the modal sheet runs.
struct Page {
  PL_PainterContext* record;
  SyIdeContext* context;
  bool include;
};

INT_PTR PageProc(HWND dialog, UINT message, WPARAM, LPARAM lparam, bool include) {
  // Null for messages that arrive before WM_INITDIALOG has stored the page, hence the test in the
  // notify branch.
  auto* page = reinterpret_cast<Page*>(GetWindowLongPtrW(dialog, DWLP_USER));
  if (message == WM_INITDIALOG) {
    // A property sheet passes the page's PROPSHEETPAGEW as lparam here, and its lParam field
    // carries the Page.
    const auto* sheet = reinterpret_cast<const PROPSHEETPAGEW*>(lparam);
    page = sheet ? reinterpret_cast<Page*>(sheet->lParam) : nullptr;
    SetWindowLongPtrW(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(page));
    if (!page || !page->record) return TRUE;
    // The templates differ by mode, so a setting of this page may have no check box in the one in
    // use.
    for (const PL_Setting& setting : kSettings)
      if (setting.include == include && GetDlgItem(dialog, static_cast<int>(setting.id)))
        CheckDlgButton(dialog, static_cast<int>(setting.id),
                       page->record->*setting.field ? BST_CHECKED : BST_UNCHECKED);
    return TRUE;
  }
  if (message == WM_NOTIFY && page && page->record) {
    const auto* header = reinterpret_cast<const NMHDR*>(lparam);
    if (header && header->code == PSN_APPLY) {
      for (const PL_Setting& setting : kSettings) {
        // Skipping absent boxes matters: IsDlgButtonChecked would report them as unchecked, and
        // the setting would be overwritten with 0.
        if (setting.include != include || !GetDlgItem(dialog, static_cast<int>(setting.id))) continue;
        const int32_t value = IsDlgButtonChecked(dialog, static_cast<int>(setting.id)) == BST_CHECKED ? 1 : 0;
        page->record->*setting.field = value;
        SyProfileWriteString(page->context, setting.section, PL_SettingKey(setting).c_str(), value ? L"1" : L"0");
      }
      // A dialog procedure answers a notification through DWLP_MSGRESULT and returns TRUE;
      // PSNRET_NOERROR lets the sheet close.
      SetWindowLongPtrW(dialog, DWLP_MSGRESULT, PSNRET_NOERROR);
      return TRUE;
    }
  }
  return FALSE;
}

}  // namespace

const PL_Setting* PL_Settings(size_t* count) {
  // The count is optional, and the returned table is static, so callers must not free it.
  if (count) *count = sizeof kSettings / sizeof kSettings[0];
  return kSettings;
}

// Reading and saving both build the key here, which keeps them on the same profile entry.
std::wstring PL_SettingKey(const PL_Setting& setting) { return UB_String(setting.id, setting.key); }

void PL_ReadSettings(SyIdeContext* context, PL_PainterContext* record) {
  if (!record) return;
  // The profile's number is stored as it is. A value of 2 shows as checked and is saved as 1 once
  // the page is applied.
  for (const PL_Setting& setting : kSettings)
    record->*setting.field = SyProfileGetInt(context, setting.section, PL_SettingKey(setting).c_str(), 1);
  // Must follow the loop, which would otherwise set the field again. Only the record changes, not
  // the profile.
  if (context && (context->mode & 0x100)) record->includePipelines = 0;
}

int PL_ShowOptions(SyIdeContext* context, HWND owner, PL_PainterContext* record) {
  if (!record) return 0;
  // A null context gives mode 0, and with it templates 8151 and 8154.
  const uint32_t mode = context ? context->mode : 0;
  Page general{record, context, false}, include{record, context, true};
  PROPSHEETPAGEW pages[2]{};
  for (PROPSHEETPAGEW& page : pages) {
    page.dwSize = sizeof page;
    page.dwFlags = PSP_DEFAULT;
    page.hInstance = PL_LibraryModule();
  }
  pages[0].pszTemplate = MAKEINTRESOURCEW((mode & SY_MODE_WORKSPACE) ? 8148 : 8151);
  pages[0].pfnDlgProc = PL_OptGeneral;
  pages[0].lParam = reinterpret_cast<LPARAM>(&general);
  UINT includePage = 8154;
  // The workspace bit is tested first and wins; bit 0x100 matters only together with
  // SY_MODE_CREATES_APPLICATION, where it selects 8153 instead of 8152.
  if (mode & SY_MODE_WORKSPACE) includePage = 8117;
  else if (mode & SY_MODE_CREATES_APPLICATION) includePage = (mode & 0x100) ? 8153 : 8152;
  pages[1].pszTemplate = MAKEINTRESOURCEW(includePage);
  pages[1].pfnDlgProc = PL_DlgIncBoxProc;
  pages[1].lParam = reinterpret_cast<LPARAM>(&include);
  // Kept in a local because the header stores only a pointer to its characters until the sheet
  // closes.
  const std::wstring caption = UB_String(30242, L"Options");
  PROPSHEETHEADERW header{};
  header.dwSize = sizeof header;
  // PSH_PROPSHEETPAGE makes the sheet read the ppsp array. Without an Apply button, the pages are
  // applied when the user presses OK.
  header.dwFlags = PSH_PROPSHEETPAGE | PSH_NOAPPLYNOW;
  header.hwndParent = owner;
  header.hInstance = PL_LibraryModule();
  header.pszCaption = caption.c_str();
  header.nPages = 2;
  header.ppsp = pages;
  // PropertySheetW gives 0 on cancel and -1 on failure, so both become 0 here.
  return PropertySheetW(&header) > 0 ? 1 : 0;
}

extern "C" INT_PTR CALLBACK PL_OptGeneral(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  return PageProc(dialog, message, wparam, lparam, false);
}

extern "C" INT_PTR CALLBACK PL_DlgIncBoxProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  return PageProc(dialog, message, wparam, lparam, true);
}
