// Opening, connecting and saving pipelines: a pipeline is the entry NAME.srp of a library,
// its text the definition the engine writes (PlWriteSyntax) and reads (PlReadSyntax). The
// painter opens such an entry, connects its source and destination through the database
// profiles, keeps the grids in step when a connection changes, applies a new data source
// and saves the definition back.
#pragma once

#include <windows.h>

#include <string>

#include "kxpipepainter/kxpipepainter.h"

namespace kxpp {

// The library's open-object result (PL_OpenObjectDlg, or made for a named entry): 0 and 6
// open, 1 cancelled, 2 a new pipeline requested; other codes do nothing.
struct OpenObjectResult {
  wchar_t entry[260];
  wchar_t library[260];
  int32_t status;
  int32_t mode;
};
static_assert(sizeof(OpenObjectResult) == 1048, "the open-object result is 1048 bytes");

// The commands of this file: 2300 Open (after the window's busy check and save prompt),
// 1452 Save, 8004 Save As, 8103-8113 source profiles, 8133-8143 destination profiles,
// 2348 the destination chooser. True when `command` is one of them; its answer in
// `result` (0 done, 1 refused or failed).
bool StorageCommand(PipelinePainter* painter, UINT command, LRESULT* result);

// Opens the named entry of the library (PDP_Create's kind 0); a message is left in the
// pipeline for the caller to show with a warning icon.
void OpenEntry(PipelinePainter* painter, const wchar_t* entry, const wchar_t* library);
// Opens by an open-object result (null: the library's Open dialog asks). 0 opened or
// nothing to do, 1 not opened; a message is left in the pipeline.
int OpenPipeline(PipelinePainter* painter, const OpenObjectResult* chosen);

// Saves the definition: under its name, or (askName, or never saved) under a name chosen
// in the library's save dialog. 0 saved, 1 not saved.
int SavePipeline(PipelinePainter* painter, bool askName);

// The IDE's current connection became the source (1028, and 1050 when the painter has a
// source).
void CurrentConnectionChanged(PipelinePainter* painter);
// The SQL painter closed: its data source is applied (1063).
void NewSourceApplied(PipelinePainter* painter);

// Adopts a destination connection with its profile name.
void AdoptDestination(PipelinePainter* painter, KcDbTransaction* connection, const wchar_t* profile);

// The entry's file name in the library ("NAME.srp", the name cut at 100 characters) and
// the name the IDE exports it under ("NAME.pip").
std::wstring EntryFileName(const wchar_t* entry);
std::wstring ExportFileName(const wchar_t* entry);
// A stored-procedure call: a text that starts with "execute" (case and leading blanks
// ignored) or with a digit.
bool IsProcedureText(const wchar_t* text);

}  // namespace kxpp
