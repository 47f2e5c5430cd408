// The report's web, script, export and import settings as the property types edit them,
// written as source: the engine compiles the text form back and describes the new values,
// and the XML form holds them.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "propertymodel/tests/report_web_fixture.h"
#include "sourcewriter/source_sections.h"
#include "sourcewriter/xml/xml_writer.h"

using namespace report_web_tests;

namespace {

// Edits report settings and template lists, writes the report as source, compiles that text with
// the engine and compares what the engine describes with what was put in. The fixture's Compiled
// and Described carry this round trip, and its caller destroys the object it gets. The first test
// goes through the property types and also looks at the XML form, the second works on the template
// lists directly, and the last covers newly created settings without a report. Strings handed to a
// template are made here and released by the test after the setter returns.
IKcString* MadeString(const wchar_t* text) {
  IKcString* made = nullptr;
  return SUCCEEDED(KcStringCreate(text, &made)) ? made : nullptr;
}

// A null string object, a failed read and a null value all come back as empty text, so a
// comparison with non-empty text fails cleanly instead of reading through null.
std::wstring HeldText(IKcString* text) {
  const wchar_t* value = nullptr;
  return text && SUCCEEDED(text->GetText(&value)) && value ? value : L"";
}

// Adds the write, compile and describe steps to the report fixture, working on its context_.
class ReportSettingsSource : public ReportWeb {
 protected:
  // The source written now, compiled by the engine: the object (destroyed by the caller).
  GveObject* Compiled(std::wstring* source) {
    // The text comes from the context's pool, so it is copied into *source and given back to that
    // pool before compiling; the engine then reads the copy.
    wchar_t* text = nullptr;
    if (!pgvPrepareSource(&context_, &text) || !text) return nullptr;
    *source = text;
    KcPoolFree(context_.pool, text);
    wchar_t error[256] = L"";
    GveObject* object = GveCreateFromSyntax(source->c_str(), error, nullptr, 0);
    // The engine's message is added to the source, so the assertion that prints the source also
    // shows why it did not compile.
    if (!object) *source += L"\n" + std::wstring(error);
    return object;
  }
  // A null answer becomes "(null)", which keeps it apart from an empty one in a failed comparison.
  // The engine's string is copied before it is freed.
  static std::wstring Described(GveObject* object, const wchar_t* request) {
    wchar_t* answer = GveDescribe(object, request);
    std::wstring out = answer ? answer : L"(null)";
    if (answer) GveFreeString(answer);
    return out;
  }
};

}  // namespace

// After edits of every group the written source compiles, and the engine describes the
// new values; the XML form holds them too.
TEST_F(ReportSettingsSource, WrittenSourceCarriesTheEditedValues) {
  GroupsType* type = Make();
  const struct {
    int32_t id;
    const wchar_t* value;
  } edits[] = {{297, L"yes"},    {298, L"4"},     {313, L"15"},     {314, L"go.aspx"},    {329, L"2"},
               {332, L"/cssrb"}, {337, L"yes"},   {341, L"/jspub"}, {344, L"t_two"},      {345, L"0"},
               {346, L"1"},      {347, L"1"},     {350, L"2"},      {353, L"4"},          {354, L"2"},
               {356, L"yes"},    {359, L"t_one"}, {360, L"yes"},    {361, L"C:\\imp.log"}};
  for (const auto& e : edits) {
    // A No is queued ahead of each edit, for a question the edit may raise.
    KxsHostQueueAnswer(IDNO);
    EXPECT_EQ(Put(type, e.id, e.value), S_OK) << e.id;
  }
  // Property 346 was given the plain value "1" in the loop; the expression is put on top of it
  // afterwards and is looked for under includewhitespace below.
  EXPECT_EQ(PutExpr(type, 346, L"city='a'"), S_OK);
  std::wstring source;
  GveObject* object = Compiled(&source);
  // On failure the text is narrowed character by character, which is enough to read the plain
  // ASCII of the source in the test output.
  ASSERT_NE(object, nullptr) << std::string(source.begin(), source.end());
  // Some settings are edited by number but described by name: no edit contains "NativePDF!" or
  // "XMLSchema!", yet the engine answers with those words. The template count stays 2 because the
  // edits choose templates by name and add none.
  const struct {
    const wchar_t* request;
    const wchar_t* answer;
  } described[] = {{L"gridvale.htmlgv", L"yes"},
                   {L"gridvale.htmltable.border", L"4"},
                   {L"gridvale.htmlgen.pagesize", L"15"},
                   {L"gridvale.htmlgen.pagingmethod", L"XMLClientSide!"},
                   {L"gridvale.cssgen.resourcebase", L"/cssrb"},
                   {L"gridvale.jsgen.publishpath", L"/jspub"},
                   {L"gridvale.export.xml.usetemplate", L"t_two"},
                   {L"gridvale.export.xml.headgroups", L"0"},
                   {L"gridvale.export.xml.metadatatype", L"XMLSchema!"},
                   {L"gridvale.export.xml.templatecount", L"2"},
                   {L"gridvale.export.pdf.method", L"NativePDF!"},
                   {L"gridvale.export.pdf.nativepdf.customsize", L"4"},
                   {L"gridvale.export.pdf.nativepdf.customorientation", L"2"},
                   {L"gridvale.export.pdf.nativepdf.useprintspec", L"yes"},
                   {L"gridvale.import.xml.usetemplate", L"t_one"},
                   {L"gridvale.import.xml.trace", L"yes"},
                   {L"gridvale.import.xml.tracefile", L"C:\\imp.log"}};
  for (const auto& d : described) EXPECT_EQ(Described(object, d.request), d.answer) << d.request;
  // Searched for rather than compared whole, so the test does not depend on what else the answer
  // holds around the expression.
  EXPECT_NE(Described(object, L"gridvale.export.xml.includewhitespace").find(L"city='a'"), std::wstring::npos);
  GveDestroyObject(object);
  wchar_t* xml = nullptr;
  ASSERT_GT(pgvWriteXmlSource(&context_, &xml), 0);
  // Copied first, since the document belongs to the context's pool and is freed on the next line.
  const std::wstring document = xml;
  KcPoolFree(context_.pool, xml);
  // UseTemplate occurs with two values, t_two from the export edit and t_one from the import edit,
  // so finding both shows that neither replaced the other. The method appears here as its number,
  // not as the engine's word.
  for (const wchar_t* piece : {L"<UseTemplate>t_two</UseTemplate>", L"<method>2</method>",
                               L"<nativepdf.customsize>4</nativepdf.customsize>", L"<UseTemplate>t_one</UseTemplate>"})
    EXPECT_NE(document.find(piece), std::wstring::npos) << piece;
}

// Templates of the report's lists as an editor keeps them: a new template inserted after the
// first with its fields, another removed; the written source holds the list's templates in
// chain order with their fields, and the engine describes them.
TEST_F(ReportSettingsSource, WrittenSourceCarriesTheListsTemplates) {
  IGV_DataTemplateList* list = GveTemplateSetList(context_.records->exportTemplates, GVE_LIST_XML);
  ASSERT_NE(list, nullptr);
  auto* first = static_cast<IGV_DataTemplateEntry*>(list->GetFirstTemplate());
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(HeldText(first->GetText()), L"<b/>");
  IGV_DataTemplateEntry* made = nullptr;
  ASSERT_EQ(GveCreateXmlTemplate(&made), S_OK);
  // Each setter is paired with its value through a member pointer, so one loop fills the whole
  // template. The values hold quotes, a byte order mark, an entity and a tilde, characters that
  // the written source has to carry through unchanged. The \xFEFF escape ends at "<", which is not
  // a hex digit.
  const struct {
    HRESULT (STDMETHODCALLTYPE IGV_DataTemplateEntry::*set)(IKcString*);
    const wchar_t* value;
  } fields[] = {{&IGV_DataTemplateEntry::SetName, L"t_new"},
                {&IGV_DataTemplateEntry::SetComment, L"a \"new\" one"},
                {&IGV_DataTemplateEntry::SetText, L"\xFEFF<?xml version=\"1.0\"?><emp a=\"1&amp;2\">~</emp>"},
                {&IGV_DataTemplateEntry::SetEncoding, L"ISO-8859-1"},
                {&IGV_DataTemplateEntry::SetPublicId, L"-//p"},
                {&IGV_DataTemplateEntry::SetSystemId, L"s.dtd"},
                {&IGV_DataTemplateEntry::SetInternalSubset, L"<!ENTITY a 'b'>"},
                {&IGV_DataTemplateEntry::SetOptions, L"<options/>"}};
  for (const auto& f : fields) {
    IKcString* text = MadeString(f.value);
    EXPECT_EQ((made->*f.set)(text), S_OK);
    // The test drops its reference straight after the setter; the values are still there when the
    // source is written later.
    text->Release();
  }
  // The chain is now t_one, t_new, t_two.
  ASSERT_EQ(first->InsertAfter(made), S_OK);
  // A template of a list is never linked a second time, nor one of another kind.
  EXPECT_EQ(first->InsertAfter(made), E_INVALIDARG);
  IGV_DataTemplateEntry* xhtml = nullptr;
  ASSERT_EQ(GveCreateXhtmlTemplate(&xhtml), S_OK);
  EXPECT_EQ(first->InsertBefore(xhtml), E_INVALIDARG);
  // The refused template is in no list, and Remove answers S_OK for it all the same.
  EXPECT_EQ(xhtml->Remove(), S_OK);
  IKcString* wanted = MadeString(L"t_two");
  IGV_DataTemplateEntry* two = nullptr;
  // The search starts from a template, not from the list, and finds another one in the same chain.
  ASSERT_EQ(first->FindByName(wanted, &two), S_OK);
  wanted->Release();
  ASSERT_NE(two, nullptr);
  // This leaves t_one and t_new, the two templates the engine is expected to count.
  EXPECT_EQ(two->Remove(), S_OK);
  // Removing the first makes its next the first; a template inserted before the first is
  // the first then.
  IGV_DataTemplateEntry* front = nullptr;
  // This template is put in and taken out again, so t_front must not show up in the written
  // source.
  ASSERT_EQ(GveCreateXmlTemplate(&front), S_OK);
  IKcString* name = MadeString(L"t_front");
  front->SetName(name);
  name->Release();
  ASSERT_EQ(first->InsertBefore(front), S_OK);
  // GetFirstTemplate hands back an untyped pointer, so the comparison is made on void pointers.
  EXPECT_EQ(list->GetFirstTemplate(), static_cast<void*>(front));
  EXPECT_EQ(front->Remove(), S_OK);
  EXPECT_EQ(list->GetFirstTemplate(), static_cast<void*>(first));
  list->Release();
  // An XHTML template: its name, comment and text.
  IGV_DataTemplateList* pages = GveTemplateSetList(context_.records->exportTemplates, GVE_LIST_XHTML);
  ASSERT_NE(pages, nullptr);
  IGV_DataTemplateEntry* page = nullptr;
  ASSERT_EQ(GveCreateXhtmlTemplate(&page), S_OK);
  for (auto [set, value] :
       {std::pair{&IGV_DataTemplateEntry::SetName, L"x_new"}, std::pair{&IGV_DataTemplateEntry::SetComment, L"page"},
        std::pair{&IGV_DataTemplateEntry::SetText, L"\xFEFF<div class=\"dataForm\">t</div>"}}) {
    IKcString* text = MadeString(value);
    (page->*set)(text);
    text->Release();
  }
  // The page goes in as the list's first template, without a neighbour to insert it next to. The
  // list is released before writing; the source is produced from the report's own records.
  pages->SetFirstTemplate(page);
  pages->Release();

  std::wstring source;
  GveObject* object = Compiled(&source);
  ASSERT_NE(object, nullptr) << std::string(source.begin(), source.end());
  // Template indexes count from 1 in chain order, so t_new is number 2, the place t_two would hold
  // had it not been removed. The XML and XHTML lists are counted apart.
  const struct {
    const wchar_t* request;
    const wchar_t* answer;
  } described[] = {{L"gridvale.export.xml.templatecount", L"2"},
                   {L"gridvale.export.xml.template[1].name", L"t_one"},
                   {L"gridvale.export.xml.template[1].xml", L"<b/>"},
                   {L"gridvale.export.xml.template[2].name", L"t_new"},
                   {L"gridvale.export.xml.template[2].comment", L"a \"new\" one"},
                   {L"gridvale.export.xml.template[2].xml", L"\xFEFF<?xml version=\"1.0\"?><emp a=\"1&amp;2\">~</emp>"},
                   {L"gridvale.export.xml.template[2].encoding", L"ISO-8859-1"},
                   {L"gridvale.export.xml.template[2].publicid", L"-//p"},
                   {L"gridvale.export.xml.template[2].systemid", L"s.dtd"},
                   {L"gridvale.export.xml.template[2].internalsubset", L"<!ENTITY a 'b'>"},
                   {L"gridvale.export.xml.template[2].options", L"<options/>"},
                   {L"gridvale.export.xhtml.templatecount", L"1"},
                   {L"gridvale.export.xhtml.template[1].name", L"x_new"},
                   {L"gridvale.export.xhtml.template[1].comment", L"page"},
                   {L"gridvale.export.xhtml.template[1].xhtml", L"\xFEFF<div class=\"dataForm\">t</div>"}};
  for (const auto& d : described) EXPECT_EQ(Described(object, d.request), d.answer) << d.request;
  GveDestroyObject(object);
}

// New settings: an export set's lists by kind, an import set's XML list; both empty.
TEST(TemplateSettings, NewSettingsHoldTheListsOfTheirKind) {
  // Creating settings yields one list of the set; FindList reaches the others by kind and
  // GveTemplateSetOfList the set itself.
  IGV_DataTemplateList* exports = nullptr;
  ASSERT_EQ(GveCreateExportSettings(&exports), S_OK);
  EXPECT_EQ(GveTemplateSetKind(GveTemplateSetOfList(exports)), GVE_TEMPLATES_EXPORT);
  ASSERT_NE(exports->FindList(GVE_LIST_XHTML), nullptr);
  EXPECT_EQ(exports->FindList(GVE_LIST_XHTML)->GetFirstTemplate(), nullptr);
  // An XHTML template becomes the first of the empty XHTML list, an XML one does not.
  IGV_DataTemplateEntry* xml = nullptr;
  ASSERT_EQ(GveCreateXmlTemplate(&xml), S_OK);
  // The setter's result is not looked at, so the refusal is seen from the list still having no
  // first template.
  exports->FindList(GVE_LIST_XHTML)->SetFirstTemplate(xml);
  EXPECT_EQ(exports->FindList(GVE_LIST_XHTML)->GetFirstTemplate(), nullptr);
  EXPECT_EQ(xml->Remove(), S_OK);
  IGV_DataTemplateEntry* xhtml = nullptr;
  ASSERT_EQ(GveCreateXhtmlTemplate(&xhtml), S_OK);
  exports->FindList(GVE_LIST_XHTML)->SetFirstTemplate(xhtml);
  EXPECT_EQ(exports->FindList(GVE_LIST_XHTML)->GetFirstTemplate(), static_cast<void*>(xhtml));
  // Counts the XHTML template alone, as the XML one was never linked.
  EXPECT_EQ(GveTemplateSetCount(GveTemplateSetOfList(exports)), 1);
  exports->Release();
  IGV_DataTemplateList* imports = nullptr;
  ASSERT_EQ(GveCreateImportSettings(&imports), S_OK);
  EXPECT_EQ(GveTemplateSetKind(GveTemplateSetOfList(imports)), GVE_TEMPLATES_IMPORT);
  // An import set has no XHTML list at all, so the answer is null, unlike the export set's list,
  // which exists but is empty.
  EXPECT_EQ(imports->FindList(GVE_LIST_XHTML), nullptr);
  imports->Release();
}
