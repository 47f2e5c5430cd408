// The library painter's search of library entries: the search engine over the entries'
// source texts, the "Search Library Entries" dialog (template 8118, PL_UtilSearchProc) and
// the writer of the result lines to the output tab "Search".
//
// The painter context carries the options (searchOptions, PL_SEARCH_ bits), the search text,
// the scope (0 the entries selected in the calling view, 1 the library searchLibrary or,
// without one, every library of the context's library list), the calling view and the
// number of matches; the match list of a painter lives here until the next search,
// PL_SearchClear or the end of the dialog that shows it. In the development environment
// the matches are lines of the output tab "Search"; elsewhere they show in the modeless
// "Matching Library Entries" dialog.
//
// User-interface thread only. No exception leaves a function.
#pragma once

#include <windows.h>

#include <stdint.h>

#include <functional>
#include <string>
#include <vector>

#include "gitsvn/library_view.h"
#include "painter/library_painter_service.h"

// The option bits of PL_PainterContext::searchOptions.
enum : int32_t {
  PL_SEARCH_ITEM_NAME = 0x001,    // 10076 "&Control/Item Name"
  PL_SEARCH_ENTRY_NAME = 0x002,   // 10077 "&Entry Name"
  PL_SEARCH_EVENT_NAME = 0x004,   // 10078 "E&vent Name"
  PL_SEARCH_LINE_NUMBER = 0x008,  // 10079 "Line &Number"
  PL_SEARCH_LINE_TEXT = 0x010,    // 10080 "&Line Where Found"
  PL_SEARCH_PROPERTIES = 0x020,   // 10082 "Pr&operties"
  PL_SEARCH_SCRIPTS = 0x040,      // 10083 "Scri&pts"
  PL_SEARCH_VARIABLES = 0x080,    // 10090 "Va&riables"
  PL_SEARCH_MATCH_CASE = 0x100,   // 10085 "&Match Upper/Lowercase"
  PL_SEARCH_SET = 0x40000000,     // the options were stored once
};
// The options of a first search: entry name, line number and line, everywhere.
inline constexpr int32_t PL_SEARCH_DEFAULT = PL_SEARCH_ENTRY_NAME | PL_SEARCH_LINE_NUMBER | PL_SEARCH_LINE_TEXT |
                                             PL_SEARCH_PROPERTIES | PL_SEARCH_SCRIPTS | PL_SEARCH_VARIABLES;

// A line holding the text, and its number in the source (from 1; 0 when there is none).
struct PL_SearchLine {
  std::wstring text;
  int32_t number;
};
// A part of an entry where lines were found.
struct PL_SearchItem {
  std::wstring name;
  std::wstring eventName;
  std::vector<PL_SearchLine> lines;
  int32_t kind;  // 1, 3, 4, 5: the kinds with their own piece; any other: a plain part
  int32_t firstPiece;
  int32_t lastPiece;
  std::wstring link;  // the text the output tab keeps with each line: "LIBRARY(ENTRY)"
};
struct PL_SearchEntry {
  int32_t type;          // the entry's type code (9 a menu)
  std::wstring name;     // with its entry extension ("w_main.win")
  std::wstring library;  // the library's path
  std::vector<PL_SearchItem> items;
};

// The longest line text a result line holds; a longer one is cut there for the output.
inline constexpr size_t PL_SEARCH_LINE_MAX = 39960;

// Searches the source of every record for the painter's search text (lower-cased by the
// caller unless match case is on; then each line is compared in lower case too): the match
// list of the painter (replacing an earlier one) with one item and a line per matching
// source line, and painter->matchCount the number of matching lines. Shows status text
// 30109 per entry and the idle text at the end.
void PL_SearchEntries(PL_PainterContext* painter, const std::vector<PL_EntryRecord*>& records);
// Frees the painter's match list.
void PL_SearchClear(PL_PainterContext* painter);
// The painter's match list (empty when there is none).
const std::vector<PL_SearchEntry>& PL_SearchMatches(const PL_PainterContext* painter);

// The records of every entry with a source of the library (scope 1 with a library), or
// of every library of the context's library list; appended to `records` (pool records).
void PL_CollectLibraryEntries(PL_PainterContext* painter, const wchar_t* library,
                              std::vector<PL_EntryRecord*>* records);

// One result piece: empty when the text is empty; otherwise string `id` (or "%s" for 0)
// with the text and the argument; the painter's piece counter counts it.
std::wstring PL_SearchFormatLine(PL_PainterContext* painter, const wchar_t* text, const wchar_t* argument, UINT id);
// Writes the result lines of the painter's match list to the output tab: per line match the
// entry piece ("LIBRARY(ENTRY)"), the item piece and the line piece ("0007:  TEXT").
void PL_SearchWriteResults(PL_PainterContext* painter, ISyOutputTab* tab);

// The result lines of the painter's match list, each handed to `add` in order.
void PL_SearchWriteLines(PL_PainterContext* painter, const std::function<void(const std::wstring&)>& add);

// The modeless "Matching Library Entries" dialog (template 8119) that shows the matches
// outside the development environment: its record, from the painter's pool, freed with
// the dialog, which clears the match list as it goes.
struct PL_SearchResultsRecord {
  SyIdeContext* context;
  PL_PainterContext* painter;
};
INT_PTR CALLBACK PL_UtilBListBoxProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

// The "Search Library Entries" dialog procedure (exported) and the procedure it forwards to.
extern "C" INT_PTR CALLBACK PL_UtilSearchProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
INT_PTR CALLBACK PL_SearchDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
