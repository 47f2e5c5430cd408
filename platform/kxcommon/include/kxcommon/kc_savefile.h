// Save files: the output record of the save-as data renderers (text and worksheet
// files) and the buffered file they write through.
//
// KcSaveFileOpen creates the file and a record that describes the columns being
// saved; the renderer fills the descriptors as it writes the headings, then the
// cells, and ends with KcTextFileClose and KcSaveFileFree. Text goes through
// KcTextFileWrite in the record's encoding; records of a binary format go through
// KcTextFileWriteBytes unchanged. Nothing is written at open: the byte-order mark of
// an encoding goes before the first text, so a binary file never gets one.
#pragma once

#include "kxcommon/kc_base.h"
#include "kxcommon/kc_pool.h"

// Encoding codes of the save-as path (the save-as dialog's choices).
#define KC_SAVE_ANSI 2            // the system's ANSI (or double-byte) code page, no mark
#define KC_SAVE_UTF8 4            // UTF-8 after a byte-order mark
#define KC_SAVE_UTF16LE 8         // UTF-16 little-endian after a byte-order mark
#define KC_SAVE_UTF16BE 9         // UTF-16 big-endian after a byte-order mark
#define KC_SAVE_NO_ENCODING (-1)  // none chosen: UTF-8 without a mark

// Kinds of a record, set by the renderer after the open.
#define KC_SAVE_KIND_WORKSHEET 1  // BIFF2 worksheet
#define KC_SAVE_KIND_TEXT 2       // tab-separated text
#define KC_SAVE_KIND_XLSX 16      // Excel 12 workbook
#define KC_SAVE_KIND_XLSB 17      // Excel 12 binary workbook

// Record flags (from the request's flags word): bit 0, headings are written.
#define KC_SAVE_HEADINGS 0x1

// Value kinds of a column.
#define KC_SAVE_STRING 1
#define KC_SAVE_NUMBER 2
#define KC_SAVE_DATETIME 3
#define KC_SAVE_DATE 4
#define KC_SAVE_TIME 5
#define KC_SAVE_DECIMAL 6

// A buffered output file; null is none.
typedef struct KcTextFile* KCTEXTFILE;

// One column of a record.
typedef struct KcSaveColumn {
  wchar_t* heading;  // a pool copy, or null before the heading was written
  int32_t width;     // in characters
  int32_t kind;      // KC_SAVE_STRING ...
} KcSaveColumn;

typedef struct KcSaveFile {
  KCPOOL pool;
  KCSUBPOOL subPool;
  KCTEXTFILE file;            // null once closed
  int32_t kind;               // KC_SAVE_KIND_*
  uint32_t flags;             // KC_SAVE_HEADINGS
  int32_t columns;            // the number of descriptors
  int32_t current;            // the current column position, 0 to columns - 1
  int32_t rows;               // complete rows written
  int32_t totalWidth;         // sum of the column widths
  int32_t rowCount;           // the row count given to the open
  int32_t encoding;           // KC_SAVE_* code
  uint32_t locale;            // the number locale (0: the user's default)
  KcSaveColumn* descriptors;  // `columns` entries, zeroed at open
  // Display formats compiled for the locale at open.
  wchar_t* numberFormat;    // numbers and decimals: the natural form
  wchar_t* dateFormat;      // yyyy-mm-dd
  wchar_t* timeFormat;      // hh:mm:ss
  wchar_t* dateTimeFormat;  // yyyy-mm-dd hh:mm:ss
} KcSaveFile;

// Creates (or empties) `fileName` and a record of `columns` descriptors in the pool:
// `flags` gives the record's flags (bit 0 headings), `encoding` one of the KC_SAVE_*
// codes. Null when an argument is bad (no pool or name, columns below 1 or above
// 65535, an unknown encoding: ERROR_INVALID_PARAMETER), the file cannot be created
// (the system's error) or memory runs out; nothing is left behind then.
KCAPI KcSaveFile* KcSaveFileOpen(KCPOOL pool, KCSUBPOOL subPool, const wchar_t* fileName, int32_t rowCount,
                                 int32_t columns, uint32_t flags, int32_t encoding, uint32_t locale);
// Closes the file when still open (written bytes are flushed, a failure ignored) and
// frees the record, its headings and formats. Null is ignored.
KCAPI void KcSaveFileFree(KcSaveFile* record);

// Writes `byteCount` bytes of wide text (an odd last byte is ignored) in `encoding`;
// the mark of the encoding goes first when this is the file's first text. A high
// surrogate at the end waits for the next write; a lone surrogate becomes U+FFFD.
// The bytes of the text accepted: `byteCount` on success, fewer when the system
// refused a write (the disk is full, ...) or the encoding is unknown.
KCAPI uint32_t KcTextFileWrite(KCTEXTFILE file, const wchar_t* text, uint32_t byteCount, int32_t encoding);
// Writes bytes as they stand: `count` on success, fewer when the system refused.
KCAPI uint32_t KcTextFileWriteBytes(KCTEXTFILE file, const void* bytes, uint32_t count);
// Writes out what is buffered (and a waiting high surrogate as U+FFFD); with `close`
// nonzero also closes the file and frees the handle. 1 when everything written so far
// reached the file, 0 when a write was refused (then or before). Null gives 0.
KCAPI int KcTextFileClose(KCTEXTFILE file, int close, int32_t encoding);
