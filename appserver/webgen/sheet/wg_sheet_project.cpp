// The web report container generator's sheet as its generator object drives it: made, filled
// from the project, opened inside the project painter's window and copied back on apply.
#include <algorithm>

#include "base/ocg_generator_base.h"
#include "definition/wg_state.h"
#include "pages/ocg_sheet.h"
#include "sheet/wg_sheet.h"

namespace {

// Moves the sheet's data both ways between the generator state and the pages' records. Creating
// the sheet fills the records before the window opens, because the pages work on those records.
// Applying first has the open pages store their controls, then copies the records back, so a
// refusal leaves the project's data untouched. Strings and the class list are shared by reference
// count, each holder owning one reference. The helper here takes the new reference before dropping
// the old one, so a field can be given the string it already holds; null clears it.
void Hold(KXIString** field, KXIString* value) {
  if (value) value->AddRef();
  if (*field) (*field)->Release();
  *field = value;
}

// The cast adjusts no pointer, so g.uiHost must already point at an object laid out as a
// KXGOCGChangeHost.
KXGOCGChangeHost* ChangeHostOf(const KXGVGGeneratorState& g) { return reinterpret_cast<KXGOCGChangeHost*>(g.uiHost); }

}  // namespace

// Without a settings record the General, Server Host, Service Classes and Advanced data stay as
// they were, while the libraries, database and run data are still filled.
HRESULT KXGGVGFillPages(KXGVGGeneratorState& g) {
  KXGGVGProperties* sheet = g.sheet;
  if (!sheet) return 0;
  // Set on each fill because the sheet object is reused and would otherwise keep the host it was
  // made with.
  sheet->changeHost = ChangeHostOf(g);
  KXGGVGServerInfo* s = g.settings;
  if (s) {
    KXGGVGGeneralInfo& general = sheet->generalPage->info;
    KXGOCGSetString(&general.packageName, kxwg::Text(s->packageName));
    KXGOCGSetString(&general.comments, kxwg::Text(s->packageComments));
    KXGOCGSetString(&general.componentName, kxwg::Text(s->componentName));
    general.timeout = s->timeout;
    general.instancePooling = s->instancePooling;
    general.threadSafe = s->threadSafe;

    KXGGVGOclServerInfo& server = sheet->serverPage->info;
    KXGOCGSetString(&server.profileName, kxwg::Text(s->profileName));
    KXGOCGSetString(&server.hostName, kxwg::Text(s->hostName));
    KXGOCGSetString(&server.loginId, kxwg::Text(s->loginId));
    KXGOCGSetString(&server.password, kxwg::Text(s->password));
    server.port = s->port;
    server.saveLogin = s->saveLogin;

    KXGGVGObjectPage* objects = sheet->objectPage;
    // The page may already hold this same list from an earlier fill, so the new reference comes
    // before the release.
    if (s->serviceClasses) s->serviceClasses->AddRef();
    if (objects->checkedNames) objects->checkedNames->Release();
    objects->checkedNames = s->serviceClasses;
    // Without a build list read from the project, the page ticks the project's classes.
    if (!sheet->selectionLoaded && sheet->selectedServiceClasses.empty())
      sheet->selectedServiceClasses = g.ServiceClassNames();

    KXGGVGAdvancedInfo& advanced = sheet->advancedPage->info;
    KXGOCGSetString(&advanced.liveEditLibraries, g.liveEditLibraryList);
    advanced.trace = s->trace;
    advanced.liveEditing = s->liveEditing;
  }

  KXGGVGLibraryPage* libraries = sheet->libraryPage;
  // Names and flags are paired by index, so only the common length is used: 5 names with 3 flags
  // give 3 libraries.
  const size_t count = std::min(g.libraries.size(), g.libraryFlags.size());
  libraries->libraries.assign(g.libraries.begin(), g.libraries.begin() + static_cast<std::ptrdiff_t>(count));
  // Points into the generator's own vector, so resizing g.libraryFlags while the page uses it
  // would leave the pointer dangling.
  libraries->notConsolidated = count ? g.libraryFlags.data() : nullptr;
  libraries->consolidateNew = g.consolidateNewLibraries;
  libraries->includeUnreferenced = g.includeUnreferenced;
  KXGOCGSetString(&libraries->consolidatedName, g.consolidatedLibrary);
  KXGOCGSetString(&libraries->resourceFile, g.resourceFile);

  KXGGVGDatabaseInfo& database = sheet->databasePage->info;
  if (g.databaseProfile.empty()) {
    Hold(&database.profileName, nullptr);
  } else {
    KXGOCGSetString(&database.profileName, g.databaseProfile);
  }

  // The page gets the generator's run settings by address, which is why the apply has no copy back
  // for them.
  sheet->runPage->run = &g.runSettings;
  return 0;
}

HRESULT KXGGVGCreatePropertySheet(KXGVGGeneratorState& g, int hidden, HWND parent) {
  g.parentWindow = parent;
  if (!g.sheet) {
    g.sheet = new KXGGVGProperties(ChangeHostOf(g), g.session, parent);
  } else {
    // Only the parent is replaced on reuse; the session stays the one given at construction.
    g.sheet->parent = parent;
  }
  // A hidden call still leaves a sheet object behind, but with unfilled pages and no window.
  if (hidden) return 0;
  KXGGVGFillPages(g);
  HWND window = g.sheet->Open();
  if (!window || window == reinterpret_cast<HWND>(static_cast<INT_PTR>(-1))) return KXG_FAIL;
  g.sheetWindow = window;
  KXGOCGShowSheetIn(window, parent);
  return 0;
}

HRESULT KXGGVGApplyPropertySheet(KXGVGGeneratorState& g) {
  KXGGVGProperties* sheet = g.sheet;
  // ApplyPages has to come first, since everything below reads the records it brings up to date.
  if (!sheet || !sheet->ApplyPages()) return KXG_FAIL;
  if (KXGGVGServerInfo* s = g.settings) {
    const KXGGVGGeneralInfo& general = sheet->generalPage->info;
    Hold(&s->packageName, general.packageName);
    Hold(&s->packageComments, general.comments);
    Hold(&s->componentName, general.componentName);
    s->timeout = general.timeout;
    s->instancePooling = general.instancePooling;
    s->threadSafe = general.threadSafe;

    const KXGGVGOclServerInfo& server = sheet->serverPage->info;
    Hold(&s->profileName, server.profileName);
    Hold(&s->hostName, server.hostName);
    Hold(&s->loginId, server.loginId);
    Hold(&s->password, server.password);
    s->port = server.port;
    s->saveLogin = server.saveLogin;

    // The page's list changes only when the page was applied.
    if (sheet->objectPage->Window()) {
      KXIStringList* names = sheet->objectPage->checkedNames;
      if (names) names->AddRef();
      if (s->serviceClasses) s->serviceClasses->Release();
      s->serviceClasses = names;
    }

    const KXGGVGAdvancedInfo& advanced = sheet->advancedPage->info;
    g.liveEditLibraryList = KXGOCGText(advanced.liveEditLibraries);
    s->trace = advanced.trace;
    s->liveEditing = advanced.liveEditing;

    // Reads the settings after the copies above, so the defaults get the newly applied host, port
    // and login.
    if (s->saveLogin) {
      kxocg::ConnectionDefaults values;
      values.server = kxwg::Text(s->hostName);
      values.port = s->port;
      values.loginId = kxwg::Text(s->loginId);
      values.password = kxwg::Text(s->password);
      kxocg::WriteConnectionDefaults(values);
    }
  }
  const KXGGVGLibraryPage* libraries = sheet->libraryPage;
  g.consolidateNewLibraries = libraries->consolidateNew;
  g.includeUnreferenced = libraries->includeUnreferenced;
  g.consolidatedLibrary = KXGOCGText(libraries->consolidatedName);
  g.resourceFile = KXGOCGText(libraries->resourceFile);
  g.databaseProfile = KXGOCGText(sheet->databasePage->info.profileName);
  return 0;
}
