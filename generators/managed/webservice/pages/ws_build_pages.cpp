// The Run, Post-build and Version pages of the web-service property sheet: the shared pages
// over the web-service generator's templates and texts.
#include <windows.h>

#include "pages/ws_file_pages.h"

namespace {

constexpr KXGRunPageLayout kRunLayout = {WS_IDD_RUN, WS_HELP_RUN, 1113, 1114, 1115, 1116, 1117, 0};

constexpr KXGPostBuildPageLayout kPostBuildLayout = {
    WS_IDD_POST_BUILD, WS_HELP_POST_BUILD, 1120, 1121, 1122, 1123, 1124, 1125, 1126, WS_IDS_DEBUG, WS_IDS_RELEASE,
};

constexpr KXGVersionPageLayout kVersionLayout = {
    WS_IDD_VERSION,
    WS_HELP_VERSION,
    1137,  // product version
    1141,  // file version
    1133,  // assembly version
    1127,
    1128,
    1129,
    1130,
    1131,
    1132,
    WS_IDS_PRODUCT_VERSION_BAD,
    WS_IDS_FILE_VERSION_BAD,
    WS_IDS_ASSEMBLY_VERSION_BAD,
    WS_IDS_ERROR,
};

}  // namespace

NVOWebRunProjectPage::NVOWebRunProjectPage(KXGPageGenerator* generator, NVOWebSettings*, KXGRunSettings* run)
    : KXGRunProjectPage(generator, run, kRunLayout) {}

NVOWebPostBuildPage::NVOWebPostBuildPage(KXGPageGenerator* generator, NVOWebSettings* settings)
    : KXGPostBuildPage(generator, WsPageRecord(settings), kPostBuildLayout) {}

NVOWebVersionPage::NVOWebVersionPage(KXGPageGenerator* generator, NVOWebSettings* settings)
    : KXGVersionPage(generator, WsPageRecord(settings), kVersionLayout) {}
