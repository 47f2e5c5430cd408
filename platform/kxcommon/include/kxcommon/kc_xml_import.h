// The XML import engine of the XML service: it parses import data and import
// templates (with the service's safe parser: no external entity or DTD is ever
// loaded, expansion is capped) and hands the data back row by row as value records
// that name the report column each value belongs to.
//
// One engine serves one import. Its value reader is made for one of three modes:
//   2 (KC_XML_READ_TEMPLATE) reads an import template into mapping entries. A
//     template is an export template: the first element marked __kxband="detail" is
//     the row; each leaf element or attribute below it (the row element's own
//     attributes included) gives an entry whose column is its text, trimmed of
//     blanks. The band marker gives an entry of its own (source "__kxband", kind 1,
//     label the row element's path).
//   3 (KC_XML_READ_DEFAULT) reads data in the report's column order: each element
//     under the document element is a row (elements marked __kxband="group" are
//     passed through: their child elements are rows); the row's leaf elements in
//     document order are its values; xsi:nil="true" is a null value. An element under
//     the document element that has no child element is a row of one value.
//   4 (KC_XML_READ_MAPPED) reads data through the template's mapping: every element
//     at the row path of the template read last by the same engine is a row; each
//     matched entry (number 1 or more) takes the text of the node at its label below
//     the row element.
// The engine parses into the reader it made last. Records belong to the reader and
// live until it is released.
//
// Every operation returns S_OK, S_FALSE for "no more", or a negative status; none
// lets an exception out.
#pragma once

#include "kxcommon/kc_base.h"
#include "kxcommon/kc_list.h"
#include "kxcommon/kc_pool.h"
#include "kxcommon/kc_string.h"
#include "kxcommon/kc_xml.h"

#include <objbase.h>

enum { KC_XML_READ_TEMPLATE = 2, KC_XML_READ_DEFAULT = 3, KC_XML_READ_MAPPED = 4 };

// The trace's file mode: a trace file made new (an existing trace file is replaced;
// a file that is no trace is never touched).
enum { KC_XML_TRACE_FILE = 1 };

// A mapping entry: one block of the reader's pool, made by the template reader and
// freed (with its texts) by whoever removes it from the list.
typedef struct KcXmlMapEntry {
  wchar_t* source;  // the element or attribute name; "__kxband" for the band marker
  wchar_t* label;   // the path below the row element ("name", "a/b", "@id", "b/@id")
  wchar_t* column;  // the report column named by the node's text
  int16_t number;   // the matched column: 0 unmatched, -1 band marker, -2 column taken
  int16_t kind;     // 1: described by its label alone (the band marker)
} KcXmlMapEntry;

// A value of a row. `text` is null for a null value (xsi:nil="true").
typedef struct KcXmlValue {
  const wchar_t* text;
  int16_t column;  // mode 4: the entry's number; mode 3: the value's place from 1
  int16_t newRow;  // 1 for the first value of a row
} KcXmlValue;

#undef INTERFACE
#define INTERFACE IKcXmlTrace
DECLARE_INTERFACE_(IKcXmlTrace, IUnknown) {
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;
  STDMETHOD_(ULONG, Release)(THIS) PURE;
  // 3: opens the trace file in `mode` (KC_XML_TRACE_FILE). Until a file is open, and
  // after a refused open, lines go to the run-time's trace (kc_trace.h, category
  // KC_XML_TRACE_CATEGORY). E_ACCESSDENIED for a file that is not a trace.
  STDMETHOD(Open)(THIS_ int mode, IKcString* path) PURE;
  // 4: writes text to the current line.
  STDMETHOD(Write)(THIS_ IKcString * text) PURE;
  // 5: ends the current line.
  STDMETHOD(EndLine)(THIS) PURE;
};
#undef INTERFACE

#define INTERFACE IKcXmlValueReader
DECLARE_INTERFACE_(IKcXmlValueReader, IUnknown) {
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;
  STDMETHOD_(ULONG, Release)(THIS) PURE;
  STDMETHOD(AttachTrace)(THIS_ IKcXmlTrace * trace) PURE;  // 3: null detaches
  // 4: the number of target columns (mode 3: values beyond it are dropped; mode 4:
  // the matched entries). E_INVALIDARG below 1 or above 32767.
  STDMETHOD(SetColumnCount)(THIS_ int count) PURE;
  // 5: the mapping list (KcXmlMapEntry items): filled by a template reader's parse,
  // read by a mapped reader. Not owned.
  STDMETHOD(SetMapping)(THIS_ KCLIST list) PURE;
  // 6: the first value of the next row (null for a row without values); S_FALSE
  // when no row is left.
  STDMETHOD(NextRow)(THIS_ const KcXmlValue** first) PURE;
  // 7: the value after the last one given. Mode 3 stops at the end of its row;
  // mode 4 goes on into the next row (its first value has newRow 1). S_FALSE at
  // the end.
  STDMETHOD(NextValue)(THIS_ const KcXmlValue** value) PURE;
};
#undef INTERFACE

#define INTERFACE IKcXmlImportEngine
DECLARE_INTERFACE_(IKcXmlImportEngine, IUnknown) {
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;
  STDMETHOD_(ULONG, Release)(THIS) PURE;
  STDMETHOD(AttachTrace)(THIS_ IKcXmlTrace * trace) PURE;  // 3: null detaches
  // 4: a new reader of `mode` whose entries (mode 2) are blocks of pool/sub-pool;
  // it becomes the engine's current reader.
  STDMETHOD(CreateReader)(THIS_ KCPOOL pool, KCSUBPOOL sub, int mode, IKcXmlValueReader** out) PURE;
  // 5, 6: parse a text or the file at a path into the current reader. A failure
  // keeps the parser's message, line and column as the last error.
  STDMETHOD(ParseText)(THIS_ IKcString * text) PURE;
  STDMETHOD(ParseFile)(THIS_ IKcString * path) PURE;
  // 7: the first error of the last failed parse (reference added), or S_FALSE with
  // null when there is none.
  STDMETHOD(GetError)(THIS_ IKcXmlError * *error) PURE;
};
#undef INTERFACE

// The run-time trace category that an unopened trace writes to.
#define KC_XML_TRACE_CATEGORY 23
