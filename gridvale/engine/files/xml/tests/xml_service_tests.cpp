// GVXML over the run-time's XML service, the name table and the encoding utilities.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <thread>

#include "files/xml/xml_service.h"
#include "kxsupport/temp.h"

namespace {

// The holder is a temporary, so what S(...).GetObject() returns is good until the end of the full
// expression, which covers the call it is passed to. Do not store that pointer.
CKX_String S(const wchar_t* text) { return CKX_String(text); }

// Hands the string over to GVXMLTakeString, so a caller must not use the pointer again. A holder
// that reports itself empty reads as "<null>", which keeps a missing result visible in a failed
// comparison.
std::wstring textOf(IKcString* object) {
  CKX_String held = GVXMLTakeString(object);
  return held.IsEmpty() ? L"<null>" : held.GetText();
}

// A node reference released at scope end.
struct Node {
  // Passed by address as an out parameter. Filling it a second time would lose the first
  // reference, since only the destructor releases, so each Node takes one result.
  IKcXmlNode* p = nullptr;
  ~Node() {
    if (p) p->Release();
  }
};

struct GvXml : ::testing::Test {
  GVXML xml;

  IKcXmlNode* root() {
    IKcXmlNode* node = nullptr;
    xml.GetDocumentElement(&node);
    return node;
  }
  // A failed save is recorded but does not stop the test; the text then stays null unless the call
  // set it, and comes back as "<null>". The encoding's holder lives through the call because the
  // conditional is part of the same full expression.
  std::wstring saveText(const wchar_t* encoding = nullptr) {
    IKcString* text = nullptr;
    EXPECT_EQ(xml.SaveText(0, encoding ? S(encoding).GetObject() : nullptr, &text), S_OK);
    return textOf(text);
  }
};

TEST_F(GvXml, CreatesDocumentWithRootAndDocumentType) {
  Node made;
  ASSERT_EQ(xml.CreateDocument(S(L"").GetObject(), S(L"report").GetObject(), S(L"report").GetObject(),
                               S(L"").GetObject(), S(L"").GetObject(), &made.p),
            S_OK);
  ASSERT_NE(made.p, nullptr);
  IKcString* name = nullptr;
  made.p->GetNodeName(&name);
  EXPECT_EQ(textOf(name), L"report");
  // The empty public id, system id and subset leave no trace in the declaration.
  EXPECT_EQ(saveText(), L"<!DOCTYPE report>\r\n<report/>");

  // A name that is not an XML name makes no root.
  Node none;
  // The name breaks the rules twice, by its leading digit and by its blank. Comparing with 0
  // accepts any failure status, as failed HRESULT values are negative.
  EXPECT_LT(xml.CreateDocument(S(L"").GetObject(), S(L"1 bad").GetObject(), S(L"").GetObject(), S(L"").GetObject(),
                               S(L"").GetObject(), &none.p),
            0);
  EXPECT_EQ(none.p, nullptr);
}

// The root gets an element child before its text, so the reader has to pass over "inner" to arrive
// at "second".
TEST_F(GvXml, ReadsTheFirstTextChildOfAnElement) {
  Node top, inner, empty;
  ASSERT_EQ(xml.CreateDocument(nullptr, S(L"r").GetObject(), nullptr, nullptr, nullptr, &top.p), S_OK);
  ASSERT_EQ(xml.CreateElement(S(L"inner").GetObject(), &inner.p), S_OK);
  top.p->AppendChild(inner.p, nullptr);
  ASSERT_EQ(xml.AppendText(top.p, S(L"second").GetObject()), S_OK);
  IKcString* text = nullptr;
  EXPECT_EQ(xml.GetElementText(top.p, &text), S_OK);
  EXPECT_EQ(textOf(text), L"second");
  // Without children: null text and the status of the question.
  text = reinterpret_cast<IKcString*>(1);
  // The pointer was preset to a non-null value, so the null checked next must have been written by
  // the call. S_FALSE counts as success for SUCCEEDED, so callers have to check the pointer as
  // well.
  EXPECT_EQ(xml.GetElementText(inner.p, &text), S_FALSE);
  EXPECT_EQ(text, nullptr);
}

TEST_F(GvXml, JoinsParseErrorsByLineEnds) {
  // Three external entities, each refused with its own message.
  HRESULT status = xml.LoadText(
      S(L"<!DOCTYPE r [<!ENTITY a SYSTEM \"a.txt\"><!ENTITY b SYSTEM \"b.txt\"><!ENTITY c SYSTEM \"c.txt\">]>"
        L"<r>&a;&b;&c;</r>")
          .GetObject());
  EXPECT_EQ(status, E_FAIL);
  IKcString* text = nullptr;
  EXPECT_EQ(xml.GetErrorText(&text), S_OK);
  std::wstring joined = textOf(text);
  // Three messages need exactly two separators: two searches hit and a third misses, which also
  // rules out a line end after the last message. If the first search misses, first + 2 wraps round
  // to 1 and the second misses too, so the one assertion covers both.
  size_t first = joined.find(L"\r\n");
  size_t second = joined.find(L"\r\n", first + 2);
  ASSERT_NE(second, std::wstring::npos) << joined.c_str();
  EXPECT_EQ(joined.find(L"\r\n", second + 2), std::wstring::npos);
  EXPECT_NE(joined.find(L"a.txt"), std::wstring::npos);
  EXPECT_NE(joined.find(L"c.txt"), std::wstring::npos);

  // A well-formed text loads and leaves no error text.
  EXPECT_EQ(xml.LoadText(S(L"<r/>").GetObject()), S_OK);
  // The variable still holds the pointer that textOf took over, so the null below shows that the
  // call resets its out parameter when there is nothing to report.
  EXPECT_EQ(xml.GetErrorText(&text), S_OK);
  EXPECT_EQ(text, nullptr);
}

TEST_F(GvXml, SaveFileKeepsTheExpandOption) {
  Node top, child;
  ASSERT_EQ(xml.CreateDocument(nullptr, S(L"r").GetObject(), nullptr, nullptr, nullptr, &top.p), S_OK);
  xml.CreateElement(S(L"b").GetObject(), &child.p);
  top.p->AppendChild(child.p, nullptr);
  std::wstring path = kxsupport::FreshTempPath(L"gvxml", L"expand.xml");
  ASSERT_EQ(xml.SaveFile(S(path.c_str()).GetObject(), S(L"UTF-16LE").GetObject(), 0, 1), S_OK);
  // This save passes no expand option, yet the empty element keeps its two tags: the 1 given to
  // SaveFile stays in force on this GVXML object.
  EXPECT_EQ(saveText(), L"<r><b></b></r>");

  // The file loads back with its text.
  GVXML other;
  ASSERT_EQ(other.LoadFile(S(path.c_str()).GetObject()), S_OK);
  IKcString* text = nullptr;
  // The second object never got the expand option, so the same element is written as <b/> here.
  // The XML declaration came in with the file, as the first document's own text above has none.
  ASSERT_EQ(other.SaveText(0, nullptr, &text), S_OK);
  EXPECT_EQ(textOf(text), L"<?xml version=\"1.0\" encoding=\"UTF-16LE\"?>\r\n<r><b/></r>");
  DeleteFileW(path.c_str());
}

TEST_F(GvXml, SetsTheInternalSubsetOfTheDocumentType) {
  Node top;
  IKcXmlDocumentType* type = nullptr;
  ASSERT_EQ(xml.CreateDocument(nullptr, S(L"r").GetObject(), nullptr, nullptr, nullptr, &top.p), S_OK);
  // Without a document type there is nothing to change, and the answer is S_FALSE with a null type
  // rather than a failure.
  EXPECT_EQ(xml.SetInternalSubset(S(L"[<!ELEMENT r EMPTY>]").GetObject(), &type), S_FALSE);
  EXPECT_EQ(type, nullptr);

  Node again;
  // A second CreateDocument on the same object replaces the document, as the text saved at the end
  // shows. The first root stays held by its own Node.
  ASSERT_EQ(xml.CreateDocument(nullptr, S(L"r").GetObject(), S(L"r").GetObject(), nullptr, nullptr, &again.p), S_OK);
  // The subset is passed with its square brackets, read back without them, and written with them
  // again in the saved declaration.
  ASSERT_EQ(xml.SetInternalSubset(S(L"[<!ELEMENT r EMPTY>]").GetObject(), &type), S_OK);
  ASSERT_NE(type, nullptr);
  IKcString *name = nullptr, *publicId = nullptr, *systemId = nullptr, *subset = nullptr;
  EXPECT_EQ(xml.GetDocumentTypeInfo(type, &name, &publicId, &systemId, &subset), S_OK);
  // The type is released by hand because no Node holds it. The strings read from it are counted on
  // their own and are still used afterwards.
  type->Release();
  EXPECT_EQ(textOf(name), L"r");
  EXPECT_EQ(publicId, nullptr);
  EXPECT_EQ(textOf(subset), L"<!ELEMENT r EMPTY>");
  EXPECT_EQ(saveText(), L"<!DOCTYPE r [<!ELEMENT r EMPTY>]>\r\n<r/>");
}

TEST_F(GvXml, ReadsKindSpecificPropertiesOfTheRightKindOnly) {
  Node top, declaration, instruction, comment;
  ASSERT_EQ(xml.CreateDocument(nullptr, S(L"r").GetObject(), nullptr, nullptr, nullptr, &top.p), S_OK);
  xml.CreateDeclaration(S(L"1.0").GetObject(), S(L"UTF-8").GetObject(), S(L"yes").GetObject(), &declaration.p);
  xml.CreateProcessingInstruction(S(L"style").GetObject(), S(L"href=\"a.css\"").GetObject(), &instruction.p);
  xml.CreateComment(S(L"note").GetObject(), &comment.p);
  IKcString *a = nullptr, *b = nullptr, *c = nullptr;
  // The declaration, instruction and comment are read without having been appended to the
  // document.
  EXPECT_EQ(xml.GetDeclarationInfo(declaration.p, &a, &b, &c), S_OK);
  // The operands may be evaluated in any order, which does no harm as each takes a different
  // string. Afterwards the three variables are free to serve as out parameters again.
  EXPECT_EQ(textOf(a) + textOf(b) + textOf(c), L"1.0UTF-8yes");
  EXPECT_EQ(xml.GetProcessingInstructionInfo(instruction.p, &a, &b), S_OK);
  EXPECT_EQ(textOf(a) + L" " + textOf(b), L"style href=\"a.css\"");
  EXPECT_EQ(xml.GetCommentText(comment.p, &a), S_OK);
  EXPECT_EQ(textOf(a), L"note");
  // An element is not a declaration, so the call refuses it. The variable held an old pointer
  // before, so the null below proves that a refusal clears it too.
  EXPECT_EQ(xml.GetDeclarationInfo(top.p, &a, &b, &c), E_NOINTERFACE);
  EXPECT_EQ(a, nullptr);
  EXPECT_EQ(xml.GetCDATAText(top.p, &a), E_NOINTERFACE);

  // The ampersand goes in and comes back as plain text; callers do not escape attribute values
  // themselves.
  ASSERT_EQ(xml.SetAttribute(top.p, S(L"k").GetObject(), S(L"v&").GetObject()), S_OK);
  EXPECT_EQ(xml.GetAttribute(top.p, S(L"k").GetObject(), &a), S_OK);
  EXPECT_EQ(textOf(a), L"v&");
  EXPECT_EQ(xml.SetAttribute(comment.p, S(L"k").GetObject(), S(L"v").GetObject()), E_NOINTERFACE);
}

TEST_F(GvXml, AsksTheServiceWhichEncodingsItWrites) {
  ASSERT_EQ(GVIsDoubleByteCodePage(), 0);  // Wine's default ANSI code page is 1252
  // The lower-case "utf-16le" is accepted, so callers need not normalise case.
  const std::pair<const wchar_t*, int> cases[] = {
      {L"UTF-8", 1}, {L"utf-16le", 1}, {L"windows-1252", 1}, {L"Shift_JIS", 0}};
  for (auto [name, want] : cases) {
    // Starting at -1 tells an answer of 0 from a flag that was never written. A refused encoding
    // is still S_OK with flag 0; only the null name below is a failure.
    int flag = -1;
    EXPECT_EQ(xml.IsEncodingAllowed(S(name).GetObject(), &flag), S_OK);
    EXPECT_EQ(flag, want);
  }
  int flag = -1;
  EXPECT_EQ(xml.IsEncodingAllowed(nullptr, &flag), E_FAIL);
}

TEST(GvXmlUtilities, AnswerForEncodingsAndCharsets) {
  CKX_String encoding;
  ASSERT_EQ(GVXMLDefaultEncoding(&encoding), S_OK);
  EXPECT_STREQ(encoding.GetText(), L"UTF-16LE");
  // These two Japanese characters have no place in code page 1252, while the accented letter and
  // the euro sign in the next check both have one.
  EXPECT_NE(GVHasUnmappableCharacters(L"\u6771\u4eac"), 0);
  EXPECT_EQ(GVHasUnmappableCharacters(L"plain ASCII \u00e9\u20ac"), 0);
  EXPECT_EQ(GVHasUnmappableCharacters(nullptr), 0);
  EXPECT_EQ(GVCodePageOfCharset(ANSI_CHARSET), 1252u);
  EXPECT_EQ(GVCodePageOfCharset(SHIFTJIS_CHARSET), 932u);
  EXPECT_EQ(GVCodePageOfCharset(GREEK_CHARSET), 1253u);
  // The number 3 is no Windows charset constant, and the answer is 0 instead of a fallback code
  // page.
  EXPECT_EQ(GVCodePageOfCharset(3), 0u);
}

TEST(GvXmlNames, BuildsTheTableOnceForAllThreads) {
  // Both threads may enter Init at the same time; both are joined before the table is read.
  std::thread a(GVXMLNames::Init), b(GVXMLNames::Init);
  a.join();
  b.join();
  // Comparing pointers, not text, shows that a later Init keeps the existing strings, so pointers
  // taken from the table earlier stay valid.
  IKcString* marker = GVXMLNames::bandMarker;
  GVXMLNames::Init();
  EXPECT_TRUE(GVXMLNames::initialized);
  EXPECT_EQ(GVXMLNames::bandMarker, marker);
  const std::pair<IKcString*, const wchar_t*> entries[] = {
      {GVXMLNames::bandMarker, L"__kxband"},
      {GVXMLNames::bandGroup, L"group"},
      {GVXMLNames::empty, L""},
      {GVXMLNames::xsiNamespace, L"http://www.w3.org/2001/XMLSchema-instance"},
      {GVXMLNames::xsUnsignedShort, L"xs:unsignedShort"},
      {GVXMLNames::xsSimpleContent, L"xs:simpleContent"},
      {GVXMLNames::attributeFormDefault, L"attributeFormDefault"},
      {GVXMLNames::pcdata, L"#PCDATA"},
      {GVXMLNames::ansiLocale, L".1252"},
  };
  for (auto [entry, want] : entries) {
    ASSERT_NE(entry, nullptr) << want;
    const wchar_t* text = nullptr;
    // The characters belong to the table's string, so nothing is released here.
    entry->GetText(&text);
    EXPECT_STREQ(text, want);
  }
  GVXML xml;
  EXPECT_EQ(xml.SetLocale(0, GVXMLNames::ansiLocale), S_OK);
}

}  // namespace
