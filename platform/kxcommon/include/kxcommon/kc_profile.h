// The product's settings file, kx.ini: sections of key=value lines.
//
// Where the file is: the path set with KcProfileSetPath when one is set; else the path in
// the environment variable KX_INI; else "kx.ini" in the folder of the process's main
// program. A relative path is taken from the current folder at the time it is set or
// first used. A missing file or key gives the default; writing creates the file, in
// UTF-16 with a byte-order mark, so that values keep every character.
//
// Values are read with the system's private-profile functions, so the file may be
// edited by hand while the program runs.
#pragma once

#include "kxcommon/kc_base.h"

// The integer value of the key: optional blanks, an optional sign and decimal digits
// (what follows the digits is ignored); the default when the key is absent or its value
// does not start with a number. Values beyond the 32-bit range are clamped.
KCAPI int KcProfileGetInt(const wchar_t* section, const wchar_t* key, int defaultValue);
// Copies the value of the key (or the default, "" for null, when it is absent) into
// `buffer` of `capacity` characters, cut to fit and always zero-terminated. Returns the
// number of characters copied without the terminator; 0 and nothing written for a null
// buffer or a capacity below 1. Values of up to 4095 characters are read whole.
KCAPI int KcProfileGetString(const wchar_t* section, const wchar_t* key, const wchar_t* defaultValue, wchar_t* buffer,
                             int capacity);
// Writes the key (a null value removes it). 1 on success, 0 on failure or null section
// or key.
KCAPI int KcProfileWriteString(const wchar_t* section, const wchar_t* key, const wchar_t* value);
KCAPI int KcProfileWriteInt(const wchar_t* section, const wchar_t* key, int value);
// Sets the settings file used from now on (null returns to the default search). 1, or 0
// when the path cannot be made absolute.
KCAPI int KcProfileSetPath(const wchar_t* path);
// The path of the settings file in use, like KcProfileGetString; the result is the full
// length even when it was cut.
KCAPI int KcProfileGetPath(wchar_t* buffer, int capacity);

// Nonzero when the settings file in use exists, so that the values read are its own and not
// the defaults.
KCAPI int KcProfileAvailable(void);
// The integer value of the key as KcProfileGetInt reads it, clamped to the 16-bit range.
KCAPI int16_t KcProfileGetShort(const wchar_t* section, const wchar_t* key, int16_t defaultValue);
// KcProfileGetString under the name the dialogs use: the same copy and the same result.
KCAPI int KcProfileGetStringEx(const wchar_t* section, const wchar_t* key, const wchar_t* defaultValue, wchar_t* buffer,
                               int capacity);
// A path setting of the installation, such as "InitPath": the value of the key in the
// section "Paths", "" when absent, copied as KcProfileGetString copies it.
KCAPI int KcGetPathSetting(const wchar_t* name, wchar_t* buffer, int capacity);
