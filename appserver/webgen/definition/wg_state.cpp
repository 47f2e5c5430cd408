// The web report container generator's shared state: construction with the connection
// defaults and the target file, the library list taken from the host, paths against the
// target's folder.
#include "definition/wg_state.h"

#include "base/ocg_stored_forms.h"
#include "kxsystem.h"

KXGVGGeneratorState::KXGVGGeneratorState() {
  ideContext = SyGetIdeContext();
  kxwg::NewServerInfo(&settings);
  runSettings.context = ideContext;
  CreateKXIString(L"", &runSettings.application);
  CreateKXIString(L"", &runSettings.arguments);
  CreateKXIString(L"", &runSettings.startIn);
  wchar_t target[260] = {};
  if (ideContext && GetTargetFullName(ideContext, target, 260)) targetPath = target;
}

KXGVGGeneratorState::~KXGVGGeneratorState() {
  delete settings;
  for (KXIString* text : {runSettings.application, runSettings.arguments, runSettings.startIn})
    if (text) text->Release();
}

std::wstring KXGVGGeneratorState::TargetFolder() const {
  const size_t slash = targetPath.find_last_of(L"\\/");
  if (slash == std::wstring::npos) return {};
  return targetPath.substr(0, slash + 1);
}

std::wstring KXGVGGeneratorState::Absolute(const std::wstring& path) const {
  return kxocg::AbsoluteTo(path, TargetFolder());
}

std::wstring KXGVGGeneratorState::Relative(const std::wstring& path) const {
  return kxocg::RelativeTo(path, TargetFolder());
}

HRESULT KXGVGGeneratorState::TakeLibraryList(const wchar_t* list) {
  const std::wstring text = list ? list : L"";
  liveEditLibraryList = text;
  hasLiveEditLibraryList = 1;
  libraries.clear();
  size_t start = 0;
  for (;;) {
    const size_t at = text.find(L';', start);
    if (at == std::wstring::npos) {
      libraries.push_back(text.substr(start));
      break;
    }
    libraries.push_back(text.substr(start, at - start));
    start = at + 1;
  }
  libraryFlags.assign(libraries.size(), 0);
  return 0;
}

std::vector<std::wstring> KXGVGGeneratorState::ServiceClassNames() const {
  return settings ? kxwg::Names(settings->serviceClasses) : std::vector<std::wstring>();
}

KXIClassLookup* KXGVGGeneratorState::Application() const {
  if (!host) return nullptr;
  KXIClassLookup* application = nullptr;
  if (FAILED(host->GetClassLookup(&application))) return nullptr;
  return application;
}
