// Data-file writers: the save-as formats that the run-time writes for a report's rows
// or a graph's points. A writer is a small object of four operations; the caller
// opens a file, declares every column with a header cell, gives the values row by row,
// column by column, with value cells, and closes the file. One writer object serves
// one open file at a time; it is released with KcDelete once closed.
//
// Formats served (the save-as writer codes): 2 tab-separated text, 3 comma-separated
// values, 4 SYLK, 5 WKS and 6 WK1 (Lotus worksheets), 7 DIF, 8 dBase II, 9 dBase III,
// 10 SQL INSERT statements, 11 Excel 5 and 13 Excel 8 workbooks, 15 the clipboard
// (tab-separated Unicode text put on the clipboard at the close; no file name).
// Every other code makes a writer whose open answers KC_DATA_NO_WRITER.
//
// Encodings (the codes of the save-as dialog): 2 the ANSI code page (double-byte code
// pages included), 4 UTF-8, 8 UTF-16 little-endian, 9 UTF-16 big-endian, each text
// file starting with the encoding's byte-order mark (none for ANSI); -1, none chosen,
// is UTF-8 without a mark. Open refuses any other code.
#pragma once

#include "kxcommon/kc_base.h"
#include "kxcommon/kc_datetime.h"
#include "kxcommon/kc_pool.h"
#include "kxcommon/kc_savefile.h"

// Writer formats.
#define KC_DATA_TEXT 2
#define KC_DATA_CSV 3
#define KC_DATA_SYLK 4
#define KC_DATA_WKS 5
#define KC_DATA_WK1 6
#define KC_DATA_DIF 7
#define KC_DATA_DBASE2 8
#define KC_DATA_DBASE3 9
#define KC_DATA_SQL 10
#define KC_DATA_EXCEL5 11
#define KC_DATA_EXCEL8 13
#define KC_DATA_CLIPBOARD 15

// The longest table name of the SQL statements, in characters.
#define KC_DATA_TABLE_CHARS 255

// Encodings: the save files' codes.
#define KC_DATA_ANSI KC_SAVE_ANSI
#define KC_DATA_UTF8 KC_SAVE_UTF8
#define KC_DATA_UTF16LE KC_SAVE_UTF16LE
#define KC_DATA_UTF16BE KC_SAVE_UTF16BE
#define KC_DATA_NO_ENCODING KC_SAVE_NO_ENCODING

// Options of open: bit 0 writes the column names as a heading line (text and CSV; a
// dBase file always names its fields).
#define KC_DATA_HEADINGS 0x1

// Column kinds of a header cell (the save-as value kinds).
#define KC_DATA_STRING 1
#define KC_DATA_NUMBER 2
#define KC_DATA_DATETIME 3
#define KC_DATA_DATE 4
#define KC_DATA_TIME 5
#define KC_DATA_DECIMAL 6

// Decimals of a header cell when the column has none of its own (a double).
#define KC_DATA_ANY_DECIMALS (-1)

// An open file; 0 is none.
typedef intptr_t KCDATAFILE;

// Answers of open besides a file: the file could not be made, the arguments do not fit
// (KC_DATA_OPEN_FAILED), or the format has no writer (KC_DATA_NO_WRITER).
#define KC_DATA_OPEN_FAILED ((KCDATAFILE)0)
#define KC_DATA_NO_WRITER ((KCDATAFILE)-1)

// A value cell: null, a text, a double or a date-time record.
#define KC_DATA_VALUE_NULL 0
#define KC_DATA_VALUE_TEXT 1
#define KC_DATA_VALUE_DOUBLE 2
#define KC_DATA_VALUE_DATETIME 3

typedef struct KcDataValue {
  int32_t kind;  // KC_DATA_VALUE_*
  union {
    const wchar_t* text;  // zero-terminated; null counts as empty
    double number;
    KcDateTime dateTime;  // month 0-11, as row data keeps it
  } u;
} KcDataValue;

// Why a writer refused a value cell (KcDataWriterError).
#define KC_DATA_ERROR_NONE 0
#define KC_DATA_ERROR_VALUE 1       // the value does not fit its column's kind or field
#define KC_DATA_ERROR_TOO_LONG 2    // the text is longer than the field holds
#define KC_DATA_ERROR_UNMAPPABLE 3  // the text has characters the file's encoding lacks
#define KC_DATA_ERROR_WRITE 4       // the file could not be written

typedef struct KcDataWriter KcDataWriter;

struct KcDataWriter {
  int32_t format;  // the format the writer was made for
  // Creates `fileName` for `columns` columns and about `rowEstimate` rows (a hint; a
  // negative estimate counts as 0). Scratch memory comes from `pool` and `subPool`
  // (null: the global allocation). -> the file, KC_DATA_OPEN_FAILED or
  // KC_DATA_NO_WRITER. Nothing is left on disk when open fails.
  KCDATAFILE(*open)
  (KcDataWriter* self, KCPOOL pool, KCSUBPOOL subPool, const wchar_t* fileName, int32_t rowEstimate, int32_t columns,
   int32_t options, int32_t encoding);
  // Declares the next column: its name, its width in characters, its kind
  // (KC_DATA_STRING ...) and its decimals (KC_DATA_ANY_DECIMALS for a double without
  // a scale of its own). Every column is declared before the first value cell.
  // -> nonzero on success.
  int (*headerCell)(KcDataWriter* self, KCDATAFILE file, const wchar_t* name, int32_t width, int32_t kind,
                    int32_t decimals);
  // The next value, row by row and column by column. A value the file cannot hold as
  // it is (its kind does not fit the column, a text longer than its field, characters
  // the encoding lacks) is refused, never cut or replaced; KcDataWriterError tells why.
  // After a refused value the file is deleted when it is closed. -> nonzero on success.
  int (*valueCell)(KcDataWriter* self, KCDATAFILE file, const KcDataValue* value);
  // Finishes and closes the file; a row left incomplete is completed with nulls.
  // -> nonzero when everything reached the disk. The file is closed either way, and
  // deleted (with 0) when a value cell was refused or the file did not reach the disk
  // whole.
  int (*close)(KcDataWriter* self, KCDATAFILE file);
  void* reserved;  // the writer's own
};

// Why the open file's first refused value cell was refused: KC_DATA_ERROR_*, NONE
// while nothing was refused or when no file is open.
KCAPI int32_t KcDataWriterError(const KcDataWriter* writer);

// The table the SQL statements insert into (null or empty: "data"), set while no file
// is open. -> 0 for a name longer than KC_DATA_TABLE_CHARS or while a file is open.
KCAPI int KcDataWriterSetTable(KcDataWriter* writer, const wchar_t* table);

// A writer for `format`; null only when memory runs out. Released with KcDelete after
// its file was closed.
KCAPI KcDataWriter* KcCreateDataWriter(int32_t format);
// The same writer under the name the graph's save-as calls it by.
KCAPI KcDataWriter* KcSaveAsWriterCreate(int32_t format);

// Converts `length` characters of `text` (up to the terminator when negative) into
// the code page `codePage` (CP_ACP, CP_UTF8, ...), at most `capacity` bytes, cutting
// only between characters: a double-byte pair, a UTF-8 sequence and a surrogate pair
// stay whole; lone surrogates become U+FFFD. Characters the code page lacks become its
// default character. -> the bytes written (no terminator is added), or -1 for a null
// text or buffer, a negative capacity or an unknown code page.
KCAPI int KcMultiByteCut(uint32_t codePage, const wchar_t* text, int length, char* out, int capacity);
