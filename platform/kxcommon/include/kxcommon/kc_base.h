// kxcommon: the shared run-time every module of the system links.
// Common declarations: export macro, the quiet setting and run-time messages.
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <wchar.h>

#ifdef __cplusplus
#define KC_EXTERN_C extern "C"
#else
#define KC_EXTERN_C
#endif

#ifdef KXCOMMON_BUILD
#define KCAPI KC_EXTERN_C __declspec(dllexport)
#else
#define KCAPI KC_EXTERN_C __declspec(dllimport)
#endif

// Quiet mode: set when the environment variable KX_QUIET is 1 (every test run sets
// it). While quiet no module may wait on a modal message box or dialog: the message
// goes to stderr and to the calling thread's last message, and the default answer is
// returned at once.
KCAPI int KcIsQuiet(void);
KCAPI void KcSetQuiet(int quiet);

// A message box that honours quiet mode. Returns the button pressed, or
// `defaultAnswer` (IDOK, IDYES, ...) when quiet.
KCAPI int KcMessageBox(void* ownerWindow, const wchar_t* text, const wchar_t* caption, unsigned int style,
                       int defaultAnswer);

// The last message KcMessageBox reported on this thread (empty when none); cleared by
// KcClearLastMessage.
KCAPI const wchar_t* KcLastMessage(void);
KCAPI void KcClearLastMessage(void);
