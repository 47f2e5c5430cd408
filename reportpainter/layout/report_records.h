// The report-level records the painter keeps beside its context's settings: web and
// export generation, the import settings, the template sets, the 3D viewport and the
// rich-text settings; each text is a pool copy the record owns.
#pragma once

#include <stdint.h>

#include "gvengine/gve_walk.h"
#include "layout/painter_context.h"

// Web generation: the htmltable and htmlgen attributes.
#define GV_HTML_TABLE_EXPRESSIONS 5  // generatecss, nowrap, border, cellspacing, cellpadding
#define GV_HTML_GEN_EXPRESSIONS 21   // generatejavascript ... generateddgvframes
typedef struct GvHtmlSettings {
  int32_t htmlGv;
  wchar_t* tableExpressions[GV_HTML_TABLE_EXPRESSIONS];
  wchar_t* styleSheet;
  wchar_t* widthExpression;
  wchar_t* genExpressions[GV_HTML_GEN_EXPRESSIONS];
  int32_t generateCss, noWrap, border, cellSpacing, cellPadding, width;
  int32_t generateJavaScript, clientEvents, clientValidation, clientComputedFields, clientFormatting, clientScriptable,
      pageSize;
  wchar_t* selfLink;
  wchar_t* selfLinkArgs;
  int32_t encodeSelfLinkArgs;
  // objectname, browser, htmlversion, resourcebase, commonjsfile, datejsfile, numberjsfile,
  // stringjsfile, userjsfile
  wchar_t* texts[9];
  int32_t netscapeLayers, tabIndexBase;
  int16_t pagingMethod;
  int32_t generateDdgvFrames;
} GvHtmlSettings;

// Export generation: xhtmlgen browser, cssgen resourcebase, publishpath, sessionspecific,
// xmlgen resourcebase, publishpath, inline, xsltgen resourcebase, publishpath, jsgen
// resourcebase, publishpath.
#define GV_WEBGEN_SETTINGS 11
#define GV_WEBGEN_SESSIONSPECIFIC 3
#define GV_WEBGEN_INLINE 6
typedef struct GvWebGenSettings {
  wchar_t* expressions[GV_WEBGEN_SETTINGS];
  wchar_t* texts[GV_WEBGEN_SETTINGS];  // null at the two numbers
  int32_t sessionSpecific, inlineData;
} GvWebGenSettings;

typedef struct GvImportSettings {
  int32_t trace;
  wchar_t* traceFile;
} GvImportSettings;

// The 3D page view: camera.distance, camera.elevation, camera.rotation, animation.duration,
// animation.transitions, current.page.on.click, pages.total.visible, pages.width,
// pages.height, pages.focal.position, perspective, quality, orthogonal,
// refresh.on.mouseover, reflection, rotation.x, .y, .z, scaling.width, .height,
// translation.x, .y, .z, transparency.
#define GV_VIEWPORT_VALUES 24
#define GV_VIEWPORT_EXPRESSIONS 12  // pages.total.visible, pages.focal.position, the ten from reflection on
typedef struct GvViewportSettings {
  int32_t values[GV_VIEWPORT_VALUES];
  wchar_t* expressions[GV_VIEWPORT_EXPRESSIONS];
} GvViewportSettings;

// Input-field flags of a rich-text report.
#define GV_INPUT_ALIGNMENT 0x1
#define GV_INPUT_VISIBLE 0x20
#define GV_INPUT_LINE_REMOVE 0x40
#define GV_INPUT_NO_AUTOSIZE 0x80
#define GV_INPUT_MULTILINE 0x100

// Rich-text settings (presentation style 7): headerfooter, wordwrap, popmenu, pictureframe,
// inputfieldnamesvisible, inputfieldsvisible, tabsvisible, returnsvisible, spacesvisible,
// rulerbar, tabbar, toolbar, displayonly; backcolor, inputfieldbackcolor.
#define GV_RICHTEXT_FLAGS 13
typedef struct GvRichTextSettings {
  HWND windows[3];  // detail, header, footer: made by the rich-text host, destroyed by the reload
  wchar_t* texts[3];
  int32_t flags[GV_RICHTEXT_FLAGS];
  int16_t setting;
  uint32_t backColor, inputFieldBackColor, thirdColor;
  HMODULE module;
  // The input fields (layout/richtext_fields.h): computed fields and column fields.
  struct GvInputField* computedFields;
  struct GvInputField* columnFields;
  // The detail, header and footer texts the host's controls start with (pool texts, null
  // for none); a band without a control writes its text from here.
  wchar_t* bandTexts[3];
  // The column (from 0) whose validation the input field's validation page edits.
  int16_t validationColumn;
} GvRichTextSettings;

typedef struct GvReportRecords {
  GvHtmlSettings html;
  GvWebGenSettings webGen;
  GvImportSettings import;
  GveTemplateSet* exportTemplates;
  GveTemplateSet* importTemplates;
  GvViewportSettings viewport;
  GvRichTextSettings* richText;  // style 7 only
} GvReportRecords;

// Fills the context's report records from the walk (made on first use, emptied first).
void pgvLoadReportRecords(GvPainterContext* context, GveWalk* walk);
// Fills the context's tree definition and its levels from a tree-view report's walk.
void pgvLoadTreeDefinition(GvPainterContext* context, GveWalk* walk);
// Frees every text of the records and lets go of the template sets; the block stays.
void pgvClearReportRecords(GvPainterContext* context);
// Frees the records block itself.
void pgvFreeReportRecords(GvPainterContext* context);
