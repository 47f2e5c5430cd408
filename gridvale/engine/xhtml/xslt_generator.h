// The XSLT generator's documents and its row bookkeeping: the style sheet and the XML data
// document that an XSLT processor turns back into the page, control names split at their
// row suffix, short names, and the small XSLT fragments the templates are built from
// (the "pagerow" parameter and variable, per-row tests, the "selected" attribute of an
// option and the option of a value outside the list). Copied page elements get their row
// offsets resolved to numbers and their literal braces escaped; the data document's last
// page is filled up to a full page.
#pragma once

#include <stdint.h>

#include <map>
#include <string>

#include "xhtml/xhtml_writer.h"

// What the generator reads of the report and of the generation arguments.
struct GVXSLTSettings {
  IKcXmlService* xmlService = nullptr;  // borrowed
  int32_t rowsPerDetail = 1;
  int isTree = 0;
  int32_t pageSize = 0;
  int oldExplorerXsl = 0;
  std::wstring rootName = L"gridvale";
  std::wstring xslUrl;
  std::wstring objectName;
  std::wstring collapsePicture, expandPicture;  // a tree report's node icons
};

#define GV_XSLT_NAMESPACE L"http://www.w3.org/1999/XSL/Transform"
#define GV_XSLT_OLD_NAMESPACE L"http://www.w3.org/TR/WD-xsl"

class GVXSLTGenerator {
 public:
  // Makes the style sheet (root "xsl:stylesheet" of version 1.0) and the data document
  // (root `rootName`, after an "xml-stylesheet" instruction naming `xslUrl`).
  explicit GVXSLTGenerator(const GVXSLTSettings& settings);
  GVXSLTGenerator(const GVXSLTGenerator&) = delete;
  GVXSLTGenerator& operator=(const GVXSLTGenerator&) = delete;

  // Negative when a document could not be made.
  HRESULT Status() const { return status_; }

  // A new document of the service with its root element.
  HRESULT CreateDocument(GVXmlRef<IKcXmlDocument>* document, const wchar_t* rootName, GVXmlRef<IKcXmlElement>* root);
  HRESULT SaveStyleSheet(const wchar_t* path);
  HRESULT SaveDataDocument(const wchar_t* path);
  HRESULT GetStyleSheetText(std::wstring* text);
  HRESULT GetDataDocumentText(std::wstring* text);

  // 1 when `name` ends in "_" and a row number: the part before into `prefix`, the row
  // into classRowText/classRow, and `firstRows` set for a row among the first rows per
  // detail; else 0.
  int ParseRowSuffix(const std::wstring& name, std::wstring* prefix, int* firstRows);
  // The same split, the suffix into `suffix`, no state changed.
  static int SplitRowSuffix(const std::wstring& name, std::wstring* prefix, std::wstring* suffix);
  // "c1", "c2", ... : one name a key for the generator's life.
  std::wstring GetShortName(const std::wstring& key);
  // The last child of the current parent whose "match" (or else "name") is `name`.
  HRESULT FindTemplate(const wchar_t* name, GVXmlRef<IKcXmlElement>* found);

  HRESULT AddPageRowParam(IKcXmlNode* templ);
  HRESULT AddPageRowVariable(IKcXmlNode* parent);
  HRESULT AddWithParam(IKcXmlNode* parent, const wchar_t* name, const wchar_t* select);
  // An "xsl:if" on "$tabrow=" or "$pagerow=" and the detail row, holding `text`.
  HRESULT AddRowTestIf(IKcXmlNode* parent, const wchar_t* text, int useTabRow);
  // Appends `option` to *parent with its "selected" attribute under `test` ("not(node())"
  // when empty); *parent ends on the option.
  HRESULT AddSelectedAttribute(IKcXmlNode* option, GVXmlRef<IKcXmlNode>* parent, const wchar_t* test);
  // The selected option of a value outside the list, shown when "$notinoption" is "true".
  HRESULT AddNotInOptionBlock(IKcXmlNode* parent);
  // Row offsets "{@row+K}" and "{../@row+K}" become numbers from the element's "row"
  // attribute, which is removed.
  HRESULT ResolveRowOffsets(IKcXmlNode* node);
  // A value beginning "{" but not "{$" gets a second pair of braces: literal text.
  HRESULT EscapeBraces(IKcXmlNode* node, int recursive);
  // Empty "detail" elements that fill the last page up to the page size.
  HRESULT PadLastPage();
  // The last detail's trailing controls moved into a new detail of row "-1".
  HRESULT SplitLastDetail();

  IKcXmlDocument* StyleSheet() const { return styleSheet_.get(); }
  IKcXmlDocument* DataDocument() const { return dataDoc_.get(); }
  IKcXmlElement* StyleSheetRoot() const { return styleRoot_.get(); }
  IKcXmlElement* DataRoot() const { return dataRoot_.get(); }

  GVXmlRef<IKcXmlNode> currentParent;
  GVXmlRef<IKcXmlNode> currentData;
  std::wstring rowText = L"0";
  std::wstring detailRowText = L"0";
  std::wstring classRowText = L"0";
  int32_t classRow = 0;
  int32_t firstRow = -1;
  int32_t lastRow = -1;

 private:
  HRESULT Append(IKcXmlNode* parent, const wchar_t* name, GVXmlRef<IKcXmlElement>* element,
                 const wchar_t* attribute = nullptr, const wchar_t* value = nullptr);
  HRESULT AppendText(IKcXmlNode* parent, const wchar_t* text);

  GVXSLTSettings settings_;
  HRESULT status_ = S_OK;
  GVXmlRef<IKcXmlDocument> styleSheet_, dataDoc_;
  GVXmlRef<IKcXmlElement> styleRoot_, dataRoot_;
  std::map<std::wstring, std::wstring> shortNames_;
  int32_t nameCounter_ = 0;
};
