// What the development core asks of the library painter (kxlibrary, a deliverable above
// it): the check of object names, the normal form of version texts, the deployable
// library file of a library and the open-object dialog. The painter fills the table and
// installs it when it loads; while no table is installed the development core answers as
// without the painter: a name or version text does not pass, no deployable file is built
// and no object is chosen.
#pragma once

#include <windows.h>

#include <stdint.h>

#include "kxcommon/kc_string.h"
#include "kxdevcore/kxdevcore.h"

// The open-object dialog's answer: the chosen object and its library; status 0 when one
// was chosen.
typedef struct KxOpenObjectResult {
  wchar_t name[260];
  wchar_t library[260];
  int32_t status;
  int32_t reserved;
} KxOpenObjectResult;

typedef struct KxLibraryPainter {
  // 1 when the name (1 to 255 characters) is a valid object name; "@" passes when
  // allowAt is nonzero.
  int (*validateObjectName)(SyIdeContext* context, wchar_t* name, int allowAt, int reserved);
  // 1 when the text equals its normal form "%d,%d,%d,%d"; the normal form goes to a new
  // string object (released by the caller) when `normal` is given.
  int (*validateVersionInfo)(SyIdeContext* context, const wchar_t* version, IKcString** normal);
  // 0 when the deployable file of the library was built; a negative code otherwise.
  int (*buildDeployable)(SyIdeContext* context, HWND owner, const wchar_t* library, const wchar_t* reserved);
  // The dialog of the object kind over `owner`, opened on `initial` (or null); the answer
  // goes to `result`, which it returns.
  void* (*openObjectDialog)(KxOpenObjectResult* result, SyIdeContext* context, int kind, HWND owner,
                            const wchar_t* initial, int reserved1, int reserved2);
} KxLibraryPainter;

// Installs the painter's table, which must live while it is installed; null removes it.
KXDVAPI void KX_SetLibraryPainter(const KxLibraryPainter* painter);
// The installed table, or null.
KXDVAPI const KxLibraryPainter* KX_GetLibraryPainter(void);
