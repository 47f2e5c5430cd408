// The Resource Files, Version, Post-build, Run and Sign pages of the .NET assembly property
// sheet: the managed base's shared pages over this generator's templates and texts.
#include <windows.h>

#include "pages/as_pages.h"

namespace {

constexpr KXGResourcePageLayout kResourceLayout = {
    AS_IDD_RESOURCE_FILES,
    AS_HELP_RESOURCE_FILES,
    1068,  // the list
    1083,  // Delete
    1084,  // Add Directory...
    1085,  // Add Files...
    1103,  // Search KXR Files...
    AS_IDI_FOLDER,
    AS_IDI_FILE,
    AS_IDI_SUBFOLDERS_ON,
    AS_IDI_SUBFOLDERS_OFF,
    AS_IDS_RESOURCE_COLUMN,
    AS_IDS_SUBFOLDERS_COLUMN,
    AS_IDS_SELECT_RESOURCES,
    AS_IDS_RESOURCE_FILTER,
    AS_IDS_RESOURCE_FOLDER_TEXT,
    AS_IDS_RESOURCE_FOLDER_TITLE,
    AS_IDS_SELECT_KXR,
    AS_IDS_KXR_FILTER,
    AS_IDS_KXR_EXTENSION,
    AS_IDS_ERROR,
};

constexpr KXGVersionPageLayout kVersionLayout = {
    AS_IDD_VERSION,
    AS_HELP_VERSION,
    1132,  // product version
    1136,  // file version
    1128,  // assembly version
    1122,  // product name
    1123,  // company name
    1124,  // description
    1125,  // copyright
    1126,  // product version text
    1127,  // file version text
    AS_IDS_PRODUCT_VERSION_BAD,
    AS_IDS_FILE_VERSION_BAD,
    AS_IDS_ASSEMBLY_VERSION_BAD,
    AS_IDS_ERROR,
};

constexpr KXGPostBuildPageLayout kPostBuildLayout = {
    AS_IDD_POST_BUILD,
    AS_HELP_POST_BUILD,
    1115,  // the command list
    1116,  // Add
    1117,  // Delete
    1118,  // Move Up
    1119,  // Move Down
    1120,  // Edit
    1121,  // the build type
    AS_IDS_DEBUG,
    AS_IDS_RELEASE,
};

constexpr KXGRunPageLayout kRunLayout = {
    AS_IDD_RUN, AS_HELP_RUN,
    1108,  // application
    1109,  // arguments
    1110,  // start in
    1111,  // the start-in folder's "..."
    1112,  // the application's "..."
    1,     // stored as each edit loses the focus
};

constexpr KXGSignPageLayout kSignLayout = {
    AS_IDD_SIGN,
    AS_HELP_SIGN,
    AS_IDD_PASSWORD,
    AS_IDD_CREATE_KEY,
    1150,  // sign
    1151,  // key file
    1152,  // ...
    1153,  // New...
    1154,  // delay sign
    1167,  // partially trusted callers
    1165,  // the password dialog's prompt
    1166,  // its password
    1164,  // the key dialog's name
    AS_IDS_SELECT_CERTIFICATE,
    AS_IDS_CERTIFICATE_FILTER,
    AS_IDS_PASSWORD_INVALID,
    AS_IDS_CERTIFICATE_INVALID,
    AS_IDS_NOT_FOR_SIGNING,
    AS_IDS_CERTIFICATE_CAPTION,
    AS_IDS_PASSWORD_PROMPT,
    AS_IDS_KEY_FAILED,
    AS_IDS_KEY_FAILED_CAPTION,
};

}  // namespace

NVOAssResourceFilesPage::NVOAssResourceFilesPage(KXGPageGenerator* generator, NVOAssSettings* settings)
    : KXGResourceFilesPage(generator, AsPageRecord(settings), kResourceLayout) {}

NVOAssVersionPage::NVOAssVersionPage(KXGPageGenerator* generator, NVOAssSettings* settings)
    : KXGVersionPage(generator, AsPageRecord(settings), kVersionLayout) {}

NVOAssPostBuildPage::NVOAssPostBuildPage(KXGPageGenerator* generator, NVOAssSettings* settings)
    : KXGPostBuildPage(generator, AsPageRecord(settings), kPostBuildLayout) {}

NVOAssRunProjectPage::NVOAssRunProjectPage(KXGPageGenerator* generator, KXGRunSettings* run)
    : KXGRunProjectPage(generator, run, kRunLayout) {}

NVOAssSignPage::NVOAssSignPage(KXGPageGenerator* generator, NVOAssSettings* settings)
    : KXGSignPage(generator, AsPageRecord(settings), kSignLayout) {}
