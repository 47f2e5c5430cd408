// Diagnostic tracing: numbered categories written to one trace sink.
//
// Tracing is off unless switched on. The switch and the category set come from the
// environment when the module loads:
//   KX_TRACE       unset, empty or "0": off. "1", "all" or "*": on, every category.
//                  Otherwise a list of categories and ranges, e.g. "4,10-15,50": on,
//                  those categories only. Categories run from 0 to 127.
//   KX_TRACE_FILE  path of a file the lines are appended to (UTF-8); without it the
//                  lines go to stderr.
// KcTraceSetEnabled, KcTraceSetCategories and KcTraceSetFile change them at run time.
//
// A trace channel belongs to an owner (a run-time session, a compiler context). Its
// second word is the channel's own switch: with it set, lines printed while the channel
// is selected are written even when the global switch is off. A line is written when
// its category is in the set and the global switch or the selected channel's switch is
// on. Callers test the switches (KcTraceEnabled, the channel's `on`) before building a
// trace line, so tracing costs one test when off.
//
// Formats are wide printf formats with the Windows conventions: %s takes a wide text,
// %hs a narrow one, %I64d/%I64u a 64-bit integer. A line longer than 4095 characters is
// cut. Output is serialised: any thread may trace. The channel selection and the
// enter/leave indentation are per thread.
#pragma once

#include <stdarg.h>

#include "kxcommon/kc_base.h"

#define KC_TRACE_MAX_CATEGORY 127

typedef struct KcTraceChannel {
  uint32_t id;     // serial number of the channel (1, 2, ...)
  int32_t on;      // the channel's own switch
  void* reserved;  // the module's own data
} KcTraceChannel;

// The global switch: nonzero when tracing is on.
KCAPI int KcTraceEnabled(void);
KCAPI void KcTraceSetEnabled(int on);
// Nonzero when lines of `category` are written (while tracing is on). A category
// outside 0..127 is never enabled.
KCAPI int KcTraceCategoryEnabled(int category);
// Sets the category set from a text of the KX_TRACE form ("all", "4,10-15"); null or
// "all" enables every category. Returns 1, or 0 for a malformed text (set unchanged).
KCAPI int KcTraceSetCategories(const wchar_t* categories);
// Switches one category on or off; returns whether it was on (0 for a category
// outside 0..127, which is left alone).
KCAPI int KcTraceSetCategory(int category, int on);
// Sends lines to the file (appended, UTF-8), or to stderr for null. 1, or 0 when the
// file cannot be opened (the sink is then stderr).
KCAPI int KcTraceSetFile(const wchar_t* path);

// A new channel (switch off unless the global switch is on), freed by
// KcTraceChannelDestroy; null when memory is exhausted. `name` is kept for the
// channel's scope lines (null for none).
KCAPI KcTraceChannel* KcTraceChannelCreate(const wchar_t* name);
KCAPI void KcTraceChannelDestroy(KcTraceChannel* channel);
// Makes `channel` (null for none) the calling thread's channel; returns the one before.
KCAPI KcTraceChannel* KcTraceSelect(KcTraceChannel* channel);
// Nonzero when a line of `category` would be written now (switches and category).
KCAPI int KcTraceWanted(int category);

// Writes a formatted trace line (or part of one: text is written as given, the caller
// ends lines with "\n").
KCAPI void KcTracePrint(int category, const wchar_t* format, ...);
KCAPI void KcTracePrintV(int category, const wchar_t* format, va_list arguments);

// "Enter name" / "Leave name" lines; lines between them are indented one step.
KCAPI void KcTraceEnter(int category, const wchar_t* name);
KCAPI void KcTraceLeave(int category, const wchar_t* name);
// A scope around a whole operation ("Begin name" / "End name", category 0), indented
// like enter/leave. Scopes nest; KcTraceEndScope closes the innermost one.
KCAPI void KcTraceBeginScope(const wchar_t* name);
KCAPI void KcTraceEndScope(void);

// Reports a fault of the program itself that the caller survives: the text with the
// source file and line goes to the debugger output and, while tracing is on, to the
// trace (whatever the categories); the count of such reports grows by one.
KCAPI void KcInternalError(const wchar_t* text, const wchar_t* sourceName, int line);
KCAPI uint32_t KcInternalErrorCount(void);
