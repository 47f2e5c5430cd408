// The Sign page of the web-service property sheet, with its password (1156) and Create
// Strong Name Key (1157) dialogs: the shared page over the web-service generator's templates
// and texts; a new key is made in the project's folder.
#include <windows.h>

#include "pages/ws_file_pages.h"

namespace {

constexpr KXGSignPageLayout kSignLayout = {
    WS_IDD_SIGN,
    WS_HELP_SIGN,
    WS_IDD_PASSWORD,
    WS_IDD_CREATE_KEY,
    1150,  // sign
    1151,  // key file
    1152,  // ...
    1153,  // New...
    1154,  // delay sign
    1177,  // partially trusted callers
    1165,  // the password dialog's prompt
    1166,  // its password
    1164,  // the key dialog's name
    WS_IDS_SELECT_CERTIFICATE,
    WS_IDS_CERTIFICATE_FILTER,
    WS_IDS_PASSWORD_INVALID,
    WS_IDS_CERTIFICATE_INVALID,
    WS_IDS_NOT_FOR_SIGNING,
    WS_IDS_CERTIFICATE_CAPTION,
    WS_IDS_PASSWORD_PROMPT,
    WS_IDS_KEY_FAILED,
    WS_IDS_KEY_FAILED_CAPTION,
};

}  // namespace

NVOWebSignPage::NVOWebSignPage(KXGPageGenerator* generator, NVOWebSettings* settings)
    : KXGSignPage(generator, WsPageRecord(settings), kSignLayout) {}
