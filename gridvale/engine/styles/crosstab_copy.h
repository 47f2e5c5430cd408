// The copying kit of a dynamic crosstab's rebuild: which objects are copied, the names
// of rebuilt table columns, the "@" placeholders of copied texts and expressions, and
// the translation of a template object's attribute values onto its copy.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

struct GVExprNode;
struct GVGobRecord;
struct GVInstance;

// True for the object kinds a crosstab copies: bitmap, column, computed field, ellipse,
// line, rectangle, round rectangle, text, graph, nested report and button.
bool gvCrosstabCopyableKind(uint16_t kind);

// The name of rebuilt table column `number` of column group `group` (from 1) made from
// its template column `name`: "name_group", or "column_number_group" when that would
// pass 390 characters.
std::wstring gvCrosstabGroupColumnName(const std::wstring& name, int number, int group);

// The names of the table columns a rebuild makes from the template's columns
// (`templateNames`, row columns first, then one column per value): the row columns and
// the first group keep the template's names; column m of a later group g (from 1) is
// named from its value's first-group column by gvCrosstabGroupColumnName. A name that
// another column holds already (any case) takes "_" and the first free number from g
// on, so two values of one stem never give two columns one name.
std::vector<std::wstring> gvCrosstabRebuiltColumnNames(const std::vector<std::wstring>& templateNames, int rowColumns,
                                                       int valueCount, int resultColumns);

// A subtotal's quoted expression text with its "@" placeholder (an "@" and everything
// up to the next double quote that no tilde escapes) replaced by `header`, escaped as
// the quoted text needs it. Texts without a placeholder come back unchanged.
std::wstring gvCrosstabExpandSubtotal(const std::wstring& expression, const std::wstring& header);

// The expression text with every reference to the name `from` (outside quoted texts,
// compared without regard to case) written as `to`.
std::wstring gvCrosstabRenameInText(const std::wstring& expression, const std::wstring& from, const std::wstring& to);

// A copy of a value record in the instance's pool, its tree copied deep; with `text`,
// every "@" placeholder of the copy's source text expanded with it. Null for a null
// record.
GVExprNode* gvCrosstabCloneAttribute(GVInstance* instance, const GVExprNode* value, const wchar_t* text);

// An attribute value of the copy `copy` of `templateObject`: when `source` (the same
// attribute of the object copied over) is a typed value with an expression text, a copy
// of it whose references to the template object are redirected to the copy (with
// `rename`: for a column, references to the template column's table column go to the
// copy's; for other objects, the template object's name becomes the copy's). Otherwise
// a constant text or integer template value is marked shared and returned as it is;
// any other template value is returned as it is.
GVExprNode* gvCrosstabTranslateExpression(GVInstance* instance, GVGobRecord* copy, GVExprNode* templateValue,
                                          const GVGobRecord* templateObject, const GVExprNode* source, bool rename);
