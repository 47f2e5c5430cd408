// Finding a file by name the way the Windows open-file call searches for it.
#pragma once

#include "kxcommon/kc_base.h"

// Styles of KcOpenFile.
#define KC_OF_EXIST 0x4000  // test for existence only: nothing stays open

#define KC_OPENFILE_PATH 260

typedef struct KcOpenFileRecord {
  uint32_t errorCode;              // the system error of a failed search, else 0
  wchar_t path[KC_OPENFILE_PATH];  // the full path of the file (truncated safely)
} KcOpenFileRecord;

// Resolves `name`: a name with a drive or folder part is made a full path; a bare
// name is searched for in the program's folder, the current folder, the system
// folders and the PATH. With KC_OF_EXIST (the only style served) the answer is 1
// when the file exists (the record holds its full path), else 0 (the record holds
// the full path the name would have and the error code). 0 with error code
// ERROR_INVALID_PARAMETER for a null or empty name, a null record or another style.
KCAPI int KcOpenFile(const wchar_t* name, KcOpenFileRecord* record, uint32_t style);
