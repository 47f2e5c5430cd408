// The database blob dialogs: a large column (type id 14 or 15) of one source table, moved by
// the key columns that identify its row on both sides, becomes a blob column of the pipeline.
// The page "General" (template 8221, PDP_QFXblobDlgProc) runs in a one-page sheet that the
// painter shows for Database Blob... and for a blob row's Properties; its apply hands the
// choices to PDP_BlobCallback. PDP_ModifyXblobDlgProc runs the same choices as a stand-alone
// modal dialog (template 8220) for hosts that take the result themselves.
#pragma once

#include <windows.h>

#include <stdint.h>

#include "kxpipeline/kxpipeline.h"

struct PipelinePainter;

// The request record the blob procedures share (172 bytes, zero-filled by the caller).
#pragma pack(push, 1)
typedef struct BlobDialogRequest {
  PipelinePainter* painter;                                 // 0
  TableDescription* source;                                 // 4: the pipeline's source
  TableDescription* destination;                            // 8: the pipeline's destination
  ColumnDescription* editedColumn;                          // 12: the edited blob's column part, null when adding
  HWND columnGrid;                                          // 16: the column grid's control window
  wchar_t* sourceTable;                                     // 20: "owner.table" or "table", "" when none
  wchar_t* owner;                                           // 24: the chosen table's owner (set on validation)
  wchar_t* sourceColumn;                                    // 28: the source column's name
  wchar_t* typeText;                                        // 32: the source type with its size (set on validation)
  PipelineBlobColumn* blob;                                 // 36: the edited blob; the callback stores a new one here
  int32_t(__stdcall* callback)(struct BlobDialogRequest*);  // 40: PDP_BlobCallback
  int16_t startingUp;                                       // 44: the page is filling its controls
  int16_t applied;                                          // 46: the page was applied once
  int32_t width;                                            // 48
  int32_t decimals;                                         // 52
  int32_t dbTypeNumber;                                     // 56
  int32_t typeId;                                           // 60
  wchar_t* keyText;                                         // 64: key column names joined by "/"
  KcDbTransaction* sourceConnection;                        // 68
  KcDbTransaction* destinationConnection;                   // 72
  KCLIST candidates;                                        // 76: BlobCandidate records
  KCLIST tables;                                            // 80: the source database's tables (KcDbListTables)
  int16_t listedIndex;                                      // 84: the combo index whose columns are listed, -1 none
  wchar_t destinationName[41];                              // 86: at most 40 characters
  uint8_t freeName;                                         // 168: 1 when the option is create or replace
  uint8_t reserved_169[3];
} BlobDialogRequest;

// A table offered in list 402.
typedef struct BlobCandidate {
  KcDbTable* table;
  int16_t comboIndex;  // -1 when not listed
  int32_t own;         // the table's owner is the connected user
} BlobCandidate;
#pragma pack(pop)
static_assert(sizeof(void*) != 4 || sizeof(BlobDialogRequest) == 172, "the blob request is 172 bytes");
static_assert(sizeof(void*) != 4 || offsetof(BlobDialogRequest, candidates) == 76, "candidates at 76");
static_assert(sizeof(void*) != 4 || offsetof(BlobDialogRequest, destinationName) == 86, "name at 86");
static_assert(sizeof(void*) != 4 || offsetof(BlobDialogRequest, freeName) == 168, "flag at 168");

// Controls of dialogs 8220 and 8221.
#define PDP_BLOB_DIALOG 8220
#define PDP_BLOB_PAGE 8221
#define PDP_BLOB_DEST_EDIT 401
#define PDP_BLOB_TABLES 402
#define PDP_BLOB_COLUMNS 403
#define PDP_BLOB_SOURCE_GROUP 406
#define PDP_BLOB_DEST_LIST 408
#define PDP_BLOB_HELP 275

extern "C" INT_PTR __stdcall PDP_QFXblobDlgProc(HWND page, UINT message, WPARAM wparam, LPARAM lparam);
extern "C" INT_PTR __stdcall PDP_ModifyXblobDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
extern "C" int32_t __stdcall PDP_BlobCallback(BlobDialogRequest* request);

namespace kxpp {

// Database Blob... (column null) and a blob row's Properties (the row's blob column): the
// one-page sheet over the painter window. Nonzero when the page was applied.
int ShowBlobSheet(PipelinePainter* painter, PipelineBlobColumn* column);

// A request for the painter (adding when `column` is null), from the painter's pool; freed
// with FreeBlobRequest.
BlobDialogRequest* MakeBlobRequest(PipelinePainter* painter, PipelineBlobColumn* column);
void FreeBlobRequest(BlobDialogRequest* request);

}  // namespace kxpp
