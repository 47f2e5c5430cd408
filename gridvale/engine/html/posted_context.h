// The posted web context: a page's context text (html/client_rows.h) with the client's
// own group appended, parsed and replayed on the report, and the posted action run.
//
// A posted context can do no more than the page could:
// - the server group replays only when it carries the tag the engine added with the
//   instance's secret (gvSetWebContextSecret); without a secret it never replays;
// - column and row numbers outside the report, a date text the parser refuses, a sort
//   text other than column names with A or D, and an unknown action give -5;
// - only editable input columns are set; columns kept from the client are ignored;
// - inserts, deletes and updates need a page that had an input form, and row actions
//   the row's key;
// - criteria go through the criterion parser;
// - at most GV_CONTEXT_MAX_LENGTH characters, GV_CONTEXT_MAX_ITEMS items and
//   GV_CONTEXT_MAX_DEPTH nested groups; more gives -5.
#pragma once

#include <stdint.h>

#include "kxcommon/kc_textbuf.h"

struct GVInstance;

enum : int32_t {
  GV_CONTEXT_MAX_LENGTH = 1024 * 1024,
  GV_CONTEXT_MAX_ITEMS = 100000,
  GV_CONTEXT_MAX_DEPTH = 32,
};

// The 23 action and item words, by their token.
enum : int16_t {
  GV_WEBACT_APPENDROW,
  GV_WEBACT_CURRENTCOL,
  GV_WEBACT_CURRENTROW,
  GV_WEBACT_DELETEROW,
  GV_WEBACT_INSERTROW,
  GV_WEBACT_MODIFYROW,
  GV_WEBACT_MODIFYROWF,
  GV_WEBACT_PAGEFIRST,
  GV_WEBACT_PAGELAST,
  GV_WEBACT_PAGENEXT,
  GV_WEBACT_PAGEPRIOR,
  GV_WEBACT_QUERY,
  GV_WEBACT_QUERYCLEAR,
  GV_WEBACT_QUERYMODEON,
  GV_WEBACT_QUERYSORT,
  GV_WEBACT_QUERYSORTON,
  GV_WEBACT_RETRIEVE,
  GV_WEBACT_ROW,
  GV_WEBACT_SELECTROW,
  GV_WEBACT_SORT,
  GV_WEBACT_SORTSTRING,
  GV_WEBACT_UNMODIFYROW,
  GV_WEBACT_UPDATE,
  GV_WEBACT_COUNT
};
// The token of an action or item word (case-insensitive), -1 for another word.
int gvWebActionToken(const wchar_t* word);

// Sets the instance's secret for the server-group tag (`length` bytes, copied); null or
// 0 clears it. 1 done, 0 for a null instance or exhausted memory.
int gvSetWebContextSecret(GVInstance* instance, const void* secret, int length);

// Appends the tag group ("('hex')") over `serverGroup` (the characters of the serial
// group as written) when the instance has a secret; nothing otherwise.
int gvAppendContextTag(GVTextBuffer* out, GVInstance* instance, const wchar_t* serverGroup, int length);

// Parses and replays a posted context: 0, -5 when it does not parse or breaks a rule,
// else the first failing replay result. On success `actionRow` (may be null) gets the
// ROW item's row (-1 none) and `sortText` (may be null) a KcNew copy of the SORTSTRING
// text or null, which the caller frees with KcDelete.
int gvApplyPostedContext(GVInstance* instance, const wchar_t* context, int32_t* actionRow, wchar_t** sortText);

// The facade's ApplyWebContext: applies the context, then runs the action word. 0 or a
// row number; -2 an edit of a report without data columns or an update without an update
// table; -4 cancelled by the host; -5 an unknown action, a bad context or a broken rule;
// otherwise the failing report operation's result.
//
// The page object's tree calls post their own words (case-insensitive): Expand, Collapse,
// ExpandAllChildren and CollapseAllChildren act on the innermost group node holding the
// context's ROW row, SelectTreeNode selects that row's own node, ExpandAll and CollapseAll
// every node, "ExpandLevel N" and "CollapseLevel N" every node of group level N (1 the
// outermost). They answer the report's tree call: 1 done, 0 refused by the host, -5 for no
// such row, node or level, -16 for a report without a tree.
int gvApplyWebContext(GVInstance* instance, const wchar_t* action, const wchar_t* context);
