// The save-as request: the data renderers' window on a report. It turns the table
// columns into the list of exportable columns, describes each (value kind, width,
// heading) and fetches each value. The save-as steps throw the six exception types
// below by value; the renderers' main operations catch all six and answer -1.
#pragma once

#include <stdint.h>

#include "kxcommon/kc_savefile.h"
#include "layout/screen_renderer.h"  // GVSaveAsWriteException

struct GVInstance;

// The output could not be opened.
struct GVSaveAsOpenException {};
// A position outside the column map, or a column whose type or kind cannot be written.
struct GVSaveAsColumnException {};
// A write to the output came short: GVSaveAsWriteException (layout/screen_renderer.h),
// which the rendering engine's writers throw.
// Query mode could not be left.
struct GVSaveAsQueryException {};
// The pending edit was not accepted.
struct GVSaveAsEditException {};
// The report has no exportable column.
struct GVSaveAsContentException {};

// Save-as type codes of the facade's dispatch.
enum : int32_t {
  GV_SAVEAS_EXCEL = 1,
  GV_SAVEAS_TEXT = 2,
  GV_SAVEAS_CSV = 3,
  GV_SAVEAS_DIF = 7,
  GV_SAVEAS_SQL = 10,
  GV_SAVEAS_CLIPBOARD = 11,  // the rows on the clipboard: the one type without a file name
  GV_SAVEAS_EXCEL5 = 15,
  GV_SAVEAS_XML = 17,
  GV_SAVEAS_EXCEL8 = 20,
  GV_SAVEAS_LAST = 23,
  GV_SAVEAS_SHORT_LIST = 999,    // the dialog's shorter list of formats
  GV_SAVEAS_EXCEL12_LIST = 888,  // the dialog's list with the Excel 12 types
};

// Bits of the request's flags word.
enum : int32_t {
  GV_SAVEAS_HEADINGS = 0x1,
  GV_SAVEAS_WRITER_FLAG = 0x2,   // SetWriterFlag
  GV_SAVEAS_EXCEL_DIALOG = 0x4,  // the dialog chose Excel 5 or Excel 8
  GV_SAVEAS_TEXT_TYPE = 0x8,     // set by the facade for the text-like types
};

class GVSaveAsRequest {
 public:
  static constexpr int kFileNameChars = 260;

  // The caller's file name (cut to 260 characters; null or empty: none), type and
  // encoding (KC_SAVE_*). Types 999 and 888 set a dialog flag and become 0; a
  // negative type then asks for headings and becomes its absolute value.
  GVSaveAsRequest(GVInstance* instance, const wchar_t* fileName, int32_t type, int32_t encoding);
  ~GVSaveAsRequest();
  GVSaveAsRequest(const GVSaveAsRequest&) = delete;
  GVSaveAsRequest& operator=(const GVSaveAsRequest&) = delete;

  // 1 when the request can be written; else the save-as dialog's answer (a type of 0
  // is proposed as headed text), or 0 when dialogs are forbidden or there is no
  // control object.
  int CompleteTarget();
  // The save-as dialog alone: nonzero when it completed the request.
  int AskHost();
  // The format code of the shared run-time's generic writers.
  int32_t WriterFormat() const;
  void SetWriterFlag() { flags_ |= GV_SAVEAS_WRITER_FLAG; }

  // Leaves query mode (GVSaveAsQueryException when refused) and accepts the pending
  // edit (GVSaveAsEditException when refused, query mode restored).
  void Begin();
  // Switches query mode back when Begin left it: ToggleQueryMode's result, else 0.
  int End();

  // Maps the exportable columns: the number of them. GVSaveAsContentException when
  // none is left.
  int BuildColumnMap();
  // Makes the column at a 0-based map position current: kind, width and heading.
  void PrepareColumn(int position);
  // Fetches the value of a 0-based row in the column at a 0-based map position:
  // Value() is then null for a null value.
  void FetchValue(int32_t row, int position);
  // Gives the fetched value back (rows stored on disk).
  void ReleaseValue();

  GVInstance* Instance() const { return instance_; }
  const wchar_t* FileName() const { return fileName_; }
  int32_t Type() const { return type_; }
  int32_t Flags() const { return flags_; }
  void SetFlags(int32_t flags) { flags_ = flags; }
  int32_t Encoding() const { return encoding_; }
  int DialogFlagA() const { return dialogFlagA_; }
  int DialogFlagB() const { return dialogFlagB_; }
  // The mapped columns (after BuildColumnMap) and their ids.
  int MappedColumns() const { return mapped_; }
  const int32_t* ColumnMap() const { return columnMap_; }

  // The current column, as PrepareColumn or FetchValue left it.
  int32_t CurrentColumn() const { return currentColumn_; }
  int32_t Width() const { return width_; }
  int32_t Kind() const { return kind_; }
  const wchar_t* Heading() const { return heading_; }
  // The current value: null, the row data's value block, or (real, long and unsigned
  // long columns) the address of the converted double.
  const void* Value() const { return value_; }

  // The save-as dialog writes its choice here.
  void SetTarget(const wchar_t* fileName, int32_t type, int32_t flags, int32_t encoding);

 private:
  // The column id of a map position; GVSaveAsColumnException when there is none.
  int32_t ColumnAt(int position) const;

  GVInstance* instance_;
  int leftQueryMode_ = 0;
  wchar_t fileName_[kFileNameChars + 1] = {};
  int32_t type_ = 0;
  int32_t flags_ = 0;
  int32_t* columnMap_ = nullptr;  // (column count - 1) entries, -1 past the mapped ones
  int mapSize_ = 0;
  int mapped_ = 0;
  int32_t currentColumn_ = 0;
  int32_t width_ = 0;
  int32_t kind_ = 0;
  const wchar_t* heading_ = nullptr;
  wchar_t generatedHeading_[24] = {};
  void* rawValue_ = nullptr;
  int32_t fetchedRow_ = 0;
  double number_ = 0;
  const void* value_ = nullptr;
  int32_t encoding_ = KC_SAVE_NO_ENCODING;
  int dialogFlagA_ = 0;
  int dialogFlagB_ = 0;
};
