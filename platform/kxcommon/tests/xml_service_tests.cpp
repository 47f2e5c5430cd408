// The XML service through its export: documents built, written in each encoding and
// read back by Xerces; the declaration, internal subset and empty-tag forms; safe
// parsing (no external id loaded, expansion capped) and clear errors.
//
// With KX_XML_SAMPLE_DIR set, WritesSamplesForXmllint leaves its files there for
// xml_service_check.py.
#include <gtest/gtest.h>

#include <windows.h>

#include <xercesc/dom/DOM.hpp>
#include <xercesc/framework/LocalFileInputSource.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLChar.hpp>

#include <stdio.h>

#include <utility>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "kxcommon/kc_xml.h"
#include "kxsupport/temp.h"
#include "kxsupport/utf8.h"

namespace {

// Owns one reference of an interface.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(const Ref&) = delete;
  Ref& operator=(const Ref&) = delete;
  Ref(Ref&& other) noexcept : p_(other.p_) { other.p_ = nullptr; }
  Ref& operator=(Ref&& other) noexcept {
    std::swap(p_, other.p_);
    return *this;
  }
  ~Ref() {
    if (p_) p_->Release();
  }
  T** operator&() { return &p_; }
  T* operator->() const { return p_; }
  T* get() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }

 private:
  T* p_ = nullptr;
};

class Str {
 public:
  Str(const wchar_t* text) { KcStringCreate(text, &p_); }
  Str(const std::wstring& text) { KcStringCreateN(text.data(), static_cast<int>(text.size()), &p_); }
  ~Str() { p_->Release(); }
  operator IKcString*() const { return p_; }

 private:
  IKcString* p_ = nullptr;
};

std::wstring take(IKcString* s) {
  if (!s) return L"<null>";
  const wchar_t* text = nullptr;
  int length = 0;
  s->GetText(&text);
  s->GetLength(&length);
  std::wstring copy(text, static_cast<size_t>(length - 1));
  s->Release();
  return copy;
}

template <class T>
void as(IKcXmlNode* node, REFIID iid, Ref<T>& out) {
  EXPECT_EQ(node->QueryInterface(iid, reinterpret_cast<void**>(&out)), S_OK);
}

std::string readBytes(const std::wstring& path) {
  std::string bytes;
  if (FILE* in = _wfopen(path.c_str(), L"rb")) {
    char chunk[4096];
    for (size_t got; (got = fread(chunk, 1, sizeof chunk, in)) > 0;) bytes.append(chunk, got);
    fclose(in);
  }
  return bytes;
}

void writeBytes(const std::wstring& path, const std::string& bytes) {
  if (FILE* out = _wfopen(path.c_str(), L"wb")) {
    fwrite(bytes.data(), 1, bytes.size(), out);
    fclose(out);
  }
}

bool exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// A file URL Xerces would open for a path.
std::wstring fileUrl(const std::wstring& path) {
  std::wstring url = L"file:///" + path;
  for (wchar_t& c : url)
    if (c == L'\\') c = L'/';
  return url;
}

struct Fixture : ::testing::Test {
  static void SetUpTestSuite() { xercesc::XMLPlatformUtils::Initialize(); }
  static void TearDownTestSuite() { xercesc::XMLPlatformUtils::Terminate(); }

  void SetUp() override {
    ASSERT_EQ(KcXmlServiceCreate(&service), S_OK);
    ASSERT_EQ(service->CreateDocument(&doc), S_OK);
  }

  Ref<IKcXmlNode> element(const wchar_t* name) {
    Ref<IKcXmlNode> node;
    EXPECT_EQ(doc->CreateElement(Str(name), &node), S_OK);
    return node;
  }

  std::wstring write(int indent = 0, const wchar_t* encoding = nullptr) {
    IKcString* text = nullptr;
    HRESULT status =
        encoding ? doc->WriteToString(indent, Str(encoding), &text) : doc->WriteToString(indent, nullptr, &text);
    EXPECT_EQ(status, S_OK);
    return take(text);
  }

  // The document written into a text buffer after `before`, as the buffer then holds it.
  std::wstring writeToBuffer(int indent, const std::wstring& before = L"") {
    GVTextBuffer buffer = {};
    EXPECT_EQ(KcTextBufAppend(&buffer, before.c_str(), static_cast<int>(before.size())), KC_TEXTBUF_OK);
    EXPECT_EQ(KcXmlWriteToTextBuffer(doc.get(), indent, 16, &buffer), S_OK);
    std::wstring text(buffer.text, static_cast<size_t>(buffer.length));
    EXPECT_EQ(buffer.text[buffer.length], L'\0');
    KcTextBufFree(&buffer);
    return text;
  }

  HRESULT parse(const std::wstring& text) { return doc->ParseText(Str(text)); }

  std::vector<std::wstring> messages() {
    Ref<IKcXmlErrorList> list;
    EXPECT_EQ(doc->GetErrors(&list), S_OK);
    int count = 0;
    list->GetCount(&count);
    std::vector<std::wstring> texts;
    for (int i = 0; i < count; ++i) {
      Ref<IKcXmlError> error;
      list->GetItem(i, &error);
      IKcString* text = nullptr;
      error->GetMessageText(&text);
      texts.push_back(take(text));
    }
    return texts;
  }

  Ref<IKcXmlService> service;
  Ref<IKcXmlDocument> doc;
};

// The texts every round trip carries: Latin, CJK, beyond the BMP, markup characters.
const std::wstring kText = L"K\u00f6ln \u6771\u4eac \U0001F600 & <tag> \"q\" 'a' \u20ac";
const std::wstring kAttribute = L"a&b<c>\"d\"'e' \u00e9\u4e2d\U00010348\ttab";

// Builds <?xml?><report city="kAttribute"><row>kText</row><!--c--></report>.
void buildSample(Fixture& f) {
  ASSERT_EQ(f.doc->CreateNewDocument(nullptr, Str(L"report"), nullptr, nullptr, nullptr), S_OK);
  Ref<IKcXmlNode> root, declaration, first, row, text, comment;
  ASSERT_EQ(f.doc->GetDocumentElement(&root), S_OK);
  ASSERT_EQ(f.doc->CreateDeclaration(Str(L"1.0"), Str(L"UTF-8"), nullptr, &declaration), S_OK);
  f.doc->GetFirstChild(&first);
  ASSERT_EQ(f.doc->InsertBefore(declaration.get(), first.get(), nullptr), S_OK);
  Ref<IKcXmlElement> rootElement;
  as(root.get(), IID_IKcXmlElement, rootElement);
  ASSERT_EQ(rootElement->SetAttribute(Str(L"city"), Str(kAttribute)), S_OK);
  row = f.element(L"row");
  ASSERT_EQ(f.doc->CreateTextNode(Str(kText), &text), S_OK);
  ASSERT_EQ(row->AppendChild(text.get(), nullptr), S_OK);
  ASSERT_EQ(root->AppendChild(row.get(), nullptr), S_OK);
  ASSERT_EQ(f.doc->CreateComment(Str(L"c"), &comment), S_OK);
  ASSERT_EQ(root->AppendChild(comment.get(), nullptr), S_OK);
}

// What Xerces reads from a file: the root's attribute and the row's text.
struct ReadBack {
  bool parsed = false;
  std::wstring attribute, text;
};

ReadBack readWithXerces(const std::wstring& path) {
  ReadBack result;
  xercesc::XercesDOMParser parser;
  parser.setLoadExternalDTD(false);
  xercesc::LocalFileInputSource source(reinterpret_cast<const XMLCh*>(path.c_str()));
  parser.parse(source);
  if (parser.getErrorCount() != 0 || !parser.getDocument()) return result;
  xercesc::DOMElement* root = parser.getDocument()->getDocumentElement();
  result.parsed = true;
  result.attribute = reinterpret_cast<const wchar_t*>(root->getAttribute(u"city"));
  result.text = reinterpret_cast<const wchar_t*>(root->getFirstChild()->getTextContent());
  return result;
}

struct EncodingCase {
  const wchar_t* name;
  std::string_view start;  // the first bytes of the file
  bool singleByte;
};

const EncodingCase kEncodings[] = {
    {L"UTF-8", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>", false},
    {L"UTF-16", std::string_view("\xFF\xFE<\0?\0x\0", 8), false},
    {L"UTF-16LE", std::string_view("<\0?\0x\0", 6), false},
    {L"UTF-16BE", std::string_view("\0<\0?\0x", 6), false},
    {L"ISO-8859-1", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>", true},
    {L"US-ASCII", "<?xml version=\"1.0\" encoding=\"US-ASCII\"?>", true},
    {L"windows-1252", "<?xml version=\"1.0\" encoding=\"windows-1252\"?>", true},
};

TEST_F(Fixture, RoundTripsTextInEveryEncoding) {
  buildSample(*this);
  for (const EncodingCase& c : kEncodings) {
    SCOPED_TRACE(kxsupport::Narrow(c.name));
    std::wstring path = kxsupport::FreshTempPath(L"kxxml", (std::wstring(c.name) + L".xml").c_str());
    ASSERT_EQ(doc->WriteToFile(Str(path), Str(c.name), 0), S_OK);
    std::string bytes = readBytes(path);
    EXPECT_EQ(bytes.substr(0, c.start.size()), c.start);
    if (c.singleByte) {
      // A character the encoding lacks is a reference, never a question mark.
      EXPECT_EQ(bytes.find('?', bytes.find("?>") + 2), std::string::npos);
      EXPECT_NE(bytes.find("&#x6771;"), std::string::npos);
      EXPECT_NE(bytes.find("&#x1F600;"), std::string::npos);
    }
    ReadBack back = readWithXerces(path);
    ASSERT_TRUE(back.parsed);
    EXPECT_EQ(back.text, kText);
    EXPECT_EQ(back.attribute, kAttribute);
    // The service reads its own output back the same.
    Ref<IKcXmlDocument> again;
    ASSERT_EQ(service->CreateDocument(&again), S_OK);
    ASSERT_EQ(again->ParseFile(Str(path)), S_OK);
    Ref<IKcXmlNode> root;
    again->GetDocumentElement(&root);
    IKcString* content = nullptr;
    root->GetTextContent(&content);
    EXPECT_EQ(take(content), kText);
    DeleteFileW(path.c_str());
  }
}

// A document far longer than the pieces a file is written in, its non-ASCII characters and
// surrogate pairs at every offset from a piece's edge: the file holds exactly the text's
// bytes in each encoding.
TEST_F(Fixture, RoundTripsLongTextInEveryEncoding) {
  buildSample(*this);
  std::wstring longText;
  for (int i = 0; longText.size() < 300000; ++i) longText += std::wstring(static_cast<size_t>(i % 97), L'x') + kText;
  Ref<IKcXmlNode> root, row, text, old;
  ASSERT_EQ(doc->GetDocumentElement(&root), S_OK);
  ASSERT_EQ(root->GetFirstChild(&row), S_OK);
  ASSERT_EQ(row->GetFirstChild(&old), S_OK);
  ASSERT_EQ(doc->CreateTextNode(Str(longText), &text), S_OK);
  ASSERT_EQ(row->ReplaceChild(text.get(), old.get(), nullptr), S_OK);
  for (const EncodingCase& c : kEncodings) {
    SCOPED_TRACE(kxsupport::Narrow(c.name));
    std::wstring path = kxsupport::FreshTempPath(L"kxxml", (std::wstring(c.name) + L"-long.xml").c_str());
    ASSERT_EQ(doc->WriteToFile(Str(path), Str(c.name), 0), S_OK);
    const std::string bytes = readBytes(path);
    EXPECT_EQ(bytes.substr(0, c.start.size()), c.start);
    if (std::wstring_view(c.name) == L"UTF-8") {
      EXPECT_EQ(bytes, kxsupport::ToUtf8(write()));
    }
    if (std::wstring_view(c.name) == L"UTF-16LE") {
      const std::wstring written = write(0, c.name);
      EXPECT_EQ(bytes, std::string(reinterpret_cast<const char*>(written.data()), written.size() * 2));
    }
    ReadBack back = readWithXerces(path);
    ASSERT_TRUE(back.parsed);
    EXPECT_EQ(back.text, longText);
    EXPECT_EQ(back.attribute, kAttribute);
    DeleteFileW(path.c_str());
  }
}

TEST_F(Fixture, WritesDeclarationAndInternalSubset) {
  ASSERT_EQ(doc->CreateNewDocument(nullptr, Str(L"report"), Str(L"report"), nullptr, Str(L"report.dtd")), S_OK);
  Ref<IKcXmlNode> type, first, declaration;
  ASSERT_EQ(doc->GetDocumentType(&type), S_OK);
  Ref<IKcXmlDocumentType> docType;
  as(type.get(), IID_IKcXmlDocumentType, docType);
  ASSERT_EQ(docType->SetInternalSubset(Str(L"[<!ELEMENT report (#PCDATA)>]")), S_OK);
  ASSERT_EQ(doc->CreateDeclaration(Str(L"1.0"), Str(L"UTF-16LE"), Str(L"no"), &declaration), S_OK);
  doc->GetFirstChild(&first);
  ASSERT_EQ(doc->InsertBefore(declaration.get(), first.get(), nullptr), S_OK);
  EXPECT_EQ(write(),
            L"<?xml version=\"1.0\" encoding=\"UTF-16LE\" standalone=\"no\"?>\r\n"
            L"<!DOCTYPE report SYSTEM \"report.dtd\" [<!ELEMENT report (#PCDATA)>]>\r\n<report/>");
  // An encoding given to the write is the one the declaration names.
  EXPECT_EQ(write(0, L"UTF-8").substr(0, 37), L"<?xml version=\"1.0\" encoding=\"UTF-8\" ");

  // Read back: the declaration is the first child, type 13, with its three values.
  ASSERT_EQ(parse(write()), S_OK);
  Ref<IKcXmlNode> read;
  ASSERT_EQ(doc->GetFirstChild(&read), S_OK);
  int kind = 0;
  read->GetNodeType(&kind);
  EXPECT_EQ(kind, KC_XML_DECLARATION);
  Ref<IKcXmlDeclaration> values;
  as(read.get(), IID_IKcXmlDeclaration, values);
  IKcString *version = nullptr, *encoding = nullptr, *standalone = nullptr;
  values->GetVersion(&version);
  values->GetEncoding(&encoding);
  values->GetStandalone(&standalone);
  EXPECT_EQ(take(version), L"1.0");
  EXPECT_EQ(take(encoding), L"UTF-16LE");
  EXPECT_EQ(take(standalone), L"no");
  Ref<IKcXmlNode> readType;
  ASSERT_EQ(doc->GetDocumentType(&readType), S_OK);
  Ref<IKcXmlDocumentType> readDocType;
  as(readType.get(), IID_IKcXmlDocumentType, readDocType);
  IKcString *subset = nullptr, *system = nullptr;
  readDocType->GetInternalSubset(&subset);
  readDocType->GetSystemId(&system);
  EXPECT_EQ(take(subset), L"<!ELEMENT report (#PCDATA)>");
  EXPECT_EQ(take(system), L"report.dtd");
}

TEST_F(Fixture, ExpandsEmptyTagsWithOption) {
  ASSERT_EQ(doc->CreateNewDocument(nullptr, Str(L"a"), nullptr, nullptr, nullptr), S_OK);
  Ref<IKcXmlNode> root;
  doc->GetDocumentElement(&root);
  ASSERT_EQ(root->AppendChild(element(L"b").get(), nullptr), S_OK);
  EXPECT_EQ(write(), L"<a><b/></a>");
  EXPECT_EQ(write(1), L"<a>\r\n  <b/>\r\n</a>");
  ASSERT_EQ(doc->SetOptions(KC_XML_EXPAND_EMPTY_TAGS), S_OK);
  EXPECT_EQ(write(), L"<a><b></b></a>");
}

TEST_F(Fixture, WritesIntoATextBufferWhatItWritesAsAString) {
  ASSERT_EQ(doc->CreateNewDocument(nullptr, Str(L"a"), nullptr, nullptr, nullptr), S_OK);
  Ref<IKcXmlNode> root, text;
  doc->GetDocumentElement(&root);
  ASSERT_EQ(root->AppendChild(element(L"b").get(), nullptr), S_OK);
  ASSERT_EQ(doc->CreateTextNode(Str(L"x<&\u00e9"), &text), S_OK);
  ASSERT_EQ(root->AppendChild(text.get(), nullptr), S_OK);
  const std::wstring want = write(1);
  // An empty buffer gets the room in front, so that a pool takes the text where it lies.
  GVTextBuffer buffer = {};
  ASSERT_EQ(KcXmlWriteToTextBuffer(doc.get(), 1, 64, &buffer), S_OK);
  EXPECT_EQ(std::wstring(buffer.text, static_cast<size_t>(buffer.length)), want);
  EXPECT_GE(buffer.front, 64);
  KCPOOL pool = KcPoolCreate(0);
  ASSERT_NE(pool, nullptr);
  const wchar_t* storage = buffer.text;
  uint32_t capacity = 0;
  wchar_t* block = KcTextBufToPool(&buffer, pool, nullptr, &capacity);
  EXPECT_EQ(block, storage);
  EXPECT_EQ(std::wstring(block), want);
  KcPoolFree(pool, block);
  KcPoolDestroy(pool);
  // A buffer with text has the document appended; no room is made in front of it.
  GVTextBuffer held = {};
  ASSERT_EQ(KcTextBufAppend(&held, L"head:", -1), 0);
  ASSERT_EQ(KcXmlWriteToTextBuffer(doc.get(), 0, 64, &held), S_OK);
  EXPECT_EQ(std::wstring(held.text, static_cast<size_t>(held.length)), L"head:" + write(0));
  EXPECT_EQ(held.front, 0);
  // What cannot be written leaves the buffer as it was; a document of no service is refused.
  Ref<IKcXmlNode> bad;
  ASSERT_EQ(doc->CreateTextNode(Str(L"\x01"), &bad), S_OK);
  ASSERT_EQ(root->AppendChild(bad.get(), nullptr), S_OK);
  const int32_t length = held.length;
  EXPECT_EQ(KcXmlWriteToTextBuffer(doc.get(), 0, 0, &held), E_FAIL);
  EXPECT_EQ(held.length, length);
  EXPECT_EQ(KcXmlWriteToTextBuffer(nullptr, 0, 0, &held), E_INVALIDARG);
  EXPECT_EQ(KcXmlWriteToTextBuffer(doc.get(), 0, 0, nullptr), E_INVALIDARG);
  KcTextBufFree(&held);
}

// <form><div id="c"><div a="1&amp;"><span>x&lt;</span><b/></div><div>mixed <i>y</i></div>
// </div></form>: the container's two rows (`rows`) are an element-only and a mixed one.
void buildRows(Fixture& f, std::vector<Ref<IKcXmlNode>>* rows, Ref<IKcXmlNode>& container) {
  ASSERT_EQ(f.doc->CreateNewDocument(nullptr, Str(L"form"), nullptr, nullptr, nullptr), S_OK);
  Ref<IKcXmlNode> root;
  ASSERT_EQ(f.doc->GetDocumentElement(&root), S_OK);
  container = f.element(L"div");
  ASSERT_EQ(root->AppendChild(container.get(), nullptr), S_OK);
  Ref<IKcXmlElement> element;
  as(container.get(), IID_IKcXmlElement, element);
  ASSERT_EQ(element->SetAttribute(Str(L"id"), Str(L"c")), S_OK);
  Ref<IKcXmlNode> first = f.element(L"div"), span = f.element(L"span"), empty = f.element(L"b");
  Ref<IKcXmlNode> second = f.element(L"div"), italic = f.element(L"i"), text, mixed, inner;
  Ref<IKcXmlElement> firstElement;
  as(first.get(), IID_IKcXmlElement, firstElement);
  ASSERT_EQ(firstElement->SetAttribute(Str(L"a"), Str(L"1&")), S_OK);
  ASSERT_EQ(f.doc->CreateTextNode(Str(L"x<"), &text), S_OK);
  ASSERT_EQ(span->AppendChild(text.get(), nullptr), S_OK);
  ASSERT_EQ(first->AppendChild(span.get(), nullptr), S_OK);
  ASSERT_EQ(first->AppendChild(empty.get(), nullptr), S_OK);
  ASSERT_EQ(f.doc->CreateTextNode(Str(L"mixed "), &mixed), S_OK);
  ASSERT_EQ(f.doc->CreateTextNode(Str(L"y"), &inner), S_OK);
  ASSERT_EQ(italic->AppendChild(inner.get(), nullptr), S_OK);
  ASSERT_EQ(second->AppendChild(mixed.get(), nullptr), S_OK);
  ASSERT_EQ(second->AppendChild(italic.get(), nullptr), S_OK);
  ASSERT_EQ(container->AppendChild(first.get(), nullptr), S_OK);
  ASSERT_EQ(container->AppendChild(second.get(), nullptr), S_OK);
  rows->push_back(std::move(first));
  rows->push_back(std::move(second));
}

int typeOf(IKcXmlNode* node) {
  int type = 0;
  EXPECT_EQ(node->GetNodeType(&type), S_OK);
  return type;
}

TEST_F(Fixture, WritesACDATASectionMadeAsMarkupAsItsNode) {
  // Each value stands in <a><s>/*[section]*/</s><b/></a>, once as a CDATA node and then
  // made as markup: whole before the closing text, whole in an element not yet placed,
  // and cut in two at every place (a "]]>" or a surrogate pair across the cut among them).
  const std::wstring values[] = {L"",        L"plain text", L"*/\r\n.a{x:1}\n.b{y:2}\r\n/*",
                                 L"x]]>y",   L"]]>]]>",     L"a]]]>b",
                                 L"ends ]]", L"\r",         L"\u00e9 \U0001F600 <&>\t\""};
  for (const std::wstring& value : values) {
    SCOPED_TRACE(testing::Message() << "value of " << value.size() << " units");
    std::wstring written[2];  // the document with the CDATA node
    for (size_t way = 0; way < value.size() + 4; ++way) {
      SCOPED_TRACE(testing::Message() << "way " << way);
      ASSERT_EQ(doc->CreateNewDocument(nullptr, Str(L"a"), nullptr, nullptr, nullptr), S_OK);
      Ref<IKcXmlNode> root, style = element(L"s"), open, close;
      ASSERT_EQ(doc->GetDocumentElement(&root), S_OK);
      ASSERT_EQ(doc->CreateTextNode(Str(L"/*"), &open), S_OK);
      ASSERT_EQ(doc->CreateTextNode(Str(L"*/"), &close), S_OK);
      ASSERT_EQ(style->AppendChild(open.get(), nullptr), S_OK);
      const wchar_t* whole = value.c_str();
      if (way == 0) {
        Ref<IKcXmlNode> section;
        ASSERT_EQ(doc->CreateCDATASection(Str(value), &section), S_OK);
        ASSERT_EQ(style->AppendChild(section.get(), nullptr), S_OK);
        ASSERT_EQ(style->AppendChild(close.get(), nullptr), S_OK);
      } else if (way == 2) {
        ASSERT_EQ(KcXmlInsertCDATAMarkup(style.get(), nullptr, &whole, nullptr, 1), S_OK);
        ASSERT_EQ(style->AppendChild(close.get(), nullptr), S_OK);
      } else {
        ASSERT_EQ(root->AppendChild(style.get(), nullptr), S_OK);
        ASSERT_EQ(style->AppendChild(close.get(), nullptr), S_OK);
        const size_t cut = way == 1 ? value.size() : way - 3;
        const wchar_t* parts[2] = {value.data(), value.data() + cut};
        const int lengths[2] = {static_cast<int>(cut), static_cast<int>(value.size() - cut)};
        ASSERT_EQ(KcXmlInsertCDATAMarkup(style.get(), close.get(), parts, lengths, 2), S_OK);
      }
      if (way == 0 || way == 2) {
        ASSERT_EQ(root->AppendChild(style.get(), nullptr), S_OK);
      }
      ASSERT_EQ(root->AppendChild(element(L"b").get(), nullptr), S_OK);
      Ref<IKcXmlNode> middle;
      ASSERT_EQ(open->GetNextSibling(&middle), S_OK);
      EXPECT_EQ(typeOf(middle.get()), way == 0 ? KC_XML_CDATA : KC_XML_MARKUP);
      for (int indent = 0; indent < 2; ++indent) {
        if (way == 0) {
          written[indent] = write(indent);
        } else {
          EXPECT_EQ(write(indent), written[indent]) << "indent " << indent;
        }
      }
    }
  }
  // What the service refuses leaves the element as it was.
  ASSERT_EQ(doc->CreateNewDocument(nullptr, Str(L"a"), nullptr, nullptr, nullptr), S_OK);
  Ref<IKcXmlNode> root, stranger = element(L"c");
  ASSERT_EQ(doc->GetDocumentElement(&root), S_OK);
  const std::wstring before = write(1);
  const wchar_t* control[] = {L"\x01"};
  const wchar_t* halves[] = {L"a\xD800", L"b"};  // a high surrogate without its low one
  const wchar_t* plain[] = {L"x"};
  const wchar_t* missing[] = {L"x", nullptr};
  const int two[] = {1, 2};
  EXPECT_EQ(KcXmlInsertCDATAMarkup(root.get(), nullptr, control, nullptr, 1), E_FAIL);
  EXPECT_EQ(KcXmlInsertCDATAMarkup(root.get(), nullptr, halves, nullptr, 2), E_FAIL);
  EXPECT_EQ(KcXmlInsertCDATAMarkup(root.get(), stranger.get(), plain, nullptr, 1), E_INVALIDARG);
  EXPECT_EQ(KcXmlInsertCDATAMarkup(root.get(), nullptr, missing, two, 2), E_INVALIDARG);
  EXPECT_EQ(KcXmlInsertCDATAMarkup(root.get(), nullptr, plain, nullptr, -1), E_INVALIDARG);
  EXPECT_EQ(KcXmlInsertCDATAMarkup(root.get(), nullptr, nullptr, nullptr, 1), E_INVALIDARG);
  EXPECT_EQ(KcXmlInsertCDATAMarkup(nullptr, nullptr, plain, nullptr, 1), E_INVALIDARG);
  Ref<IKcXmlNode> text;
  ASSERT_EQ(doc->CreateTextNode(Str(L"t"), &text), S_OK);
  EXPECT_EQ(KcXmlInsertCDATAMarkup(text.get(), nullptr, plain, nullptr, 1), E_INVALIDARG);
  Ref<IKcXmlNode> child;
  EXPECT_EQ(root->GetFirstChild(&child), S_FALSE);
  EXPECT_EQ(write(1), before);
  // No parts, or a null part of no length, are an empty section.
  const int none[] = {0};
  ASSERT_EQ(KcXmlInsertCDATAMarkup(root.get(), nullptr, nullptr, nullptr, 0), S_OK);
  ASSERT_EQ(KcXmlInsertCDATAMarkup(root.get(), nullptr, missing + 1, none, 1), S_OK);
  EXPECT_EQ(write(0), L"<a><![CDATA[]]><![CDATA[]]></a>");
}

TEST_F(Fixture, WritesLargeCDATAMarkupOfDocumentsInTurn) {
  // Sections of some hundred thousand units, with CRs and "]]>" among them; each document
  // takes room a document before it gave back, smaller or larger than its own.
  for (const size_t length : {300000u, 200000u, 700000u, 300000u, 2500000u}) {
    SCOPED_TRACE(testing::Message() << "length " << length);
    std::wstring text, want;
    for (size_t i = 0; text.size() < length; ++i)
      text += L".c" + std::to_wstring(i) + (i % 97 == 0 ? L"{a:b]]>}\r\n" : L"{x:1}\n");
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] == L'\r') {
        want += L"]]>&#xD;<![CDATA[";
      } else if (text.compare(i, 3, L"]]>") == 0) {
        want += L"]]]]><![CDATA[>";
        i += 2;
      } else {
        want += text[i];
      }
    }
    ASSERT_EQ(doc->CreateNewDocument(nullptr, Str(L"a"), nullptr, nullptr, nullptr), S_OK);
    Ref<IKcXmlNode> root, style = element(L"s");
    ASSERT_EQ(doc->GetDocumentElement(&root), S_OK);
    ASSERT_EQ(root->AppendChild(style.get(), nullptr), S_OK);
    const wchar_t* whole = text.c_str();
    ASSERT_EQ(KcXmlInsertCDATAMarkup(style.get(), nullptr, &whole, nullptr, 1), S_OK);
    EXPECT_EQ(write(0), L"<a><s><![CDATA[" + want + L"]]></s></a>");
    // Into a text buffer, after its text: a long section is copied once the rest stands.
    EXPECT_EQ(writeToBuffer(0, L"x"), L"x<a><s><![CDATA[" + want + L"]]></s></a>");
    EXPECT_EQ(writeToBuffer(1), write(1));
  }
}

TEST_F(Fixture, WritesAnElementInPlaceAsItsDocumentWritesIt) {
  struct Case {
    int indent;
    unsigned int options;
    bool containerToo;  // the container in place after its rows
  };
  const Case cases[] = {{0, 0, false},
                        {1, 0, false},
                        {1, KC_XML_EXPAND_EMPTY_TAGS, false},
                        {1, 0, true},
                        {0, KC_XML_EXPAND_EMPTY_TAGS, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "indent " << c.indent << " options " << c.options << " container "
                                    << c.containerToo);
    std::vector<Ref<IKcXmlNode>> rows;
    Ref<IKcXmlNode> container;
    buildRows(*this, &rows, container);
    ASSERT_EQ(doc->SetOptions(c.options), S_OK);
    const std::wstring want = write(c.indent);
    GVTextBuffer before = {};
    ASSERT_EQ(KcXmlWriteToTextBuffer(doc.get(), c.indent, 0, &before), S_OK);
    for (Ref<IKcXmlNode>& row : rows) {
      Ref<IKcXmlElement> element;
      as(row.get(), IID_IKcXmlElement, element);
      ASSERT_EQ(KcXmlWriteInPlace(element.get(), c.indent), S_OK);
      // The caller's element is out of the document and keeps its subtree.
      Ref<IKcXmlNode> parent, child;
      EXPECT_EQ(row->GetParentNode(&parent), S_FALSE);
      EXPECT_EQ(row->GetFirstChild(&child), S_OK);
    }
    // The rows are markup nodes now, named and valued as such.
    Ref<IKcXmlNode> markup;
    ASSERT_EQ(container->GetFirstChild(&markup), S_OK);
    EXPECT_EQ(typeOf(markup.get()), KC_XML_MARKUP);
    IKcString* name = nullptr;
    ASSERT_EQ(markup->GetNodeName(&name), S_OK);
    EXPECT_EQ(take(name), L"#markup");
    IKcString* value = nullptr;
    ASSERT_EQ(markup->GetNodeValue(&value), S_OK);
    const std::wstring rowText = take(value);
    EXPECT_NE(want.find(rowText), std::wstring::npos) << rowText;
    EXPECT_EQ(rowText.rfind(L"<div a=\"1&amp;\">", 0), 0u) << rowText;
    if (c.containerToo) {
      Ref<IKcXmlElement> element;
      as(container.get(), IID_IKcXmlElement, element);
      ASSERT_EQ(KcXmlWriteInPlace(element.get(), c.indent), S_OK);
      Ref<IKcXmlNode> root, only, after;
      ASSERT_EQ(doc->GetDocumentElement(&root), S_OK);
      ASSERT_EQ(root->GetFirstChild(&only), S_OK);
      EXPECT_EQ(typeOf(only.get()), KC_XML_MARKUP);
      EXPECT_EQ(only->GetNextSibling(&after), S_FALSE);
    }
    // The document is written, both ways, as it was before.
    EXPECT_EQ(write(c.indent), want);
    GVTextBuffer written = {};
    ASSERT_EQ(KcXmlWriteToTextBuffer(doc.get(), c.indent, 0, &written), S_OK);
    EXPECT_EQ(std::wstring(written.text, static_cast<size_t>(written.length)),
              std::wstring(before.text, static_cast<size_t>(before.length)));
    KcTextBufFree(&written);
    KcTextBufFree(&before);
    // A copy of the container carries its markup along.
    Ref<IKcXmlNode> copy;
    ASSERT_EQ(container->CloneNode(1, &copy), S_OK);
    Ref<IKcXmlNode> copied;
    ASSERT_EQ(copy->GetFirstChild(&copied), S_OK);
    EXPECT_EQ(typeOf(copied.get()), KC_XML_MARKUP);
  }
}

TEST_F(Fixture, WritesInPlaceOnlyWhatItCanWrite) {
  std::vector<Ref<IKcXmlNode>> rows;
  Ref<IKcXmlNode> container;
  buildRows(*this, &rows, container);
  // A character XML cannot hold: the element stays, and the document fails as before.
  Ref<IKcXmlNode> bad;
  ASSERT_EQ(doc->CreateTextNode(Str(L"\x01"), &bad), S_OK);
  ASSERT_EQ(rows[0]->AppendChild(bad.get(), nullptr), S_OK);
  Ref<IKcXmlElement> row;
  as(rows[0].get(), IID_IKcXmlElement, row);
  EXPECT_EQ(KcXmlWriteInPlace(row.get(), 1), E_FAIL);
  Ref<IKcXmlNode> first;
  ASSERT_EQ(container->GetFirstChild(&first), S_OK);
  EXPECT_EQ(first.get(), rows[0].get());
  EXPECT_EQ(typeOf(first.get()), KC_XML_ELEMENT);
  IKcString* text = nullptr;
  EXPECT_LT(doc->WriteToString(1, nullptr, &text), 0);
  // An element outside a document, and no element, are refused.
  Ref<IKcXmlNode> loose = element(L"p");
  Ref<IKcXmlElement> looseElement;
  as(loose.get(), IID_IKcXmlElement, looseElement);
  EXPECT_EQ(KcXmlWriteInPlace(looseElement.get(), 1), E_INVALIDARG);
  EXPECT_EQ(KcXmlWriteInPlace(nullptr, 1), E_INVALIDARG);
}

TEST_F(Fixture, AppendsAnEmptyElementAsItsMarkup) {
  // Each element is made once as nodes and once as markup in a second container of the
  // same place; the document is written the same both ways, indented or not.
  struct Case {
    unsigned int options;
    std::vector<std::wstring> texts;  // names and values
  };
  const Case cases[] = {
      {0, {}},
      {0, {L"type", L"text", L"value", L"a<b>&\"c'", L"onblur", L"{f (this);}"}},
      {0, {L"x", L"line\r\nnext\ttab", L"y", L"", L"z", L"\u00e9\u4e2d\U0001F600"}},
      {KC_XML_EXPAND_EMPTY_TAGS, {L"id", L"a_1", L"size", L"2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "options " << c.options << " attributes " << c.texts.size() / 2);
    ASSERT_EQ(doc->CreateNewDocument(nullptr, Str(L"form"), nullptr, nullptr, nullptr), S_OK);
    ASSERT_EQ(doc->SetOptions(c.options), S_OK);
    Ref<IKcXmlNode> root;
    ASSERT_EQ(doc->GetDocumentElement(&root), S_OK);
    Ref<IKcXmlNode> nodes = element(L"div"), input = element(L"input");
    ASSERT_EQ(root->AppendChild(nodes.get(), nullptr), S_OK);
    Ref<IKcXmlElement> inputElement;
    as(input.get(), IID_IKcXmlElement, inputElement);
    std::vector<const wchar_t*> pointers;
    for (size_t i = 0; i + 1 < c.texts.size(); i += 2) {
      ASSERT_EQ(inputElement->SetAttribute(Str(c.texts[i]), Str(c.texts[i + 1])), S_OK);
      pointers.push_back(c.texts[i].c_str());
      pointers.push_back(c.texts[i + 1].c_str());
    }
    ASSERT_EQ(nodes->AppendChild(input.get(), nullptr), S_OK);
    for (int indent : {0, 1}) {
      const std::wstring want = write(indent);
      // The node path's element goes; the markup takes its place.
      Ref<IKcXmlNode> gone;
      ASSERT_EQ(nodes->RemoveChild(input.get(), &gone), S_OK);
      ASSERT_EQ(KcXmlAppendEmptyElement(nodes.get(), L"input", pointers.data(), static_cast<int>(pointers.size() / 2)),
                S_OK);
      Ref<IKcXmlNode> markup;
      ASSERT_EQ(nodes->GetFirstChild(&markup), S_OK);
      EXPECT_EQ(typeOf(markup.get()), KC_XML_MARKUP);
      EXPECT_EQ(write(indent), want);
      Ref<IKcXmlNode> removed;
      ASSERT_EQ(nodes->RemoveChild(markup.get(), &removed), S_OK);
      ASSERT_EQ(nodes->AppendChild(input.get(), nullptr), S_OK);
    }
  }
}

TEST_F(Fixture, AppendsOnlyAnEmptyElementItCanWrite) {
  ASSERT_EQ(doc->CreateNewDocument(nullptr, Str(L"form"), nullptr, nullptr, nullptr), S_OK);
  Ref<IKcXmlNode> root;
  ASSERT_EQ(doc->GetDocumentElement(&root), S_OK);
  const std::wstring before = write(1);
  struct Case {
    const wchar_t* name;
    std::vector<const wchar_t*> texts;
    HRESULT status;
  };
  const Case cases[] = {
      {L"input", {L"a", L"\x01"}, E_FAIL},                 // no XML character
      {L"input", {L"a", L"\xD800"}, E_FAIL},               // an unpaired surrogate
      {L"in put", {L"a", L"1"}, E_INVALIDARG},             // not a name
      {L"input", {L"1a", L"1"}, E_INVALIDARG},             // an attribute that is not a name
      {L"input", {nullptr, L"1"}, E_INVALIDARG},           // no attribute name
      {L"input", {L"a", L"1", L"a", L"2"}, E_INVALIDARG},  // a name given twice
      {nullptr, {}, E_INVALIDARG},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
    EXPECT_EQ(KcXmlAppendEmptyElement(root.get(), c.name, c.texts.data(), static_cast<int>(c.texts.size() / 2)),
              c.status);
    Ref<IKcXmlNode> child;
    EXPECT_EQ(root->GetFirstChild(&child), S_FALSE);  // nothing appended
  }
  EXPECT_EQ(write(1), before);
  // A negative count, attributes missing, a parent outside a document or none.
  EXPECT_EQ(KcXmlAppendEmptyElement(root.get(), L"input", nullptr, -1), E_INVALIDARG);
  EXPECT_EQ(KcXmlAppendEmptyElement(root.get(), L"input", nullptr, 1), E_INVALIDARG);
  Ref<IKcXmlNode> loose = element(L"p");
  EXPECT_EQ(KcXmlAppendEmptyElement(loose.get(), L"input", nullptr, 0), E_INVALIDARG);
  EXPECT_EQ(KcXmlAppendEmptyElement(nullptr, L"input", nullptr, 0), E_INVALIDARG);
  Ref<IKcXmlNode> text;
  ASSERT_EQ(doc->CreateTextNode(Str(L"t"), &text), S_OK);
  ASSERT_EQ(root->AppendChild(text.get(), nullptr), S_OK);
  EXPECT_EQ(KcXmlAppendEmptyElement(text.get(), L"input", nullptr, 0), E_INVALIDARG);
}

// A step of an element written once as nodes and once as markup.
struct MarkupStep {
  enum Kind { kStart, kAttribute, kText, kComment, kCdata, kEnd, kCancel } kind;
  const wchar_t* a = L"";
  const wchar_t* b = L"";
};

TEST_F(Fixture, WritesMarkupAsTheWriterWritesTheNodes) {
  using S = MarkupStep;
  // kEnd with a of "1": an element without content keeps its end tag (the node path gives
  // it an empty text).
  const std::vector<std::vector<MarkupStep>> cases = {
      // An element of elements, with escapes in values and texts.
      {{S::kStart, L"div"},
       {S::kAttribute, L"id", L"band_1"},
       {S::kStart, L"input"},
       {S::kAttribute, L"value", L"a<b>&\"c' \r\n\t\u00e9\U0001F600"},
       {S::kEnd, L"0"},
       {S::kStart, L"span"},
       {S::kText, L"x & y <z> \"q\"\r\n"},
       {S::kEnd, L"1"},
       {S::kStart, L"br"},
       {S::kEnd, L"0"},
       {S::kEnd, L"1"}},
      // Nesting, an empty element kept open, a blank text among elements.
      {{S::kStart, L"div"},
       {S::kStart, L"div"},
       {S::kStart, L"span"},
       {S::kEnd, L"1"},
       {S::kEnd, L"1"},
       {S::kText, L"  "},
       {S::kStart, L"input"},
       {S::kEnd, L"0"},
       {S::kEnd, L"1"}},
      // Mixed content is written as it stands, an element of elements inside it indented.
      {{S::kStart, L"p"},
       {S::kText, L"t"},
       {S::kStart, L"b"},
       {S::kStart, L"i"},
       {S::kEnd, L"0"},
       {S::kEnd, L"1"},
       {S::kText, L" "},
       {S::kEnd, L"1"}},
      // Elements first, then text or CDATA: the content is mixed after all.
      {{S::kStart, L"p"},
       {S::kStart, L"b"},
       {S::kEnd, L"0"},
       {S::kText, L"x"},
       {S::kStart, L"i"},
       {S::kEnd, L"0"},
       {S::kEnd, L"1"}},
      {{S::kStart, L"div"}, {S::kStart, L"hr"}, {S::kEnd, L"0"}, {S::kCdata, L"c"}, {S::kEnd, L"1"}},
      // Empty elements, with and without their end tag.
      {{S::kStart, L"div"}, {S::kEnd, L"1"}},
      {{S::kStart, L"div"}, {S::kAttribute, L"a", L"1"}, {S::kEnd, L"0"}},
      // A name set again keeps its place.
      {{S::kStart, L"div"},
       {S::kAttribute, L"a", L"1"},
       {S::kAttribute, L"b", L"2"},
       {S::kAttribute, L"a", L"3"},
       {S::kEnd, L"0"}},
      // Names of one length and first character, one set again; a value plain for more
      // than two blocks of eight units before its escapes.
      {{S::kStart, L"div"},
       {S::kAttribute, L"id", L"1"},
       {S::kAttribute, L"ix", L"2"},
       {S::kAttribute, L"id", L"three plain units and more & <four> \"five\""},
       {S::kAttribute, L"iy", L"plain for more than sixteen units\r\n"},
       {S::kEnd, L"0"}},
      // A value set again at another length, escaped, moves the attributes after it.
      {{S::kStart, L"div"},
       {S::kAttribute, L"a", L"1"},
       {S::kAttribute, L"b", L"2"},
       {S::kAttribute, L"c", L"3"},
       {S::kAttribute, L"a", L"x&<y\""},
       {S::kAttribute, L"b", L""},
       {S::kAttribute, L"c", L">"},
       {S::kText, L"t"},
       {S::kEnd, L"1"}},
      // Nodes of the document: a comment among elements, CDATA making the content mixed.
      {{S::kStart, L"div"}, {S::kComment, L"x--y"}, {S::kStart, L"hr"}, {S::kEnd, L"0"}, {S::kEnd, L"1"}},
      {{S::kStart, L"script"}, {S::kText, L"//"}, {S::kCdata, L"1]]>2\r\n"}, {S::kEnd, L"1"}},
      // A cancelled element leaves its parent as it was.
      {{S::kStart, L"div"},
       {S::kStart, L"input"},
       {S::kAttribute, L"a", L"1"},
       {S::kCancel},
       {S::kStart, L"span"},
       {S::kText, L"s"},
       {S::kEnd, L"1"},
       {S::kEnd, L"1"}},
      {{S::kStart, L"div"}, {S::kStart, L"input"}, {S::kCancel}, {S::kEnd, L"1"}},
  };
  KcXmlMarkup* markup = nullptr;
  for (unsigned int options : {0u, static_cast<unsigned int>(KC_XML_EXPAND_EMPTY_TAGS)})
    for (int indent : {0, 1})
      for (size_t n = 0; n < cases.size(); ++n) {
        SCOPED_TRACE(testing::Message() << "case " << n << " options " << options << " indent " << indent);
        ASSERT_EQ(doc->CreateNewDocument(nullptr, Str(L"form"), nullptr, nullptr, nullptr), S_OK);
        ASSERT_EQ(doc->SetOptions(options), S_OK);
        Ref<IKcXmlNode> root;
        ASSERT_EQ(doc->GetDocumentElement(&root), S_OK);
        Ref<IKcXmlNode> container = element(L"div");
        ASSERT_EQ(root->AppendChild(container.get(), nullptr), S_OK);
        // The node path.
        // The open elements (the tree holds them).
        std::vector<IKcXmlNode*> open{container.get()};
        for (const MarkupStep& step : cases[n]) {
          IKcXmlNode* at = open.back();
          Ref<IKcXmlNode> made;
          switch (step.kind) {
            case S::kStart:
              made = element(step.a);
              ASSERT_EQ(at->AppendChild(made.get(), nullptr), S_OK);
              open.push_back(made.get());
              break;
            case S::kAttribute: {
              Ref<IKcXmlElement> e;
              as(at, IID_IKcXmlElement, e);
              ASSERT_EQ(e->SetAttribute(Str(step.a), Str(step.b)), S_OK);
              break;
            }
            case S::kText:
              ASSERT_EQ(doc->CreateTextNode(Str(step.a), &made), S_OK);
              ASSERT_EQ(at->AppendChild(made.get(), nullptr), S_OK);
              break;
            case S::kComment:
              ASSERT_EQ(doc->CreateComment(Str(step.a), &made), S_OK);
              ASSERT_EQ(at->AppendChild(made.get(), nullptr), S_OK);
              break;
            case S::kCdata:
              ASSERT_EQ(doc->CreateCDATASection(Str(step.a), &made), S_OK);
              ASSERT_EQ(at->AppendChild(made.get(), nullptr), S_OK);
              break;
            case S::kEnd: {
              int children = 0;
              at->HasChildNodes(&children);
              if (!children && step.a[0] == L'1') {
                ASSERT_EQ(doc->CreateTextNode(Str(L""), &made), S_OK);
                ASSERT_EQ(at->AppendChild(made.get(), nullptr), S_OK);
              }
              open.pop_back();
              break;
            }
            case S::kCancel: {
              Ref<IKcXmlNode> parent, gone;
              ASSERT_EQ(at->GetParentNode(&parent), S_OK);
              ASSERT_EQ(parent->RemoveChild(at, &gone), S_OK);
              open.pop_back();
              break;
            }
          }
        }
        const std::wstring want = write(indent);
        Ref<IKcXmlNode> first, gone;
        ASSERT_EQ(container->GetFirstChild(&first), S_OK);
        ASSERT_EQ(container->RemoveChild(first.get(), &gone), S_OK);
        // The markup path, at the same place, through one writer started again each time.
        if (markup) ASSERT_EQ(KcXmlMarkupRestart(markup, container.get(), indent), S_OK);
        else ASSERT_EQ(KcXmlMarkupBegin(container.get(), indent, &markup), S_OK);
        for (const MarkupStep& step : cases[n]) {
          Ref<IKcXmlNode> made;
          switch (step.kind) {
            case S::kStart:
              EXPECT_EQ(KcXmlMarkupStart(markup, step.a), S_OK);
              break;
            case S::kAttribute:
              if (options == 0) {
                EXPECT_EQ(KcXmlMarkupAttribute(markup, step.a, step.b), S_OK);
              } else {
                // By lengths: the texts are followed by more characters.
                const std::wstring name = std::wstring(step.a) + L" x", value = std::wstring(step.b) + L"\"<";
                EXPECT_EQ(KcXmlMarkupAttributeN(markup, name.data(), static_cast<int32_t>(wcslen(step.a)), value.data(),
                                                static_cast<int32_t>(wcslen(step.b))),
                          S_OK);
              }
              break;
            case S::kText:
              EXPECT_EQ(KcXmlMarkupText(markup, step.a), S_OK);
              break;
            case S::kComment:
              ASSERT_EQ(doc->CreateComment(Str(step.a), &made), S_OK);
              EXPECT_EQ(KcXmlMarkupNode(markup, made.get()), S_OK);
              break;
            case S::kCdata:
              ASSERT_EQ(doc->CreateCDATASection(Str(step.a), &made), S_OK);
              EXPECT_EQ(KcXmlMarkupNode(markup, made.get()), S_OK);
              break;
            case S::kEnd:
              EXPECT_EQ(KcXmlMarkupEnd(markup, step.a[0] == L'1'), S_OK);
              break;
            case S::kCancel:
              EXPECT_EQ(KcXmlMarkupCancel(markup), S_OK);
              break;
          }
        }
        EXPECT_EQ(KcXmlMarkupAppend(markup), S_OK);
        EXPECT_EQ(KcXmlMarkupAppend(markup), E_UNEXPECTED);  // once
        EXPECT_EQ(KcXmlMarkupStart(markup, L"div"), E_UNEXPECTED);
        Ref<IKcXmlNode> markupNode;
        ASSERT_EQ(container->GetFirstChild(&markupNode), S_OK);
        EXPECT_EQ(typeOf(markupNode.get()), KC_XML_MARKUP);
        EXPECT_EQ(write(indent), want);
      }
  // A parent KcXmlMarkupBegin refuses leaves the writer as it was.
  Ref<IKcXmlNode> loose = element(L"p");
  EXPECT_EQ(KcXmlMarkupRestart(markup, loose.get(), 1), E_INVALIDARG);
  EXPECT_EQ(KcXmlMarkupRestart(nullptr, loose.get(), 1), E_INVALIDARG);
  EXPECT_EQ(KcXmlMarkupAppend(nullptr), E_INVALIDARG);
  KcXmlMarkupFree(markup);
  KcXmlMarkupFree(nullptr);
}

TEST_F(Fixture, WritesConsecutiveMarkupPartsAsTheirNodes) {
  // Parts one after another in one parent, as a page's rows: a few short ones, and enough
  // long ones to fill more than one run of markup. The parent holds elements only, a text
  // after the parts (its content is mixed after all) or a text between them.
  struct Case {
    int rows;
    size_t valueLength;
    const wchar_t* textAfter;
    int textBetweenAt;  // the row the text stands before, or -1
  };
  const Case cases[] = {{3, 4, nullptr, -1}, {3, 4, L"t", -1}, {4, 4, nullptr, 2}, {1200, 2000, nullptr, -1}};
  auto value = [](int row, size_t length) {
    std::wstring text = std::to_wstring(row) + L"&<";
    text.resize(length, static_cast<wchar_t>(L'a' + row % 26));
    return text;
  };
  KcXmlMarkup* markup = nullptr;
  for (int indent : {0, 1})
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "rows " << c.rows << " indent " << indent);
      ASSERT_EQ(doc->CreateNewDocument(nullptr, Str(L"form"), nullptr, nullptr, nullptr), S_OK);
      Ref<IKcXmlNode> root;
      ASSERT_EQ(doc->GetDocumentElement(&root), S_OK);
      auto text = [&](IKcXmlNode* parent) {
        Ref<IKcXmlNode> made;
        ASSERT_EQ(doc->CreateTextNode(Str(L"between"), &made), S_OK);
        ASSERT_EQ(parent->AppendChild(made.get(), nullptr), S_OK);
      };
      // The node path.
      Ref<IKcXmlNode> container = element(L"div");
      ASSERT_EQ(root->AppendChild(container.get(), nullptr), S_OK);
      for (int row = 0; row < c.rows; ++row) {
        if (row == c.textBetweenAt) text(container.get());
        Ref<IKcXmlNode> band = element(L"div"), span = element(L"span");
        Ref<IKcXmlElement> e;
        as(band.get(), IID_IKcXmlElement, e);
        ASSERT_EQ(e->SetAttribute(Str(L"title"), Str(value(row, c.valueLength))), S_OK);
        ASSERT_EQ(band->AppendChild(span.get(), nullptr), S_OK);
        Ref<IKcXmlNode> inner;
        ASSERT_EQ(doc->CreateTextNode(Str(std::to_wstring(row)), &inner), S_OK);
        ASSERT_EQ(span->AppendChild(inner.get(), nullptr), S_OK);
        ASSERT_EQ(container->AppendChild(band.get(), nullptr), S_OK);
      }
      if (c.textAfter) text(container.get());
      const std::wstring want = write(indent);
      Ref<IKcXmlNode> gone;
      ASSERT_EQ(root->RemoveChild(container.get(), &gone), S_OK);
      // The markup path, each row a part of its own through one writer.
      Ref<IKcXmlNode> parts = element(L"div");
      ASSERT_EQ(root->AppendChild(parts.get(), nullptr), S_OK);
      for (int row = 0; row < c.rows; ++row) {
        if (row == c.textBetweenAt) text(parts.get());
        if (markup) ASSERT_EQ(KcXmlMarkupRestart(markup, parts.get(), indent), S_OK);
        else ASSERT_EQ(KcXmlMarkupBegin(parts.get(), indent, &markup), S_OK);
        ASSERT_EQ(KcXmlMarkupStart(markup, L"div"), S_OK);
        ASSERT_EQ(KcXmlMarkupAttribute(markup, L"title", value(row, c.valueLength).c_str()), S_OK);
        ASSERT_EQ(KcXmlMarkupStart(markup, L"span"), S_OK);
        ASSERT_EQ(KcXmlMarkupText(markup, std::to_wstring(row).c_str()), S_OK);
        ASSERT_EQ(KcXmlMarkupEnd(markup, 1), S_OK);
        ASSERT_EQ(KcXmlMarkupEnd(markup, 1), S_OK);
        ASSERT_EQ(KcXmlMarkupAppend(markup), S_OK);
      }
      if (c.textAfter) text(parts.get());
      EXPECT_EQ(write(indent), want);
      EXPECT_EQ(writeToBuffer(indent, L"before"), L"before" + want);
      // A deep copy is written the same.
      Ref<IKcXmlNode> copy;
      ASSERT_EQ(parts->CloneNode(1, &copy), S_OK);
      ASSERT_EQ(root->RemoveChild(parts.get(), &gone), S_OK);
      ASSERT_EQ(root->AppendChild(copy.get(), nullptr), S_OK);
      EXPECT_EQ(write(indent), want);
      // A markup node's value set anew is that value alone.
      Ref<IKcXmlNode> first;
      ASSERT_EQ(copy->GetFirstChild(&first), S_OK);
      ASSERT_EQ(typeOf(first.get()), KC_XML_MARKUP);
      ASSERT_EQ(first->SetNodeValue(Str(L"<p/>")), S_OK);
      IKcString* got = nullptr;
      ASSERT_EQ(first->GetNodeValue(&got), S_OK);
      EXPECT_EQ(take(got), L"<p/>");
      const bool mixed = c.textAfter || c.textBetweenAt >= 0;
      const std::wstring written = write(indent);
      EXPECT_NE(written.find(indent && !mixed ? L"<div>\r\n    <p/>" : L"<div><p/>"), std::wstring::npos) << written;
    }
  KcXmlMarkupFree(markup);
}

TEST_F(Fixture, WritesOnlyMarkupThatFits) {
  ASSERT_EQ(doc->CreateNewDocument(nullptr, Str(L"form"), nullptr, nullptr, nullptr), S_OK);
  Ref<IKcXmlNode> root;
  ASSERT_EQ(doc->GetDocumentElement(&root), S_OK);
  const std::wstring before = write(1);
  KcXmlMarkup* markup = nullptr;
  ASSERT_EQ(KcXmlMarkupBegin(root.get(), 1, &markup), S_OK);
  EXPECT_EQ(KcXmlMarkupText(markup, L"t"), E_UNEXPECTED);  // outside an element
  EXPECT_EQ(KcXmlMarkupEnd(markup, 1), E_UNEXPECTED);
  EXPECT_EQ(KcXmlMarkupCancel(markup), E_UNEXPECTED);
  EXPECT_EQ(KcXmlMarkupStart(markup, L"in put"), E_INVALIDARG);
  EXPECT_EQ(KcXmlMarkupStart(markup, nullptr), E_INVALIDARG);
  ASSERT_EQ(KcXmlMarkupStart(markup, L"div"), S_OK);
  EXPECT_EQ(KcXmlMarkupAttribute(markup, L"1a", L"1"), E_INVALIDARG);
  EXPECT_EQ(KcXmlMarkupAttribute(markup, nullptr, L"1"), E_INVALIDARG);
  EXPECT_EQ(KcXmlMarkupAttributeN(markup, L"ab", 2, L"1", -1), E_INVALIDARG);
  EXPECT_EQ(KcXmlMarkupAttributeN(markup, L"ab", -1, L"1", 1), E_INVALIDARG);
  EXPECT_EQ(KcXmlMarkupAttributeN(markup, L"ab", 0, L"1", 1), E_INVALIDARG);  // an empty name
  EXPECT_EQ(KcXmlMarkupAttributeN(markup, L"a b", 3, L"1", 1), E_INVALIDARG);
  EXPECT_EQ(KcXmlMarkupAttributeN(markup, L"ab", 2, nullptr, 1), E_INVALIDARG);
  EXPECT_EQ(KcXmlMarkupAttributeN(nullptr, L"ab", 2, L"1", 1), E_INVALIDARG);
  EXPECT_EQ(KcXmlMarkupAttributeN(markup, L"ab", 1, nullptr, 0), S_OK);  // a="" (a null value of no length)
  EXPECT_EQ(KcXmlMarkupNode(markup, nullptr), E_INVALIDARG);
  ASSERT_EQ(KcXmlMarkupText(markup, L"t"), S_OK);
  EXPECT_EQ(KcXmlMarkupAttribute(markup, L"a", L"1"), E_UNEXPECTED);  // after content
  EXPECT_EQ(KcXmlMarkupCancel(markup), E_UNEXPECTED);
  EXPECT_EQ(KcXmlMarkupFinish(markup), E_UNEXPECTED);  // still open: nothing appended
  EXPECT_EQ(write(1), before);
  ASSERT_EQ(KcXmlMarkupBegin(root.get(), 1, &markup), S_OK);
  ASSERT_EQ(KcXmlMarkupStart(markup, L"div"), S_OK);
  ASSERT_EQ(KcXmlMarkupEnd(markup, 0), S_OK);
  EXPECT_EQ(KcXmlMarkupStart(markup, L"div"), E_UNEXPECTED);  // one outermost element
  EXPECT_EQ(KcXmlMarkupFinish(markup), S_OK);
  EXPECT_EQ(KcXmlMarkupFinish(nullptr), S_OK);
  // A parent outside a document, a text, none; no output.
  Ref<IKcXmlNode> loose = element(L"p"), text;
  ASSERT_EQ(doc->CreateTextNode(Str(L"t"), &text), S_OK);
  for (IKcXmlNode* parent : {loose.get(), text.get(), static_cast<IKcXmlNode*>(nullptr)}) {
    EXPECT_EQ(KcXmlMarkupBegin(parent, 1, &markup), E_INVALIDARG);
    EXPECT_EQ(markup, nullptr);
  }
  EXPECT_EQ(KcXmlMarkupBegin(root.get(), 1, nullptr), E_INVALIDARG);
}

TEST_F(Fixture, MarkupThatCannotBeWrittenFailsTheDocumentsWrite) {
  // Text and values XML cannot hold: the markup is not appended, and what failed stands in
  // the parent, so the document's write fails as it would have with the element's nodes.
  const std::vector<std::pair<std::wstring, std::wstring>> cases = {
      {L"text", L"a\x01"}, {L"value", L"\xD800"}, {L"comment", L"\x02"}};
  for (const auto& [where, bad] : cases) {
    SCOPED_TRACE(testing::Message() << "in the " << std::string(where.begin(), where.end()));
    ASSERT_EQ(doc->CreateNewDocument(nullptr, Str(L"form"), nullptr, nullptr, nullptr), S_OK);
    Ref<IKcXmlNode> root;
    ASSERT_EQ(doc->GetDocumentElement(&root), S_OK);
    IKcString* text = nullptr;
    ASSERT_EQ(doc->WriteToString(1, nullptr, &text), S_OK);
    text->Release();
    KcXmlMarkup* markup = nullptr;
    ASSERT_EQ(KcXmlMarkupBegin(root.get(), 1, &markup), S_OK);
    ASSERT_EQ(KcXmlMarkupStart(markup, L"div"), S_OK);
    if (where == L"text") {
      EXPECT_EQ(KcXmlMarkupText(markup, bad.c_str()), E_FAIL);
      EXPECT_EQ(KcXmlMarkupEnd(markup, 1), S_OK);
    } else if (where == L"value") {
      EXPECT_EQ(KcXmlMarkupAttribute(markup, L"a", bad.c_str()), S_OK);
      EXPECT_EQ(KcXmlMarkupEnd(markup, 1), E_FAIL);  // the start tag is written at the end
    } else {
      Ref<IKcXmlNode> comment;
      ASSERT_EQ(doc->CreateComment(Str(bad), &comment), S_OK);
      EXPECT_EQ(KcXmlMarkupNode(markup, comment.get()), E_FAIL);
      EXPECT_EQ(KcXmlMarkupEnd(markup, 1), S_OK);
    }
    EXPECT_EQ(KcXmlMarkupFinish(markup), S_FALSE);
    Ref<IKcXmlNode> kept;
    ASSERT_EQ(root->GetFirstChild(&kept), S_OK);
    EXPECT_NE(typeOf(kept.get()), KC_XML_MARKUP);
    text = nullptr;
    EXPECT_LT(doc->WriteToString(1, nullptr, &text), 0);
    if (text) text->Release();
  }
}

TEST_F(Fixture, SetsAttributesMadeOnceAsTheirOwnCallsDo) {
  // Attributes made once and set with their holes' texts, against each set by its own
  // KcXmlMarkupAttributeN with its value joined: the same markup, the same failures.
  struct Piece {
    const wchar_t* text;  // null: the hole
    int hole;
  };
  struct Made {
    const wchar_t* name;
    std::vector<Piece> pieces;
  };
  using Pairs = std::vector<std::pair<std::wstring, std::wstring>>;
  struct Case {
    Pairs before;
    std::vector<Made> made;
    std::vector<std::wstring> holes;
    Pairs after;
  };
  const std::vector<Case> cases = {
      // Texts and holes escaped, after attributes of their own.
      {{{L"id", L"i"}, {L"type", L"text"}},
       {{L"onfocus", {{L"a(", 0}, {nullptr, 0}, {L")", 0}}}, {L"onblur", {{L"b&<\"'\t\r\n>", 0}, {nullptr, 1}}}},
       {L"12", L"x>&\"\u00e9\U0001F600"},
       {{L"class", L"c"}}},
      // A name set before, one set twice among them, one set again after them.
      {{{L"onblur", L"old"}},
       {{L"a", {{L"1", 0}}}, {L"onblur", {{nullptr, 0}}}, {L"a", {{nullptr, 0}, {L"2&", 0}}}},
       {L"<h>"},
       {{L"onblur", L"new"}}},
      // Empty values and holes; a hole used twice.
      {{}, {{L"e", {}}, {L"f", {{nullptr, 0}, {L"", 0}, {nullptr, 0}}}}, {L""}, {}},
      // A surrogate pair split over two holes, each of which alone cannot be written.
      {{}, {{L"t", {{L"<", 0}, {nullptr, 0}, {nullptr, 1}}}}, {L"\xD83D", L"\xDE00"}, {}},
      // Texts and holes of every length the copy treats apart, escapes at their starts,
      // middles and ends, and more escaped text than the writer's room held before.
      {{},
       {{L"a", {{L"abc", 0}, {nullptr, 0}, {L"0123456789", 0}, {nullptr, 1}}},
        {L"b", {{nullptr, 2}, {L"01234567890123456789012345678901", 0}, {nullptr, 3}}},
        {L"c", {{L"0123456789012345678901234567890123456789012345678901234567890123456789", 0}, {nullptr, 4}}},
        {L"d", {{nullptr, 5}, {nullptr, 0}, {nullptr, 6}}}},
       {L"abcd", L"abcdefg&", L"<bcdefghijklmnop", std::wstring(70, L'x') + L"<" + std::wstring(9, L'y'),
        std::wstring(300, L'&'), L"x", std::wstring(65, L'"')},
       {{L"e", L"f"}}},
      // A hole XML cannot hold fails the start tag as its value does.
      {{{L"id", L"i"}}, {{L"onclick", {{L"f(", 0}, {nullptr, 0}, {L")", 0}}}}, {L"a\x01"}, {}},
  };
  struct Result {
    HRESULT end, finish, write;
    std::wstring text;
  };
  KcXmlAttributeMarkup* made = nullptr;
  for (int indent : {0, 1})
    for (size_t n = 0; n < cases.size(); ++n) {
      SCOPED_TRACE(testing::Message() << "case " << n << " indent " << indent);
      const Case& c = cases[n];
      std::vector<KcXmlValuePiece> pieces;
      std::vector<KcXmlAttributeForm> forms;
      for (const Made& m : c.made)
        for (const Piece& piece : m.pieces)
          pieces.push_back(
              {{piece.text, piece.text ? static_cast<int32_t>(wcslen(piece.text)) : 0}, piece.text ? -1 : piece.hole});
      size_t at = 0;
      for (const Made& m : c.made) {
        forms.push_back({{m.name, static_cast<int32_t>(wcslen(m.name))},
                         pieces.data() + at,
                         static_cast<int32_t>(m.pieces.size())});
        at += m.pieces.size();
      }
      ASSERT_EQ(KcXmlAttributeMarkupCreate(forms.data(), static_cast<int32_t>(forms.size()),
                                           static_cast<int32_t>(c.holes.size()), &made),
                S_OK);
      std::vector<KcXmlSpan> holes;
      for (const std::wstring& hole : c.holes) holes.push_back({hole.data(), static_cast<int32_t>(hole.size())});
      auto run = [&](bool once) {
        Result result{};
        EXPECT_EQ(doc->CreateNewDocument(nullptr, Str(L"form"), nullptr, nullptr, nullptr), S_OK);
        Ref<IKcXmlNode> root;
        EXPECT_EQ(doc->GetDocumentElement(&root), S_OK);
        KcXmlMarkup* markup = nullptr;
        EXPECT_EQ(KcXmlMarkupBegin(root.get(), indent, &markup), S_OK);
        EXPECT_EQ(KcXmlMarkupStart(markup, L"div"), S_OK);
        EXPECT_EQ(KcXmlMarkupStart(markup, L"input"), S_OK);
        auto set = [&](const Pairs& pairs) {
          for (const auto& [name, value] : pairs)
            EXPECT_EQ(KcXmlMarkupAttribute(markup, name.c_str(), value.c_str()), S_OK);
        };
        set(c.before);
        if (once) {
          EXPECT_EQ(KcXmlMarkupAttributes(markup, made, holes.data()), S_OK);
        } else {
          for (const Made& m : c.made) {
            std::wstring value;
            for (const Piece& piece : m.pieces) value += piece.text ? std::wstring(piece.text) : c.holes[piece.hole];
            EXPECT_EQ(KcXmlMarkupAttributeN(markup, m.name, static_cast<int32_t>(wcslen(m.name)), value.data(),
                                            static_cast<int32_t>(value.size())),
                      S_OK);
          }
        }
        set(c.after);
        result.end = KcXmlMarkupEnd(markup, 0);
        EXPECT_EQ(KcXmlMarkupEnd(markup, 1), S_OK);
        result.finish = KcXmlMarkupFinish(markup);
        IKcString* text = nullptr;
        result.write = doc->WriteToString(indent, nullptr, &text);
        result.text = text ? take(text) : L"";
        return result;
      };
      const Result want = run(false), got = run(true);
      EXPECT_EQ(got.end, want.end);
      EXPECT_EQ(got.finish, want.finish);
      EXPECT_EQ(got.write, want.write);
      EXPECT_EQ(got.text, want.text);
      if (n + 1 == cases.size()) {
        EXPECT_LT(want.write, 0);
      }
      KcXmlAttributeMarkupFree(made);
    }
  // Refused: bad names, holes out of range, texts XML cannot hold; and misplaced steps.
  const KcXmlValuePiece hole0{{nullptr, 0}, 0}, bad{{L"\xD800", 1}, -1}, loose{{nullptr, 2}, -1};
  const KcXmlAttributeForm refused[][1] = {{{{L"1a", 2}, &hole0, 1}},
                                           {{{L"a", 0}, &hole0, 1}},
                                           {{{L"a", 1}, &bad, 1}},
                                           {{{L"a", 1}, &loose, 1}},
                                           {{{L"a", 1}, nullptr, 1}}};
  const HRESULT refusal[] = {E_INVALIDARG, E_INVALIDARG, E_FAIL, E_INVALIDARG, E_INVALIDARG};
  for (size_t i = 0; i < std::size(refused); ++i) {
    made = reinterpret_cast<KcXmlAttributeMarkup*>(&made);
    EXPECT_EQ(KcXmlAttributeMarkupCreate(refused[i], 1, 1, &made), refusal[i]) << i;
    EXPECT_EQ(made, nullptr);
  }
  EXPECT_EQ(KcXmlAttributeMarkupCreate(refused[0], 1, 0, &made), E_INVALIDARG);  // the hole is out of range
  EXPECT_EQ(KcXmlAttributeMarkupCreate(nullptr, 0, 0, nullptr), E_INVALIDARG);
  const KcXmlAttributeForm one{{L"a", 1}, &hole0, 1};
  ASSERT_EQ(KcXmlAttributeMarkupCreate(&one, 1, 1, &made), S_OK);
  ASSERT_EQ(doc->CreateNewDocument(nullptr, Str(L"form"), nullptr, nullptr, nullptr), S_OK);
  Ref<IKcXmlNode> root;
  ASSERT_EQ(doc->GetDocumentElement(&root), S_OK);
  const std::wstring before = write(1);
  KcXmlMarkup* markup = nullptr;
  ASSERT_EQ(KcXmlMarkupBegin(root.get(), 1, &markup), S_OK);
  const KcXmlSpan texts[] = {{L"1", 1}}, nulled[] = {{nullptr, 1}};
  EXPECT_EQ(KcXmlMarkupAttributes(markup, made, texts), E_UNEXPECTED);  // outside an element
  ASSERT_EQ(KcXmlMarkupStart(markup, L"div"), S_OK);
  EXPECT_EQ(KcXmlMarkupAttributes(markup, made, nulled), E_INVALIDARG);
  EXPECT_EQ(KcXmlMarkupAttributes(markup, made, nullptr), E_INVALIDARG);
  EXPECT_EQ(KcXmlMarkupAttributes(markup, nullptr, texts), E_INVALIDARG);
  EXPECT_EQ(KcXmlMarkupAttributes(nullptr, made, texts), E_INVALIDARG);
  ASSERT_EQ(KcXmlMarkupText(markup, L"t"), S_OK);
  EXPECT_EQ(KcXmlMarkupAttributes(markup, made, texts), E_UNEXPECTED);  // after content
  ASSERT_EQ(KcXmlMarkupEnd(markup, 1), S_OK);
  ASSERT_EQ(KcXmlMarkupFinish(markup), S_OK);
  EXPECT_EQ(write(0), L"<form><div>t</div></form>");
  KcXmlAttributeMarkupFree(made);
  KcXmlAttributeMarkupFree(nullptr);
}

TEST_F(Fixture, TellsNamesAsTheParserDoes) {
  // Every text of one and two ASCII characters, and some beyond ASCII, against the
  // parser's own tables.
  std::vector<std::wstring> texts = {L"",    L"\u00e9",     L"a\u00e9", L"\u00e9a", L"a\u0300",    L"\u0300a",
                                     L"a b", L"abc-1.x_:y", L"1abc",    L"x\u2028", L"\U0001F600", L"a\U0001F600"};
  for (wchar_t first = 1; first < 0x80; ++first) {
    texts.push_back(std::wstring(1, first));
    for (wchar_t second = 1; second < 0x80; ++second) texts.push_back(std::wstring{first, second});
  }
  for (const std::wstring& text : texts) {
    const bool name =
        !text.empty() && xercesc::XMLChar1_0::isValidName(reinterpret_cast<const XMLCh*>(text.c_str()), text.size());
    EXPECT_EQ(KcXmlIsName(text.c_str()), name ? 1 : 0)
        << "U+" << std::hex << static_cast<int>(text.empty() ? 0 : text[0]);
  }
  EXPECT_EQ(KcXmlIsName(nullptr), 0);
}

TEST_F(Fixture, BreaksUpDoubleHyphensInComments) {
  ASSERT_EQ(doc->CreateNewDocument(nullptr, Str(L"a"), nullptr, nullptr, nullptr), S_OK);
  Ref<IKcXmlNode> root, comment, data, instruction;
  doc->GetDocumentElement(&root);
  ASSERT_EQ(doc->CreateComment(Str(L"x--y---z-"), &comment), S_OK);
  ASSERT_EQ(doc->CreateCDATASection(Str(L"1]]>2"), &data), S_OK);
  ASSERT_EQ(doc->CreateProcessingInstruction(Str(L"pi"), Str(L"a?>b"), &instruction), S_OK);
  root->AppendChild(comment.get(), nullptr);
  root->AppendChild(data.get(), nullptr);
  root->AppendChild(instruction.get(), nullptr);
  std::wstring text = write();
  EXPECT_EQ(text, L"<a><!--x- -y- - -z- --><![CDATA[1]]]]><![CDATA[>2]]><?pi a? >b?></a>");
  ASSERT_EQ(parse(text), S_OK);
  Ref<IKcXmlNode> back;
  doc->GetDocumentElement(&back);
  IKcString* content = nullptr;
  back->GetTextContent(&content);
  EXPECT_EQ(take(content), L"1]]>2");
}

TEST_F(Fixture, EscapesEachCharacterWhereverItStandsInALongText) {
  // One unit among plain ones, at every place of a text longer than two blocks of eight,
  // as an attribute value, a text and a CDATA section; null forms: the unit as it is.
  struct Case {
    wchar_t unit;
    const wchar_t *text, *attribute, *cdata;
    bool fails;
  };
  const Case cases[] = {{L'&', L"&amp;", L"&amp;", nullptr, false},
                        {L'<', L"&lt;", L"&lt;", nullptr, false},
                        {L'>', L"&gt;", L"&gt;", nullptr, false},
                        {L'"', nullptr, L"&quot;", nullptr, false},
                        {L'\r', L"&#xD;", L"&#xD;", L"]]>&#xD;<![CDATA[", false},
                        {L'\n', nullptr, L"&#xA;", nullptr, false},
                        {L'\t', nullptr, L"&#x9;", nullptr, false},
                        {L' ', nullptr, nullptr, nullptr, false},
                        {L'~', nullptr, nullptr, nullptr, false},
                        {L']', nullptr, nullptr, nullptr, false},
                        {L'\x7F', nullptr, nullptr, nullptr, false},
                        {L'\xE9', nullptr, nullptr, nullptr, false},
                        {L'\xFFFD', nullptr, nullptr, nullptr, false},
                        {L'\x1F', nullptr, nullptr, nullptr, true},
                        {L'\xFFFE', nullptr, nullptr, nullptr, true},
                        {L'\xFFFF', nullptr, nullptr, nullptr, true},
                        {L'\xD800', nullptr, nullptr, nullptr, true},
                        {L'\xDFFF', nullptr, nullptr, nullptr, true}};
  const size_t length = 21;
  for (const Case& c : cases)
    for (size_t at = 0; at < length; ++at) {
      SCOPED_TRACE(testing::Message() << "unit " << static_cast<unsigned>(c.unit) << " at " << at);
      std::wstring value(length, L'x');
      value[at] = c.unit;
      ASSERT_EQ(doc->CreateNewDocument(nullptr, Str(L"a"), nullptr, nullptr, nullptr), S_OK);
      Ref<IKcXmlNode> root, text, section;
      ASSERT_EQ(doc->GetDocumentElement(&root), S_OK);
      Ref<IKcXmlElement> element;
      as(root.get(), IID_IKcXmlElement, element);
      ASSERT_EQ(element->SetAttribute(Str(L"v"), Str(value)), S_OK);
      ASSERT_EQ(doc->CreateTextNode(Str(value), &text), S_OK);
      ASSERT_EQ(doc->CreateCDATASection(Str(value), &section), S_OK);
      ASSERT_EQ(root->AppendChild(text.get(), nullptr), S_OK);
      ASSERT_EQ(root->AppendChild(section.get(), nullptr), S_OK);
      IKcString* out = nullptr;
      if (c.fails) {
        EXPECT_EQ(doc->WriteToString(0, nullptr, &out), E_FAIL);
        EXPECT_EQ(out, nullptr);
        continue;
      }
      auto form = [&](const wchar_t* escaped) {
        return value.substr(0, at) + (escaped ? std::wstring(escaped) : std::wstring(1, c.unit)) + value.substr(at + 1);
      };
      EXPECT_EQ(write(),
                L"<a v=\"" + form(c.attribute) + L"\">" + form(c.text) + L"<![CDATA[" + form(c.cdata) + L"]]></a>");
    }
}

TEST_F(Fixture, RefusesWhatCannotBeWritten) {
  ASSERT_EQ(doc->CreateNewDocument(nullptr, Str(L"a"), nullptr, nullptr, nullptr), S_OK);
  std::wstring path = kxsupport::FreshTempPath(L"kxxml", L"refused.xml");
  // An encoding the writer does not know.
  EXPECT_EQ(doc->WriteToFile(Str(path), Str(L"EBCDIC-XX"), 0), E_INVALIDARG);
  EXPECT_FALSE(exists(path));
  IKcString* failure = nullptr;
  EXPECT_EQ(doc->GetFailureText(&failure), S_OK);
  EXPECT_NE(take(failure).find(L"EBCDIC-XX"), std::wstring::npos);
  // A character XML cannot hold at all.
  Ref<IKcXmlNode> root, text;
  doc->GetDocumentElement(&root);
  doc->CreateTextNode(Str(L"a\x01"), &text);
  root->AppendChild(text.get(), nullptr);
  IKcString* out = nullptr;
  EXPECT_EQ(doc->WriteToString(0, nullptr, &out), E_FAIL);
  EXPECT_EQ(out, nullptr);
  // Names that are not XML names.
  Ref<IKcXmlNode> bad;
  EXPECT_EQ(doc->CreateElement(Str(L"1a"), &bad), E_INVALIDARG);
  EXPECT_EQ(bad.get(), nullptr);
  EXPECT_EQ(doc->CreateNewDocument(nullptr, Str(L"a b"), nullptr, nullptr, nullptr), E_INVALIDARG);
}

TEST_F(Fixture, TellsWhichEncodingsAreSupported) {
  const std::pair<const wchar_t*, int> cases[] = {
      {L"UTF-8", 1},    {L"utf-8", 1},        {L"UTF-16", 1},    {L"UTF-16LE", 1}, {L"UTF-16BE", 1}, {L"ISO-8859-1", 1},
      {L"US-ASCII", 1}, {L"windows-1252", 1}, {L"EBCDIC-XX", 0}, {L"", 0},         {L"UTF-7", 0},
  };
  for (auto [name, want] : cases) {
    int flag = -1;
    EXPECT_EQ(service->IsEncodingSupported(Str(name), &flag), S_OK);
    EXPECT_EQ(flag, want) << kxsupport::Narrow(name);
  }
  int flag = -1;
  EXPECT_EQ(service->IsEncodingSupported(nullptr, &flag), E_POINTER);
}

// Documents that try to reach a local file: its text must never come out.
TEST_F(Fixture, NeverLoadsExternalEntities) {
  const std::string marker = "MARKER-7f3e";
  std::wstring text = kxsupport::FreshTempPath(L"kxxml", L"marker.txt");
  std::wstring dtd = kxsupport::FreshTempPath(L"kxxml", L"marker.dtd");
  writeBytes(text, marker);
  writeBytes(dtd, "<!ENTITY m \"" + marker + "\">");
  const std::wstring wideMarker(marker.begin(), marker.end());
  const std::wstring cases[] = {
      L"<!DOCTYPE r [<!ENTITY x SYSTEM \"" + fileUrl(text) + L"\">]><r>&x;</r>",
      L"<!DOCTYPE r SYSTEM \"" + fileUrl(dtd) + L"\"><r>&m;</r>",
      L"<!DOCTYPE r [<!ENTITY % p SYSTEM \"" + fileUrl(dtd) + L"\"> %p;]><r>&m;</r>",
      L"<!DOCTYPE r [<!ENTITY x SYSTEM \"" + fileUrl(text) + L"\">]><r a=\"&x;\"/>",
  };
  for (const std::wstring& source : cases) {
    SCOPED_TRACE(kxsupport::Narrow(source));
    parse(source);
    for (const std::wstring& message : messages()) EXPECT_EQ(message.find(wideMarker), std::wstring::npos);
    EXPECT_EQ(write().find(wideMarker), std::wstring::npos);
  }
  // An internal parameter entity is not expanded either: what it declares stays undeclared.
  EXPECT_EQ(parse(L"<!DOCTYPE r [<!ENTITY % q \"<!ENTITY m 'declared'>\"> %q;]><r>&m;</r>"), S_OK);
  Ref<IKcXmlNode> root;
  ASSERT_EQ(doc->GetDocumentElement(&root), S_OK);
  IKcString* content = nullptr;
  root->GetTextContent(&content);
  EXPECT_EQ(take(content), L"");

  // The first case does read the file under Xerces' defaults: the fixture is live.
  xercesc::XercesDOMParser open;
  std::string bytes = kxsupport::Narrow(cases[0]);
  xercesc::MemBufInputSource input(reinterpret_cast<const XMLByte*>(bytes.data()), bytes.size(), "mem");
  open.parse(input);
  ASSERT_TRUE(open.getDocument() && open.getDocument()->getDocumentElement());
  EXPECT_EQ(std::wstring(reinterpret_cast<const wchar_t*>(open.getDocument()->getDocumentElement()->getTextContent())),
            wideMarker);

  // A document type naming an external subset still loads, without it.
  EXPECT_EQ(parse(L"<!DOCTYPE r SYSTEM \"" + fileUrl(dtd) + L"\"><r>ok</r>"), S_OK);
  EXPECT_EQ(write(), L"<!DOCTYPE r SYSTEM \"" + fileUrl(dtd) + L"\">\r\n<r>ok</r>");
  DeleteFileW(text.c_str());
  DeleteFileW(dtd.c_str());
}

std::wstring repeat(const std::wstring& part, int times) {
  std::wstring out;
  for (int i = 0; i < times; ++i) out += part;
  return out;
}

TEST_F(Fixture, StopsEntityBombsAtOnce) {
  std::wstring laughs = L"<!ENTITY l0 \"lol\">";
  for (int i = 1; i <= 9; ++i)
    laughs += L"<!ENTITY l" + std::to_wstring(i) + L" \"" + repeat(L"&l" + std::to_wstring(i - 1) + L";", 10) + L"\">";
  const std::wstring big(100000, L'x');
  const std::wstring cases[] = {
      // Nested expansion far beyond 1 MB, in content and in an attribute.
      L"<!DOCTYPE r [" + laughs + L"]>\n<r>&l9;</r>",
      L"<!DOCTYPE r [" + laughs + L"]>\n<r a=\"&l9;\"/>",
      // Each entity small enough, together more than 1 MB of text.
      L"<!DOCTYPE r [<!ENTITY b \"" + big + L"\">]>\n<r>" + repeat(L"&b;", 11) + L"</r>",
      // More than 10,000 expansions.
      L"<!DOCTYPE r [<!ENTITY a \"x\">]>\n<r>" + repeat(L"&a;", 10001) + L"</r>",
  };
  for (const std::wstring& source : cases) {
    SCOPED_TRACE(kxsupport::Narrow(source.substr(0, 60)));
    EXPECT_EQ(parse(source), E_FAIL);
    Ref<IKcXmlErrorList> list;
    doc->GetErrors(&list);
    int count = 0;
    list->GetCount(&count);
    ASSERT_GE(count, 1);
    Ref<IKcXmlError> error;
    list->GetItem(0, &error);
    int line = 0, column = 0;
    IKcString* message = nullptr;
    error->GetLine(&line);
    error->GetColumn(&column);
    error->GetMessageText(&message);
    EXPECT_FALSE(take(message).empty());
    EXPECT_GE(line, 1);
    EXPECT_GE(column, 1);
    Ref<IKcXmlNode> root;
    EXPECT_EQ(doc->GetDocumentElement(&root), S_FALSE);
  }
  // Small expansions are fine.
  EXPECT_EQ(parse(L"<!DOCTYPE r [<!ENTITY a \"x&amp;y\">]><r>&a;&a;</r>"), S_OK);
  EXPECT_EQ(write(), L"<!DOCTYPE r [<!ENTITY a \"x&amp;y\">]>\r\n<r>x&amp;yx&amp;y</r>");
}

TEST_F(Fixture, ReportsMalformedDocumentsClearly) {
  struct Case {
    const wchar_t* text;
    int line;
  };
  const Case cases[] = {
      {L"<r><a></r>", 1},
      {L"", 0},
      {L"<r", 1},
      {L"<?xml version=\"1.0\"?>\n", 0},
      {L"<r a='1' a='2'/>", 1},
      {L"<r>\n&undefined;</r>", 2},
      {L"<r>\x01</r>", 1},
      {L"<r/><s/>", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(kxsupport::Narrow(c.text));
    EXPECT_EQ(parse(c.text), E_FAIL);
    std::vector<std::wstring> texts = messages();
    ASSERT_FALSE(texts.empty());
    EXPECT_FALSE(texts[0].empty());
    Ref<IKcXmlErrorList> list;
    doc->GetErrors(&list);
    Ref<IKcXmlError> error;
    list->GetItem(0, &error);
    int line = -1, kind = 0;
    error->GetLine(&line);
    error->GetKind(&kind);
    if (c.line) {
      EXPECT_EQ(line, c.line);
    }
    EXPECT_GE(kind, KC_XML_ERROR);
    Ref<IKcXmlNode> root;
    EXPECT_EQ(doc->GetDocumentElement(&root), S_FALSE);
  }
  // A text may begin with a byte-order mark.
  EXPECT_EQ(parse(L"\uFEFF<r/>"), S_OK);
  // A missing file is a failure with its name, not a crash.
  EXPECT_EQ(doc->ParseFile(Str(L"Z:\\no\\such\\file.xml")), E_FAIL);
  EXPECT_NE(messages().at(0).find(L"file.xml"), std::wstring::npos);
  Ref<IKcXmlError> last;
  EXPECT_EQ(service->GetLastError(&last), S_OK);
}

TEST_F(Fixture, HandlesDeepNestingWithoutRecursion) {
  const int depth = 20000;
  std::wstring text = repeat(L"<a>", depth) + L"x" + repeat(L"</a>", depth);
  ASSERT_EQ(parse(text), S_OK);
  EXPECT_EQ(write(), text);
  Ref<IKcXmlNode> root, copy;
  doc->GetDocumentElement(&root);
  ASSERT_EQ(root->CloneNode(1, &copy), S_OK);
  IKcString* content = nullptr;
  copy->GetTextContent(&content);
  EXPECT_EQ(take(content), L"x");
}

// Parsed attributes stand in the order of their names with their prefixes, on empty
// elements and the root too; a DTD's defaults join them, one the element gives wins.
TEST_F(Fixture, ReadsAttributesInTheOrderOfTheirNames) {
  const struct {
    const wchar_t* text;
    const wchar_t* written;
  } cases[] = {
      {L"<r b=\"2\" xsi:nil=\"true\" a=\"1\"><e z=\"&amp;\" y=\"\"/><f/></r>",
       L"<r a=\"1\" b=\"2\" xsi:nil=\"true\"><e y=\"\" z=\"&amp;\"/><f/></r>"},
      {L"<!DOCTYPE r [<!ATTLIST e d CDATA 'x' k CDATA 'y'>]><r><e a=\"1\" k=\"2\"/><e/></r>",
       L"<r><e a=\"1\" d=\"x\" k=\"2\"/><e d=\"x\" k=\"y\"/></r>"},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(parse(c.text), S_OK) << c.text;
    const std::wstring whole = write();
    EXPECT_NE(whole.find(c.written), std::wstring::npos) << whole;
  }
  // A wide element: every one of its attributes, found by name.
  std::wstring wide = L"<r";
  for (int i = 0; i < 3000; ++i) wide += L" a" + std::to_wstring(i) + L"=\"" + std::to_wstring(i * 7) + L"\"";
  ASSERT_EQ(parse(wide + L"/>"), S_OK);
  Ref<IKcXmlNode> root;
  doc->GetDocumentElement(&root);
  int count = 0;
  ASSERT_EQ(root->GetAttributeCount(&count), S_OK);
  EXPECT_EQ(count, 3000);
  Ref<IKcXmlElement> element;
  as(root.get(), IID_IKcXmlElement, element);
  IKcString* value = nullptr;
  ASSERT_EQ(element->GetAttribute(Str(L"a2999"), &value), S_OK);
  EXPECT_EQ(take(value), L"20993");
  // One attribute twice is refused, as before.
  EXPECT_NE(parse(L"<r a=\"1\" a=\"2\"/>"), S_OK);
}

// An attribute read in place answers what GetAttribute answers, follows a changed value,
// and refuses what is not one of the service's elements.
TEST_F(Fixture, ReadsAnAttributeInPlace) {
  ASSERT_EQ(parse(L"<r a=\"1\" empty=\"\" amp=\"x &amp; y\" long=\"0123456789012345678901234567890123456789\"/>"),
            S_OK);
  Ref<IKcXmlNode> root;
  doc->GetDocumentElement(&root);
  Ref<IKcXmlElement> element;
  as(root.get(), IID_IKcXmlElement, element);
  const struct {
    const wchar_t* name;
    HRESULT status;
    const wchar_t* value;
  } cases[] = {
      {L"a", S_OK, L"1"},         {L"empty", S_OK, L""},
      {L"amp", S_OK, L"x & y"},   {L"long", S_OK, L"0123456789012345678901234567890123456789"},
      {L"missing", S_FALSE, L""}, {L"A", S_FALSE, L""},
  };
  for (const auto& c : cases) {
    const wchar_t* text = nullptr;
    int length = -1;
    EXPECT_EQ(KcXmlGetAttributeText(element.get(), c.name, &text, &length), c.status) << c.name;
    ASSERT_NE(text, nullptr) << c.name;
    EXPECT_EQ(std::wstring(text, length), c.value) << c.name;
    EXPECT_EQ(text[length], L'\0') << c.name;
    IKcString* value = nullptr;
    EXPECT_EQ(element->GetAttribute(Str(c.name), &value), c.status) << c.name;
    EXPECT_EQ(take(value), c.status == S_OK ? c.value : L"<null>") << c.name;
  }
  ASSERT_EQ(element->SetAttribute(Str(L"a"), Str(L"changed")), S_OK);
  const wchar_t* text = nullptr;
  int length = 0;
  ASSERT_EQ(KcXmlGetAttributeText(element.get(), L"a", &text, &length), S_OK);
  EXPECT_EQ(std::wstring(text, length), L"changed");
  // Refused: a null name or output, a node that is no element, no node at all.
  EXPECT_EQ(KcXmlGetAttributeText(element.get(), nullptr, &text, &length), E_INVALIDARG);
  EXPECT_EQ(KcXmlGetAttributeText(element.get(), L"a", nullptr, &length), E_INVALIDARG);
  EXPECT_EQ(KcXmlGetAttributeText(element.get(), L"a", &text, nullptr), E_INVALIDARG);
  EXPECT_EQ(KcXmlGetAttributeText(nullptr, L"a", &text, &length), E_INVALIDARG);
  Ref<IKcXmlNode> textNode;
  ASSERT_EQ(doc->CreateTextNode(Str(L"t"), &textNode), S_OK);
  EXPECT_EQ(KcXmlGetAttributeText(reinterpret_cast<IKcXmlElement*>(textNode.get()), L"a", &text, &length),
            E_INVALIDARG);
}

// A node's name and text read in place answer what GetNodeName and GetTextContent answer,
// for every kind of node; a text made of more than one node is left to GetTextContent.
TEST_F(Fixture, ReadsANodesNameAndTextInPlace) {
  ASSERT_EQ(parse(L"<r><sel>.a</sel><empty/><cd><![CDATA[x<y]]></cd><two>a<b>c</b></two>"
                  L"<note><!--c--></note><?pi data?></r>"),
            S_OK);
  Ref<IKcXmlNode> root;
  ASSERT_EQ(doc->GetDocumentElement(&root), S_OK);
  Ref<IKcXmlElement> rootElement;
  as(root.get(), IID_IKcXmlElement, rootElement);
  ASSERT_EQ(rootElement->SetAttribute(Str(L"k"), Str(L"v")), S_OK);
  // Every node below the root, in document order.
  std::vector<Ref<IKcXmlNode>> nodes;
  std::vector<IKcXmlNode*> work{root.get()};
  while (!work.empty()) {
    IKcXmlNode* parent = work.back();
    work.pop_back();
    Ref<IKcXmlNode> child;
    for (HRESULT more = parent->GetFirstChild(&child); more == S_OK && child;) {
      work.push_back(child.get());
      Ref<IKcXmlNode> next;
      more = child->GetNextSibling(&next);
      nodes.push_back(std::move(child));
      child = std::move(next);
    }
  }
  Ref<IKcXmlNode> attribute;
  ASSERT_EQ(rootElement->GetAttributeNode(Str(L"k"), &attribute), S_OK);
  nodes.push_back(std::move(attribute));
  nodes.push_back(std::move(root));
  ASSERT_GE(nodes.size(), 12u);
  int inPlace = 0, throughService = 0;
  for (const Ref<IKcXmlNode>& node : nodes) {
    IKcString* name = nullptr;
    IKcString* content = nullptr;
    ASSERT_EQ(node->GetNodeName(&name), S_OK);
    ASSERT_EQ(node->GetTextContent(&content), S_OK);
    const std::wstring wantName = take(name), wantText = take(content);
    SCOPED_TRACE(testing::Message() << "node " << std::string(wantName.begin(), wantName.end()));
    const wchar_t *readName = nullptr, *text = nullptr;
    int nameLength = -1, length = -1;
    const HRESULT status = KcXmlGetNodeTexts(node.get(), &readName, &nameLength, &text, &length);
    ASSERT_GE(status, 0);
    EXPECT_EQ(std::wstring(readName, static_cast<size_t>(nameLength)), wantName);
    EXPECT_EQ(readName[nameLength], L'\0');
    if (status == S_OK) {
      ++inPlace;
      EXPECT_EQ(std::wstring(text, static_cast<size_t>(length)), wantText);
      EXPECT_EQ(text[length], L'\0');
    } else {
      ++throughService;
      EXPECT_EQ(text, nullptr);
      EXPECT_EQ(length, 0);
    }
  }
  // The root, "two" and "note" hold more than one text node or none but a comment.
  EXPECT_EQ(throughService, 3);
  EXPECT_GE(inPlace, 9);
  const wchar_t *name = nullptr, *text = nullptr;
  int nameLength = 0, length = 0;
  EXPECT_EQ(KcXmlGetNodeTexts(nullptr, &name, &nameLength, &text, &length), E_INVALIDARG);
  EXPECT_EQ(KcXmlGetNodeTexts(nodes.back().get(), &name, nullptr, &text, &length), E_INVALIDARG);
}

// What a parse keeps of a document, written back with the root's child count: merged
// text and references, CDATA sections (empty ones too), comments and instructions in and
// around the root, the declaration, line ends, and what a malformed document says.
TEST_F(Fixture, ReadsEveryKindOfContent) {
  const struct {
    const wchar_t* text;
    const wchar_t* written;  // null: the parse fails, `message` its first message
    int children;
    const wchar_t* message;
  } cases[] = {
      {L"<r>a&amp;b&#x41;&lt;c&gt;&quot;&apos;</r>", L"<r>a&amp;bA&lt;c&gt;\"'</r>", 1, nullptr},
      {L"<r>one<![CDATA[two<>]]>three<![CDATA[]]><![CDATA[x]]></r>",
       L"<r>one<![CDATA[two<>]]>three<![CDATA[]]><![CDATA[x]]></r>", 5, nullptr},
      {L"<!--before--><?pi data?><r><!--in--><?t d?>x<e/>y</r><!--after-->",
       L"<!--before-->\r\n<?pi data?>\r\n<r><!--in--><?t d?>x<e/>y</r>\r\n<!--after-->", 5, nullptr},
      {L"<?xml version=\"1.0\" encoding=\"UTF-16\" standalone=\"yes\"?>\r\n<r>\r\n <a> b \r c</a>\n</r>\n",
       L"<?xml version=\"1.0\" encoding=\"UTF-16\" standalone=\"yes\"?>\r\n<r>\n <a> b \n c</a>\n</r>", 3, nullptr},
      {L"<r a=\"x&#10;y\tz  w\" b='&lt;&amp;'/>", L"<r a=\"x&#xA;y z  w\" b=\"&lt;&amp;\"/>", 0, nullptr},
      {L"<r>\U0001F600 \u00e9</r>", L"<r>\U0001F600 \u00e9</r>", 1, nullptr},
      {L"<r><a></r>", nullptr, 0, L"expected end of tag 'a'"},
      {L"<r>&unknown;</r>", nullptr, 0, L"entity 'unknown' not found"},
      {L"", nullptr, 0, L"invalid document structure"},
      {L"<?xml version=\"1.0\"?>", nullptr, 0, L"invalid document structure"},
      {L"<r/><s/>", nullptr, 0, L"comment or processing instruction expected"},
  };
  for (const auto& c : cases) {
    const HRESULT parsed = parse(c.text);
    if (!c.written) {
      EXPECT_NE(parsed, S_OK) << c.text;
      const std::vector<std::wstring> texts = messages();
      ASSERT_FALSE(texts.empty()) << c.text;
      EXPECT_EQ(texts[0], c.message) << c.text;
      continue;
    }
    ASSERT_EQ(parsed, S_OK) << c.text;
    EXPECT_EQ(write(), c.written) << c.text;
    Ref<IKcXmlNode> root;
    ASSERT_EQ(doc->GetDocumentElement(&root), S_OK);
    int children = 0;
    IKcXmlNode* child = nullptr;
    root->GetFirstChild(&child);
    while (child) {
      ++children;
      IKcXmlNode* next = nullptr;
      child->GetNextSibling(&next);
      child->Release();
      child = next;
    }
    EXPECT_EQ(children, c.children) << c.text;
  }
}

TEST_F(Fixture, EditsTheTree) {
  ASSERT_EQ(doc->CreateNewDocument(nullptr, Str(L"r"), nullptr, nullptr, nullptr), S_OK);
  Ref<IKcXmlNode> root, a, b, removed;
  doc->GetDocumentElement(&root);
  a = element(L"a");
  b = element(L"b");
  root->AppendChild(a.get(), nullptr);
  root->InsertBefore(b.get(), a.get(), nullptr);
  EXPECT_EQ(write(), L"<r><b/><a/></r>");
  // A node cannot go below itself, nor a reference that is not a child be used.
  EXPECT_EQ(a->AppendChild(root.get(), nullptr), E_INVALIDARG);
  EXPECT_EQ(a->InsertBefore(b.get(), root.get(), nullptr), E_INVALIDARG);
  // Replacing a child by itself keeps it.
  Ref<IKcXmlNode> same;
  ASSERT_EQ(root->ReplaceChild(a.get(), a.get(), &same), S_OK);
  EXPECT_EQ(write(), L"<r><b/><a/></r>");
  // Moving keeps one parent.
  a->AppendChild(b.get(), nullptr);
  EXPECT_EQ(write(), L"<r><a><b/></a></r>");
  ASSERT_EQ(a->RemoveChild(b.get(), &removed), S_OK);
  Ref<IKcXmlNode> parent;
  EXPECT_EQ(removed->GetParentNode(&parent), S_FALSE);
  // Attributes: set, replace by node, remove.
  Ref<IKcXmlElement> el;
  as(root.get(), IID_IKcXmlElement, el);
  el->SetAttribute(Str(L"k"), Str(L"1"));
  Ref<IKcXmlNode> attribute, old;
  doc->CreateAttribute(Str(L"k"), &attribute);
  attribute->SetNodeValue(Str(L"2"));
  ASSERT_EQ(el->SetAttributeNode(attribute.get(), &old), S_OK);
  IKcString* value = nullptr;
  old->GetNodeValue(&value);
  EXPECT_EQ(take(value), L"1");
  EXPECT_EQ(write(), L"<r k=\"2\"><a/></r>");
  ASSERT_EQ(el->RemoveAttributeNode(attribute.get(), nullptr), S_OK);
  EXPECT_EQ(el->GetAttribute(Str(L"k"), &value), S_FALSE);
  EXPECT_EQ(value, nullptr);
}

// An element's attributes as nodes: the same node each time it is asked for, by name or
// by place; a change through it is the element's; it outlives its element as a loose
// attribute; removing and replacing attributes keeps the others and their order.
TEST_F(Fixture, HandsOutEachAttributeAsOneNode) {
  ASSERT_EQ(doc->CreateNewDocument(nullptr, Str(L"r"), nullptr, nullptr, nullptr), S_OK);
  Ref<IKcXmlNode> root;
  doc->GetDocumentElement(&root);
  Ref<IKcXmlElement> el;
  as(root.get(), IID_IKcXmlElement, el);
  for (const wchar_t* name : {L"a", L"b", L"c", L"d", L"e", L"f", L"g", L"h", L"i", L"j"})
    ASSERT_EQ(el->SetAttribute(Str(name), Str(std::wstring(name) + L"1")), S_OK);
  int count = 0;
  ASSERT_EQ(root->GetAttributeCount(&count), S_OK);
  EXPECT_EQ(count, 10);
  Ref<IKcXmlNode> byPlace, byName, again, owner;
  ASSERT_EQ(root->GetAttributeItem(2, &byPlace), S_OK);
  ASSERT_EQ(el->GetAttributeNode(Str(L"c"), &byName), S_OK);
  ASSERT_EQ(root->GetAttributeItem(2, &again), S_OK);
  EXPECT_EQ(byPlace.get(), byName.get());
  EXPECT_EQ(again.get(), byName.get());
  EXPECT_EQ(typeOf(byName.get()), KC_XML_ATTRIBUTE);
  Ref<IKcXmlAttribute> attribute;
  as(byName.get(), IID_IKcXmlAttribute, attribute);
  ASSERT_EQ(attribute->GetOwnerElement(&owner), S_OK);
  EXPECT_EQ(owner.get(), root.get());
  // A change through the node, and one through the element, are seen by both.
  ASSERT_EQ(attribute->SetValue(Str(L"x&y")), S_OK);
  IKcString* value = nullptr;
  ASSERT_EQ(el->GetAttribute(Str(L"c"), &value), S_OK);
  EXPECT_EQ(take(value), L"x&y");
  const wchar_t* text = nullptr;
  int length = 0;
  ASSERT_EQ(KcXmlGetAttributeText(el.get(), L"c", &text, &length), S_OK);
  EXPECT_EQ(std::wstring(text, static_cast<size_t>(length)), L"x&y");
  ASSERT_EQ(el->SetAttribute(Str(L"c"), Str(L"z")), S_OK);
  ASSERT_EQ(attribute->GetValue(&value), S_OK);
  EXPECT_EQ(take(value), L"z");
  // Removing one attribute the element never handed out, and one it did.
  ASSERT_EQ(el->RemoveAttribute(Str(L"a")), S_OK);
  ASSERT_EQ(el->RemoveAttribute(Str(L"c")), S_OK);
  owner = Ref<IKcXmlNode>();
  EXPECT_EQ(attribute->GetOwnerElement(&owner), S_FALSE);
  EXPECT_EQ(el->RemoveAttributeNode(byName.get(), nullptr), E_INVALIDARG);
  EXPECT_EQ(write(), L"<r b=\"b1\" d=\"d1\" e=\"e1\" f=\"f1\" g=\"g1\" h=\"h1\" i=\"i1\" j=\"j1\"/>");
  // The removed node is a loose attribute that can be set on the element again, in place
  // of one of its name.
  Ref<IKcXmlNode> held, old;
  ASSERT_EQ(root->GetAttributeItem(3, &held), S_OK);  // f, handed out before it is replaced
  ASSERT_EQ(byName->SetNodeValue(Str(L"moved")), S_OK);
  ASSERT_EQ(el->SetAttributeNode(byName.get(), nullptr), S_OK);
  Ref<IKcXmlNode> loose;
  ASSERT_EQ(doc->CreateAttribute(Str(L"e"), &loose), S_OK);
  ASSERT_EQ(loose->SetNodeValue(Str(L"E")), S_OK);
  ASSERT_EQ(el->SetAttributeNode(loose.get(), &old), S_OK);
  ASSERT_EQ(old->GetNodeValue(&value), S_OK);
  EXPECT_EQ(take(value), L"e1");
  EXPECT_EQ(write(), L"<r b=\"b1\" d=\"d1\" e=\"E\" f=\"f1\" g=\"g1\" h=\"h1\" i=\"i1\" j=\"j1\" c=\"moved\"/>");
  // Attributes handed out outlive their element and keep their texts.
  Ref<IKcXmlNode> copy;
  ASSERT_EQ(root->CloneNode(1, &copy), S_OK);
  root = Ref<IKcXmlNode>();
  el = Ref<IKcXmlElement>();
  ASSERT_EQ(doc->CreateNewDocument(nullptr, Str(L"s"), nullptr, nullptr, nullptr), S_OK);
  ASSERT_EQ(held->GetNodeValue(&value), S_OK);
  EXPECT_EQ(take(value), L"f1");
  owner = Ref<IKcXmlNode>();
  Ref<IKcXmlAttribute> heldAttribute;
  as(held.get(), IID_IKcXmlAttribute, heldAttribute);
  EXPECT_EQ(heldAttribute->GetOwnerElement(&owner), S_FALSE);
  // The copy has the attributes as texts of its own.
  ASSERT_EQ(copy->GetAttributeCount(&count), S_OK);
  EXPECT_EQ(count, 9);
  Ref<IKcXmlElement> copied;
  as(copy.get(), IID_IKcXmlElement, copied);
  ASSERT_EQ(copied->GetAttribute(Str(L"c"), &value), S_OK);
  EXPECT_EQ(take(value), L"moved");
}

// Nodes are made in blocks of many: thousands of them freed in a scattered order, their
// room used again and some kept past their document still hold their own names and texts.
TEST_F(Fixture, ManyNodesFreedAndMadeAgainKeepTheirTexts) {
  ASSERT_EQ(doc->CreateNewDocument(nullptr, Str(L"r"), nullptr, nullptr, nullptr), S_OK);
  Ref<IKcXmlNode> root;
  doc->GetDocumentElement(&root);
  constexpr int kCount = 6000;
  std::vector<Ref<IKcXmlNode>> kept;
  for (int i = 0; i < kCount; ++i) {
    Ref<IKcXmlNode> node = element(L"e");
    Ref<IKcXmlElement> made;
    as(node.get(), IID_IKcXmlElement, made);
    made->SetAttribute(Str(L"n"), Str(L"value number " + std::to_wstring(i)));
    ASSERT_EQ(root->AppendChild(node.get(), nullptr), S_OK);
    if (i % 7 == 0) kept.push_back(std::move(node));
  }
  // Every other child goes, then new ones take their room.
  Ref<IKcXmlNode> child;
  root->GetFirstChild(&child);
  for (int i = 0; child; ++i) {
    Ref<IKcXmlNode> next;
    child->GetNextSibling(&next);
    if (i % 2) root->RemoveChild(child.get(), nullptr);
    child = std::move(next);
  }
  for (int i = 0; i < kCount / 2; ++i) {
    Ref<IKcXmlNode> node = element(L"f");
    Ref<IKcXmlNode> text;
    doc->CreateTextNode(Str(L"text " + std::to_wstring(i)), &text);
    node->AppendChild(text.get(), nullptr);
    root->AppendChild(node.get(), nullptr);
  }
  std::wstring expected = L"<r>";
  for (int i = 0; i < kCount; i += 2) expected += L"<e n=\"value number " + std::to_wstring(i) + L"\"/>";
  for (int i = 0; i < kCount / 2; ++i) expected += L"<f>text " + std::to_wstring(i) + L"</f>";
  EXPECT_EQ(write(), expected + L"</r>");
  root = Ref<IKcXmlNode>();
  doc = Ref<IKcXmlDocument>();
  for (size_t k = 0; k < kept.size(); ++k) {
    Ref<IKcXmlElement> element;
    as(kept[k].get(), IID_IKcXmlElement, element);
    IKcString* value = nullptr;
    ASSERT_EQ(element->GetAttribute(Str(L"n"), &value), S_OK);
    EXPECT_EQ(take(value), L"value number " + std::to_wstring(k * 7));
  }
}

// Leaves the UTF-8 and UTF-16LE forms of the sample for xmllint.
TEST_F(Fixture, WritesSamplesForXmllint) {
  buildSample(*this);
  wchar_t folder[MAX_PATH] = L"";
  GetEnvironmentVariableW(L"KX_XML_SAMPLE_DIR", folder, MAX_PATH);
  for (const wchar_t* name : {L"UTF-8", L"UTF-16LE"}) {
    std::wstring path =
        folder[0] ? std::wstring(folder) + L"\\sample-" + name + L".xml" : kxsupport::FreshTempPath(L"kxxml", name);
    ASSERT_EQ(doc->WriteToFile(Str(path), Str(name), 1), S_OK);
    EXPECT_TRUE(readWithXerces(path).parsed);
    if (!folder[0]) DeleteFileW(path.c_str());
  }
}

// The parser's memory is kept from one parse for the next: wide elements parsed one after
// another, with a document that fails part way and one with a DTD between them, and on two
// threads at once, each read exactly their own attributes.
TEST_F(Fixture, WideElementsParsedInTurnAndAtOnceReadTheirOwnAttributes) {
  // The attributes in the order of their names, as the document is written back.
  const auto attributes = [](const std::wstring& tag, int count) {
    std::wstring text;
    for (int i = 0; i < count; ++i) {
      wchar_t name[16];
      swprintf(name, 16, L"a%05d", i);
      text += L" " + std::wstring(name) + L"=\"" + tag + std::to_wstring(i * 7) + L"\"";
    }
    return text;
  };
  // The document parsed into `document` and written back, or the parse's failure.
  const auto readBack = [](IKcXmlDocument* document, const std::wstring& text) -> std::wstring {
    if (document->ParseText(Str(text)) != S_OK) return L"<failed>";
    IKcString* written = nullptr;
    if (document->WriteToString(0, nullptr, &written) != S_OK) return L"<not written>";
    return take(written);
  };
  const std::wstring first = L"<r" + attributes(L"first", 6000) + L"/>";
  const std::wstring typed = L"<r" + attributes(L"typed", 3000) + L" d=\"x\"/>";
  const std::wstring small = L"<r a=\"1\" b=\"2\"/>";
  std::wstring broken = L"<r" + attributes(L"broken", 4000);
  broken.insert(broken.find(L" a02000="), L" a01000=\"again\"");
  for (int round = 0; round < 2; ++round) {
    EXPECT_NE(readBack(doc.get(), first).find(first), std::wstring::npos);
    EXPECT_EQ(readBack(doc.get(), broken + L"/>"), L"<failed>");
    EXPECT_NE(readBack(doc.get(), L"<!DOCTYPE r [<!ATTLIST r d CDATA 'x'>]><r" + attributes(L"typed", 3000) + L"/>")
                  .find(typed),
              std::wstring::npos);
    EXPECT_NE(readBack(doc.get(), L"<r b=\"2\" a=\"1\"/>").find(small), std::wstring::npos);
  }
  // Two threads, each with a document of its own.
  const auto parseInTurn = [&](const std::wstring& tag, bool* same) {
    Ref<IKcXmlService> own;
    Ref<IKcXmlDocument> document;
    *same = KcXmlServiceCreate(&own) == S_OK && own->CreateDocument(&document) == S_OK;
    const std::wstring text = L"<r" + attributes(tag, 5000) + L"/>";
    for (int i = 0; i < 6 && *same; ++i) *same = readBack(document.get(), text).find(text) != std::wstring::npos;
  };
  bool leftSame = false, rightSame = false;
  std::thread left(parseInTurn, L"left", &leftSame);
  std::thread right(parseInTurn, L"right", &rightSame);
  left.join();
  right.join();
  EXPECT_TRUE(leftSame);
  EXPECT_TRUE(rightSame);
}

}  // namespace
