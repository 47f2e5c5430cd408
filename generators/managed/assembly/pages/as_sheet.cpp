// The .NET assembly generator's property sheet and its page list.
#include "pages/as_sheet.h"

#include "mg_module.h"
#include "pages/as_objects_page.h"
#include "pages/as_pages.h"

// Builds the sheet by adding its pages to m_pages in tab order, so moving a push_back moves a tab.
// Seven pages get the settings record; Run instead gets the generator's m_runSettings, read once
// here, so that has to be set before the sheet is constructed.
NVOAssProperties::NVOAssProperties(KXIGeneratorBaseImpl* generator, NVOAssSettings* settings)
    : KXGBaseProperties(kxmg::Module(), generator, 1), m_settings(settings) {
  m_pages.reserve(8);
  m_pages.push_back(new NVOAssGeneralPage(generator, settings));
  m_pages.push_back(new NVOAssNVOSettingPage(generator, settings));
  m_pages.push_back(new NVOAssResourceFilesPage(generator, settings));
  m_pages.push_back(new NVOAssKXLibraryFilesPage(generator, settings));
  m_pages.push_back(new NVOAssVersionPage(generator, settings));
  m_pages.push_back(new NVOAssPostBuildPage(generator, settings));
  m_pages.push_back(new NVOAssRunProjectPage(generator, generator->m_runSettings));
  m_pages.push_back(new NVOAssSignPage(generator, settings));
}
