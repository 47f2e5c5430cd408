// The element walk of a report object: its report-level attributes, its bands in the order
// they stand on a painter's canvas (background layer, headers, group headers from level 1,
// detail, group trailers from the innermost, summary, footer, foreground layer), and the
// controls of each band in source order, each read through the engine's describe answers.
// Attribute texts read value, or value, a TAB and the attribute's conditional expression.
#pragma once

#include <wchar.h>

#include "gvengine/gve_object.h"

typedef struct GveWalk GveWalk;

// Band kinds of the walk.
#define GVE_BAND_HEADER 1
#define GVE_BAND_DETAIL 2
#define GVE_BAND_SUMMARY 3
#define GVE_BAND_FOOTER 4
#define GVE_BAND_GROUP_HEADER 5
#define GVE_BAND_GROUP_TRAILER 6
#define GVE_BAND_BACKGROUND 7
#define GVE_BAND_FOREGROUND 8

// Control kinds of the walk.
enum GveItemKind {
  GVE_ITEM_BITMAP = 0,
  GVE_ITEM_COLUMN = 1,
  GVE_ITEM_COMPUTE = 2,
  GVE_ITEM_ELLIPSE = 3,
  GVE_ITEM_LINE = 4,
  GVE_ITEM_RECTANGLE = 5,
  GVE_ITEM_ROUNDRECT = 6,
  GVE_ITEM_TEXT = 7,
  GVE_ITEM_TABLEBLOB = 8,
  GVE_ITEM_GRAPH = 9,
  GVE_ITEM_CROSSTAB = 10,
  GVE_ITEM_REPORT = 11,
  GVE_ITEM_OLE = 12,
  GVE_ITEM_BUTTON = 13,
  GVE_ITEM_GROUPBOX = 14,
  GVE_ITEM_INKPICTURE = 15,
  GVE_ITEM_WPF = 16
};

// One band as the walk delivers it; the texts stay valid until the walk is closed.
typedef struct GveWalkBand {
  int kind;
  int height;              // report units
  int headerIndex;         // headers: 0 for the first
  int level;               // group bands: from 1
  const wchar_t* name;     // the band's name in attribute paths ("header", "trailer.2", ...)
  const wchar_t* pointer;  // value [TAB expression]
  int heightAutosize;
  const wchar_t* background[12];
  const wchar_t* groupColumns;  // group bands: the group columns separated by ", "
  int groupColumnCount;
  // Group headers: the group's newpage, resetpagecount and header.suppress flags.
  int newPage;
  int resetPageCount;
  int headerSuppress;
  // Group headers: the group's own sort, its keys separated by ", " (each an expression, a
  // blank and A or D), or null for none.
  const wchar_t* groupSort;
} GveWalkBand;

// Opens the walk over the report (which stays the caller's); null for no report.
GveWalk* GveWalkOpen(GveObject* report);
// The same; with `mayChange` nonzero the walk asks the report itself, which then names
// its unnamed controls (for a report the caller frees after the walk).
GveWalk* GveWalkOpenEx(GveObject* report, int mayChange);
void GveWalkClose(GveWalk* walk);
// Whether the report is a tree-view report.
int GveWalkIsTree(GveWalk* walk);
// A report-level attribute ("units", "processing", "color", "label.width", ...) as its
// text, or null when the report gives none.
const wchar_t* GveWalkReportAttribute(GveWalk* walk, const wchar_t* attribute);
// The bands in canvas order: nonzero while one was delivered.
int GveWalkFirstGroup(GveWalk* walk, GveWalkBand* band);
int GveWalkNextGroup(GveWalk* walk, GveWalkBand* band);
// The controls of the band delivered last: an item handle, 0 at the end.
int GveWalkFirstItem(GveWalk* walk);
int GveWalkNextItem(GveWalk* walk);
// The control's kind (GveItemKind), -1 for one the walk does not know.
int GveWalkItemKind(GveWalk* walk, int item);
// The control's name as the source gives it, or null for a control without one.
const wchar_t* GveWalkItemName(GveWalk* walk, int item);
// An attribute of the control ("x", "font.face", ...), or null when it gives none.
const wchar_t* GveWalkItemValue(GveWalk* walk, int item, const wchar_t* attribute);
// The report's sparse column names (TAB-separated), or null.
const wchar_t* GveWalkSparseNames(GveWalk* walk);
// The source text of the report as the engine writes it.
const wchar_t* GveWalkSyntax(GveWalk* walk);
// The name the engine knows the control by (a made-up one for a control without a name).
const wchar_t* GveWalkItemEngineName(GveWalk* walk, int item);

// Report-level attributes asked together: answers[i] gets the text of attributes[i] (as
// GveWalkReportAttribute gives it) or null. Meant for numbers, keywords and quoted
// values; every answer is kept, so a later GveWalkReportAttribute of one asks nothing.
void GveWalkReportAttributes(GveWalk* walk, const wchar_t* const* attributes, int count, const wchar_t** answers);

// The attributes of a settings section ("htmltable", "htmlgen", "cssgen", "viewport3d",
// "tree", ...), asked together as GveWalkReportAttributes does: answers[i] gets the text of
// SECTION.attributes[i] or null. A section the report does not have fails every request;
// its first failing ends the asking. 1 when the section is there, else 0 (all null).
int GveWalkReportSection(GveWalk* walk, const wchar_t* section, const wchar_t* const* attributes, int count,
                         const wchar_t** answers);

// One column of the report's data definition as the walk delivers it; the texts stay
// valid until the walk is closed, null where the report gives none.
typedef struct GveWalkColumn {
  int number;                 // from 1, in the report's order
  const wchar_t* name;        // null for a column the source gives no name
  const wchar_t* engineName;  // the name the engine knows it by (made up for an unnamed one)
  const wchar_t* type;        // the type word: "char(20)", "long", "decimal(2)", ...
  const wchar_t* dbName;
  const wchar_t* validation;
  const wchar_t* validationMessage;
  const wchar_t* values;   // the code table text
  const wchar_t* compute;  // computed columns only
  const wchar_t* initial;
  int update, key, identity, criteriaDialog, updateWhereClause, binaryHex;
} GveWalkColumn;
// The data definition's columns in order: nonzero while one was delivered.
int GveWalkFirstName(GveWalk* walk, GveWalkColumn* column);
int GveWalkNextName(GveWalk* walk, GveWalkColumn* column);

// The number of tree levels of a tree-view report (0 for other reports).
int GveWalkTreeLevelCount(GveWalk* walk);

// Template sets of a report's data exports and imports: reference-counted, each holding
// its templates' names and the template used.
typedef struct GveTemplateSet GveTemplateSet;
#define GVE_TEMPLATES_EXPORT 1
#define GVE_TEMPLATES_IMPORT 2
// New empty sets, with one reference.
GveTemplateSet* GveNewExportTemplateSet(void);
GveTemplateSet* GveNewImportTemplateSet(void);
// The report's set of the kind with one reference, or null when the report has none.
GveTemplateSet* GveWalkTemplateSet(GveWalk* walk, int kind);
long GveTemplateSetAddRef(GveTemplateSet* set);
// Frees the set at the last reference; null is ignored.
long GveTemplateSetRelease(GveTemplateSet* set);
int GveTemplateSetKind(const GveTemplateSet* set);
// Export sets: the XML templates first, then the XHTML ones.
int GveTemplateSetCount(const GveTemplateSet* set);
const wchar_t* GveTemplateSetName(const GveTemplateSet* set, int index);
// The name of the template used, or null.
const wchar_t* GveTemplateSetUsed(const GveTemplateSet* set);
