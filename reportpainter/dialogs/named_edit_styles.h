// Named edit styles of the database catalogue: the edit style dialog's OK in catalogue mode
// checks the style's name and page, turns the style into catalogue rows and writes them.
#pragma once

#include <windows.h>

#include <stdint.h>

#include <string>
#include <vector>

#include "gvdesign/gvdesign_dialogs.h"
#include "kxcommon/kc_db.h"

// One catalogue row of a style as texts (the rows a writer hands over point into it).
struct GvStyleRowText {
  int16_t sequence = 0;
  bool hasValue = false, hasValue2 = false;
  std::wstring value, value2;
  int32_t flags = 0;
};

// The catalogue type code (85-90) of a Style list kind (130-135), 0 for another.
int32_t pgvCatalogueTypeOfKind(int kindId);
// The catalogue rows of a style record of the kind, in sequence order.
std::vector<GvStyleRowText> pgvEditStyleCatalogueRows(const KcDbEditStyleBlock* record, int kindId);
// The name check of a named style: 0 when `name` (cut to 30 characters into `out`) may be
// written, else 3840 (no name) or 3839 (a new style whose cut name the connection's cache
// of stored edit styles holds).
UINT pgvCheckEditStyleName(const wchar_t* name, int newStyle, KcDbTransaction* transaction, wchar_t out[31]);
// OK of the edit style dialog in catalogue mode: the name and the page checked, the style
// written as catalogue rows on the request's connection. 1 when written (a new style's
// name is then in the request's style name buffer), 0 when refused or the write failed
// (its message shown with the database's text).
int pgvSaveNamedEditStyle(HWND dialog, GvEditStyleRequest* request);
// Writes the record as the catalogue rows of the named style `name` of the kind on the
// request's connection: 1 written; 0 (no connection, or the write failed and rolled back,
// its message shown with the database's text) otherwise.
int pgvWriteNamedEditStyle(HWND dialog, GvEditStyleRequest* request, const wchar_t* name, int kindId, int newStyle,
                           const KcDbEditStyleBlock* record);
