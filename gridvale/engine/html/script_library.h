// The client-script library file: whole groups of the template's sections written into
// one script file that pages then reference instead of carrying them inline.
#pragma once

#include <cstdint>

// Group bits of a library file and the groups a referenced file covers.
enum GVScriptGroupBits : uint32_t {
  GV_SCRIPT_GROUP_COMMON = 1,
  GV_SCRIPT_GROUP_DATETIME = 2,
  GV_SCRIPT_GROUP_NUMBER = 4,
  GV_SCRIPT_GROUP_STRING = 8,
};
// Option bits: client events, client scripting.
enum GVScriptOptionBits : uint32_t {
  GV_SCRIPT_OPTION_EVENTS = 1,
  GV_SCRIPT_OPTION_SCRIPTABLE = 2,
};

// The group (0 common, 1 date-time, 2 number, 3 string) whose library file holds the
// section, or -1 for a section that no library file holds (it goes into the page).
int gvScriptSectionGroup(const wchar_t* section);

// Writes the library file of `groups` with `options` (ANSI text): 0, -2 when the file
// cannot be created, -3 for an empty path or a missing template (the file is then
// left empty) or any other failure.
int GVWriteScriptLibrary(const wchar_t* path, uint32_t groups, uint32_t options);

// The exported entry point over it: a null path stores -1 and returns 0; otherwise the
// writer's status is stored (-3 when it failed by an exception) and 1 returned.
extern "C" int32_t __stdcall gvGenerateScriptLibrary(const wchar_t* path, int32_t groups, int32_t options,
                                                     int32_t* result);
