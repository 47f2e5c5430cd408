// The section table of report source: one token per section keyword and the reader
// of each, defined by the area that owns the objects the section makes. The compiler's
// section loop and modify's create requests look sections up here.
#pragma once

#include <stdint.h>

#include "expr/syntax_context.h"

struct GVGobRecord;

// Section tokens: the position of each keyword in the section table.
enum GVSectionToken : int16_t {
  GV_SECTION_BITMAP = 0,
  GV_SECTION_BUTTON,
  GV_SECTION_COLUMN,
  GV_SECTION_COMBINE,
  GV_SECTION_COMPUTE,
  GV_SECTION_CROSSTAB,
  GV_SECTION_CSSGEN,
  GV_SECTION_CUSTOM,
  GV_SECTION_DATA,
  GV_SECTION_DETAIL,
  GV_SECTION_ELLIPSE,
  GV_SECTION_EXPORT_PDF,
  GV_SECTION_EXPORT_XHTML,
  GV_SECTION_EXPORT_XML,
  GV_SECTION_FOOTER,
  GV_SECTION_GRAPH,
  GV_SECTION_GRIDVALE,
  GV_SECTION_GROUP,
  GV_SECTION_GROUPBOX,
  GV_SECTION_HEADER,
  GV_SECTION_HTMLGEN,
  GV_SECTION_HTMLTABLE,
  GV_SECTION_IMPORT_XML,
  GV_SECTION_INKPIC,
  GV_SECTION_JSGEN,
  GV_SECTION_LINE,
  GV_SECTION_OLE,
  GV_SECTION_OVAL,  // a second name of ELLIPSE
  GV_SECTION_RECTANGLE,
  GV_SECTION_REPORT,
  GV_SECTION_ROUNDRECTANGLE,
  GV_SECTION_SPARSE,
  GV_SECTION_SUMMARY,
  GV_SECTION_TABLE,
  GV_SECTION_TABLEBLOB,
  GV_SECTION_TABLECOLUMN,
  GV_SECTION_TEXT,
  GV_SECTION_TREE,
  GV_SECTION_VIEWPORT3D,
  GV_SECTION_XHTMLGEN,
  GV_SECTION_XMLGEN,
  GV_SECTION_XSLTGEN,
  GV_SECTION_COUNT  // 42
};

// A section reader: called after "(" was taken, reads the content up to (not
// including) the closing ")"; 0 on success, 1 on failure. `index` is the
// bracketed index of HEADER (1 when none was written).
typedef int (*GVSectionReader)(GVCompileContext* context, int16_t section, int index);

// The 42 section keywords, sorted, and one reader per token (null: no reader
// built yet, which fails the compile with message 93).
extern const GVKeywordEntry gvSectionKeywords[GV_SECTION_COUNT];
extern const GVSectionReader gvSectionReaders[GV_SECTION_COUNT];

// The readers by owner. Each returns 0 on success and 1 on failure unless stated.
//
// - rowdata, the table and its inline rows. gvCompileTable reads the table section
//   (the scanner after "table("; the ")" is left for the caller) and installs the new
//   record in the instance; modify's table requests call it too.
int gvCompileTable(GVCompileContext* context);
int gvSyntaxReadData(GVCompileContext* context);
// - gobs, the graphic objects: one reader for every gob kind (GVGobKind); the new
//   record is stored in `*record` when it is not null.
int gvSyntaxParseGobSection(GVCompileContext* context, uint16_t kind, GVGobRecord** record);
// - gobs, the background attributes that band and group sections read: 1 read and
//   stored, 0 error, -1 the next word is no background attribute (pushed back).
//   `settings` is the 88-byte background block of a band record.
int gvSyntaxTakeBackgroundAttribute(GVCompileContext* context, void* settings);
//   The same for the HEADER.- and TRAILER.-prefixed names of a group section (kind 2
//   header band, 3 trailer band); `owner` is null during a compile.
int gvSyntaxTakeGroupBandBackground(GVCompileContext* context, void* owner, void* settings, int kind);
// - xml, the generator, export and import settings sections: gvSyntaxSettingsSection
//   (model/settings/settings.h) for the kind gvSettingsKindOf gives the section's keyword.
// - model, the report, band and group sections and the section loop itself:
int gvSyntaxParseSections(GVCompileContext* context);
int gvSyntaxParseGridvaleSection(GVCompileContext* context);
int gvSyntaxParseDetail(GVCompileContext* context);
int gvSyntaxParseFooter(GVCompileContext* context);
int gvSyntaxParseSummary(GVCompileContext* context);
int gvSyntaxParseHeader(GVCompileContext* context, int index);
int gvSyntaxParseGroup(GVCompileContext* context);
int gvSyntaxParseSparse(GVCompileContext* context);
