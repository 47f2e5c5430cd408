// The XML parser the XML service is built on: linked statically, working under the
// Windows transcoder, and never reaching for the network.
#include <gtest/gtest.h>

#include <xercesc/dom/DOM.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLString.hpp>

#include <string>

using namespace xercesc;

namespace {

// Brackets a test's use of Xerces: Initialize has to run before any other Xerces call and
// Terminate after the last one.
struct XercesRuntime {
  XercesRuntime() { XMLPlatformUtils::Initialize(); }
  ~XercesRuntime() { XMLPlatformUtils::Terminate(); }
};

std::u16string text(const XMLCh* s) { return s ? std::u16string(s) : std::u16string(); }

}  // namespace

TEST(Xerces, ParsesUtf8DocumentWithNonAsciiText) {
  XercesRuntime runtime;
  const char xml[] =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
      "<report name=\"emp\"><row city=\"K\xC3\xB6ln\">Zo\xC3\xAB</row></report>";
  {
    // The inner block destroys the parser, and the document it owns, before runtime's destructor
    // calls Terminate.
    XercesDOMParser parser;
    parser.setDoNamespaces(true);
    // The length leaves out the literal's closing NUL, which would otherwise be parsed as a stray
    // character after the root element.
    MemBufInputSource source(reinterpret_cast<const XMLByte*>(xml), sizeof xml - 1, "mem");
    parser.parse(source);
    ASSERT_EQ(parser.getErrorCount(), 0u);
    DOMElement* root = parser.getDocument()->getDocumentElement();
    EXPECT_EQ(text(root->getTagName()), u"report");
    // The cast holds because no whitespace stands between the two start tags; a line break there
    // would make the first child a text node.
    auto* row = static_cast<DOMElement*>(root->getFirstChild());
    EXPECT_EQ(text(row->getAttribute(u"city")), u"K\u00f6ln");
    EXPECT_EQ(text(row->getTextContent()), u"Zo\u00eb");
  }
}

TEST(Xerces, ReportsMalformedDocument) {
  XercesRuntime runtime;
  const char xml[] = "<report><row></report>";
  {
    XercesDOMParser parser;
    MemBufInputSource source(reinterpret_cast<const XMLByte*>(xml), sizeof xml - 1, "mem");
    parser.parse(source);
    // row is still open when the end tag of report arrives.
    EXPECT_GT(parser.getErrorCount(), 0u);
  }
}
