// The painter's three report controls: the table options grid (one row: table, key name,
// option, commit factor, maximum errors, extended attributes), the column mapping grid (one
// row per source and destination column, then one per blob column) and the error header
// shown while failed rows are corrected. How they are made and laid out, filled from the
// pipeline's descriptions, read back into a new destination description, and how their
// edits, drop-down lists, tab orders, colours and protections follow the table option.
#pragma once

#include <windows.h>

#include <string>

#include "kxpipepainter/kxpipepainter.h"

struct TableDescription;

namespace kxpp {

// The grids' columns by number.
enum ColumnGridColumn {
  kSourceName = 1,
  kSourceType,
  kDestName,
  kDestType,
  kDestKey,
  kDestPrecision,
  kDestScale,
  kDestBlob,
  kDestValue,
  kDestHasPrecision,
  kDestHasScale,
  kDestNull,
  kDestDbValue,
};
enum OptionsGridColumn { kTable = 1, kKeyName, kOption, kCommit, kMaxErrors, kCatalogInfo };
constexpr int kColumnGridColumns = 13;
constexpr int kOptionsGridColumns = 6;
constexpr int kErrorHeaderColumns = 2;

// The report objects of gvobjtypes.dll the grids show.
constexpr wchar_t kColumnGridObject[] = L"pipeline_source_dest";
constexpr wchar_t kOptionsGridObject[] = L"pipeline_table_options";
constexpr wchar_t kErrorHeaderObject[] = L"pipeline_error_hdr";

// Makes the pane of grid `id` (PDP_COLUMN_GRID, PDP_OPTIONS_GRID, PDP_ERROR_HEADER_GRID): its
// object loaded, its control window made (the column grid with its protections), kept in the
// painter's pointer for it; `layoutPending` := 1. False when the object or window cannot be
// made (the pointer then stays null).
bool MakeGrid(PipelinePainter* painter, int id);
// Destroys the pane's control window and frees the pane; the pointer becomes null.
void ReleaseGrid(PipelinePainter* painter, GridPane** pane);

// An update of a grid: redrawing is off from the first begin to the last end.
void BeginUpdate(GridPane* pane);
void EndUpdate(GridPane* pane);

// Lays out the grids in the painter window (WM_SIZE, after making grids, after leaving
// error mode): options grid on top (771/1000 of an inch), column grid below; in error
// mode the error header (521/1000) and the engine's error-row grid in their place.
void LayoutGrids(PipelinePainter* painter);
// The heights at `dpi` pixels per inch (0: no device context).
int OptionsGridHeight(int dpi);
int ErrorHeaderHeight(int dpi);
int ColumnGridMinimum(int dpi);

// Fills the options grid and the column grid from the pipeline's descriptions.
void FillOptionsGrid(PipelinePainter* painter);
void FillColumnGrid(PipelinePainter* painter);
// Fills the error header from the destination's name and the option.
void FillErrorHeader(PipelinePainter* painter);

// Accepts the grid's pending edit: false when the grid refuses it (`focusAfterError` := the
// grid, the pipeline's `error` := 1100).
bool AcceptEdit(PipelinePainter* painter, GridPane* pane);
// Reads the options grid, then the column grid, into a new destination description: null
// on an error (the pipeline's `error` and `message` set, 1100, 1102 or 1103).
TableDescription* ReadGrids(PipelinePainter* painter);
// Reads the grids and adopts them as the destination when the checks pass: true, or false
// with the message set (8313, 8314, 8315, 8359 with `messageSource` 'P'), the previous
// destination kept. Clears `gridsChanged`.
bool ApplyGrids(PipelinePainter* painter);

// The modify sets of the table option (create and replace: the destination is editable;
// the others: an existing table), with `opening` the extra key tab order of open and New.
void ApplyOptionSet(PipelinePainter* painter, bool opening);
// The table column as an edit (create, replace) or as a drop-down (the others).
void SetTableColumnStyle(PipelinePainter* painter, bool edit);
// Greys the destination cells while a transfer runs; restores them after (by the option).
void SetDestinationRunning(PipelinePainter* painter, bool running);

// The option change of the options grid (its item-changed notification).
void ChangeOption(PipelinePainter* painter);
// Re-synchronises the grids with the engine after a connection or source change; with
// `keepChoices` the excluded and "none" columns and the update key are kept by name.
void ResyncGrids(PipelinePainter* painter, bool keepChoices);
// The destination connection changed: the type list of column 4 and the database values.
void DestinationTypesChanged(PipelinePainter* painter);

// Keeps the blob columns still valid for the option; releases the others.
void PruneBlobs(PipelinePainter* painter);
// `blobCapable` and `sourceHasKey` from the descriptions.
void ComputeBlobCapable(PipelinePainter* painter);

// Commands 8191 (Properties) and 8192 (Clear) of the blob rows' pop-up menu on the blob
// column of row `blobRow`: true when carried out.
bool BlobRowCommand(PipelinePainter* painter, UINT command);

// A notification (WM_COMMAND) of the column grid (8500) or the options grid (8501): its
// answer.
LRESULT GridNotify(PipelinePainter* painter, int id, UINT code, HWND control);

// The initial-value word the grid shows for a description's keyword, and back.
std::wstring ShownInitialValue(const PipelinePainter* painter, const wchar_t* keyword);
std::wstring StoredInitialValue(const PipelinePainter* painter, const std::wstring& shown);

// A cell's text ("" for an empty or missing cell) and a number cell as a whole number.
std::wstring CellText(HWND control, int row, int column);
double CellNumber(HWND control, int row, int column, double fallback = 0);

}  // namespace kxpp
