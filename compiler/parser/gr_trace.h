// Trace output of the parser. A trace line costs one test when tracing is off: the
// switches are checked before any argument is formatted.
#pragma once

#include "kxcommon/kc_trace.h"
#include "parser/gr_parser.h"

// Trace categories of the parser.
enum gr_trace_category {
  GR_TRACE_FAILURE = 0,
  GR_TRACE_MEMORY = 5,
  GR_TRACE_PARSER = 10,
  GR_TRACE_INPUT = 14,
  GR_TRACE_TABLES = 15,
  GR_TRACE_DISPATCH = 18,
};

// Whether a line could be written for this parser: the global switch or its owner's
// channel switch.
inline bool gr_trace_on(const cm_parser* parser) {
  return parser != nullptr && (KcTraceEnabled() || (parser->trace != nullptr && parser->trace->on));
}

// Runs `write` with the parser's channel selected (when it has one).
template <typename Write>
inline void gr_trace_on_channel(const cm_parser* parser, Write write) {
  if (parser->trace == nullptr) {
    write();
    return;
  }
  KcTraceChannel* previous = KcTraceSelect(parser->trace);
  write();
  KcTraceSelect(previous);
}

// Writes one line (formats are wide; %hs for narrow texts).
template <typename... Args>
inline void gr_trace_print(const cm_parser* parser, int category, const wchar_t* format, Args... args) {
  gr_trace_on_channel(parser, [&] { KcTracePrint(category, format, args...); });
}

#define GR_TRACE(parser, category, ...)                                         \
  do {                                                                          \
    if (gr_trace_on(parser)) gr_trace_print((parser), (category), __VA_ARGS__); \
  } while (0)

// The same with the switches read before (`on`, from gr_trace_on).
#define GR_TRACE_IF(on, parser, category, ...)                 \
  do {                                                         \
    if (on) gr_trace_print((parser), (category), __VA_ARGS__); \
  } while (0)

// "Enter name" / "Leave name" around an operation.
inline void gr_trace_enter(const cm_parser* parser, int category, const wchar_t* name) {
  if (gr_trace_on(parser)) gr_trace_on_channel(parser, [&] { KcTraceEnter(category, name); });
}

inline void gr_trace_leave(const cm_parser* parser, int category, const wchar_t* name) {
  if (gr_trace_on(parser)) gr_trace_on_channel(parser, [&] { KcTraceLeave(category, name); });
}
