// The SQL painter: a child window in which the statement of a report's SELECT is written
// anew. Its creator hands it the statement, the retrieval arguments and its caption in a
// data record; when the user leaves it, the window hands the new statement (or none) back
// to its parent and closes. A host without a user (a test host) answers the painter
// through kxcommon's dialog answerer (kind "sql-painter", told as "CAPTION|STATEMENT"):
// the answer is the statement handed back, a cancel hands back none.
//
// User-interface thread only. No exception leaves a function.
#pragma once

#include <windows.h>

#include <stdint.h>

#ifdef KXSQLPAINTER_BUILD
#define SQAPI extern "C" __declspec(dllexport)
#else
#define SQAPI extern "C" __declspec(dllimport)
#endif

#define SQ_CAPTION_UNITS 256

#pragma pack(push, 1)
// The data record the creator fills (a movable global block handed over by its handle,
// unlocked; the window frees it). Texts and lists stay the creator's.
typedef struct SqPainterData {
  uint16_t flags;  // SQ_DATA_STATEMENT_TEXT set by the report painter
  uint8_t unused[4];
  uint32_t zero;
  void* arguments;                    // the report's retrieval argument list, or null
  const wchar_t* statement;           // the report's statement, or null
  void* pool;                         // the creator's memory pool
  void* subPool;                      // and its sub-pool
  wchar_t caption[SQ_CAPTION_UNITS];  // zero-terminated, cut to its field
  uint8_t reserved[60];
} SqPainterData;
#pragma pack(pop)
static_assert(sizeof(SqPainterData) == 598, "the SQL painter data record is 598 bytes");
static_assert(offsetof(SqPainterData, arguments) == 10 && offsetof(SqPainterData, statement) == 14 &&
                  offsetof(SqPainterData, pool) == 18 && offsetof(SqPainterData, subPool) == 22 &&
                  offsetof(SqPainterData, caption) == 26 && offsetof(SqPainterData, reserved) == 538,
              "the SQL painter data record's fields stand at their offsets");

#define SQ_DATA_STATEMENT_TEXT 0x2000

// Sent to the window once its creator keeps it: wParam the creator's host window. The
// window then asks the answerer (when one is set) for the statement.
#define SQ_MSG_ATTACH 1061
// Sent by the window to its parent when the user leaves it: wParam the new statement (a
// zero-terminated text the window owns for the time of the call) or null for none, lParam
// the retrieval argument list it was given. The window closes afterwards.
#define SQ_MSG_HANDBACK (WM_APP + 0x4FA)

// Makes the SQL painter window, a child of `parent` filling its client area, over the data
// record `data` (which it takes over, also when it fails): the window, or null (no parent,
// no record, or the window cannot be made). `id` is the child window's id; `mode` 1028 when
// the creator edits a library entry, else 0; `ide` is not read.
SQAPI HWND WINAPI SqCreatePainterWindow(HWND parent, int id, int mode, int reserved, void* ide, HGLOBAL data,
                                        int reserved2);

// The error text of SqBuildSelect, in characters with its end.
#define SQ_ERROR_UNITS 256
// The SELECT of an ADO data set named by its two texts (its connection and its command), a
// text of the pool and sub-pool given, or null with a message in `error` (SQ_ERROR_UNITS
// characters, may be null) when none is made; a cancel leaves the message empty. `ide` and
// `owner` are the caller's and not read.
SQAPI wchar_t* WINAPI SqBuildSelect(void* ide, HWND owner, void* pool, void* subPool, const wchar_t* first,
                                    const wchar_t* second, wchar_t* error);
// The quick-select step: a SELECT of the connection's tables chosen in one step, a text of
// the pool and sub-pool given, or null when none was chosen. `option` is the wizard's
// (boolean); `ide`, `owner` and `reserved` are the caller's and not read.
SQAPI wchar_t* WINAPI SqRunSelectWizard(void* ide, HWND owner, int reserved, void* pool, void* subPool, int option);
// A graphic select ("KXSELECT(...)") given the retrieval arguments of a parameter text: its
// "NAME=TYPE" items (";" or line breaks between them; TYPE number, string, datetime, date,
// time or decimal, each also with "list"; NAME letters, digits and "_") that the text has no
// ARG(NAME="...") group of become ARG(NAME="NAME" TYPE=TYPE) groups before its last ")".
// Items of another form are left out. A new text of kxcommon's global allocation (KcDelete
// frees it), or null when the text is no graphic select or nothing is added. `ide` is the
// caller's and not read.
SQAPI wchar_t* WINAPI SqRewriteSelect(const wchar_t* parameters, void* ide, const wchar_t* text);
