// What the web-service sheet's page tests drive the pages with: the managed generators' page
// driver with a settings record of the web-service generator.
#pragma once

#include "settings/ws_settings.h"
#include "tests/mg_page_driver.h"

namespace wspagetest {

using namespace mgpagetest;

// A sheet of the test's pages over the painter's window, host and settings.
class SheetTest : public SheetTestBase {
 protected:
  NVOWebSettings settings_;
};

}  // namespace wspagetest
