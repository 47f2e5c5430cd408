// The importer object's work: listing and exporting library objects, and bringing
// libraries in line with their source folders. Failures raise a `CompilerError` that the
// object's operations turn into their error code.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "kxsystem.h"

namespace SourceControlNS {

struct CompilerError {
  int code;
};

enum : int {
  kErrorArgument = 300,
  kErrorFolder = 301,
  kErrorOpen = 302,
  kErrorListWindow = 303,
  kErrorEmpty = 304,
  kErrorPath = 305,
  kErrorRolledBack = 306,  // the import did not compile and the user rolled it back
  kErrorNoSource = 307,
  kErrorWrite = 308,
  kErrorNoExtension = 311,
  kErrorInUse = 312,
  kErrorApplication = 317,
};

// A name that would leave its folder: it holds "\", "/", ":" or "..".
bool LeavesFolder(const wchar_t* name);

// The source names of the library's objects in listing order (a raised 302 when it
// cannot be opened; 304 with `atLeastOne` when it holds no object).
std::vector<std::wstring> ListLibraryObjects(SyIdeContext* context, const wchar_t* library, bool atLeastOne);
// The source files of a folder (names only); false when it cannot be listed.
bool ListSourceFolder(const std::wstring& folder, std::vector<std::wstring>& names);
// The export text of the library's object (307 when there is none).
std::wstring ObjectExportText(SyIdeContext* context, const wchar_t* library, const wchar_t* sourceName);
// Writes the text as a file with the attributes in the encoding (0 ANSI, 1 UTF-16, 2 UTF-8
// with its mark, 3 UTF-8; any other UTF-16); false when it cannot be written.
bool WriteSourceFile(const std::wstring& path, const std::wstring& text, DWORD attributes, long encoding);
void ExportObject(SyIdeContext* context, const wchar_t* library, const wchar_t* objectName, const wchar_t* folder,
                  DWORD attributes, bool toTemporary, long encoding);
void ExportLibrary(SyIdeContext* context, const wchar_t* library, const wchar_t* folder, long encoding);
// The object's time stamp and its export text's byte size without a binary part.
void ObjectInfo(SyIdeContext* context, const wchar_t* library, const wchar_t* entry, int32_t* time, int32_t* size);
// The source folder of a library, or empty.
std::wstring LibrarySourceFolder(const std::wstring& library);

// Synchronisation and import (mode 1 workspace, 2 target, 3 one library of a target).
void SyncFromSources(SyIdeContext* context, void* ideObject, long mode, const wchar_t* path, const wchar_t* target);
int ImportObject(SyIdeContext* context, const wchar_t* sourceFile, const wchar_t* library, void* ideObject,
                 const wchar_t* target);
// 1 when the compiled or the source entry was deleted.
int DeleteObject(SyIdeContext* context, const std::wstring& library, const std::wstring& sourceName);

}  // namespace SourceControlNS
