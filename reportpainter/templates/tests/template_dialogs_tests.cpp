// The export-template dialogs' checks and text forms: the refusals of comment, processing
// instruction and CDATA texts, template names, the "style" attribute cut into declarations
// and joined again, event handler rows, and the matching of an XHTML template element with
// its partner in a rendering.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "templates/template_dialogs.h"
#include "templates/template_strings.h"

namespace {

// In these tables 0 means accepted, -1 means nothing was entered, and any other value is the
// number of the refusal.
TEST(TemplateDialogChecks, RefuseWhatXmlCannotHold) {
  // XML forbids "--" inside a comment and "-" as its last character, because "end-" would be
  // written "<!--end--->". A leading "-" is legal, so "-start" passes, and so does "a - b", whose
  // dash stands alone.
  struct Case {
    const wchar_t* text;
    int want;
  } const comments[] = {
      {L"note", 0},
      {L"", -1},
      {nullptr, -1},
      {L"a--b", GV_TEMPLATE_REFUSE_COMMENT},
      {L"--", GV_TEMPLATE_REFUSE_COMMENT},
      {L"end-", GV_TEMPLATE_REFUSE_COMMENT},
      {L"-start", 0},
      {L"a - b", 0},
  };
  for (const Case& c : comments) EXPECT_EQ(pgvCheckTemplateComment(c.text), c.want) << (c.text ? c.text : L"null");

  // The instruction rows use the pair as target and data, the CDATA rows as the two parts of one
  // value. An instruction ends at the first "?>", so data holding it is refused, while a lone "?"
  // is accepted.
  struct Pair {
    const wchar_t* first;
    const wchar_t* second;
    int want;
  } const instructions[] = {
      {L"t", L"data", 0},   {L"t", L"a?>b", 8368},
      {L"", L"a?>b", 8368},  // the instruction's refusal comes before the empty target
      {L"t", L"", -1},      {L"", L"data", -1},
      {L"t", L"?", 0},
  };
  for (const Pair& c : instructions) EXPECT_EQ(pgvCheckTemplateInstruction(c.first, c.second), c.want) << c.second;

  // One filled part is enough; only two empty parts give -1. A "]]>" inside either part is
  // refused, since it would end the section early.
  const Pair cdata[] = {
      {L"text", L"", 0},
      {L"", L"", -1},
      {L"", L"len(dept)", 0},
      {L"a]]>b", L"", GV_TEMPLATE_REFUSE_CDATA},
      {L"", L"x]]>", GV_TEMPLATE_REFUSE_CDATA},  // the check runs on the joined value
      {L"a]]", L">b", 0},                        // joined with "~t" in between: no "]]>"
      {L"a]", L"]>", 0},
  };
  for (const Pair& c : cdata)
    EXPECT_EQ(pgvCheckTemplateCData(c.first, c.second), c.want) << c.first << L"|" << c.second;
}

// Only blanks are trimmed from the ends. L"\temp" is a tab followed by "emp", and it is refused
// because the tab survives the trimming. An empty or all-blank name is valid and comes back empty,
// so a caller must test for that itself.
TEST(TemplateDialogChecks, TemplateNamesAreTrimmedAndHoldNoWhiteSpace) {
  struct Case {
    const wchar_t* given;
    bool valid;
    const wchar_t* trimmed;
  } const cases[] = {
      {L"emp", true, L"emp"}, {L"  emp  ", true, L"emp"}, {L"my name", false, L""}, {L" a\tb ", false, L""},
      {L"", true, L""},       {L"   ", true, L""},        {L"a\r\nb", false, L""},  {L"\temp", false, L""},
  };
  for (const Case& c : cases) {
    // The output starts as "x" so that a check which leaves it unwritten fails: refused and blank
    // names must both hand back an empty text.
    std::wstring trimmed = L"x";
    EXPECT_EQ(pgvCheckTemplateName(c.given, &trimmed), c.valid) << c.given;
    EXPECT_EQ(trimmed, c.trimmed) << c.given;
  }
}

// Cutting keeps the blanks of a row and joining trims them, so a round trip can change the text:
// "a:1; b:2;" is cut into "a:1;" and " b:2;" and joined as "a:1;b:2;".
TEST(TemplateStyleRows, StyleAttributesAreCutAtSemicolonsAndJoinedBack) {
  struct Case {
    const wchar_t* style;
    std::vector<std::wstring> rows;
  } const cases[] = {
      {L"", {}},
      {L"color:red;", {L"color:red;"}},
      {L"color:red;margin:0", {L"color:red;", L"margin:0;"}},  // the last lacks its ";"
      {L"a:1; b:2;", {L"a:1;", L" b:2;"}},
      {L";", {L";"}},
  };
  for (const Case& c : cases) EXPECT_EQ(pgvSplitStyleDeclarations(c.style), c.rows) << c.style;

  // Joining adds a ";" only where a row lacks one and drops blank rows. A null style marks the row
  // whose expected text is built in the loop: 600 characters are cut to 511, and the ";" makes
  // 512.
  struct Join {
    std::vector<std::wstring> rows;
    const wchar_t* style;
  } const joins[] = {
      {{L"color:red", L" margin:0 "}, L"color:red;margin:0;"},
      {{L"", L"   "}, L""},  // nothing left: the attribute is removed
      {{L"a:1;", L"   ", L"b:2"}, L"a:1;b:2;"},
      {{std::wstring(600, L'x')}, nullptr},
  };
  for (const Join& c : joins) {
    if (c.style) EXPECT_EQ(pgvJoinStyleDeclarations(c.rows), c.style);
    else EXPECT_EQ(pgvJoinStyleDeclarations(c.rows), std::wstring(511, L'x') + L";");  // a cell of 511 at most
  }
}

// Writing a row puts the value in double quotes; reading one strips an outer pair of double or
// single quotes and the blanks around name and value.
TEST(TemplateEventRows, HandlersKeepTheirValuesWithoutQuotes) {
  EXPECT_EQ(pgvEventHandlerRow(L"onclick", L"go()"), L"onclick=\"go()\"");
  EXPECT_EQ(pgvEventHandlerRow(L"onload", L""), L"onload=\"\"");
  struct Case {
    const wchar_t* row;
    bool taken;
    const wchar_t* name;
    const wchar_t* value;
  } const cases[] = {
      {L"onclick=\"go()\"", true, L"onclick", L"go()"},
      {L"  onclick =  \"go(1)\"  ", true, L"onclick", L"go(1)"},
      {L"onclick=go()", true, L"onclick", L"go()"},  // unquoted: taken whole
      {L"onclick='a(\"x\")'", true, L"onclick", L"a(\"x\")"},
      {L"onclick=\"a=b\"", true, L"onclick", L"a=b"},  // only the first "=" splits
      {L"onload=\"\"", true, L"onload", L""},
      {L"title=\"x\"", true, L"title", L"x"},  // names are not tested
      {L"no equals sign", false, L"", L""},
      {L"=\"x\"", false, L"", L"x"},
  };
  for (const Case& c : cases) {
    std::wstring name, value;
    EXPECT_EQ(pgvParseEventHandlerRow(c.row, &name, &value), c.taken) << c.row;
    // A refused row promises nothing about its outputs, so the name and value listed for it are
    // not compared.
    if (c.taken) {
      EXPECT_EQ(name, c.name) << c.row;
      EXPECT_EQ(value, c.value) << c.row;
    }
  }
}

// A document of a parsed text (the caller releases it).
IKcXmlDocument* Parsed(GvTemplateDocument& owner, const wchar_t* text) {
  IKcXmlDocument* document = nullptr;
  if (FAILED(owner.Service()->CreateDocument(&document)) || !document) return nullptr;
  IKcString* source = pgvTemplateString(text);
  const HRESULT status = document->ParseText(source);
  // The source text is released before the status is looked at, so a failed parse leaves only the
  // document to give back.
  source->Release();
  if (FAILED(status)) {
    document->Release();
    return nullptr;
  }
  return document;
}

// Returns "-" for a null node or one that is not an element, so a missing partner shows up as a
// mismatch instead of a crash.
std::wstring NameOf(IKcXmlNode* node, const wchar_t* attribute) {
  IKcXmlElement* element = nullptr;
  if (!node || FAILED(node->QueryInterface(IID_IKcXmlElement, reinterpret_cast<void**>(&element)))) return L"-";
  IKcString* name = pgvTemplateString(attribute);
  IKcString* value = nullptr;
  element->GetAttribute(name, &value);
  std::wstring out = pgvTemplateText(value);
  if (value) value->Release();
  name->Release();
  element->Release();
  return out;
}

// The children of "t" are walked in step with the cases. The span's id "total" finds a partner
// through that element's class, and the div is found by its class "row". The "b" has no key at
// all, and the name of "i" occurs nowhere in the rendering.
TEST(TemplateMatching, PartnersAreFoundByNameSrcIdOrClass) {
  GvTemplateDocument document(nullptr, 2);
  ASSERT_NE(document.Service(), nullptr);
  IKcXmlDocument* rendering = Parsed(document,
                                     L"<html><body><form name=\"abcdataForm\"><div class=\"row\" id=\"r1\">"
                                     L"<input name=\"abcemp_name\" tag=\"1\"/><img src=\"pic.png\" tag=\"2\"/>"
                                     L"<span class=\"total\" tag=\"3\">x</span></div></form></body></html>");
  IKcXmlDocument* templ = Parsed(document,
                                 L"<t><form name=\"xyzdataForm\"/><input name=\"xyzemp_name\"/><img src=\"pic.png\"/>"
                                 L"<span id=\"total\"/><div class=\"row\"/><b/><i name=\"xyzmissing\"/></t>");
  ASSERT_NE(rendering, nullptr);
  ASSERT_NE(templ, nullptr);
  // The prefixes before "dataForm" differ: "abc" in the rendering, "xyz" in the template.
  document.referencePrefixLength = 3;
  // With both lengths at 3, "xyzemp_name" and "abcemp_name" are both compared as "emp_name" and
  // match.
  document.templatePrefixLength = 3;
  IKcXmlNode* root = nullptr;
  templ->GetDocumentElement(&root);
  ASSERT_NE(root, nullptr);
  struct Case {
    const wchar_t* attribute;  // of the partner, telling which it is
    const wchar_t* want;
  } const cases[] = {{L"name", L"abcdataForm"}, {L"tag", L"1"},    {L"tag", L"2"}, {L"tag", L"3"}, {L"id", L"r1"},
                     {nullptr, nullptr},        {nullptr, nullptr}};
  IKcXmlNode* child = nullptr;
  root->GetFirstChild(&child);
  for (const Case& c : cases) {
    ASSERT_NE(child, nullptr);
    IKcXmlNode* partner = document.FindMatchingElement(child, rendering);
    if (c.want) {
      EXPECT_EQ(NameOf(partner, c.attribute), c.want);
    } else {
      EXPECT_EQ(partner, nullptr);  // no key, or no element with it
    }
    // FindMatchingElement hands over a reference, which has to be released for each child that
    // found a partner.
    if (partner) partner->Release();
    // The next sibling is fetched while the child is still held; after the release the child may
    // no longer be used.
    IKcXmlNode* next = nullptr;
    child->GetNextSibling(&next);
    child->Release();
    child = next;
  }
  if (child) child->Release();
  root->Release();
  templ->Release();
  rendering->Release();
}

}  // namespace
