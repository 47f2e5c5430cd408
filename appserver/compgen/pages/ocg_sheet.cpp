// The component generator's property sheet object: its pages, the build list, opening the
// sheet and applying it.
#include "pages/ocg_sheet.h"

#include <commctrl.h>
#include <prsht.h>

#include "base/ocg_module.h"
#include "kxgenshare/kxgenshare.h"
#include "pages/ocg_pages_first.h"
#include "pages/ocg_pages_more.h"

namespace {

// Templates and help ids: Harbex edition, then the generic edition.
constexpr KXGOCGPageLayout kLayouts[kOcgPageCount][2] = {
    {{10013, 352}, {10020, 420}},  // General
    {{10014, 353}, {10014, 421}},  // Server Host
    {{10015, 354}, {10027, 422}},  // Components
    {{10016, 355}, {10016, 423}},  // Libraries
    {{10017, 352}, {10030, 425}},  // Advanced
    {{10019, 682}, {10028, 424}},  // Web Service
    {{10031, 432}, {10031, 433}},  // Run
};

}  // namespace

KXGOCGPageLayout KXGOCGLayoutOf(int page, bool generic) {
  if (page < 0 || page >= kOcgPageCount) return {0, 0};
  return kLayouts[page][generic ? 1 : 0];
}

KXGOCGProperties::KXGOCGProperties(KXGOCGChangeHost* host, RtSession* session, HWND parent, bool genericServer)
    : KXGOCGDialog(this, 0, 0),
      genericServer(genericServer ? 1 : 0),
      session(session),
      parent(parent),
      changeHost(host) {
  const bool generic = genericServer;
  auto layout = [generic](int page) { return KXGOCGLayoutOf(page, generic); };
  generalPage = new KXGOCGGeneralPage(this, layout(kOcgGeneralPage).templateId, layout(kOcgGeneralPage).helpId);
  serverPage = new KXGOCGOclServerPage(this, layout(kOcgServerPage).templateId, layout(kOcgServerPage).helpId);
  objectPage = new KXGOCGObjectPage(this, layout(kOcgComponentsPage).templateId, layout(kOcgComponentsPage).helpId);
  libraryPage = new KXGOCGLibraryPage(this, layout(kOcgLibrariesPage).templateId, layout(kOcgLibrariesPage).helpId);
  advancedPage = new KXGOCGAdvancedPage(this, layout(kOcgAdvancedPage).templateId, layout(kOcgAdvancedPage).helpId);
  webServicePage =
      new KXGOCGWebServicePage(this, layout(kOcgWebServicePage).templateId, layout(kOcgWebServicePage).helpId);
  runPage = new KXGOCGRunPage(this, layout(kOcgRunPage).templateId, layout(kOcgRunPage).helpId);
}

KXGOCGProperties::~KXGOCGProperties() {
  // The pages' windows answer through the page objects: they go first.
  if (sheetWindow_ && IsWindow(sheetWindow_)) DestroyWindow(sheetWindow_);
  for (int i = 0; i < kOcgPageCount; ++i) delete PageAt(i);
  ClearSelection();
}

KXGOCGDialog* KXGOCGProperties::PageAt(int index) const {
  switch (index) {
    case kOcgGeneralPage:
      return generalPage;
    case kOcgServerPage:
      return serverPage;
    case kOcgComponentsPage:
      return objectPage;
    case kOcgLibrariesPage:
      return libraryPage;
    case kOcgAdvancedPage:
      return advancedPage;
    case kOcgWebServicePage:
      return webServicePage;
    case kOcgRunPage:
      return runPage;
    default:
      return nullptr;
  }
}

void KXGOCGProperties::ClearSelection() {
  selectedLibraries.clear();
  selectedObjects.clear();
}

HWND KXGOCGOpenSheet(KXGJCGDialog* const* pages, int count, const std::wstring& caption, HWND parent) {
  std::vector<KXGSSheetPage> records(static_cast<size_t>(count > 0 ? count : 0));
  for (size_t i = 0; i < records.size(); ++i)
    records[i] = {pages[i]->TemplateId(), PSP_HASHELP, &KXGJCGDialog::PageProc, reinterpret_cast<LPARAM>(pages[i])};
  return ProjOpenPageSheet(kxocg::Module(), records.data(), static_cast<UINT>(records.size()), caption.c_str(), parent);
}

void KXGOCGShowSheetIn(HWND window, HWND parent) {
  if (parent) {
    SetWindowLongPtrW(window, GWL_STYLE, (GetWindowLongPtrW(window, GWL_STYLE) & ~WS_POPUP) | WS_CHILD);
    SetParent(window, parent);
    RECT area = {};
    GetClientRect(parent, &area);
    MoveWindow(window, 0, 0, area.right - area.left, area.bottom - area.top, TRUE);
  }
  ShowWindow(window, SW_SHOW);
}

HWND KXGOCGProperties::Open() {
  const HWND failed = reinterpret_cast<HWND>(static_cast<INT_PTR>(-1));
  // The Advanced and Web Service pages edit the Components page's records.
  if (objectPage) {
    const int32_t count = KXGOCGComponentBlockCount(objectPage->info.components);
    if (advancedPage) advancedPage->SetEntries(objectPage->info.components, count);
    if (webServicePage) webServicePage->SetEntries(objectPage->info.components, count);
  }
  KXGJCGDialog* pages[kOcgPageCount] = {};
  int count = 0;
  for (int i = 0; i < kOcgPageCount; ++i) {
    if (KXGOCGDialog* page = PageAt(i)) pages[count++] = page;
  }
  // The caption's text: the sheet shows it whichever way it builds its frame.
  const std::wstring caption = LoadText(genericServer ? KXOCG_IDS_CAPTION_GENERIC : KXOCG_IDS_CAPTION);
  HWND window = KXGOCGOpenSheet(pages, count, caption, parent);
  sheetWindow_ = window == failed ? nullptr : window;
  return window;
}

int KXGOCGProperties::ApplyPages() {
  if (!sheetWindow_ || !IsWindow(sheetWindow_)) return 0;
  refused_ = 0;
  SendMessageW(sheetWindow_, PSM_PRESSBUTTON, PSBTN_APPLYNOW, 0);
  return refused_ ? 0 : 1;
}

void KXGOCGProperties::RefreshProfiles() const {
  for (int i = 0; i < kOcgPageCount; ++i) {
    KXGOCGDialog* page = PageAt(i);
    if (page && page->Window() && IsWindow(page->Window())) SendMessageW(page->Window(), KXOCG_REFRESH_PROFILES, 0, 0);
  }
}
