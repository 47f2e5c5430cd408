// The neighbouring services the painter's layout relies on: the database sign-on over the
// development core's connections, the library-entry loader, the English-query add-on's
// end, and the tree-level, group-record and group-menu routines of the property dialogs.
#pragma once

#include <windows.h>

#include <stdint.h>

#include "gvengine/gve_object.h"
#include "layout/painter_context.h"

// One tree level of a tree-view report, in the report's order.
typedef struct GvTreeLevel {
  wchar_t* expandedIcon;
  wchar_t* collapsedIcon;
  uint32_t transparentColors[2];  // expanded, collapsed
  struct GvTreeLevel* next;
  struct GvTreeLevel* prior;
  // The expressions of the two icon names and the two transparent colours.
  wchar_t* expressions[4];
  void* links[2];
} GvTreeLevel;

typedef struct GvTreeDefinition {
  int16_t levelCount;
  int32_t showConnectLines;
  int32_t showLeafConnectLines;
  int32_t indent;
  int32_t showTreeNodeIcon;
  GvTreeLevel* first;
  GvTreeLevel* last;
  int32_t defaultExpandToLevel;
  int16_t iconAlignment;  // stateiconalignmode, handed to the canvas
  int32_t selectNodeByMouse;
  int32_t rtolLayout;
} GvTreeDefinition;

// Signs on through the database tools' sign-on when they are loaded (the IDE's current
// profile, else "[Database] ConnectString"); without them with the settings file's
// "[Database] ConnectString". The connection made (it becomes the IDE context's), or null
// when there is none or it fails.
void* PDX_Signon(SyIdeContext* ide, const wchar_t* caption, HWND owner, int flag);
// Ends the IDE context's connection when it is the last user's.
void PDX_Signoff(SyIdeContext* ide);
// The English-query add-on's unload and the end of an IDE context's add-on connection
// (wizard/english_query.cpp).
extern "C" int __stdcall EwizClear(void);
extern "C" int __stdcall EwizDisconnect(void* context);

// "library(entry)" -> the report object of the entry, or null after message 3776 when the
// library does not open. The name (at most 359 characters) becomes the display name.
GveObject* pgvLoadLibraryEntry(GvPainterContext* context, const wchar_t* name, int flag);
// The session's library list given to a report the painter shows, so that its nested
// reports load from it (after the library of its own entry): nonzero when given.
int pgvGiveLibraryList(SyIdeContext* ide, GveObject* report);

GvTreeLevel* pgvNewGroupRecord(GvPainterContext* context);
void pgvAppendGroupRecord(GvPainterContext* context, GvTreeLevel* level);
// A new level record inserted before the last record (the detail's); nothing without a
// tree definition or with no records.
void pgvInsertTreeLevelRecord(GvPainterContext* context);
// Unlinks and frees the record at `index` (from 0) with its texts: 1, 0 for an index out
// of range.
int pgvRemoveTreeLevelRecord(GvPainterContext* context, int index);
// The record at `index` (from 0), null out of range.
GvTreeLevel* pgvGetTreeLevelRecord(GvPainterContext* context, int index);
// Appends the items of group level `level` (from 1) to the frame menu's Delete Group
// ("N", 3349 + 2N) and Edit Group ("N...", 3350 + 2N) submenus (those holding 3351 and
// 3352); nothing for level 1, whose items the menu resource holds.
void pgvAppendGroupMenu(GvPainterContext* context, int level);
// Frees the context's tree definition with all its level records.
void pgvFreeTreeDefinition(GvPainterContext* context);
// The tree levels and indents of the group bands of a tree-view report: 1.
int pgvSetBandTreeLevels(GvPainterContext* context);
// Removes the group items the painter appended to the frame menu.
void pgvRemoveGroupMenus(GvPainterContext* context);
// The display format of a gob (kind 1 string, 2 number, 3 date-time, 4 date, 5 time): the
// call is recorded in the context's session and nothing is set (0).
int pgvSetDisplayFormat(GvPainterContext* context, void* gob, const wchar_t* format, int kind);
