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

// The readers are declared by the folders that define them: the table and its inline rows
// in rowdata/table_syntax.h, the graphic objects and the background attributes in
// gobs/gob_compile.h, the generator, export and import settings sections in
// model/settings/settings.h (gvSyntaxSettingsSection, for the kind gvSettingsKindOf gives
// the section's keyword), the report, band and group sections, the section loop and the
// keyword and reader tables in model/syntax_sections.h.
