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

// The product kind of the host program, for the few behaviours that differ between hosts.
// The host sets it once as it starts, before it loads the modules that ask; it is 0 until
// set (the development environment and the tools). 0x20000 is the .NET report component;
// the report engine also knows 0x10002 and 0x40000.
#define KC_PRODUCT_DOTNET_REPORT 0x20000u
KCAPI uint32_t KcHostProductKind(void);
KCAPI void KcSetHostProductKind(uint32_t kind);

// A message box that honours quiet mode. Returns the button pressed, or
// `defaultAnswer` (IDOK, IDYES, ...) when quiet.
KCAPI int KcMessageBox(void* ownerWindow, const wchar_t* text, const wchar_t* caption, unsigned int style,
                       int defaultAnswer);

// The last message KcMessageBox reported on this thread (empty when none); cleared by
// KcClearLastMessage.
KCAPI const wchar_t* KcLastMessage(void);
KCAPI void KcClearLastMessage(void);
