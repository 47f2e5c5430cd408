// Saving the report the painter edits: into a source file (".srd" with its export header
// line), compiled into a report file, or into the storage of the OLE container; the IDE
// frame is told of a save under the report's own name (message 1033).
#pragma once

#include <objidl.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "kxsystem.h"
#include "layout/painter_context.h"

// The message a save under the report's own name sends to the IDE frame (wParam 2,
// lParam 0), then broadcasts; the IDE context's current notice points at its record for
// the length of the send.
#define PGV_MSG_SAVED 1033u

// The notice record of message 1033 (526 UTF-16 units, kxsystem's current-notice layout).
struct PgvSavedNotice {
  wchar_t entry[260];   // left empty
  wchar_t object[260];  // the report's current name, at most 259 characters
  uint16_t unused1[2];
  uint16_t state;  // 4 written as a source, 5 stored through the engine
  uint16_t kind;   // 1006
  uint16_t unused2[2];
};
static_assert(sizeof(PgvSavedNotice) == SY_NOTICE_UNITS * sizeof(wchar_t), "notice record");
static_assert(offsetof(PgvSavedNotice, state) == SY_NOTICE_STATE * sizeof(wchar_t) &&
                  offsetof(PgvSavedNotice, kind) == SY_NOTICE_KIND * sizeof(wchar_t),
              "notice fields");

// The longest target path a save takes; a longer one is refused (3776), never cut.
constexpr size_t kPgvLongestTarget = 255;

// Saves to the file target (asking 3608 before an existing file is replaced, unless the
// IDE's confirmations are off), else, with `askForFile` 0, to the current name. ".srd"
// (case ignored, the first three letters of the extension) is the source with its export
// header; any other extension but "xml" is compiled into a report file. A save with
// `askForFile` 0 sends message 1033. 1 saved; 0 not saved, the report still modified.
int pgvSaveSource(GvPainterContext* context, int askForFile);
// Saves into the container's storage (no notice). 1 saved, else 0.
int pgvSaveToContainer(GvPainterContext* context, IStorage* storage);
// The export header line of a source file: "$KXExportHeader$", the file name, CR LF. The
// name is the entry of a library(entry) name, else the file name of a plain path, with
// ".srd" in place of its extension; "Untitled.srd" without a name.
std::wstring pgvExportHeader(const wchar_t* currentName);
// Sends message 1033 with the notice of `state` for the current name, then broadcasts it.
void pgvSendSavedNotice(GvPainterContext* context, int16_t state);

// The exported saves over a painter's layout view (its context bound as "PROPPGV"): 0 for a
// window without a painter.
extern "C" {
// pgvSaveSource.
int32_t __stdcall PGV_SaveSource(HWND view, int32_t askForFile);
// The save state: the painter's own modified flag, the new-object flag and the canvas's
// modified flag. 1, or 0 for a window without a painter (nothing written).
int32_t __stdcall PGV_SaveState(HWND view, int32_t* second, int32_t* isNew, int32_t* canvas);
// pgvQuerySave: nonzero when the close must stop.
int32_t __stdcall PGV_QuerySave(HWND view);
}
