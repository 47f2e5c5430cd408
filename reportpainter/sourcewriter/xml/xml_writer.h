// The report source's XML form: the document writer, its line, escaping and value-element
// primitives over the shared writer context, and the section writers each appending one
// part of the document at the current nesting level.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "layout/control_record.h"
#include "layout/data_definition.h"
#include "sourcewriter/source_writer.h"

// Scratch size in bytes of the XML writer: half the text form's.
#define GV_XML_SCRATCH_BYTES 16000
// The deepest tab run one line gets.
#define GV_XML_MAX_TABS 9

// The whole XML document of the painter's report (a pool text the caller frees with
// KcPoolFree) and its length in characters; 0 when it cannot be written.
int pgvWriteXmlSource(GvPainterContext* painter, wchar_t** out);

// The process-wide nesting level of the document being written.
int pgvXmlLevel();
void pgvXmlSetLevel(int level);

// Appends `level` tabs (none below 1, at most GV_XML_MAX_TABS) and the text.
void pgvXmlLine(GvSourceWriter* writer, int level, const wchar_t* text);
// A new pool copy of the text (the caller frees it with KcPoolFree) with & ' > < " written
// as entities and TAB, LF and CR as character references, so that every value keeps its
// characters inside one line and inside attributes; characters XML cannot hold (other
// control characters, unpaired surrogates) become U+FFFD. Null for a null text.
wchar_t* pgvXmlEscape(GvSourceWriter* writer, const wchar_t* text);
// "<NAME expression=\"EXPR\">VALUE</NAME>" (without an expression "<NAME>VALUE</NAME>") at
// the current level.
void pgvXmlLongElement(GvSourceWriter* writer, const wchar_t* name, int32_t value, const wchar_t* expression);
// The same for a text; nothing when both the text and the expression are null.
void pgvXmlTextElement(GvSourceWriter* writer, const wchar_t* name, const wchar_t* text, const wchar_t* expression);

// A formatted line (printf form, %ls for wide texts) at the current level.
void pgvXmlFormat(GvSourceWriter* writer, const wchar_t* format, ...);
// "<NAME>escaped text</NAME>" at the current level (an empty element for a null text).
void pgvXmlEscaped(GvSourceWriter* writer, const wchar_t* name, const wchar_t* text);
// "<NAME>yes</NAME>" or "<NAME>no</NAME>".
void pgvXmlYesNo(GvSourceWriter* writer, const wchar_t* name, int32_t flag);
// "<NAME>" (with `attribute`="escaped value" when the value is not null) on a line of its
// own, then one level deeper.
void pgvXmlOpen(GvSourceWriter* writer, const wchar_t* name, const wchar_t* attribute = nullptr,
                const wchar_t* value = nullptr);
// One level up, then "</NAME>".
void pgvXmlClose(GvSourceWriter* writer, const wchar_t* name);

// The release, the Gridvale header, the bands, the table and the groups.
void pgvWriteXmlHeader(GvSourceWriter* writer);
// One band element; nothing for a null band.
void pgvWriteXmlBand(GvSourceWriter* writer, HWND canvas, const wchar_t* name, KXDrawBand* band);
// The name of the band a control lies in ("Detail", "Header", "Header level=\"2\"",
// "Summary", "Footer", "Header.1", "Trailer.1", "Background", "Foreground").
void pgvXmlBandName(GvSourceWriter* writer, KXDrawBand* band, wchar_t* out, size_t capacity);
// The Table element and the stored rows after it.
void pgvWriteXmlTable(GvSourceWriter* writer, const GvDataDefinition* table);
// The sort element after every expression checked; nothing (after message 8327) at the
// first that fails, and nothing for a null list.
void pgvWriteXmlSort(GvSourceWriter* writer, const GvSortList* sort);
void pgvWriteXmlArguments(GvSourceWriter* writer, const GvArgumentList* arguments);

// One element per canvas object from `first` along its list (groups by their members).
void pgvWriteXmlControls(GvSourceWriter* writer, KXDrawGob* first);
// The edit-style element of a column, chosen by pgvEditStyleKind.
void pgvWriteXmlEditStyle(GvSourceWriter* writer, const GvControlRecord* record, const wchar_t* values);

// The Crosstab element of a crosstab report.
void pgvWriteXmlCrosstab(GvSourceWriter* writer);
// Sparse, HtmlTable, HtmlGen, the generation settings, Export, Import and Tree.
void pgvWriteXmlSettings(GvSourceWriter* writer);
// The document body of a rich-text report: 1.
int pgvWriteXmlRichTextSource(GvSourceWriter* writer);
