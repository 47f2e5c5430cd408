// The web-service generator's property sheet: the page list for the current target's kind
// (General and Objects only for a target of kind 9, else the ten pages in sheet order), each
// page over the generator's settings record.
#pragma once

#include <windows.h>

#include <string>

#include "generator_base.h"
#include "kxgenshare/kxgenshare_pages.h"
#include "settings/ws_settings.h"

class NVOWebProperties : public KXGBaseProperties {
 public:
  NVOWebProperties(KXIGeneratorBaseImpl* generator, NVOWebSettings* settings);

  // The current application's library search path (";"-separated), empty when unknown.
  static std::wstring ApplicationLibraryPath(SyIdeContext* context);

  NVOWebSettings* m_settings;
};
