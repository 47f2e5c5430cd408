// Small services the painter's parts share: message boxes from the string table, the
// control-name table and its naming rules, growable text buffers, entry names, the
// sign-on and the proxy settings.
#pragma once

#include <windows.h>

#include <stdint.h>

#include <string>

#include "layout/control_record.h"
#include "layout/painter_context.h"

// String `id` of the painter's module formatted with the arguments (at most 16384
// characters, never overrun).
std::wstring pgvFormatString(UINT id, ...);
// A box with the text of string `id` formatted with the arguments and the painter name as
// caption; a null owner means the view window.
int pgvMessageBox(GvPainterContext* context, HWND owner, UINT style, UINT id, ...);
// At most 500 characters of string `id` formatted into `out` (room for 501).
void pgvLoadMessage(HINSTANCE instance, wchar_t* out, UINT id, ...);

// Control names.
int pgvIsValidControlName(GvPainterContext* context, const wchar_t* name, int mustBeUnused);
int pgvRegisterControlName(GvPainterContext* context, GvControlRecord* record, const wchar_t* name);
int pgvUnregisterControlName(GvPainterContext* context, const wchar_t* name);
void pgvDefaultControlName(GvPainterContext* context, GvControlRecord* record, int kind);
// While one lives on the thread (the outermost of nested ones counts), each kind's default
// name prefix is read from the settings once, and each default name's search for a free
// number starts where the one before it stopped while no name leaves the table: a paste
// naming many controls reads the prefix once and tries each taken number once.
class PgvNamePrefixScope {
 public:
  PgvNamePrefixScope();
  ~PgvNamePrefixScope();
  PgvNamePrefixScope(const PgvNamePrefixScope&) = delete;
  PgvNamePrefixScope& operator=(const PgvNamePrefixScope&) = delete;

 private:
  bool outermost_;
};
// The name kind of a painter-record kind.
int pgvNameKind(int recordKind);
// Makes the context's name table when it has none: 1 when there is one.
int pgvMakeNameTable(GvPainterContext* context);
// Removes and frees every entry of the name table.
void pgvClearNameTable(GvPainterContext* context);

// Text buffers.
void pgvAppendChar(KCPOOL pool, KCSUBPOOL sub, wchar_t** buffer, int* capacity, int* length, wchar_t character);
void pgvAppendText(KCPOOL pool, KCSUBPOOL sub, wchar_t** buffer, int* capacity, int* length, const wchar_t* text);
// "library(entry)" -> library and entry with ".srd" added (pool texts): 1 when split.
int pgvSplitEntryName(KCPOOL pool, KCSUBPOOL sub, const wchar_t* text, wchar_t** library, wchar_t** entry, int* length);
void pgvSplitLines(wchar_t* text);
void pgvFormatMilliseconds(wchar_t* out, int milliseconds, int type);

// The database sign-on: the connection made, or null.
void* pgvSignon(GvPainterContext* context, SyIdeContext* ide, const wchar_t* caption, HWND owner, int flag);
// Asks for a file to open: string 3786 is the dialog's title, the filter the pictures of
// string 3729 for kind 1 and the rich-text documents of string 3862 for any other kind.
// 1 with the chosen path in `name` (at most 256 characters and its end), 0 when cancelled;
// `reserved` is not read.
int pgvAskFileName(HWND owner, wchar_t* name, void* reserved, int kind);
// Reads the proxy settings into the context; a password kept in the clear is stored back
// protected.
void pgvReadProxySettings(GvPainterContext* context);

// The default docking layout of the IDE's mode.
const wchar_t* DefaultLayout(const SyIdeContext* ide);

// The painter bar.
// The border command of a border kind (any other kind: 1760).
int pgvBorderCommand(int borderKind);
// The border group and colour kind of a painter-record kind; -1 where the caller's value
// stays.
void pgvBarGroupsOfKind(int recordKind, int* borderGroup, int* colourKind);
// Buttons 1092-1098 down (4) for the context's alignment command, else up (0).
void pgvUpdateAlignButtons(GvPainterContext* context, int alignment);
