// The texts of the export-template documents and their storage (module/template_strings.rc).
#pragma once

enum {
  GV_TEMPLATE_ERROR_DECLARATION = 33280,
  GV_TEMPLATE_ERROR_DOCTYPE = 33281,
  GV_TEMPLATE_ERROR_ROOT = 33282,
  GV_TEMPLATE_ERROR_ELEMENT = 33283,
  GV_TEMPLATE_ERROR_TEXT = 33284,
  GV_TEMPLATE_ERROR_CDATA = 33285,
  GV_TEMPLATE_ERROR_COMMENT = 33286,
  GV_TEMPLATE_ERROR_PI = 33287,
  GV_TEMPLATE_ERROR_SERVICE = 33288,
  GV_TEMPLATE_NOT_FOUND = 33289,       // "Template %s not found."
  GV_TEMPLATE_PARSE_ERROR = 33290,     // "Error parsing Template %s."
  GV_TEMPLATE_DELETE_QUERY = 33291,    // "Delete Template %s?"
  GV_TEMPLATE_CAPTION_XHTML = 33292,   // "Export Template - XHTML"
  GV_TEMPLATE_CAPTION_XML = 33293,     // "Export/Import Template - XML"
  GV_TEMPLATE_REFUSE_CDATA = 33294,    // a CDATA text holding "]]>"
  GV_TEMPLATE_REFUSE_COMMENT = 33295,  // a comment holding "--" or ending with "-"
};

// The module's text of the id ("" when it has none); valid until the next call.
const wchar_t* pgvTemplateMessage(int id);
