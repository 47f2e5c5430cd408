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

class ReportSettingsSource : public ReportWeb {
 protected:
  // The source written now, compiled by the engine: the object (destroyed by the caller).
  GveObject* Compiled(std::wstring* source) {
    wchar_t* text = nullptr;
    if (!pgvPrepareSource(&context_, &text) || !text) return nullptr;
    *source = text;
    KcPoolFree(context_.pool, text);
    wchar_t error[256] = L"";
    GveObject* object = GveCreateFromSyntax(source->c_str(), error, nullptr, 0);
    if (!object) *source += L"\n" + std::wstring(error);
    return object;
  }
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
    KxsHostQueueAnswer(IDNO);
    EXPECT_EQ(Put(type, e.id, e.value), S_OK) << e.id;
  }
  EXPECT_EQ(PutExpr(type, 346, L"city='a'"), S_OK);
  std::wstring source;
  GveObject* object = Compiled(&source);
  ASSERT_NE(object, nullptr) << std::string(source.begin(), source.end());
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
  EXPECT_NE(Described(object, L"gridvale.export.xml.includewhitespace").find(L"city='a'"), std::wstring::npos);
  GveDestroyObject(object);
  wchar_t* xml = nullptr;
  ASSERT_GT(pgvWriteXmlSource(&context_, &xml), 0);
  const std::wstring document = xml;
  KcPoolFree(context_.pool, xml);
  for (const wchar_t* piece : {L"<UseTemplate>t_two</UseTemplate>", L"<method>2</method>",
                               L"<nativepdf.customsize>4</nativepdf.customsize>", L"<UseTemplate>t_one</UseTemplate>"})
    EXPECT_NE(document.find(piece), std::wstring::npos) << piece;
}
