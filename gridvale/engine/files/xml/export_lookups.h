// The questions the XML export asks about a report while it turns it into XML:
// which export settings and template apply, what a name in a template stands for (a
// control, a column of the database result), how a schema file is named, and whether
// an attribute is the band marker. They keep no state of their own.
#pragma once

#include <windows.h>

#include <stdint.h>

#include <string>

#include "kxcommon/kc_ckx_string.h"
#include "kxcommon/kc_db.h"
#include "kxcommon/kc_string.h"

struct GVInstance;
struct GVGobRecord;
struct IGV_ExportDataXMLTemplate;
class CGV_ExportDataXMLTemplateList;

// The null indicator of a result column that accepts nulls.
#define GV_XML_NULLABLE 20

// The XML export list of the report (a crosstab's source report's when it has
// one), or null.
CGV_ExportDataXMLTemplateList* GVXMLGetExportTemplateList(GVInstance* instance);
// The template named by the use-template setting (its expression evaluated for the
// current row), found by exact name in list order; null for no or an empty name.
IGV_ExportDataXMLTemplate* GVXMLCurrentTemplate(GVInstance* instance);

// The path without the extension of its file name, followed by ".xsd" (type 1) or
// ".dtd" (type 2); other types give the path without its extension. A null path
// leaves `out` as it is. E_INVALIDARG, and `out` empty, for a result longer than
// the longest path Windows takes.
HRESULT GVXMLMetadataFileName(IKcString* path, int type, CKX_String* out);
// 1 when a document can start with an element of that name, else 0.
int GVXMLIsValidName(IKcString* name);
// The control whose name is the text with blanks trimmed, or null.
GVGobRecord* GVXMLFindControl(GVInstance* instance, IKcString* name);
GVGobRecord* GVXMLFindControl(GVInstance* instance, const wchar_t* name);

// The description of the report's result columns, owned by the caller.
class GVXMLResultSet {
 public:
  GVXMLResultSet(KcDbTransaction* transaction, KCLIST columns) : transaction_(transaction), columns_(columns) {}
  ~GVXMLResultSet();
  GVXMLResultSet(const GVXMLResultSet&) = delete;
  GVXMLResultSet& operator=(const GVXMLResultSet&) = delete;

  // The 1-based column, or null.
  const GVSelectColumn* At(int position) const;
  // The first column of the name (compared exactly), or null.
  const GVSelectColumn* Find(const wchar_t* name) const;

 private:
  KcDbTransaction* transaction_;
  KCLIST columns_;
};

// The report's result columns as its database describes them, or null (no
// connection, no statement, or a statement the database cannot describe). The
// statement is described with its retrieval arguments bound by name: nothing is
// executed, and no argument value becomes part of the statement text.
GVXMLResultSet* GVXMLDescribeResultSet(GVInstance* instance);
// The result column at the position of a column or table-blob control, or null.
const GVSelectColumn* GVXMLResultColumnOf(GVInstance* instance, const GVXMLResultSet* result, GVGobRecord* control);
// The first result column whose name is the text with blanks trimmed, or null.
const GVSelectColumn* GVXMLFindResultColumn(GVInstance* instance, const GVXMLResultSet* result, IKcString* name);

// 1 for the attribute `__kxband` with the value "group" or "detail", else 0.
int GVXMLIsBandMarker(IKcString* name, IKcString* value);
// prefix:local with both, the one given with one; `out` unchanged with neither.
void GVXMLQualifiedName(IKcString* prefix, IKcString* local, CKX_String* out);

// A text without the blanks at either end.
std::wstring GVXMLTrim(const wchar_t* text);
