// kxgenshare.dll: the files and folders of the .NET tools that the managed generators' builds
// share: the translators' response file, the assembly information source, the copy flags of
// the translator's build.bat, the Windows SDK's folder, and two file and folder clean-ups.
#pragma once

#include <windows.h>

#include <stdint.h>

#include "kxcommon/kc_ckx_string.h"
#include "kxgenshare/kxgenshare.h"

// The translator request the response file is written from. An empty holder is a member
// that is not given.
struct KXGTranslatorRequest {
  int32_t kind = 0;        // 0 web, 1 win, 2 web service, 3 object list
  uint8_t targetMode = 0;  // 1: the target file is given; 0: the library list and application
  CKX_String libraryList;
  CKX_String application;
  CKX_String targetFile;
  uint8_t debug = 0;
  uint8_t debugSymbols = 0;
  uint8_t dashes = 0;
  CKX_String outputFolder;
  CKX_String references;
  CKX_String webApplication;
  CKX_String objectList;
  uint8_t nullHandling = 0;
  CKX_String objectNamespace;
  CKX_String objectAssembly;
  CKX_String manifest;
  uint8_t fullRebuild = 0;
  CKX_String keyFile;
  uint8_t delaySign = 0;
  CKX_String keyContainer;
  CKX_String permissionFile;
  CKX_String resources;
};

// Writes the response file (UTF-16 with the mark FF FE, one switch a line, CR LF): the
// target or the library list and application, debug, debug symbols, dashes, "/trace:" with
// kx.ini's [kx] DotNETCompilerTraceFlag (57), "/kxd:+", the output folder, the references
// when given, the rebuild kind, the manifest ("(null)" when absent), the key container or
// key file (with "/delaysign:+"), the permission file, then the kind's switches. 1 when
// written; 0 for an unknown kind (the file is deleted) or a file that cannot be created.
KXGSAPI int GenResponseFileForKxcstrans(const KXGTranslatorRequest* request, const wchar_t* fileName);

// Writes folder\fileName (UTF-16 with the mark FF FE, CR LF): the using lines, then the
// assembly's description, company, product, copyright, ComVisible(false) and the three
// version attributes; with `partiallyTrusted` also System.Security's using line,
// AllowPartiallyTrustedCallers and SecurityRules(SecurityRuleSet.Level1). Every text is
// written as a C# literal (quotes, backslashes and control characters escaped), so that it
// compiles back to the same value; a null text is "".
KXGSAPI void GenAssemblyInfoFile(const wchar_t* folder, const wchar_t* fileName, const wchar_t* product,
                                 const wchar_t* company, const wchar_t* description, const wchar_t* copyright,
                                 const wchar_t* assemblyVersion, const wchar_t* fileVersion,
                                 const wchar_t* informationalVersion, int partiallyTrusted);

// The first argument the translator's build.bat takes: "c-".
KXGSAPI void GetCopySystemDllFlags(CKX_String* flags);

// 1 with the Windows SDK's folder (ending with a backslash): the value InstallationFolder of
// the first of HKEY_LOCAL_MACHINE's SOFTWARE\Microsoft\Microsoft SDKs\Windows\v8.0A, v7.1
// and v7.0A that has one; 0 with the string unchanged when none is found.
KXGSAPI int GetNETSDKInstallPath(CKX_String* folder);

// Rewrites the text file without its first four lines: 1, or 0 when it cannot be read or
// written (the file is then as it was).
KXGSAPI int RemoveFirst4LinesOfFile(const wchar_t* fileName);

// Deletes the folder with everything in it, silently (the shell's file operation).
KXGSAPI void RemoveDirectoryAndItsFiles(const wchar_t* folder);
