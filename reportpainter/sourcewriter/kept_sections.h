// The attributes of a settings section as the engine writes it ("export.xml(name=\"v\"
// template=(...) ...)"): the reader both source forms share for the sections the painter
// keeps only in the report kept at load.
#pragma once

#include <string>
#include <vector>

typedef struct GvKeptAttribute {
  std::wstring name;        // as written, folded to lower case
  std::wstring value;       // unescaped; the part before the TAB of a quoted value
  std::wstring expression;  // the part after that TAB
  bool hasExpression = false;
  bool quoted = false;
  std::vector<GvKeptAttribute> group;  // the attributes of a "name=(...)" group
} GvKeptAttribute;

// The attributes of `section` (its opening word and parenthesis included) in their order;
// nothing for an empty or unreadable text.
std::vector<GvKeptAttribute> pgvReadKeptSection(const std::wstring& section);
// The first attribute of the name (lower case), or null.
const GvKeptAttribute* pgvFindKeptAttribute(const std::vector<GvKeptAttribute>& attributes, const wchar_t* name);
