// The ids of the server profiles' dialogs and their controls (module/oc_profiles.rc).
#pragma once

#define KXSRV_IDD_PROFILES 101
#define KXSRV_IDD_EDIT_PROFILE 102

// The profiles dialog.
#define KXSRV_IDC_CONFIGURE 1000
#define KXSRV_IDC_ADD 1001
#define KXSRV_IDC_PROFILE_LIST 1002
#define KXSRV_IDC_REMOVE 1003
#define KXSRV_IDC_TEST 1009

// The edit dialog.
#define KXSRV_IDC_PROFILE_NAME 1004
#define KXSRV_IDC_HOST_NAME 1005
#define KXSRV_IDC_PORT 1006
#define KXSRV_IDC_LOGIN_NAME 1007
#define KXSRV_IDC_PASSWORD 1008
#define KXSRV_IDC_SERVER_TYPE 1010
