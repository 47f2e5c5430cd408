// The component generator's property sheet object: its seven pages (General, Server Host,
// Components, Libraries, Advanced, Web Service, Run) with the templates and help ids of the
// generator's edition, the data the pages share (the build list: the libraries and objects
// checked on the Components page), the session and the change host. It opens the sheet
// through kxgenshare's ProjPropertySheet and presses its Apply button for the generator.
//
// The generator makes the object (also without a window, when the build list is read
// before the sheet opens), copies the project into the pages' records before Open, and
// copies them back after ApplyPages accepted (KXGOCGCopyFromPages).
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "pages/ocg_dialog.h"

struct RtSession;

class KXGOCGGeneralPage;
class KXGOCGOclServerPage;
class KXGOCGObjectPage;
class KXGOCGLibraryPage;
class KXGOCGAdvancedPage;
class KXGOCGWebServicePage;
class KXGOCGRunPage;

// The sheet's pages in tab order.
enum KXGOCGPageIndex : int {
  kOcgGeneralPage = 0,
  kOcgServerPage,
  kOcgComponentsPage,
  kOcgLibrariesPage,
  kOcgAdvancedPage,
  kOcgWebServicePage,
  kOcgRunPage,
  kOcgPageCount
};

// A page's dialog template and help context id in an edition (generic: the application-
// server edition).
struct KXGOCGPageLayout {
  UINT templateId;
  UINT helpId;
};
KXGOCGPageLayout KXGOCGLayoutOf(int page, bool generic);

// Opens a property sheet of the generators' form over the pages (none null), in tab order:
// ProjPropertySheet over a 40-byte header (PSH_PROPSHEETPAGE with PSH_PROPTITLE, owner the
// parent or the active window, this module, the caption, start page 0) and a 40-byte page
// record a page (PSP_HASHELP, this module, the page's template, PageProc, the page object).
// The sheet's window, or (HWND)-1 when it could not be made.
HWND KXGOCGOpenSheet(KXGJCGDialog* const* pages, int count, const std::wstring& caption, HWND parent);

// Shows an opened sheet's window; with a parent, first makes it a child of the parent that
// fills the parent's client area.
void KXGOCGShowSheetIn(HWND window, HWND parent);

// String ids of the sheet's captions.
enum : UINT {
  KXOCG_IDS_CAPTION = 3,             // "Harbex Component Generator"
  KXOCG_IDS_CAPTION_GENERIC = 10026  // "Application Server Component Generator"
};

class KXGOCGProperties : public KXGOCGDialog, public KXGOCGPageOwner {
 public:
  // Stores its arguments (the change host and session borrowed) and creates the seven
  // pages, each with this sheet, its template and its help id; the build list is empty and
  // not loaded.
  KXGOCGProperties(KXGOCGChangeHost* host, RtSession* session, HWND parent, bool genericServer);
  // Destroys the sheet's window when it is still open, then deletes every page and the
  // build list.
  ~KXGOCGProperties() override;

  // Opens the sheet: ProjPropertySheet over a 40-byte header (PSH_PROPSHEETPAGE with
  // PSH_PROPTITLE, owner the parent or the active window, this module, the edition's
  // caption, seven pages, start page 0) and seven 40-byte page records (PSP_HASHELP, this
  // module, the page's template, PageProc, the page object). The sheet's window, or
  // (HWND)-1 when it could not be made; kept in SheetWindow().
  HWND Open();
  // Asks the open sheet to apply (PSM_PRESSBUTTON with the apply button): 1 when every
  // page that has a window accepted, 0 when one refused or there is no sheet window.
  int ApplyPages();
  HWND SheetWindow() const { return sheetWindow_; }
  // Sends KXOCG_REFRESH_PROFILES to every page that has a window.
  void RefreshProfiles() const;

  KXGOCGChangeHost* ChangeHost() const override { return changeHost; }
  void PageRefused() override { refused_ = 1; }
  // Every page in tab order (null outside 0..6).
  KXGOCGDialog* PageAt(int index) const;

  // ---- The build list.
  void ClearSelection();

  KXGOCGGeneralPage* generalPage = nullptr;
  KXGOCGOclServerPage* serverPage = nullptr;
  KXGOCGObjectPage* objectPage = nullptr;
  KXGOCGLibraryPage* libraryPage = nullptr;
  KXGOCGAdvancedPage* advancedPage = nullptr;
  KXGOCGWebServicePage* webServicePage = nullptr;
  KXGOCGRunPage* runPage = nullptr;
  uint8_t genericServer;
  // The libraries and objects checked on the Components page (the build list).
  std::vector<std::wstring> selectedLibraries;
  std::vector<std::wstring> selectedObjects;
  // Set by the generator when it has read the build list from the project.
  int32_t selectionLoaded = 0;
  // The folder the build list's relative library paths are relative to (the target's).
  std::wstring baseFolder;
  RtSession* session;
  HWND parent;
  KXGOCGChangeHost* changeHost;

 private:
  HWND sheetWindow_ = nullptr;
  int refused_ = 0;
};

// The component generator's sheet that owns a page of it.
inline KXGOCGProperties* KXGOCGSheetOf(const KXGOCGDialog* page) {
  return page ? static_cast<KXGOCGProperties*>(page->Owner()) : nullptr;
}
