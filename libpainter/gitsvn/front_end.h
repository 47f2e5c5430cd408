// The objects the Git and SVN module gets from `CreateSourceControlInterface`: the
// user-interface callbacks, the settings file and the importer, each reached through
// its fixed slots.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "sourcecontrol/project_files.h"

namespace SourceControlNS {

// Fixes the contract between this library and the module that calls it: three abstract classes
// reached by slot position, the callback types they use, the factories that make them, and helpers
// for protected settings. A caller gets an object as a plain pointer, casts it to the matching
// class and ends it through the last slot, Release or Destroy. Because calls go by position,
// moving, inserting or removing a virtual method sends existing callers to the wrong one.
class ISourceControlUserUI {
 public:
  virtual long EnumPublicActions(void* item, void** actions) = 0;                                         // 0
  virtual long EnumGitActions(void* item, void** actions) = 0;                                            // 1
  virtual long EnumSvnActions(void* item, void** actions) = 0;                                            // 2
  // Here the host comes last, while the workspace, confirm, settings and author dialogs take it
  // first.
  virtual long SelectSystemType(int* type, int* upload, void* host) = 0;                                  // 3
  virtual long ShowAddWorkspaceDialog(void* host, int type, void* logons, const wchar_t* title) = 0;      // 4
  virtual long ShowConnectWorkspaceDialog(void* host, int type, void* logons, const wchar_t* title) = 0;  // 5
  virtual long ShowCommitDialog(wchar_t* comment, long capacity, int* keepLocks, void* host, void* loader,
                                const wchar_t* title, const wchar_t* repository, long operation) = 0;  // 6
  virtual long ShowConfirmDialog(void* host, void* loader, const wchar_t* title, const wchar_t* repository,
                                 long operation) = 0;                                                          // 7
  virtual long ShowSettingsDialog(void* host, int type, long unused, const wchar_t* title) = 0;                // 8
  virtual long ShowAuthorInfoDialog(void* host, wchar_t* author, long a, wchar_t* email, long b, long c) = 0;  // 9
  // The capacity counts characters, the ending null included. Gives 1 when the string was loaded,
  // else 0.
  virtual long LoadResourceString(wchar_t* buffer, long capacity, unsigned id) = 0;                            // 10
  // There is no reference count: the first call deletes the object, so each object gets exactly
  // one.
  virtual void Release() = 0;                                                                                  // 11
};

// ItemFiles passes a path held in a local buffer that is gone after the call, so a callback that
// wants to keep the path must copy it.
typedef void(__stdcall* ItemFileProc)(const wchar_t* path, void* data);

// There is no virtual destructor, so `delete` through this type would be undefined; Destroy is the
// slot for ending the object.
class ISourceControlFile {
 public:
  virtual long GetItemPath(void* ideObject, void* browser, void* item, wchar_t* path, long length) = 0;  // 1
  // The result and `empty` answer different questions: in ItemFiles::EnumItemFiles, 1 means that
  // the collection ran, even if its file list stayed empty.
  virtual long EnumItemFiles(void* ideObject, void* browser, void* selection, ItemFileProc callback, void* data,
                             int32_t* empty) = 0;                         // 2
  // No length is passed. ItemFiles::GetSelectionTarget writes up to 259 characters and a null, so
  // the buffer needs room for 260.
  virtual long GetSelectionTarget(void* selection, wchar_t* target) = 0;  // 3
  virtual long IsWorkspaceItem(void* item) = 0;                           // 4
  virtual long IsTargetItem(void* item) = 0;                              // 5
  virtual long GetProxySettings(wchar_t* url, long urlLength, int32_t* port, wchar_t* user, long userLength,
                                wchar_t* password, long passwordLength, int32_t* timeout) = 0;  // 6
  virtual long GetSetting(const wchar_t* key, wchar_t* value) = 0;                              // 7
  virtual long SetSetting(const wchar_t* key, const wchar_t* value) = 0;                        // 8
  virtual void Destroy() = 0;                                                                   // 9
};

// Carries no `data` pointer, unlike ObjectProc, so a callback of this type has to find its state
// by other means.
typedef void(__stdcall* LibraryProc)(const wchar_t* library, const wchar_t* text);
typedef void(__stdcall* ObjectProc)(const wchar_t* name, void* data);

// As with the settings file there is no virtual destructor, so an object ends through Destroy and
// not through `delete`.
class ISourceControlCompiler {
 public:
  virtual long ExportLibrary(const wchar_t* library, const wchar_t* folder, int32_t* error, long encoding) = 0;  // 1
  virtual long SyncFromSources(void* ideObject, long mode, const wchar_t* path, const wchar_t* target) = 0;      // 2
  // `toTemporary` is a single byte, not an int; the caller's declaration has to agree with this
  // width and with the order of the arguments.
  virtual long ExportObject(const wchar_t* library, const wchar_t* objectName, const wchar_t* folder,
                            uint32_t fileAttributes, int32_t* error, unsigned char toTemporary,
                            long encoding) = 0;  // 3
  virtual long ImportObject(const wchar_t* sourceFile, const wchar_t* library, int32_t* error, void* ideObject,
                            const wchar_t* target) = 0;  // 4
  virtual long GetObjectSource(const wchar_t* library, const wchar_t* objectName, wchar_t** text, int32_t* length,
                               int32_t* error) = 0;                                              // 5
  virtual long EnumWorkspaceLibraries(const wchar_t* workspace, LibraryProc callback) = 0;       // 6
  virtual long EnumTargetLibraries(const wchar_t* target, LibraryProc callback) = 0;             // 7
  virtual long EnumLibraryObjects(const wchar_t* library, ObjectProc callback, void* data) = 0;  // 8
  virtual long GetObjectInfo(const wchar_t* library, const wchar_t* entry, int32_t* time, int32_t* size,
                             int32_t* error) = 0;  // 9
  virtual void Destroy() = 0;                      // 10
};

// This library's module instance (its string table).
HMODULE ThisModule();

// The caller owns the result and gives it up through Release; null means that there was no memory.
ISourceControlUserUI* NewUserUI();
// CreateSourceControlInterface turns this pointer into `void*`, so a caller must cast it back to
// exactly this class.
ISourceControlFile* NewSourceControlFile();
ISourceControlCompiler* NewSourceControlCompiler();

// kx.ini values kept protected for the current user: "dpapi:" and the base64 text of the
// data-protection blob. Unprotect gives a value without the prefix back as it stands.
std::wstring ProtectValue(const std::wstring& clear);
bool IsProtectedValue(const wchar_t* value);
// Data protection ties a blob to the Windows account that made it, so a value copied into another
// user's kx.ini does not decrypt there.
bool UnprotectValue(const wchar_t* stored, std::wstring& clear);
// Overwrites the text's characters with zeros.
void WipeText(wchar_t* text);
// Works on the given string itself; copies taken earlier keep their characters.
void WipeText(std::wstring& text);

}  // namespace SourceControlNS
