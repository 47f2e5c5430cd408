// The .NET assembly generator's property sheet: its eight pages in sheet order (General,
// Objects, Resource Files, Library Files, Version, Post-build, Run, Sign), each over the
// generator's settings record (Run over the generator base's run settings).
#pragma once

#include <windows.h>

#include "generator_base.h"
#include "kxgenshare/kxgenshare_pages.h"
#include "settings/as_settings.h"

class NVOAssProperties : public KXGBaseProperties {
 public:
  NVOAssProperties(KXIGeneratorBaseImpl* generator, NVOAssSettings* settings);

  NVOAssSettings* m_settings;
};
