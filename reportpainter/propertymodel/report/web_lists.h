// The stored web lists of the report painter: the script file names, resource bases and
// publish paths that the web and script generation items offer as choices. Each list is a
// key of the IDE's per-user settings ("Gridvale\JavaScriptFiles", "Gridvale\ResourceBaseURLs",
// "Gridvale\WebPublishPaths") whose values "0", "1", ... hold the elements in order.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

enum GvWebList { GV_WEB_SCRIPT_FILES = 0, GV_WEB_RESOURCE_BASES = 1, GV_WEB_PUBLISH_PATHS = 2 };

// The key of a list below the settings root.
const wchar_t* pgvWebListKey(GvWebList list);
// The elements of a list in order (values "0", "1", ... up to the first one missing); an
// element longer than the reading buffer is cut. Empty when the list is not stored.
std::vector<std::wstring> pgvReadWebList(GvWebList list);
// The form a text is stored in: a script file name without its folder unless it holds
// "//"; resource bases and publish paths as given.
std::wstring pgvWebListForm(GvWebList list, const wchar_t* text);
// Whether the list holds an element equal to the stored form of the text, ignoring case.
bool pgvWebListHolds(GvWebList list, const wchar_t* text);
// Adds the stored form of the text at the end of the list unless an element equals it
// ignoring case: S_OK (also when it was there), E_FAIL for a null or empty text or when
// the settings cannot be written.
HRESULT pgvAddToWebList(GvWebList list, const wchar_t* text);

// Enumerators (one string object an element, S_FALSE at the end) over the stored lists.
HRESULT pgvEnumScriptFileNames(IEnumUnknown** out);
HRESULT pgvEnumResourceBases(IEnumUnknown** out);
HRESULT pgvEnumPublishPaths(IEnumUnknown** out);
// Adders: the text added to the stored list as pgvAddToWebList does.
HRESULT pgvAddScriptFileName(const wchar_t* text);
HRESULT pgvAddResourceBase(const wchar_t* text);
HRESULT pgvAddPublishPath(const wchar_t* text);
