// kxgenshare.dll: what the managed generators' builds take from it: its module handle, through
// which they load its dialog 116 (the build's progress dialog: caption "Deploying...", a Stop
// button of id 2) and its strings 103-142 (the build's status lines and messages), and the end
// of a cancelled tool run.
#pragma once

#include <windows.h>

#include "kxgenshare/kxgenshare.h"

// The shared library's module handle, set when it is loaded.
#ifdef KXGENSHARE_BUILD
extern "C" __declspec(dllexport) HINSTANCE h_KXBaseGenInstance;
#else
extern "C" __declspec(dllimport) HINSTANCE h_KXBaseGenInstance;
#endif

// Resource ids of the build's texts and dialog in h_KXBaseGenInstance.
#define KXGS_DLG_DEPLOYING 116
#define KXGS_IDS_DEPLOY_SUCCEEDED 103
#define KXGS_IDS_DEPLOY_FAILED 104
#define KXGS_IDS_DEPLOY_CANCELED 105
#define KXGS_IDS_PROPERTIES 106
#define KXGS_IDS_UNSUPPORTED_FEATURES 107
#define KXGS_IDS_LIBRARIES_NOT_IN_LIST 112
#define KXGS_IDS_RUN_PROJECT_ERROR 113
#define KXGS_IDS_ERROR_LAUNCHING 114
#define KXGS_IDS_APPLICATION_EMPTY 121
#define KXGS_IDS_KXD_FAILED 125
#define KXGS_IDS_SYSTEM_FUNCTION_UNSUPPORTED 126
#define KXGS_IDS_MEMBER_UNSUPPORTED 127
#define KXGS_IDS_POST_BUILD_EVENT 128
#define KXGS_IDS_WARNING 130
#define KXGS_IDS_LIBRARY_LIST_DIFFERS 135
#define KXGS_IDS_POST_BUILD_UNKNOWN 136
#define KXGS_IDS_LIBRARY_LIST_UPDATED 137
#define KXGS_IDS_CSHARP_ERRORS 139
#define KXGS_IDS_TMP_MISSING 140
#define KXGS_IDS_NO_WEB_EXTENSIONS 141
#define KXGS_IDS_CANNOT_SIGN 142

// Ends a tool run: `process` with `exitCode`, whose handle is closed, and with `child` set the
// first running process whose parent is `processId` (exit code 1), found before `process` ends
// and ended after it, so that `process` cannot end first with an exit code of its own. 1.
KXGSAPI int KXTerminateProcess(UINT exitCode, HANDLE process, DWORD processId, int child);
