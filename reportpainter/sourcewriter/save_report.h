// Saving the report the painter edits: into a source file (".srd" with its export header
// line, ".xml" the XML document), compiled into a report file, or into the storage of the OLE container; the IDE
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
// header; "xml" is the XML document; any other extension is compiled into a report file.
// A save with `askForFile` 0 sends message 1033. 1 saved; 0 not saved, the report still modified.
int pgvSaveSource(GvPainterContext* context, int askForFile);
// The question before a modified report closes: the views first (35046; an answer of 1
// stops the close), then, for a report that is modified or new, 3790 with its name (the
// untitled name for a new one) and a save on Yes (the ask flag is the new-object flag).
// 1 the close must stop (a view refused, Cancel, the save failed, or the report is embedded
// in a container, which its caller tells), else 0.
int pgvQuerySave(GvPainterContext* context);
// Saves into the container's storage (no notice). 1 saved, else 0.
int pgvSaveToContainer(GvPainterContext* context, IStorage* storage);
// Saves as the library entry: with `saveAs` 1 the one the Save As dialog names; else the
// file target (through pgvSaveSource), the library target (asking 3608 before an existing
// entry is replaced), or the current name after the save check of the entry. The entry's
// source ("ENTRY.srd", with the dialog's comment), its OLE data ("ENTRY.bin", only when
// an OLE control holds data) and its compiled report ("ENTRY.gvo"). 1 saved; 0 not saved,
// the report still modified (3776 library, 3777 entry, 3778 write).
int pgvSaveToLibrary(GvPainterContext* context, int saveAs);
// The library's Save As dialog over `currentName` (library(entry), else a library): 1 with
// the chosen library(entry) in `chosen` and the typed comment in `comment` (`capacity`
// characters), 0 when cancelled.
int pgvSaveAsDialog(GvPainterContext* context, const wchar_t* currentName, wchar_t* comment, size_t capacity,
                    std::wstring* chosen);
// The library's save check of the existing entry `currentName`: 1 go on, 0 cancelled.
int pgvSaveConfirmDialog(GvPainterContext* context, const wchar_t* currentName);
// The shell's Save (`saveAs` 0) and Save As (1): a report stored in a file through
// pgvSaveSource, any other through pgvSaveToLibrary; the ask flag is 1 for Save As, else
// the new-object flag.
int pgvSaveReport(GvPainterContext* context, int saveAs);

// The result record of the library's save dialog (PL_SaveObjectDlg).
#pragma pack(push, 2)
struct PgvSaveObjectResult {
  wchar_t comment[255];
  wchar_t entry[260];
  wchar_t library[260];
  int32_t cancelled;  // nonzero when the developer cancelled
  int16_t reserved;
};
#pragma pack(pop)
static_assert(sizeof(PgvSaveObjectResult) == 1556, "the save dialog's record");
// The export header line of a source file: "$KXExportHeader$", the file name, CR LF. The
// name is the entry of a library(entry) name, else the file name of a plain path, with
// ".srd" in place of its extension; "Untitled.srd" without a name.
std::wstring pgvExportHeader(const wchar_t* currentName);
// Sends message 1033 with the notice of `state` for the current name, then broadcasts it.
void pgvSendSavedNotice(GvPainterContext* context, int16_t state);

// The exported saves over a painter's layout view (its context bound as "PROPPGV"), each
// over the function of its name here (PGV_SaveSource, PGV_SaveState, PGV_QuerySave,
// PGV_SaveReport, PGV_SaveContainer): gvdesign/gvdesign.h.
