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
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "xhtml/xhtml_writer.h"

// The one-line text inputs of an XSLT page's detail rows after the first rows per
// detail, held as records: the style sheet takes only their data and tab indexes. A run of
// them stands in the page document as one element GV_XSLT_HELD_EDITS whose "run" is the
// run's place in `runs`; each edit's texts are parts of `texts`. The records' room is kept
// from page to page.
#define GV_XSLT_HELD_EDITS L"__kxedits"
struct GVXSLTHeldEdits {
  GVXSLTHeldEdits();
  ~GVXSLTHeldEdits();
  GVXSLTHeldEdits(const GVXSLTHeldEdits&) = delete;
  GVXSLTHeldEdits& operator=(const GVXSLTHeldEdits&) = delete;
  struct Part {
    size_t at = 0, length = 0;
  };
  struct Edit {
    Part name, value, tabIndex;
  };
  struct Run {
    size_t first = 0, count = 0;
  };
  std::wstring texts;
  std::vector<Edit> edits;
  std::vector<Run> runs;
  std::wstring_view Text(const Part& part) const { return std::wstring_view(texts).substr(part.at, part.length); }
  // Appends `text` to the texts.
  Part Add(std::wstring_view text) {
    const Part part{texts.size(), text.size()};
    texts.append(text);
    return part;
  }
};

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
  int isStyle9 = 0;                             // the tree grid style
  int isLabel = 0;                              // the label style: texts carry no row number
  int scriptRows = 0;                           // row scripts stand in the detail regions
  int32_t pagingMethod = 0;                     // GV_PAGING_*
  int32_t firstRowOnPage = 0;                   // the first row the page shows
  int32_t rowCount = 0;                         // rows of the primary buffer
  int suppressPadding = 0;                      // the last page is not filled up
  int treePictureByExpression = 0;              // the deepest level's expanded picture is evaluated per row
  IKcXmlNode* deferredFragment = nullptr;       // the tree grid's rows held aside (borrowed)
  const GVXSLTHeldEdits* heldEdits = nullptr;   // the page's held inputs (borrowed)
};

// Small DOM helpers of the generator.
namespace gvxslt {
GVXmlRef<IKcXmlElement> ElementOf(IKcXmlNode* node);
std::wstring Attribute(IKcXmlElement* element, const wchar_t* name);
// The same into *out (empty when missing), which keeps its room: the walk reads a few
// attributes of every element of a page.
void AttributeInto(IKcXmlElement* element, const wchar_t* name, std::wstring* out);
// Whether Attribute(element, name) equals `value` (a missing attribute is ""), compared
// in place where the service lets it.
bool AttributeIs(IKcXmlElement* element, const wchar_t* name, std::wstring_view value);
// 1 when the element carries the attribute (even empty).
// An anchor whose content is a picture: a linked picture.
bool HoldsPicture(IKcXmlNode* anchor);
int HasAttribute(IKcXmlElement* element, const wchar_t* name);
HRESULT SetAttribute(IKcXmlElement* element, const wchar_t* name, const std::wstring& value);
HRESULT RemoveAttribute(IKcXmlElement* element, const wchar_t* name);
std::wstring NodeName(IKcXmlNode* node);
std::wstring NodeValue(IKcXmlNode* node);
int NodeType(IKcXmlNode* node);
GVXmlRef<IKcXmlNode> FirstChild(IKcXmlNode* node);
GVXmlRef<IKcXmlNode> NextSibling(IKcXmlNode* node);
GVXmlRef<IKcXmlNode> Parent(IKcXmlNode* node);
// The first element child, or null.
GVXmlRef<IKcXmlNode> FirstElementChild(IKcXmlNode* node);
}  // namespace gvxslt

#define GV_XSLT_NAMESPACE L"http://www.w3.org/1999/XSL/Transform"
#define GV_XSLT_OLD_NAMESPACE L"http://www.w3.org/TR/WD-xsl"

// An XPath string literal of a data text: quoted with the quote it does not hold, or
// joined with concat() when it holds both.
std::wstring gvXPathLiteral(const std::wstring& text);
// A text as literal text of an attribute value template (see EscapeBraces).
std::wstring gvXsltEscapeBraces(const std::wstring& value);

class GVXSLTGenerator {
 public:
  // Makes the style sheet (root "xsl:stylesheet" of version 1.0) and the data document
  // (root `rootName`, after an "xml-stylesheet" instruction naming `xslUrl`).
  explicit GVXSLTGenerator(const GVXSLTSettings& settings);
  ~GVXSLTGenerator();
  GVXSLTGenerator(const GVXSLTGenerator&) = delete;
  GVXSLTGenerator& operator=(const GVXSLTGenerator&) = delete;

  // Negative when a document could not be made.
  HRESULT Status() const { return status_; }

  // Walks a node of the page document and its children into the three documents.
  HRESULT GenerateNode(IKcXmlNode* node);

  // Templates per control kind: the row's value into the data document and, for the
  // page's first rows and controls without a row number, a template that rebuilds it.
  HRESULT MakeCheckboxTemplate(IKcXmlNode* node, IKcXmlElement* cell);
  HRESULT MakeRadioTemplate(IKcXmlNode* node, IKcXmlElement* cell);
  HRESULT MakeSelectTemplate(IKcXmlNode* node, IKcXmlElement* cell);
  HRESULT MakeEditTemplate(IKcXmlNode* node, IKcXmlElement* cell);
  // A run of held inputs (GV_XSLT_HELD_EDITS): each row's data and tab test, as
  // MakeEditTemplate makes them for such a row's input.
  HRESULT MakeHeldEdits(IKcXmlElement* marker);
  HRESULT MakeTextTemplate(IKcXmlNode* node, IKcXmlElement* cell, int valueIsMarkup);

  // Anchors, the foreground, tree icons, images, field sets, row scripts and buttons.
  // A cell holding anchors, or with `bare` an anchor standing by itself (a linked picture):
  // a template of its own, matched by the anchor's data element.
  HRESULT MakeAnchorTemplate(IKcXmlNode* node, bool bare = false);
  // A nested report's page (its root marked "__kxnested"): the data document carries the
  // page with the child's rows under the row's element, and one template copies it out.
  HRESULT MakeNestedTemplate(IKcXmlNode* node, IKcXmlElement* root);
  HRESULT MoveForegroundToDiv(IKcXmlNode* node);
  HRESULT MakeTreeIconTemplate(IKcXmlNode* node, IKcXmlElement* element);
  HRESULT CopyTreeImage(IKcXmlNode* node, IKcXmlElement* element, GVXmlRef<IKcXmlNode>* appended);
  HRESULT CopyTreeFieldset(IKcXmlNode* node, IKcXmlElement* element);
  HRESULT AddDetailScript(IKcXmlNode* node, IKcXmlElement* element);
  HRESULT MakeButtonTemplate(IKcXmlNode* node, IKcXmlElement* element);
  // The per-row "src" of a tree node picture or a column image.
  HRESULT AddImageSource(IKcXmlNode* node, IKcXmlElement* element);

  // The foreground document's text; 1 and no text when its root is empty.
  HRESULT GetForegroundText(std::wstring* text);
  // Records an XML failure: the service's failure text when there is one, else the
  // message's own number. Nothing is shown: the host gives no error display.
  void ReportXmlError(int32_t message);
  int32_t LastMessage() const { return lastMessage_; }
  const std::wstring& LastErrorText() const { return lastErrorText_; }

  // A new document of the service with its root element.
  HRESULT CreateDocument(GVXmlRef<IKcXmlDocument>* document, const wchar_t* rootName, GVXmlRef<IKcXmlElement>* root);
  HRESULT SaveStyleSheet(const wchar_t* path);
  HRESULT SaveDataDocument(const wchar_t* path);
  HRESULT GetStyleSheetText(std::wstring* text);
  HRESULT GetDataDocumentText(std::wstring* text);

  // 1 when `name` ends in "_" and a row number: the part before into `prefix`, the row
  // into classRowText/classRow, and `firstRows` set for a row among the first rows per
  // detail; else 0.
  int ParseRowSuffix(std::wstring_view name, std::wstring* prefix, int* firstRows);
  // The same split, the suffix into `suffix`, no state changed.
  static int SplitRowSuffix(std::wstring_view name, std::wstring* prefix, std::wstring* suffix);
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
  // Attribute values become literal text of the style sheet: every brace is doubled but
  // those of the generator's own expressions ("{$...}", "{@...}", "{../@...}").
  HRESULT EscapeBraces(IKcXmlNode* node, int recursive);
  // Empty "detail" elements that fill the last page up to the page size.
  HRESULT PadLastPage();
  // The last detail's trailing controls moved into a new detail of row "-1".
  HRESULT SplitLastDetail();

  // The documents for a caller to read or change: the rows held as text become nodes first.
  IKcXmlDocument* StyleSheet() {
    MakeRowNodes();
    return styleSheet_.get();
  }
  IKcXmlDocument* DataDocument() {
    MakeRowNodes();
    return dataDoc_.get();
  }
  IKcXmlElement* StyleSheetRoot() {
    MakeRowNodes();
    return styleRoot_.get();
  }
  IKcXmlElement* DataRoot() {
    MakeRowNodes();
    return dataRoot_.get();
  }
  IKcXmlDocument* ForegroundDocument() const { return foregroundDoc_.get(); }

  GVXmlRef<IKcXmlNode> currentParent;
  GVXmlRef<IKcXmlNode> currentData;
  std::wstring rowText = L"0";
  std::wstring detailRowText = L"0";
  std::wstring classRowText = L"0";
  int32_t classRow = 0;
  int32_t firstRow = -1;
  int32_t lastRow = -1;
  // Walk state: flags in document order.
  int rootTemplateWritten = 0, dataOpened = 0, templateOpen = 0, rowsPending = 0, treeGroupHeader = 0,
      iconCallWritten = 0, detailPending = 0, detailSeen = 0, trailerSeen = 0, summarySeen = 0,
      nestedTemplateWritten = 0;
  int32_t detailFirstRow = 0;
  int32_t groupDepth = 0;
  std::set<std::wstring> knownClasses;
  // The named icon templates made so far, and those the open group template calls.
  std::set<std::wstring> iconTemplates, iconCalls;

 private:
  HRESULT WalkElement(IKcXmlNode* node, IKcXmlElement* element);
  HRESULT WalkChildren(IKcXmlNode* node);
  HRESULT CloseTemplate();
  HRESULT OpenContainer(IKcXmlNode* node, IKcXmlElement* element);
  HRESULT CopyPlain(IKcXmlNode* node, IKcXmlElement* element, int resolveRows);
  HRESULT AttachToRowTemplate(IKcXmlNode* node, IKcXmlElement* element, int rowScript);
  // A copy of a node (of any document) in the style sheet / data / foreground document.
  HRESULT Import(IKcXmlDocument* into, IKcXmlNode* node, int deep, GVXmlRef<IKcXmlNode>* copy);
  HRESULT NewElement(IKcXmlDocument* into, const wchar_t* name, GVXmlRef<IKcXmlNode>* made);
  // The data element `name` with `value` as text, appended to currentData.
  // `isName`: the name is known to be an XML name.
  HRESULT AppendData(const std::wstring& name, const std::wstring* value, GVXmlRef<IKcXmlNode>* made,
                     bool isName = false);
  HRESULT StepDataUp();

  // The rows held as text (xslt_rows.cpp). A detail row's data elements and the per-row
  // tests of a template stand in their documents as one markup node each run of them,
  // whose text is set as the service would write their nodes just before a document is
  // written; values the text form cannot hold exactly go in as nodes.
  struct RowText {
    GVXmlRef<IKcXmlNode> markup;
    // Whole detail rows, one after another in the data's root (else the markup holds
    // elements of a row's node): each row's "row", a 3, its entries and a 4.
    bool wholeRow = false;
    // Data: each element's name, a 1 and its escaped text, ended by a 2. Tests: each
    // test's condition, a 1 and its escaped text, ended by a 2.
    std::wstring entries;
  };
  // Starts a detail row `row` held whole as text in the data's root, when currentData is
  // the root and `row` can be held; false (nothing changed) otherwise.
  bool OpenDataRow(const std::wstring& row);
  // The detail row held whole becomes its element, in the root and as currentData; the
  // data elements held so far stay held, for it.
  HRESULT MakeDataRowNode();
  // Appends the data element of a detail row held as text; false when it must be a node.
  bool AppendDataText(const std::wstring& name, const std::wstring* value, bool isName = false);
  // The row's data elements held so far go into the data document as one markup node.
  HRESULT CloseDataText();
  // The "tabindex" part of the edit template `name` (the last such template of the
  // current parent, as FindTemplate finds it), or null; found again only once the parent
  // has a new last child.
  HRESULT FindTabIndexPart(const std::wstring& name, GVXmlRef<IKcXmlNode>* part);
  // AddRowTestIf for a row after the first: held as text where it can be.
  HRESULT AddRowTest(IKcXmlNode* parent, const wchar_t* text, int useTabRow);
  // The markup nodes' texts as a write with `indent` (and the data document's empty-tag
  // option `expandEmpty`) writes their nodes.
  HRESULT SetRowTexts(bool styleSheet, int indent, bool expandEmpty);
  // Every row held as text becomes its nodes, in its place.
  void MakeRowNodes();
  // The held texts' rooms are kept for the next generator's.
  void KeepRowTextRooms();
  std::wstring RowSuffix(int32_t offset) const;
  // The row suffix of a row control's id and name in a template (a tree's rows too).
  std::wstring TreeRowSuffix(bool inDetail) const;
  HRESULT NumberTreeButton(IKcXmlNode* copy);
  // The attribute's value (the picture or its class) of the group whose node picture `id`
  // is, chosen in the named template by the group's first row.
  HRESULT AddGroupPictureChoice(const std::wstring& name, const std::wstring& id, const wchar_t* attributeName,
                                const std::wstring& source);

  // A new style-sheet element, appended to `parent` when one is given.
  HRESULT Append(IKcXmlNode* parent, const wchar_t* name, GVXmlRef<IKcXmlElement>* element,
                 const wchar_t* attribute = nullptr, const wchar_t* value = nullptr);
  HRESULT AppendText(IKcXmlNode* parent, const wchar_t* text);

  GVXSLTSettings settings_;
  HRESULT status_ = S_OK;
  GVXmlRef<IKcXmlDocument> styleSheet_, dataDoc_;
  GVXmlRef<IKcXmlElement> styleRoot_, dataRoot_;
  GVXmlRef<IKcXmlDocument> foregroundDoc_;
  GVXmlRef<IKcXmlElement> foregroundRoot_;
  int32_t lastMessage_ = 0;
  std::wstring lastErrorText_;
  std::map<std::wstring, std::wstring> shortNames_;
  int32_t nameCounter_ = 0;
  // The detail row whose data elements may be held as text (null: none), the text of
  // those still waiting for a markup node, and the markup nodes made.
  GVXmlRef<IKcXmlNode> textRow_;
  // A detail row held whole is open (its "row" in openRow_).
  bool rowOpen_ = false;
  std::wstring openRow_;
  std::wstring openDataText_;
  std::vector<RowText> dataTexts_, testTexts_;
  // The test markup node of each template part still taking tests (its place in testTexts_).
  std::unordered_map<IKcXmlNode*, size_t> openTests_;
  // The tab index parts found, each with the parent and its last child when it was found.
  struct TabIndexPart {
    GVXmlRef<IKcXmlNode> parent, last, part;
  };
  std::unordered_map<std::wstring, TabIndexPart> tabIndexParts_;
  // The data names found to be XML names: every row's elements have their row's names.
  std::unordered_set<std::wstring> dataNames_;
  // An edit's texts, read into strings that keep their room (an edit makes no walk of
  // its own below it).
  std::wstring editName_, editPrefix_, editValue_, editTab_;
  // The foreground region's id, and a region's class and id as the walk splits them
  // (read before the walk goes below the region).
  std::wstring foregroundId_, regionClass_, regionPrefix_, idPrefix_, idSuffix_;
  // The places of a run of held inputs (MakeHeldEdits): the data name of each, whether it
  // is an XML name, and its tab index part with the parent and last child it was found at.
  struct HeldColumn {
    std::wstring name;
    bool isName = false;
    GVXmlRef<IKcXmlNode> parent, last, part;
  };
  std::vector<HeldColumn> heldColumns_;
};
