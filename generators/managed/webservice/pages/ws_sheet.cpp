// The web-service generator's property sheet and its page list.
#include "pages/ws_sheet.h"

#include <vector>

#include "kxcommon/kc_pool.h"
#include "kxdevcore/kxdevcore.h"
#include "mg_module.h"
#include "pages/ws_file_pages.h"
#include "pages/ws_general_pages.h"
#include "pages/ws_objects_page.h"

// Fills the sheet's page list once, in the constructor, from the target kind held in the settings.
// The pages share one generator pointer and one settings pointer. The library page also receives
// two callables: one finds the application's library path through the static helper below, the
// other runs the generator's library check. Both do their work when called, not while the sheet is
// built, and hold raw pointers, so generator and settings must still exist at each call.
NVOWebProperties::NVOWebProperties(KXIGeneratorBaseImpl* generator, NVOWebSettings* settings)
    : KXGBaseProperties(kxmg::Module(), generator, 1), m_settings(settings) {
  // The library-list check warns of chosen libraries the target no longer lists.
  auto libraryPath = [generator]() { return ApplicationLibraryPath(generator->GetPageContext()); };
  auto checkLibraries = [generator, settings]() {
    std::vector<const wchar_t*> libraries;
    // The array borrows each string's text, so it is rebuilt from the current list on every call;
    // a string without text goes in as an empty one.
    for (const CKX_String& library : settings->KXLibraryFiles)
      libraries.push_back(library.GetText() ? library.GetText() : L"");
    // The result is inverted: 0 from the generator becomes 1 here, and anything else becomes 0.
    return generator->CheckLibraryList(static_cast<int>(libraries.size()), libraries.data(), 1) == 0 ? 1 : 0;
  };
  // The pages in sheet order; a target of kind 9 shows only General and Objects.
  if (settings->targetKind == kWSTargetKindScript) {
    m_pages.reserve(2);
    m_pages.push_back(new NVOWebGeneralPage(generator, settings));
    m_pages.push_back(new NVOWebNVOSettingPage(generator, settings));
    return;
  }
  m_pages.reserve(10);
  m_pages.push_back(new NVOWebGeneralPage(generator, settings));
  m_pages.push_back(new NVOWebDeployPage(generator, settings));
  m_pages.push_back(new NVOWebNVOSettingPage(generator, settings));
  m_pages.push_back(new NVOWebResourceFilesPage(generator, settings));
  m_pages.push_back(new NVOWebKXLibraryFilesPage(generator, settings, libraryPath, checkLibraries));
  m_pages.push_back(new NVOWebVersionPage(generator, settings));
  m_pages.push_back(new NVOWebPostBuildPage(generator, settings));
  m_pages.push_back(new NVOWebSecurityPage(generator, settings));
  m_pages.push_back(new NVOWebRunProjectPage(generator, settings, generator->m_runSettings));
  m_pages.push_back(new NVOWebSignPage(generator, settings));
}

std::wstring NVOWebProperties::ApplicationLibraryPath(SyIdeContext* context) {
  if (!context) return std::wstring();
  std::vector<wchar_t> application(1024, L'\0'), library(1024, L'\0');
  ProfileGetAppName(context, application.data());
  ProfileGetAppLib(context, library.data());
  wchar_t* path = ProfileGetPath(context, library.data(), application.data());
  if (!path) return std::wstring();
  std::wstring text = path;
  // The path is released to the context's pool, so it must be copied into text first.
  KcPoolFree(context->pool, path);
  return text;
}
