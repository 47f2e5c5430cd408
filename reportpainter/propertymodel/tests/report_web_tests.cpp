// The report's web, script generation, data export and import properties: the stored web
// lists in the settings, the values of ids 297-361 over the painter's records and template
// sets, the offers, the script-file command, the template choices and the PDF items.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "kxruntime/rt_call.h"
#include "kxruntime/rt_model.h"
#include "propertymodel/report/report_gv_type.h"
#include "propertymodel/tests/report_web_fixture.h"

using column_tests::ItemShown;
using column_tests::ItemValue;
using gvprop::TextOf;
using namespace report_web_tests;

// The stored lists: elements in the order added, kept once ignoring case, script files
// by name alone unless they hold "//", null and empty texts refused; the enumerators end
// with S_FALSE; the values are "0", "1", ... of the three keys.
TEST_F(ReportWeb, StoredWebListsKeepTheirElementsInOrderOnce) {
  EXPECT_EQ(pgvAddScriptFileName(L"C:\\js\\Common.js"), S_OK);
  EXPECT_EQ(pgvAddScriptFileName(L"common.JS"), S_OK);
  EXPECT_EQ(pgvAddScriptFileName(L"http://host/js/date.js"), S_OK);
  EXPECT_EQ(pgvAddScriptFileName(L"lib/number.js"), S_OK);
  EXPECT_EQ(pgvAddScriptFileName(nullptr), E_FAIL);
  EXPECT_EQ(pgvAddScriptFileName(L""), E_FAIL);
  EXPECT_EQ(pgvAddResourceBase(L"http://a/"), S_OK);
  EXPECT_EQ(pgvAddResourceBase(L"HTTP://A/"), S_OK);
  EXPECT_EQ(pgvAddResourceBase(L"http://b/"), S_OK);
  EXPECT_EQ(pgvAddPublishPath(L"C:\\pub"), S_OK);
  EXPECT_EQ(pgvAddPublishPath(L""), E_FAIL);
  EXPECT_EQ(Enumerated(&pgvEnumScriptFileNames),
            (std::vector<std::wstring>{L"Common.js", L"http://host/js/date.js", L"number.js"}));
  EXPECT_EQ(Enumerated(&pgvEnumResourceBases), (std::vector<std::wstring>{L"http://a/", L"http://b/"}));
  EXPECT_EQ(Enumerated(&pgvEnumPublishPaths), (std::vector<std::wstring>{L"C:\\pub"}));
  // The values as stored in the settings.
  const struct {
    const wchar_t* key;
    const wchar_t* value;
    const wchar_t* text;
  } stored[] = {{L"Gridvale\\JavaScriptFiles", L"0", L"Common.js"},
                {L"Gridvale\\JavaScriptFiles", L"2", L"number.js"},
                {L"Gridvale\\ResourceBaseURLs", L"1", L"http://b/"},
                {L"Gridvale\\WebPublishPaths", L"0", L"C:\\pub"}};
  for (const auto& s : stored) {
    wchar_t buffer[64] = L"";
    EXPECT_GT(SyRegGetString(Ide(), s.key, s.value, nullptr, buffer, 64), 0) << s.key << L" " << s.value;
    EXPECT_STREQ(buffer, s.text);
  }
  ClearWebLists();
  EXPECT_TRUE(Enumerated(&pgvEnumPublishPaths).empty());
}

// Random keys: values of any name, type and length, gaps among the numbers. Reading,
// enumerating and adding never crash, never read past the first missing number, and cut
// every element to the reading room.
TEST_F(ReportWeb, StoredWebListsSurviveRandomSettings) {
  std::mt19937 random(5821);
  const wchar_t* const keys[] = {L"JavaScriptFiles", L"ResourceBaseURLs", L"WebPublishPaths"};
  for (int round = 0; round < 60; ++round) {
    ClearWebLists();
    const std::wstring key = SettingsKey() + L"\\Gridvale\\" + keys[round % 3];
    HKEY handle = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &handle, nullptr),
              ERROR_SUCCESS);
    const int values = static_cast<int>(random() % 40);
    for (int v = 0; v < values; ++v) {
      std::wstring name =
          random() % 4 ? std::to_wstring(random() % 30) : std::wstring(1 + random() % 8, L'a' + random() % 26);
      std::wstring text(random() % 3 ? random() % 60 : 5000 + random() % 9000, L'x');
      for (wchar_t& c : text) c = static_cast<wchar_t>(1 + random() % 0xD7FF);
      if (random() % 5 == 0) {
        const DWORD number = random();
        RegSetValueExW(handle, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof number);
      } else if (random() % 7 == 0) {
        // Binary bytes of odd length.
        std::string bytes(1 + random() % 33, '\x7f');
        RegSetValueExW(handle, name.c_str(), 0, REG_BINARY, reinterpret_cast<const BYTE*>(bytes.data()),
                       static_cast<DWORD>(bytes.size()));
      } else {
        RegSetValueExW(handle, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                       static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
      }
    }
    RegCloseKey(handle);
    const GvWebList list = static_cast<GvWebList>(round % 3);
    const std::vector<std::wstring> elements = pgvReadWebList(list);
    EXPECT_LE(elements.size(), 30u);
    for (const std::wstring& element : elements) EXPECT_LE(element.size(), 4096u);
    HRESULT(*const enumerators[])
    (IEnumUnknown**) = {&pgvEnumScriptFileNames, &pgvEnumResourceBases, &pgvEnumPublishPaths};
    EXPECT_EQ(Enumerated(enumerators[round % 3]).size(), elements.size());
    // A new element goes right after the ones read (into the first missing number, which
    // joins any numbers stored beyond the gap back to the list) and reads back.
    const std::wstring added = L"added" + std::to_wstring(round);
    EXPECT_EQ(pgvAddToWebList(list, added.c_str()), S_OK);
    const std::vector<std::wstring> after = pgvReadWebList(list);
    ASSERT_GT(after.size(), elements.size());
    EXPECT_EQ(after[elements.size()], added);
    EXPECT_TRUE(std::equal(elements.begin(), elements.end(), after.begin()));
  }
}

// Registration follows the page state: the web format's sub-page after WebGV, the script
// format's after JSGEN; a web format outside 0-5 registers no sub-page; the export format's
// items after Export, the import format's after Import.
TEST_F(ReportWeb, RegistrationFollowsThePageState) {
  const std::vector<std::wstring> head = {
      L"HTMLGV",          L"HTMLTABLE.Border", L"HTMLTABLE.CellSpacing", L"HTMLTABLE.CellPadding",
      L"HTMLTABLE.Width", L"HTMLTABLE.NoWrap", L"HTMLTABLE.GenerateCSS", L"WebGV"};
  const struct {
    int32_t web, script, exportFormat, importFormat;
    std::vector<std::wstring> web1, script1, export1, import1;
  } cases[] = {
      {0,
       0,
       0,
       0,
       {L"HTMLGEN.PageSize", L"HTMLGEN.GenerateJavaScript", L"HTMLGEN.FirstOnPage", L"HTMLGEN.ClientEvents",
        L"HTMLGEN.ClientValidation", L"HTMLGEN.ClientComputedFields", L"HTMLGEN.ClientFormatting",
        L"HTMLGEN.ClientScriptable", L"HTMLGEN.GenerateDDGVFrames", L"HTMLGEN.ObjectName", L"HTMLGEN.SelfLink",
        L"HTMLGEN.SelfLinkArgs", L"HTMLGEN.EncodeSelfLinkArgs", L"HTMLGEN.TabIndexBase", L"HTMLGEN.PagingMethod"},
       {L"HTMLGEN.ResourceBase", L"HTMLGEN.CommonJSFile", L"HTMLGEN.DateJSFile", L"HTMLGEN.NumberJSFile",
        L"HTMLGEN.StringJSFile", L"HTMLGEN.UserJSFile", L"HTMLGEN.JSFile"},
       {L"Export.XML.UseTemplate", L"Export.XML.HeadGroups", L"Export.XML.IncludeWhitespace",
        L"Export.XML.MetaDataType", L"Export.XML.SaveMetaData"},
       {L"Import.XML.UseTemplate", L"Import.XML.Trace", L"Import.XML.TraceFile"}},
      {1,
       1,
       2,
       3,
       {L"HTMLGEN.Browser", L"HTMLGEN.NetscapeLayers", L"HTMLGEN.HTMLVersion"},
       {L"JSGEN.ResourceBase", L"JSGEN.PublishPath"},
       {L"Export.XHTML.UseTemplate"},
       {L"Import.XML.UseTemplate"}},
      {2, 0, 3, 0, {L"XHTMLGEN.Browser"}, {}, {L"Export.XML.UseTemplate"}, {}},
      {3, 0, 0, 0, {L"CSSGEN.ResourceBase", L"CSSGEN.PublishPath", L"CSSGEN.SessionSpecific"}, {}, {}, {}},
      {4, 0, 0, 0, {L"XMLGEN.ResourceBase", L"XMLGEN.PublishPath", L"XMLGEN.Inline"}, {}, {}, {}},
      {5, 0, 0, 0, {L"XSLTGEN.ResourceBase", L"XSLTGEN.PublishPath"}, {}, {}, {}},
      {7, 0, 0, 0, {}, {}, {}, {}},
  };
  for (const auto& c : cases) {
    pages_[GV_PAGE_WEB] = c.web;
    pages_[GV_PAGE_SCRIPT] = c.script;
    pages_[GV_PAGE_EXPORT] = c.exportFormat;
    pages_[GV_PAGE_IMPORT] = c.importFormat;
    std::vector<std::wstring> expected = head;
    expected.insert(expected.end(), c.web1.begin(), c.web1.end());
    expected.push_back(L"JSGEN");
    if (c.script == 0 && c.script1.empty()) {
      const std::vector<std::wstring> s0 = cases[0].script1;
      expected.insert(expected.end(), s0.begin(), s0.end());
    }
    expected.insert(expected.end(), c.script1.begin(), c.script1.end());
    expected.push_back(L"Export");
    if (c.exportFormat == 0 && c.export1.empty())
      expected.insert(expected.end(), cases[0].export1.begin(), cases[0].export1.end());
    expected.insert(expected.end(), c.export1.begin(), c.export1.end());
    expected.push_back(L"Import");
    if (c.importFormat == 0 && c.import1.empty())
      expected.insert(expected.end(), cases[0].import1.begin(), cases[0].import1.end());
    expected.insert(expected.end(), c.import1.begin(), c.import1.end());
    EXPECT_EQ(Names(Make()), expected) << "web " << c.web << " script " << c.script << " export " << c.exportFormat;
  }
}

// The values: flags as yes/no, numbers as decimal, texts as given (an empty one kept),
// the selectors in the page state without marking the report modified, FirstOnPage
// denied everywhere, the command without a value; the conditional expressions of the
// records' slots.
TEST_F(ReportWeb, WebValuesReadAndWriteTheRecords) {
  GroupsType* type = Make();
  const struct {
    int32_t id;
    const wchar_t* before;
    const wchar_t* set;
    HRESULT result;
    const wchar_t* after;
  } cases[] = {
      {297, L"no", L"yes", S_OK, L"yes"},
      {298, L"2", L"7", S_OK, L"7"},
      {299, L"yes", L"Yes", S_OK, L"no"},
      {304, L"100", L"x", S_OK, L"0"},
      {307, L"no", L"yes", S_OK, L"yes"},
      {313, L"20", L"-1", S_OK, L"-1"},
      {317, L"emp", L"", S_OK, L""},
      {314, L"emp.aspx", L"next.aspx", S_OK, L"next.aspx"},
      {329, L"0", L"2", S_OK, L"2"},
      {330, L"yes", L"no", S_OK, L"no"},
      {312, L"(denied)", L"yes", E_ACCESSDENIED, L"(denied)"},
      {326, L"-", L"yes", S_OK, L"-"},
      {333, L"no", L"yes", S_OK, L"yes"},
      {334, L"", L"Mozilla/5.0 () : Netscape/7.x", S_OK, L"Mozilla/5.0 () : Netscape/7.x"},
      {303, L"", L"table.css", S_OK, L"table.css"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Get(type, c.id), c.before) << c.id;
    EXPECT_EQ(Put(type, c.id, c.set), c.result) << c.id;
    EXPECT_EQ(Get(type, c.id), c.after) << c.id;
  }
  // Paging method 2 leaves the frames flag stored after it alone.
  EXPECT_EQ(Put(type, 330, L"yes"), S_OK);
  EXPECT_EQ(Put(type, 329, L"2"), S_OK);
  EXPECT_EQ(Get(type, 330), L"yes");
  // The selectors: the page state, the report not marked modified.
  context_.modified = 0;
  EXPECT_EQ(Put(type, 305, L"4"), S_OK);
  EXPECT_EQ(Put(type, 340, L"1"), S_OK);
  EXPECT_EQ(pages_[GV_PAGE_WEB], 4);
  EXPECT_EQ(pages_[GV_PAGE_SCRIPT], 1);
  EXPECT_EQ(Get(type, 305), L"4");
  EXPECT_EQ(context_.modified, 0);
  // Expressions: stored, cleared by an empty text, denied where there is none.
  EXPECT_EQ(PutExpr(type, 298, L"if(city='a',1,0)"), S_OK);
  EXPECT_EQ(GetExpr(type, 298), L"if(city='a',1,0)");
  EXPECT_EQ(context_.records->html.tableExpressions[2], std::wstring(L"if(city='a',1,0)"));
  EXPECT_EQ(PutExpr(type, 298, L""), S_OK);
  EXPECT_EQ(GetExpr(type, 298), L"(denied)");
  EXPECT_EQ(PutExpr(type, 341, L"'/p'"), S_OK);
  EXPECT_EQ(GetExpr(type, 341), L"'/p'");
  EXPECT_STREQ(context_.records->webGen.expressions[10], L"'/p'");
  EXPECT_EQ(PutExpr(type, 312, L"1"), E_ACCESSDENIED);
  EXPECT_EQ(GetExpr(type, 312), L"(denied)");
  EXPECT_EQ(PutExpr(type, 315, L"1"), E_ACCESSDENIED);
  for (int32_t id : {297, 315, 329, 305, 340, 326}) EXPECT_EQ(GetExpr(type, id), L"(denied)") << id;
  for (int32_t id : {297, 329, 305, 340, 326}) EXPECT_EQ(PutExpr(type, id, L"1"), S_OK) << id;
}

// Link arguments are checked: a valid text replaces the old one with "Ready"; an invalid
// one answers E_ACCESSDENIED, keeps the old text and shows the check's error.
TEST_F(ReportWeb, SelfLinkArgumentsAreCheckedBeforeTheyAreStored) {
  GroupsType* type = Make();
  EXPECT_EQ(Get(type, 315), L"city='x'");
  EXPECT_EQ(Put(type, 315, L"city='city'|n=\"upper(city)\""), S_OK);
  EXPECT_EQ(Get(type, 315), L"city='city'|n=\"upper(city)\"");
  ASSERT_FALSE(g_status.empty());
  EXPECT_EQ(g_status.back(), L"3600|Ready");
  for (const wchar_t* bad : {L"city='len('", L"city='1'", L"n='unknown_column'"}) {
    g_status.clear();
    EXPECT_EQ(Put(type, 315, bad), E_ACCESSDENIED) << bad;
    EXPECT_EQ(Get(type, 315), L"city='city'|n=\"upper(city)\"") << bad;
    ASSERT_EQ(g_status.size(), 1u) << bad;
    EXPECT_NE(g_status[0].find(L" error|"), std::wstring::npos) << bad;
  }
  EXPECT_EQ(Put(type, 315, L""), S_OK);
  EXPECT_EQ(Get(type, 315), L"");
}

// Offers: a text missing from its stored list is asked about once; Yes adds it, No keeps
// it in the report only; the same name in another letter case, a blank text and the
// reduced painter mode ask nothing.
TEST_F(ReportWeb, OffersAreAskedOnceForTextsTheListsLack) {
  GroupsType* type = Make();
  ASSERT_EQ(pgvAddScriptFileName(L"common.js"), S_OK);
  const struct {
    int32_t id;
    const wchar_t* text;
    int answer;  // 0: no question expected
    std::vector<std::wstring> scripts, bases, paths;
  } cases[] = {
      {321, L"COMMON.JS", 0, {L"common.js"}, {}, {}},
      {322, L"C:\\js\\date.js", IDYES, {L"common.js", L"date.js"}, {}, {}},
      {323, L"D:\\other\\DATE.JS", 0, {L"common.js", L"date.js"}, {}, {}},
      {320, L"http://rb/", IDNO, {L"common.js", L"date.js"}, {}, {}},
      {320, L"http://rb/", IDYES, {L"common.js", L"date.js"}, {L"http://rb/"}, {}},
      {342, L"HTTP://RB/", 0, {L"common.js", L"date.js"}, {L"http://rb/"}, {}},
      {341, L"   ", 0, {L"common.js", L"date.js"}, {L"http://rb/"}, {}},
      {331, L"/pub", IDYES, {L"common.js", L"date.js"}, {L"http://rb/"}, {L"/pub"}},
  };
  for (const auto& c : cases) {
    g_boxes.clear();
    if (c.answer) KxsHostQueueAnswer(c.answer);
    EXPECT_EQ(Put(type, c.id, c.text), S_OK) << c.text;
    EXPECT_EQ(Get(type, c.id), c.text) << c.text;
    EXPECT_EQ(g_boxes.size(), c.answer ? 1u : 0u) << c.text;
    EXPECT_EQ(Enumerated(&pgvEnumScriptFileNames), c.scripts) << c.text;
    EXPECT_EQ(Enumerated(&pgvEnumResourceBases), c.bases) << c.text;
    EXPECT_EQ(Enumerated(&pgvEnumPublishPaths), c.paths) << c.text;
  }
  // The questions name the text.
  g_boxes.clear();
  KxsHostQueueAnswer(IDNO);
  EXPECT_EQ(Put(type, 338, L"/xslt"), S_OK);
  ASSERT_EQ(g_boxes.size(), 1u);
  EXPECT_EQ(g_boxes[0],
            L"Specified Publish Path '/xslt' does not exist in the registry.\r\nWould you like it to be added?");
  // The reduced painter mode never asks.
  const uint32_t mode = context_.ide->mode;
  context_.ide->mode |= 0x10000;
  g_boxes.clear();
  EXPECT_EQ(Put(type, 324, L"string.js"), S_OK);
  EXPECT_EQ(Put(type, 336, L"http://new/"), S_OK);
  context_.ide->mode = mode;
  EXPECT_TRUE(g_boxes.empty());
  EXPECT_EQ(Get(type, 324), L"string.js");
}

// Attached to a real list the resource-base, publish-path and script-file items offer the
// stored lists and show the report's values; "Generate File" opens the script window
// "w_javascriptfile/0" with 0 and fills the script lists again.
TEST_F(ReportWeb, ListsFillTheChoicesAndGenerateFileOpensTheScriptWindow) {
  ASSERT_EQ(pgvAddScriptFileName(L"a.js"), S_OK);
  ASSERT_EQ(pgvAddResourceBase(L"http://one/"), S_OK);
  GroupsType* type = Make();
  IKX_PropertyList* list = column_tests::Fill(parent_, type, 0);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(ItemValue(list, L"HTMLGEN.CommonJSFile"), L"common.js");
  EXPECT_EQ(ItemValue(list, L"HTMLGEN.ResourceBase"), L"");
  // A script file recorded meanwhile appears after the command.
  ASSERT_EQ(pgvAddScriptFileName(L"made.js"), S_OK);
  Text key(L"HTMLGEN.JSFile");
  IKX_Property* command = nullptr;
  ASSERT_EQ(list->FindProperty(key.object, &command), S_OK);
  EXPECT_EQ(type->OnPropertyCommand(list, command, 0, 0, 0), S_OK);
  command->Release();
  EXPECT_EQ(g_scripts, (std::vector<std::wstring>{L"w_javascriptfile/0 0"}));
  // The choices hold the stored names: choosing one through the list keeps it.
  Text made(L"made.js");
  IKX_Property* common = nullptr;
  Text commonKey(L"HTMLGEN.CommonJSFile");
  ASSERT_EQ(list->FindProperty(commonKey.object, &common), S_OK);
  EXPECT_EQ(common->SetValueAsString(made.object), S_OK);
  common->Release();
  EXPECT_EQ(ItemValue(list, L"HTMLGEN.CommonJSFile"), L"made.js");
  type->AttachPropertyList(nullptr, 0);
  list->Release();
}

// Export values without an export settings object: HeadGroups "1", IncludeWhitespace,
// Distill and XSL-FO print "0", the others without a value; sets change nothing.
TEST_F(ReportWeb, ExportValuesWithoutSettingsObjects) {
  GveTemplateSet* kept = context_.records->exportTemplates;
  context_.records->exportTemplates = nullptr;
  GroupsType* type = Make();
  const struct {
    int32_t id;
    const wchar_t* value;
  } cases[] = {{345, L"1"}, {346, L"0"}, {351, L"0"}, {352, L"0"}, {347, L"-"},
               {348, L"-"}, {350, L"-"}, {344, L"-"}, {356, L"-"}};
  for (const auto& c : cases) {
    EXPECT_EQ(Get(type, c.id), c.value) << c.id;
    EXPECT_EQ(Put(type, c.id, L"1"), S_OK) << c.id;
    EXPECT_EQ(GetExpr(type, c.id), L"(denied)") << c.id;
  }
  context_.records->exportTemplates = kept;
}

// The XML export template: its choices are "" and the chain's names, refilled at every
// read; a list without templates gets no choices; the current name and its expression.
TEST_F(ReportWeb, ExportTemplateChoicesFollowTheChain) {
  GroupsType* type = Make();
  IKX_PropertyList* list = column_tests::Fill(parent_, type, 0);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(ItemValue(list, L"Export.XML.UseTemplate"), L"t_one");
  EXPECT_EQ(Get(type, 344), L"t_one");
  ASSERT_EQ(GveTemplateSetAddTemplate(context_.records->exportTemplates, GVE_LIST_XML, L"t_new"), 1);
  EXPECT_EQ(Get(type, 344), L"t_one");
  // Choosing the new template through the list shows it was offered.
  Text chosen(L"t_new"), key(L"Export.XML.UseTemplate");
  IKX_Property* item = nullptr;
  ASSERT_EQ(list->FindProperty(key.object, &item), S_OK);
  item->SetValueAsString(chosen.object);
  EXPECT_EQ(ItemValue(list, L"Export.XML.UseTemplate"), L"t_new");
  // The choices hold the new template after the read.
  {
    IKX_ListProperty* choices = nullptr;
    ASSERT_EQ(item->QueryInterface(IID_IKX_ListProperty, reinterpret_cast<void**>(&choices)), S_OK);
    EXPECT_EQ(choices->RemoveItem(chosen.object), S_OK);
    choices->Release();
  }
  item->Release();
  context_.loading = 0;
  context_.modified = 0;
  EXPECT_EQ(Put(type, 344, L"t_two"), S_OK);
  EXPECT_EQ(context_.modified, 1);
  EXPECT_EQ(Get(type, 344), L"t_two");
  EXPECT_STREQ(GveTemplateSetUsed(context_.records->exportTemplates), L"t_two");
  EXPECT_EQ(PutExpr(type, 344, L"if(city='a','t_one','t_two')"), S_OK);
  EXPECT_EQ(GetExpr(type, 344), L"if(city='a','t_one','t_two')");
  EXPECT_EQ(PutExpr(type, 344, L""), S_OK);
  EXPECT_EQ(GetExpr(type, 344), L"(denied)");
  // The import list of a report without XML templates: reading the item empties its
  // choices and adds none (a choice put there before is gone).
  type->AttachPropertyList(nullptr, 0);
  list->Release();
  GveTemplateSet* empty = GveNewImportTemplateSet();
  GveTemplateSet* kept = context_.records->importTemplates;
  context_.records->importTemplates = empty;
  GroupsType* bare = Make();
  list = column_tests::Fill(parent_, bare, 0);
  ASSERT_NE(list, nullptr);
  Text importKey(L"Import.XML.UseTemplate"), stale(L"stale");
  IKX_Property* import = nullptr;
  ASSERT_EQ(list->FindProperty(importKey.object, &import), S_OK);
  IKX_ListProperty* choices = nullptr;
  ASSERT_EQ(import->QueryInterface(IID_IKX_ListProperty, reinterpret_cast<void**>(&choices)), S_OK);
  ASSERT_EQ(choices->AddItem(stale.object, 0), S_OK);
  EXPECT_EQ(Get(bare, 359), L"");
  EXPECT_NE(choices->RemoveItem(stale.object), S_OK);
  EXPECT_EQ(GveTemplateSetCount(empty), 0);
  choices->Release();
  import->Release();
  bare->AttachPropertyList(nullptr, 0);
  list->Release();
  context_.records->importTemplates = kept;
  GveTemplateSetRelease(empty);
}

// The XML options and the PDF settings: flags and numbers through the properties objects,
// expressions set and removed; UsePrintSpec enables the native paper items; a stored 7 is
// put back to 0 and reads "no"; out-of-range native settings become 0 at registration.
TEST_F(ReportWeb, PdfAndXmlOptionsAreNormalised) {
  GroupsType* type = Make();
  const struct {
    int32_t id;
    const wchar_t* set;
    const wchar_t* after;
  } cases[] = {{345, L"0", L"0"},
               {346, L"1", L"1"},
               {347, L"2", L"2"},
               {348, L"1", L"1"},
               {350, L"2", L"2"},
               {351, L"1", L"1"},
               {352, L"1", L"1"},
               {353, L"4", L"4"},
               {354, L"1", L"1"},
               {355, L"3", L"3"},
               {356, L"yes", L"yes"},
               {360, L"yes", L"yes"},
               {361, L"C:\\t.log", L"C:\\t.log"},
               {343, L"1", L"1"},
               {358, L"0", L"0"}};
  for (const auto& c : cases) {
    EXPECT_EQ(Put(type, c.id, c.set), S_OK) << c.id;
    EXPECT_EQ(Get(type, c.id), c.after) << c.id;
  }
  EXPECT_EQ(PutExpr(type, 345, L"city='a'"), S_OK);
  EXPECT_EQ(GetExpr(type, 345), L"city='a'");
  EXPECT_EQ(PutExpr(type, 345, L""), S_OK);
  EXPECT_EQ(GetExpr(type, 345), L"(denied)");
  EXPECT_EQ(PutExpr(type, 351, L"1=1"), S_OK);
  EXPECT_EQ(GetExpr(type, 351), L"1=1");
  EXPECT_EQ(GetExpr(type, 350), L"(denied)");
  EXPECT_EQ(PutExpr(type, 350, L"1"), S_OK);

  IGV_DataTemplateList* pdfList = GveTemplateSetList(context_.records->exportTemplates, GVE_LIST_PDF);
  ASSERT_NE(pdfList, nullptr);
  auto* pdf = static_cast<IGV_ExportDataPDFProperties*>(pdfList->GetExtension());
  ASSERT_NE(pdf, nullptr);
  // The native page: out-of-range values put back at registration.
  pdf->SetCustomSize(9);
  pdf->SetCustomOrientation(-1);
  pdf->SetPdfStandard(6);
  pdf->SetImageFormat(4);
  pdf->SetUsePrintSpec(7);
  pages_[GV_PAGE_EXPORT] = 1;
  GroupsType* native = Make();
  EXPECT_EQ(pdf->GetCustomSize(), 0);
  EXPECT_EQ(pdf->GetCustomOrientation(), 0);
  EXPECT_EQ(pdf->GetPdfStandard(), 0);
  EXPECT_EQ(pdf->GetImageFormat(), 0);
  EXPECT_EQ(pdf->GetUsePrintSpec(), 0);
  IKX_PropertyList* list = column_tests::Fill(parent_, native, 0);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(ItemShown(list, L"Export.PDF.NativePDF.CustomSize", true), 1);
  EXPECT_EQ(Put(native, 356, L"yes"), S_OK);
  EXPECT_EQ(ItemShown(list, L"Export.PDF.NativePDF.CustomSize", true), 0);
  EXPECT_EQ(ItemShown(list, L"Export.PDF.NativePDF.CustomOrientation", true), 0);
  pdf->SetUsePrintSpec(7);
  EXPECT_EQ(Get(native, 356), L"no");
  EXPECT_EQ(pdf->GetUsePrintSpec(), 0);
  EXPECT_EQ(ItemShown(list, L"Export.PDF.NativePDF.CustomSize", true), 1);
  native->AttachPropertyList(nullptr, 0);
  list->Release();
  pdfList->Release();
}

// A composite report in PDF mode offers the methods Distill! and NativePDF! only and
// registers no XSL-FO print item.
TEST_F(ReportWeb, CompositeReportsHaveNoXslFoMethod) {
  pages_[GV_PAGE_EXPORT] = 1;
  for (int16_t style : {0, 5, 3}) {
    context_.style = style;
    GroupsType* type = Make();
    const std::vector<std::wstring> names = Names(type);
    const bool xslfo = std::find(names.begin(), names.end(), L"Export.PDF.XSLFOP.Print") != names.end();
    EXPECT_EQ(xslfo, style == 0) << style;
    IKX_PropertyList* list = column_tests::Fill(parent_, type, 0);
    ASSERT_NE(list, nullptr);
    Text key(L"Export.PDF.Method"), method(L"XSLFOP!");
    IKX_Property* item = nullptr;
    ASSERT_EQ(list->FindProperty(key.object, &item), S_OK);
    IKX_ListProperty* choices = nullptr;
    ASSERT_EQ(item->QueryInterface(IID_IKX_ListProperty, reinterpret_cast<void**>(&choices)), S_OK);
    // Removing the XSL-FO choice again succeeds only where it was still offered.
    EXPECT_EQ(choices->RemoveItem(method.object) == S_OK, style == 0) << style;
    choices->Release();
    item->Release();
    type->AttachPropertyList(nullptr, 0);
    list->Release();
  }
  context_.style = 0;
}

// Through the session's report type of a page state, as the property list edits it: the
// web and export values go through the variables (each write an undo step), a composite
// report in PDF mode registers and offers no XSL-FO method, and the script window opens
// from the type's command.
TEST_F(ReportWeb, TheSessionsReportTypeCarriesBothGroups) {
  // The report kinds' file registers the session's report factory when it is linked in.
  volatile auto factory = &pgvCreateReportPropertyType;
  ASSERT_NE(factory, nullptr);
  const struct {
    int16_t processing;
    int32_t exportFormat;
    bool web, xslfo;
  } cases[] = {{0, 1, true, true}, {5, 1, false, false}, {3, 1, false, false}, {0, 0, true, false}};
  int32_t next = 5800;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.processing);
    context_.style = c.processing;
    GV_ReportPropertyPages pages = {};
    pages.key = ++next;
    pages.exportFormat = c.exportFormat;
    IUnknown* made = nullptr;
    ASSERT_EQ(session_->GetReportType(&context_, 0, &pages.key, &made), S_OK);
    types_.push_back(made);
    auto* type = static_cast<IMT_TypeQuery*>(made);
    const std::vector<std::wstring> names = Names(type);
    const auto has = [&](const wchar_t* name) { return std::find(names.begin(), names.end(), name) != names.end(); };
    EXPECT_EQ(has(L"WebGV"), c.web);
    EXPECT_TRUE(has(L"Export"));
    EXPECT_EQ(has(L"Export.PDF.XSLFOP.Print"), c.xslfo);
    EXPECT_EQ(has(L"Export.PDF.Method"), c.exportFormat == 1);
    if (c.exportFormat == 1) {
      IKX_PropertyList* list = column_tests::Fill(parent_, type, 0);
      ASSERT_NE(list, nullptr);
      Text key(L"Export.PDF.Method"), method(L"XSLFOP!");
      IKX_Property* item = nullptr;
      ASSERT_EQ(list->FindProperty(key.object, &item), S_OK);
      IKX_ListProperty* choices = nullptr;
      ASSERT_EQ(item->QueryInterface(IID_IKX_ListProperty, reinterpret_cast<void**>(&choices)), S_OK);
      // Graph and composite reports lost the XSL-FO choice when the list was attached.
      EXPECT_EQ(choices->RemoveItem(method.object) == S_OK, c.processing == 0);
      choices->Release();
      item->Release();
      IGV_GV_GraphGV* hook = nullptr;
      ASSERT_EQ(type->QueryInterface(IID_IGV_GV_GraphGV, reinterpret_cast<void**>(&hook)), S_OK);
      hook->AttachPropertyList(nullptr, 0);
      hook->Release();
      list->Release();
    }
  }
  context_.style = 0;
  // The plain report's variables.
  GV_ReportPropertyPages pages = {};
  pages.key = 5900;
  IUnknown* made = nullptr;
  ASSERT_EQ(session_->GetReportType(&context_, 0, &pages.key, &made), S_OK);
  types_.push_back(made);
  auto* type = static_cast<IMT_TypeQuery*>(made);
  const int depth = UndoDepth();
  EXPECT_EQ(Set(type, L"HTMLTABLE.CellSpacing", L"6"), S_OK);
  EXPECT_EQ(Value(type, L"HTMLTABLE.CellSpacing"), L"6");
  EXPECT_EQ(context_.records->html.cellSpacing, 6);
  EXPECT_EQ(Set(type, L"Export.XML.SaveMetaData", L"1"), S_OK);
  EXPECT_EQ(Value(type, L"Export.XML.SaveMetaData"), L"1");
  EXPECT_EQ(UndoDepth(), depth + 2);
  EXPECT_EQ(SetExpr(type, L"HTMLGEN.ObjectName", L"'o' + city"), S_OK);
  EXPECT_EQ(Expression(type, L"HTMLGEN.ObjectName"), L"'o' + city");
  EXPECT_EQ(Expression(type, L"HTMLGEN.FirstOnPage"), L"(denied)");
  EXPECT_EQ(Value(type, L"HTMLGEN.FirstOnPage"), L"!" + std::to_wstring(static_cast<unsigned>(E_ACCESSDENIED)));
  IKX_PropertyList* list = column_tests::Fill(parent_, type, 0);
  ASSERT_NE(list, nullptr);
  Text key(L"HTMLGEN.JSFile");
  IKX_Property* command = nullptr;
  ASSERT_EQ(list->FindProperty(key.object, &command), S_OK);
  IGV_GV_GraphGV* hook = nullptr;
  ASSERT_EQ(type->QueryInterface(IID_IGV_GV_GraphGV, reinterpret_cast<void**>(&hook)), S_OK);
  EXPECT_EQ(hook->OnPropertyCommand(list, command, 0, 0, 0), S_OK);
  EXPECT_EQ(g_scripts, (std::vector<std::wstring>{L"w_javascriptfile/0 0"}));
  hook->AttachPropertyList(nullptr, 0);
  hook->Release();
  command->Release();
  list->Release();
}

// The import template is chosen among the report's XML export templates, also when the
// report names none for its import yet.
TEST_F(ReportWeb, ImportTemplateChoicesAreTheXmlExportTemplates) {
  GroupsType* type = Make();
  IKX_PropertyList* list = column_tests::Fill(parent_, type, 0);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(ItemValue(list, L"Import.XML.UseTemplate"), L"");
  Text key(L"Import.XML.UseTemplate"), chosen(L"t_two");
  IKX_Property* item = nullptr;
  ASSERT_EQ(list->FindProperty(key.object, &item), S_OK);
  item->SetValueAsString(chosen.object);
  item->Release();
  EXPECT_EQ(ItemValue(list, L"Import.XML.UseTemplate"), L"t_two");
  EXPECT_EQ(GveTemplateSetCount(context_.records->importTemplates), 2);
  // The choices hold t_one and t_two: each can be taken out once.
  ASSERT_EQ(list->FindProperty(key.object, &item), S_OK);
  IKX_ListProperty* choices = nullptr;
  ASSERT_EQ(item->QueryInterface(IID_IKX_ListProperty, reinterpret_cast<void**>(&choices)), S_OK);
  for (const wchar_t* name : {L"t_one", L"t_two"}) {
    Text choice(name);
    EXPECT_EQ(choices->RemoveItem(choice.object), S_OK) << name;
    EXPECT_NE(choices->RemoveItem(choice.object), S_OK) << name;
  }
  choices->Release();
  item->Release();
  type->AttachPropertyList(nullptr, 0);
  list->Release();
}

extern "C" int __stdcall kxgv_gen_jsfile(RtCallContext* call, int count);

namespace {

// One call of kxgv_gen_jsfile: the names and values as string arrays ("|" between the
// elements; null for a null array), the message by reference. What it answered, its
// return value (or "none") and the message (or "unset").
struct ScriptCall {
  int handled = 0;
  std::wstring result = L"none";
  std::wstring message = L"unset";
};

RtArray* ArrayOf(RtCallContext* call, const wchar_t* elements) {
  RtArray* array = RtNewArray(call, RT_ARRAY_OF_STRINGS, 0);
  const std::wstring text = elements;
  size_t start = 0;
  for (int index = 0; !text.empty(); ++index) {
    const size_t bar = text.find(L'|', start);
    RtValue* slot = RtArraySlot(call, array, index);
    slot->value.text = RtCallStrDup(call, text.substr(start, bar == std::wstring::npos ? bar : bar - start).c_str());
    slot->info = RT_INFO_STRING;
    if (bar == std::wstring::npos) break;
    start = bar + 1;
  }
  return array;
}

ScriptCall CallScriptExport(const wchar_t* names, const wchar_t* values, int count = 3) {
  RtCallContext* call = RtCallCreate(nullptr);
  for (const wchar_t* elements : {names, values}) {
    RtValue* item = RtCallPushArg(call, 0);
    item->type = RT_T_ARRAY;
    if (elements) {
      item->value.array = ArrayOf(call, elements);
      item->info = RT_INFO_ARRAY;
    } else {
      item->info = RT_VALUE_NULL;
    }
  }
  RtValue* message = RtCallPushArg(call, 1);
  message->type = RT_T_STRING;
  message->info = RT_VALUE_NULL;
  ScriptCall answer;
  answer.handled = kxgv_gen_jsfile(call, count);
  if (const RtValue* result = RtCallResult(call); result && result->type == RT_T_INT)
    answer.result = std::to_wstring(static_cast<int16_t>(result->value.number));
  const RtValue* text = RtCallArgValue(call, 2);
  if (text && !(text->info & RT_VALUE_NULL)) answer.message = text->value.text ? text->value.text : L"";
  RtCallDestroy(call);
  return answer;
}

}  // namespace

// The arguments the script-file export refuses (not handled, no return value, no message)
// and a call without a file name; every call starts from the options' initial values.
TEST_F(ReportWeb, ScriptFileExportRefusesBadArgumentsAndAnEmptyName) {
  const struct {
    const wchar_t* names;
    const wchar_t* values;
    int count;
    int handled;
    const wchar_t* result;
    const wchar_t* message;
  } cases[] = {
      {L"JSFileName", L"x.js", 2, 0, L"none", L"unset"},
      {L"JSFileName", L"x.js", 4, 0, L"none", L"unset"},
      {nullptr, L"x.js", 3, 0, L"none", L"unset"},
      {L"JSFileName", nullptr, 3, 0, L"none", L"unset"},
      {L"JSFileName|ClientEvents", L"x.js", 3, 0, L"none", L"unset"},
      {L"ClientEvents", L"yes", 3, 1, L"-1", L"Output File Name Cannot be empty"},
      {L"JSFileName|ClientEvents", L"|yes", 3, 1, L"-1", L"Output File Name Cannot be empty"},
      {L"", L"", 3, 1, L"-1", L"Output File Name Cannot be empty"},
      {L"Unknown|NumberFunctions", L"a.js|TRUE", 3, 1, L"-1", L"Output File Name Cannot be empty"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::wstring(c.names ? c.names : L"(null)") + L" / " + (c.values ? c.values : L"(null)"));
    const ScriptCall answer = CallScriptExport(c.names, c.values, c.count);
    EXPECT_EQ(answer.handled, c.handled);
    EXPECT_EQ(answer.result, c.result);
    EXPECT_EQ(answer.message, c.message);
  }
  // A file name given in one call is not kept for the next.
  const std::wstring folder = L"Z:\\nonexistent-folder-of-the-test\\";
  const ScriptCall named = CallScriptExport(L"JSFileName", (folder + L"a.js").c_str());
  EXPECT_EQ(named.handled, 1);
  EXPECT_EQ(named.result, L"-1");
  EXPECT_NE(named.message, L"Output File Name Cannot be empty");
  const ScriptCall after = CallScriptExport(L"ClientEvents", L"yes");
  EXPECT_EQ(after.message, L"Output File Name Cannot be empty");
}

// Option texts of any kind never crash the export.
TEST_F(ReportWeb, ScriptFileExportFuzz) {
  std::mt19937 random(7);
  const wchar_t* const words[] = {L"JSFileName", L"ClientEvents", L"Version40", L"yes", L"TRUE", L"no", L"",
                                  L"|",          L"jsfilename",   L"\t",        L"x"};
  for (int round = 0; round < 200; ++round) {
    std::wstring names, values;
    const int count = static_cast<int>(random() % 4);
    for (int i = 0; i < count; ++i) {
      if (i) names += L"|", values += L"|";
      const std::wstring name = words[random() % std::size(words)];
      std::wstring value = words[random() % std::size(words)];
      // A file name only ever names a folder that does not exist.
      if (_wcsicmp(name.c_str(), L"JSFileName") == 0 && !value.empty())
        value = L"Z:\\nonexistent-folder-of-the-test\\f.js";
      names += name;
      values += value;
    }
    const ScriptCall answer = CallScriptExport(names.c_str(), values.c_str());
    EXPECT_TRUE(answer.handled == 0 || answer.result == L"-1" || answer.result == L"1") << names << L" " << values;
  }
}
