// Display formats of the property list: the compile service the samples use and the format
// classes of column types (the CMT_GV_TYPE_positionGob operations are in gob_types.h).
#pragma once

#include <windows.h>

#include <stdint.h>

#include <string>

#include "kxcommon/kc_pool.h"
#include "kxsystem.h"

// Format classes: the data-type classes of the stored display formats.
#define GV_FORMAT_STRING 80
#define GV_FORMAT_NUMBER 81
#define GV_FORMAT_DATE 82
#define GV_FORMAT_TIME 83
#define GV_FORMAT_DATETIME 84

// Compiles `format` for the format class (80-84): the compiled format in `pool` (freed
// with KcPoolFree), or null when the format does not compile, the class is none of the
// five or the pool is full. `sameFormat`, `owner` and `caption` name the caller's window
// and title; nothing is shown.
wchar_t* PDX_CompileFormat(const wchar_t* format, SyIdeContext* ide, const wchar_t* sameFormat, int32_t formatClass,
                           HWND owner, const wchar_t* caption, KCPOOL pool, KCSUBPOOL subPool);

// The format class of a column type code of the table description: 2 and 10-13 number,
// 3 date-time, 4 date, 5 time, any other string.
int32_t pgvFormatClassOfTypeCode(int32_t typeCode);
// The format class of a column type the engine describes ("char(20)", "decimal(10,2)",
// "datetime" ...): 80-84, or 0 for a type outside the list.
int32_t pgvFormatClassOfDescribedType(const wchar_t* type);
// The sample text and the default format of a format class.
const wchar_t* pgvFormatSampleText(int32_t formatClass);
const wchar_t* pgvFormatDefault(int32_t formatClass);
// The sample of the class formatted with `format` (the default format when empty; at most
// 300 characters of it); the bare sample when the format does not compile.
std::wstring pgvFormatSampleOf(const wchar_t* format, int32_t formatClass, SyIdeContext* ide, HWND owner,
                               const wchar_t* caption, KCPOOL pool, KCSUBPOOL subPool);
// The edit-menu text of the Format item over the transaction's stored formats (read first
// when the transaction has none loaded): those of the class in name order, then the
// current format when it is none of them; "[General]" with the current format before it
// when the class has none. A name or format holding "|" or a tab is no entry of the menu.
// `loadFailed` tells that the stored formats could not be read.
std::wstring pgvFormatMenuText(void* transaction, const wchar_t* current, int32_t formatClass, bool* loadFailed);
