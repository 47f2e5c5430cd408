// kxdevcore's migration of an application (ordinals 200-206, 671): the "Migrate
// Application" dialog (101), the migration run with its progress texts and log, the
// rebuild of the current application, the library-to-library copy and the line to the
// IDE's "Default" output tab.
#pragma once

#include <stdint.h>

#include "kxdevcore/kxdevcore.h"

struct cm_rebuild_request;

// The dialog record: 746 bytes, zeroed. Its head holds the dialog window while the
// dialog runs.
#pragma pack(push, 2)
typedef struct KxMigrateRecord {
  HWND window;
  uint8_t head[60];
  SyIdeContext* context;
  KCPOOL pool;
  int32_t informationMessages;  // "InformationMessages" of section "KX"
  int32_t obsoleteMessages;     // "ObsoleteMessages" of section "KX"
  int32_t batchMessages;        // "BatchCompileMessages" of section "Library"
  uint8_t rest[746 - 64 - 2 * sizeof(void*) - 12];
} KxMigrateRecord;
#pragma pack(pop)

// A record of MigrateLibCopy's list: an entry that is neither a source ("s...") nor a
// proxy ("x..."), allocated in the context's pool (KcPoolFree).
typedef struct KxMigrateCopyItem {
  wchar_t kind;          // the first letter of the entry's extension
  wchar_t name[256];     // the entry name
  const wchar_t* entry;  // = name
  wchar_t target[260];   // the target library
  wchar_t source[260];   // the source library
} KxMigrateCopyItem;

// The progress callback the compiler calls (its request's words: context, dialog).
KXDVAPI int __stdcall MigrateCallback(struct cm_rebuild_request* request);                         // 200
KXDVAPI int MigrateApplication(SyIdeContext* context, void* record, HWND dialog);                  // 201
KXDVAPI int MigrateRebuildApplication(SyIdeContext* context, int full, int build);                 // 202
KXDVAPI INT_PTR CALLBACK MigrateBoxProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);  // 203
// 1 when every entry was copied or the user went on, 0 when stopped (or the target is
// the source itself). `list`: a KCLIST that receives KxMigrateCopyItem records, or null.
KXDVAPI int MigrateLibCopy(SyIdeContext* context, HWND owner, const wchar_t* caption, const wchar_t* source,
                           const wchar_t* target, KCLIST list);          // 204
KXDVAPI int MigrateLibCopyList(void* entry, void* copyRecord);           // 205
KXDVAPI INT_PTR MigrateAppDlg(HWND owner, void* record);                 // 206
KXDVAPI int OutputToMsgSvc(SyIdeContext* context, const wchar_t* text);  // 671
