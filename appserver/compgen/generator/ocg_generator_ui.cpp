// The component generator's hand-over to its project definition and its property sheet:
// the generator's fields travel to and from the definition's record around each load and
// save, the sheet is made, filled and applied from the project, and a profile refresh
// reloads the open pages.
#include <cwchar>
#include <string>
#include <vector>

#include "base/ocg_module.h"
#include "generator/ocg_generator.h"
#include "kxcommon/kc_pool.h"
#include "kxsystem.h"
#include "pages/ocg_pages_first.h"
#include "pages/ocg_pages_more.h"
#include "pages/ocg_sheet.h"
#include "project/ocg_project.h"

using kxocg::TextOf;

namespace {

std::wstring HeldText(KXIString* text) { return TextOf(text); }

void HoldText(KXIString** slot, const std::wstring& text) {
  if (text.empty() && !*slot) return;
  kxocg::ReplaceString(slot, text.c_str());
}

}  // namespace

// ---- The definition's record.

void KXIOCGGeneratorImpl::RefreshPaths() {
  wchar_t buffer[MAX_PATH] = {};
  if (GetTargetFullName(SyGetIdeContext(), buffer, MAX_PATH)) targetPath = buffer;
  else targetPath.clear();
  wchar_t reference[MAX_PATH] = {};
  if (GetTilvarReferenceDirectory(SyGetIdeContext(), reference, MAX_PATH)) referenceFolder = reference;
}

kxocg::ProjectData KXIOCGGeneratorImpl::ToProjectData() const {
  kxocg::ProjectData data;
  data.info = info;
  data.modified = modified;
  data.ignoreNextObjectChange = ignoreNextObjectChange;
  data.consolidateNewLibraries = consolidateNewLibraries;
  data.includeUnreferencedObjects = includeUnreferencedObjects;
  for (int i = 0; i < libraries.GetCount(); ++i) {
    data.libraries.push_back(libraries.GetAt(i));
    data.libraryFlags.push_back(libraryFlags && i < libraryFlagCount ? libraryFlags[i] : 0);
  }
  data.consolidatedLibrary = HeldText(consolidatedLibrary);
  data.resourceFile = HeldText(resourceFile);
  data.liveEditLibraryList = HeldText(liveEditLibraryList);
  data.targetPath = targetPath;
  data.referenceFolder = referenceFolder;
  data.runApplication = HeldText(runSettings.application);
  data.runArguments = HeldText(runSettings.arguments);
  data.runStartIn = HeldText(runSettings.startIn);
  return data;
}

void KXIOCGGeneratorImpl::FromProjectData(const kxocg::ProjectData& data) {
  info = data.info;
  modified = data.modified;
  ignoreNextObjectChange = data.ignoreNextObjectChange;
  consolidateNewLibraries = data.consolidateNewLibraries;
  includeUnreferencedObjects = data.includeUnreferencedObjects;
  // The library list itself comes from the host; only the flags travel back.
  for (int i = 0; i < libraryFlagCount && static_cast<size_t>(i) < data.libraryFlags.size(); ++i)
    libraryFlags[i] = data.libraryFlags[static_cast<size_t>(i)];
  HoldText(&consolidatedLibrary, data.consolidatedLibrary);
  HoldText(&resourceFile, data.resourceFile);
  HoldText(&liveEditLibraryList, data.liveEditLibraryList);
  HoldText(&runSettings.application, data.runApplication);
  HoldText(&runSettings.arguments, data.runArguments);
  HoldText(&runSettings.startIn, data.runStartIn);
}

HRESULT KXIOCGGeneratorImpl::OnProjectData(KXIGeneratorPersist* stream, ProjectOperation operation) {
  if (!stream) return KX_GEN_FAIL;
  RefreshPaths();
  kxocg::ProjectData data = ToProjectData();
  activeData_ = &data;
  const HRESULT result = operation(data, *this, stream);
  activeData_ = nullptr;
  FromProjectData(data);
  return result;
}

HRESULT __stdcall KXIOCGGeneratorImpl::LoadProject(KXIGeneratorPersist* stream) {
  return OnProjectData(stream, kxocg::LoadProject);
}

HRESULT __stdcall KXIOCGGeneratorImpl::SaveProject(KXIGeneratorPersist* stream) {
  return OnProjectData(stream, kxocg::SaveProject);
}

HRESULT __stdcall KXIOCGGeneratorImpl::UIPart::SaveUI(KXIGeneratorPersist* stream) {
  KXIOCGGeneratorImpl* self = owner;
  if (!stream) return KX_GEN_FAIL;
  self->RefreshPaths();
  kxocg::ProjectData data = self->ToProjectData();
  return kxocg::SaveSelection(data, *self, stream);
}

HRESULT __stdcall KXIOCGGeneratorImpl::UIPart::LoadUI(KXIGeneratorPersist* stream) {
  KXIOCGGeneratorImpl* self = owner;
  if (!stream) return KX_GEN_FAIL;
  self->RefreshPaths();
  kxocg::ProjectData data = self->ToProjectData();
  return kxocg::LoadSelection(data, *self, stream);
}

// ---- What the definition asks of the object.

void KXIOCGGeneratorImpl::TellHostModified() {
  if (uiHost) static_cast<kxocg::KXOCGChangeSink*>(uiHost)->Changed(1);
}

void KXIOCGGeneratorImpl::ShowWarning(UINT textId, UINT captionId) {
  const std::wstring caption = kxocg::LoadText(captionId);
  SyMessageBox(SyGetIdeContext(), sheetWindow, caption.c_str(), MB_OK | MB_ICONWARNING, kxocg::Module(), textId);
}

bool KXIOCGGeneratorImpl::PagesOpen() { return sheet != nullptr; }

HRESULT KXIOCGGeneratorImpl::RefillPages() {
  // During a load the definition's record is newer than the object's fields.
  if (activeData_) FromProjectData(*activeData_);
  if (!sheet) return 0;
  return FillPages();
}

HRESULT KXIOCGGeneratorImpl::SelectionRead(const kxocg::BuildSelection& selection) {
  buildList.libraries = selection.libraries;
  buildList.objects = selection.objects;
  buildList.loaded = 1;
  if (sheet) {
    sheet->selectedLibraries = selection.libraries;
    sheet->selectedObjects = selection.objects;
    sheet->selectionLoaded = 1;
  }
  return ReconcileBuildList();
}

kxocg::BuildSelection KXIOCGGeneratorImpl::SelectionToWrite() {
  kxocg::BuildSelection selection;
  if (sheet) {
    selection.libraries = sheet->selectedLibraries;
    selection.objects = sheet->selectedObjects;
  } else {
    selection.libraries = buildList.libraries;
    selection.objects = buildList.objects;
  }
  return selection;
}

// ---- The property sheet.

namespace {

KXGOCGPageRecords RecordsOf(KXGOCGProperties& sheet) {
  return KXGOCGPageRecords{&sheet.generalPage->info, &sheet.serverPage->info, &sheet.webServicePage->info,
                           &sheet.objectPage->info, &sheet.advancedPage->info};
}

}  // namespace

HRESULT KXIOCGGeneratorImpl::MakeSheet() {
  if (sheet) return 0;
  sheet = new (std::nothrow)
      KXGOCGProperties(reinterpret_cast<KXGOCGChangeHost*>(uiHost), applicationRecord, parentWindow, IsEdition());
  if (!sheet) return KX_GEN_FAIL;
  sheet->selectedLibraries = buildList.libraries;
  sheet->selectedObjects = buildList.objects;
  sheet->selectionLoaded = buildList.loaded;
  return 0;
}

HRESULT KXIOCGGeneratorImpl::FillPages() {
  if (!sheet || !info) return KX_GEN_FAIL;
  if (KXGOCGCopyToPages(*info, RecordsOf(*sheet)) != 0) return KX_GEN_FAIL;
  sheet->baseFolder = BaseFolder(true);
  KXGOCGLibraryPage* library = sheet->libraryPage;
  library->libraries.clear();
  for (int i = 0; i < libraries.GetCount(); ++i) library->libraries.push_back(libraries.GetAt(i));
  library->notConsolidated = libraryFlags;
  library->consolidateNew = consolidateNewLibraries;
  library->includeUnreferenced = includeUnreferencedObjects;
  KXGOCGSetString(&library->consolidatedName, TextOf(consolidatedLibrary).c_str());
  KXGOCGSetString(&library->resourceFile, TextOf(resourceFile).c_str());
  KXGOCGAdvancedPage* advanced = sheet->advancedPage;
  KXGOCGSetString(&advanced->liveEditLibraries, TextOf(liveEditLibraryList).c_str());
  KXGOCGSetString(&advanced->packageProperties, TextOf(info->packageProperties).c_str());
  advanced->implementsInterface = info->implementsInterface;
  sheet->runPage->run = &runSettings;
  return 0;
}

HRESULT __stdcall KXIOCGGeneratorImpl::UIPart::CreatePages(int flag, HWND parent) {
  KXIOCGGeneratorImpl* self = owner;
  self->parentWindow = parent;
  self->edition = self->IsEdition() ? 1 : 0;
  if (self->MakeSheet() != 0) return KX_GEN_FAIL;
  if (flag != 0) return 0;
  if (self->FillPages() != 0) return KX_GEN_FAIL;
  const HWND window = self->sheet->Open();
  if (!window || window == reinterpret_cast<HWND>(-1)) return KX_GEN_FAIL;
  self->sheetWindow = window;
  // The sheet lives inside the painter's view: a child of it, filling it.
  if (parent) {
    SetWindowLongPtrW(window, GWL_STYLE, (GetWindowLongPtrW(window, GWL_STYLE) & ~WS_POPUP) | WS_CHILD);
    SetParent(window, parent);
    ResizePages();
  }
  ShowWindow(window, SW_SHOW);
  return 0;
}

HRESULT __stdcall KXIOCGGeneratorImpl::UIPart::Apply() {
  KXIOCGGeneratorImpl* self = owner;
  KXGOCGProperties* sheet = self->sheet;
  if (!sheet || !self->info) return KX_GEN_FAIL;
  if (!sheet->ApplyPages()) return KX_GEN_FAIL;
  if (KXGOCGCopyFromPages(RecordsOf(*sheet), *self->info) != 0) return KX_GEN_FAIL;
  KXGOCGLibraryPage* library = sheet->libraryPage;
  self->consolidateNewLibraries = library->consolidateNew;
  self->includeUnreferencedObjects = library->includeUnreferenced;
  HoldText(&self->consolidatedLibrary, TextOf(library->consolidatedName));
  HoldText(&self->resourceFile, TextOf(library->resourceFile));
  KXGOCGAdvancedPage* advanced = sheet->advancedPage;
  HoldText(&self->liveEditLibraryList, TextOf(advanced->liveEditLibraries));
  kxocg::ReplaceString(&self->info->packageProperties, TextOf(advanced->packageProperties).c_str());
  self->buildList.libraries = sheet->selectedLibraries;
  self->buildList.objects = sheet->selectedObjects;
  return 0;
}

// ---- KXIGenerator4

HRESULT __stdcall KXIOCGGeneratorImpl::Gen4Part::RefreshServerSettings() {
  KXIOCGGeneratorImpl* self = owner;
  KXGOCGServerInfo* info = self->info;
  if (!info) return 0;
  const std::wstring login = TextOf(info->loginId), password = TextOf(info->password), host = TextOf(info->hostName);
  const int32_t port = info->port;
  const bool found = kxocg::ApplyServerProfile(*info);
  if (!found && !TextOf(info->profileName).empty()) {
    kxocg::ReplaceString(&info->profileName, L"");
    self->ShowWarning(10037, 10038);
    self->modified = 1;
  } else if (found && self->sheet) {
    const bool changed = login != TextOf(info->loginId) || host != TextOf(info->hostName) || port != info->port ||
                         (info->saveLogin && password != TextOf(info->password));
    if (changed) {
      KXGOCGOclServerInfo& page = self->sheet->serverPage->info;
      KXGOCGSetString(&page.profileName, TextOf(info->profileName).c_str());
      KXGOCGSetString(&page.hostName, TextOf(info->hostName).c_str());
      KXGOCGSetString(&page.loginId, TextOf(info->loginId).c_str());
      KXGOCGSetString(&page.password, TextOf(info->password).c_str());
      page.port = info->port;
    }
  }
  if (self->modified) self->TellHostModified();
  if (self->sheetWindow) {
    for (HWND child = GetWindow(self->sheetWindow, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
      wchar_t name[16] = {};
      GetClassNameW(child, name, 16);
      if (wcscmp(name, L"#32770") == 0) SendMessageW(child, WM_USER + 92, 0, 0);
    }
  }
  return 0;
}
