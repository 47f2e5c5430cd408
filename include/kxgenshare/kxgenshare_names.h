// kxgenshare.dll: the small checks and helpers over names that the managed generators share:
// web application and setup file names, the current application's name, the default web
// browser, drive letters, file existence, blank trimming, numbered versions, library file
// names and the names of files a deployment must not be given.
#pragma once

#include <windows.h>

#include <stdint.h>

#include "kxcommon/kc_ckx_string.h"
#include "kxgenshare/kxgenshare.h"

// A version of four numbers.
struct KXGVersionNumbers {
  int32_t major = 1;
  int32_t minor = 0;
  int32_t build = 0;
  int32_t revision = 1;
};

// 1 when the text is not empty and every character is a-z, A-Z, 0-9, "_" or "-".
KXGSAPI int IsValidWebApplicationName(const wchar_t* text);
// The current application's name (the IDE context's application; empty when there is
// none) in the buffer of `size` characters, cut to fit: 1.
KXGSAPI int GetCurrentKXAppName(wchar_t* buffer, int size);
// 1 when the record's application became the default web browser's executable (the
// classes root's HTTP\shell\open\command: its quoted first part, or the text up to its first
// blank, in its long form); 0 when the key or value is missing (the record is unchanged).
KXGSAPI int GetDefaultBrowserExePath(KXGRunSettings* settings);
// The path with its drive letter (a letter followed by ":") in upper case, changed in place.
KXGSAPI wchar_t* CapitalizeDriveLetter(wchar_t* path);
// 0 only when the path's attributes cannot be read because the file or path is not found
// or the device is not ready; 1 otherwise (folders included).
KXGSAPI int DoesFileExist(const wchar_t* path);
// Replaces the string by a copy without leading and trailing blanks (an empty holder stays
// empty).
KXGSAPI void TrimCKX_StringBlank(CKX_String* text);
// Sets 1, 0, 0, 1.
KXGSAPI void SetDefaultNumberedVersion(KXGVersionNumbers* version);
// 1 when the name ends with the library extension ".kxl" (any case).
KXGSAPI int IsKXLFileName(const wchar_t* name);
// 1 when the file part of the name is one of the .NET Framework's assembly names that a
// deployment never copies (mscorlib.dll, System.dll, System.*.dll ...), any case; 0 for no name.
KXGSAPI int FileNameIsDotNetFrameworkDllName(const wchar_t* name);
// 1 when the file part of the path (after its last backslash) is `fileName` (any case); the
// message is then "Error: Win32 DLL file "PATH" has the same name as the file generated
// during deployment.". 0 for a null path or another name (the message is left as it is).
KXGSAPI int FileNameIsKXAppFileName(const wchar_t* path, const wchar_t* fileName, CKX_String* message);
// 1 when the name is not empty and a file of that name can be created (it is made empty
// and removed again; an existing file is left as it is); else 0 with the message for an
// empty name or for a file that cannot be created.
KXGSAPI int IsValidSetupFileName(const wchar_t* fileName, CKX_String* message);
