// The managed generators' property sheet: its pages as an embedded modeless sheet or a modal
// one, and the project section's library and object lists it keeps.
#include <windows.h>

#include <commctrl.h>

#include <vector>

#include "kxcommon/kc_base.h"
#include "kxcommon/kc_dialogs.h"
#include "kxgenshare/kxgenshare_pages.h"

// Keeps a list of page objects and shows them either as a modeless sheet, whose window is
// remembered, or as a modal one, whose result is handed back. Both ways let each page fill its own
// record and take the generator's parent window as owner, or the active window when there is none.
// The pages belong to this object and must outlive an open sheet, so the destructor closes the
// sheet before it deletes them. The library and object lists are replaced together and then marked
// as loaded.
KXGBaseProperties::KXGBaseProperties(HINSTANCE instance, KXGPageGenerator* generator, UINT pageFlags)
    : m_instance(instance), m_generator(generator), m_pageFlags(pageFlags) {}

KXGBaseProperties& KXGBaseProperties::operator=(const KXGBaseProperties& other) {
  if (this == &other) return *this;
  m_pages = other.m_pages;
  m_libraryPaths = other.m_libraryPaths;
  m_objectTexts = other.m_objectTexts;
  m_listsLoaded = other.m_listsLoaded;
  m_instance = other.m_instance;
  m_generator = other.m_generator;
  m_pageFlags = other.m_pageFlags;
  m_sheet = other.m_sheet;
  return *this;
}

KXGBaseProperties::~KXGBaseProperties() {
  // A sheet still open would call its pages after they are gone.
  if (m_sheet && IsWindow(m_sheet)) DestroyWindow(m_sheet);
  for (PropBasePage* page : m_pages) delete page;
  m_pages.clear();
}

HWND KXGBaseProperties::Open() {
  if (m_pages.empty()) return nullptr;
  std::vector<PROPSHEETPAGEW> records(m_pages.size());
  for (size_t i = 0; i < m_pages.size(); ++i) m_pages[i]->FillSheetPage(&records[i], m_instance);
  PROPSHEETHEADERW header{};
  header.dwSize = PROPSHEETHEADERW_V1_SIZE;
  header.dwFlags = PSH_PROPSHEETPAGE | PSH_MODELESS;
  HWND owner = m_generator ? m_generator->GetPageParentWindow() : nullptr;
  header.hwndParent = owner ? owner : GetActiveWindow();
  header.hInstance = m_instance;
  header.nPages = static_cast<UINT>(records.size());
  header.ppsp = records.data();
  HWND sheet = ProjPropertySheet(&header);
  // Failure can come back as -1 or as null; either way m_sheet keeps its earlier value.
  if (sheet == reinterpret_cast<HWND>(static_cast<INT_PTR>(-1)) || !sheet) return nullptr;
  m_sheet = sheet;
  return sheet;
}

INT_PTR KXGBaseProperties::DoModal() {
  if (m_pages.empty()) return 0;
  std::vector<PROPSHEETPAGEW> records(m_pages.size());
  for (size_t i = 0; i < m_pages.size(); ++i) m_pages[i]->FillSheetPage(&records[i], m_instance);
  // The fixed caption stays when kxgenshare.dll is not loaded or has no string 106.
  wchar_t caption[80] = L"Properties";
  if (HMODULE share = GetModuleHandleW(L"kxgenshare.dll")) {
    wchar_t loaded[80] = L"";
    if (LoadStringW(share, 106, loaded, 80) > 0) wcscpy(caption, loaded);
  }
  PROPSHEETHEADERW header{};
  header.dwSize = sizeof header;
  header.dwFlags = PSH_PROPSHEETPAGE | PSH_NOAPPLYNOW;
  HWND owner = m_generator ? m_generator->GetPageParentWindow() : nullptr;
  header.hwndParent = owner ? owner : GetActiveWindow();
  header.hInstance = m_instance;
  header.pszCaption = caption;
  header.nPages = static_cast<UINT>(records.size());
  header.ppsp = records.data();
  // While the run time is quiet (a test without a watcher) no sheet is shown: as a cancel.
  if (KcIsQuiet()) return 0;
  const INT_PTR result = PropertySheetW(&header);
  // PropertySheetW gives -1 on an error and 0 on a cancel; callers get 0 for both.
  return result > 0 ? result : 0;
}

void KXGBaseProperties::ReplaceLists(const std::vector<std::wstring>& libraries,
                                     const std::vector<std::wstring>& objects) {
  m_libraryPaths = libraries;
  m_objectTexts = objects;
  m_listsLoaded = 1;
}

// m_sheet is not reset when the user closes the sheet, so the handle is checked each time before
// it is given out.
HWND KXGBaseProperties::GetSheetWindow() const { return m_sheet && IsWindow(m_sheet) ? m_sheet : nullptr; }
