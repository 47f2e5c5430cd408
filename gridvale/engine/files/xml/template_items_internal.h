// The items of an XML export template: the part of a template that repeats per row
// or per group, as a tree the renderers ask once per row for output nodes. Items
// write through GVXML. Kinds 1-8 are the DOM's node types of the nodes they copy;
// 100-105 are items bound to the report (controls, expressions, group bands).
#pragma once

#include <windows.h>

#include <stdint.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "kxcommon/kc_ckx_string.h"
#include "files/xml/xml_nodes_internal.h"

class GVXML;
class GVXMLRowWriter;
class GVXMLGVTemplateParser;
class GVXMLGVGroupTemplateParser;
struct GVXMLExportOptions;
struct GVInstance;
struct GVGobRecord;
struct GVExprNode;

enum : int {
  GV_XMLITEM_ELEMENT = 1,
  GV_XMLITEM_ATTRIBUTE = 2,
  GV_XMLITEM_CDATA = 4,
  GV_XMLITEM_PI = 7,
  GV_XMLITEM_COMMENT = 8,
  GV_XMLITEM_CONTROL = 100,
  GV_XMLITEM_CONTROL_ATTRIBUTE = 101,
  GV_XMLITEM_EXPRESSION = 102,
  GV_XMLITEM_EXPRESSION_ATTRIBUTE = 103,
  GV_XMLITEM_EXPRESSION_CDATA = 104,
  GV_XMLITEM_GROUP_DETAIL = 105,
};

class GVXMLItem {
 public:
  virtual ~GVXMLItem() = default;
  virtual int Kind() const = 0;
  // A new node for the row (`row`, 1-based, may be null: the item's own cursor) in
  // `out`; null on failure. Only group band items move the row on.
  virtual HRESULT Emit(GVXML* document, IKcXmlNode* parent, int32_t* row, IKcXmlNode** out) = 0;
  // Whether Write can stand for Emit: the item makes no node the document must hold
  // (a nested report's rows go under its node) and every name it writes is one the
  // document takes.
  virtual bool Writable(GVXML*) const { return false; }
  // Writes the node Emit would make, and an element's content, as the document's
  // writer writes it. `empty` (optional) is set when no node or a node without a
  // value was written.
  virtual HRESULT Write(GVXMLRowWriter* writer, int32_t* row, bool* empty);
};

using GVXMLItemList = std::vector<std::unique_ptr<GVXMLItem>>;

class GVXMLElementItem : public GVXMLItem {
 public:
  explicit GVXMLElementItem(const CKX_String& name) : name(name) {}
  int Kind() const override { return GV_XMLITEM_ELEMENT; }
  HRESULT Emit(GVXML* document, IKcXmlNode* parent, int32_t* row, IKcXmlNode** out) override;
  bool Writable(GVXML* document) const override;
  HRESULT Write(GVXMLRowWriter* writer, int32_t* row, bool* empty) override;

  GVXMLItemList attributes;
  GVXMLItemList children;
  int32_t nillable = 0;
  CKX_String name;
};

class GVXMLGroupElementItem final : public GVXMLElementItem {
 public:
  using GVXMLElementItem::GVXMLElementItem;
  int32_t bandContainer = 0;
};

class GVXMLAttributeItem final : public GVXMLItem {
 public:
  GVXMLAttributeItem(const CKX_String& name, const CKX_String& value) : name_(name), value_(value) {}
  int Kind() const override { return GV_XMLITEM_ATTRIBUTE; }
  HRESULT Emit(GVXML* document, IKcXmlNode* parent, int32_t* row, IKcXmlNode** out) override;
  bool Writable(GVXML* document) const override;
  HRESULT Write(GVXMLRowWriter* writer, int32_t* row, bool* empty) override;

 private:
  CKX_String name_, value_;
};

class GVXMLProcessingInstructionItem final : public GVXMLItem {
 public:
  GVXMLProcessingInstructionItem(const CKX_String& target, const CKX_String& data) : target_(target), data_(data) {}
  int Kind() const override { return GV_XMLITEM_PI; }
  HRESULT Emit(GVXML* document, IKcXmlNode* parent, int32_t* row, IKcXmlNode** out) override;
  bool Writable(GVXML* document) const override;
  HRESULT Write(GVXMLRowWriter* writer, int32_t* row, bool* empty) override;

 private:
  CKX_String target_, data_;
};

class GVXMLCDATASectionItem final : public GVXMLItem {
 public:
  explicit GVXMLCDATASectionItem(const CKX_String& text) : text_(text) {}
  int Kind() const override { return GV_XMLITEM_CDATA; }
  HRESULT Emit(GVXML* document, IKcXmlNode* parent, int32_t* row, IKcXmlNode** out) override;
  bool Writable(GVXML* document) const override;
  HRESULT Write(GVXMLRowWriter* writer, int32_t* row, bool* empty) override;

 private:
  CKX_String text_;
};

class GVXMLCommentItem final : public GVXMLItem {
 public:
  explicit GVXMLCommentItem(const CKX_String& text) : text_(text) {}
  int Kind() const override { return GV_XMLITEM_COMMENT; }
  HRESULT Emit(GVXML* document, IKcXmlNode* parent, int32_t* row, IKcXmlNode** out) override;
  bool Writable(GVXML* document) const override;
  HRESULT Write(GVXMLRowWriter* writer, int32_t* row, bool* empty) override;

 private:
  CKX_String text_;
};

// A control's value: a column's per row, a static text's the same on every row.
class GVXMLGVControlItem : public GVXMLItem {
 public:
  GVXMLGVControlItem(GVXMLGVTemplateParser* parser, GVInstance* instance, GVGobRecord* control);
  int Kind() const override { return GV_XMLITEM_CONTROL; }
  HRESULT Emit(GVXML* document, IKcXmlNode* parent, int32_t* row, IKcXmlNode** out) override;
  bool Writable(GVXML* document) const override;
  HRESULT Write(GVXMLRowWriter* writer, int32_t* row, bool* empty) override;
  virtual void SetExportOptions(GVXMLExportOptions* options) { exportOptions_ = options; }

  // The control's text for a 1-based row.
  std::wstring ValueText(int32_t row);
  // The same into `out`, whose room is kept from row to row.
  void ValueTextInto(int32_t row, std::wstring* out);
  GVGobRecord* Control() const { return control_; }

 protected:
  // The row to emit, moving the cursor of data-bound controls on.
  int32_t TakeRow(int32_t* row);
  // Whether the control shows a value of each row.
  bool DataBound() const;
  // "column NAME" for a column control, else "control NAME": what a value belongs to.
  std::wstring OwnerName() const;
  // Runs `make` with the service's locale switched to the control's code page.
  template <class F>
  HRESULT WithLocale(GVXML* document, F make);

  GVGobRecord* control_;
  GVInstance* instance_;
  int32_t rowCursor_ = 1;
  CKX_String codePage_;
  GVXMLExportOptions* exportOptions_ = nullptr;
  IKcXmlNode* parentNode_ = nullptr;  // not held: valid for the emission only
  GVXMLGVTemplateParser* parser_;
  std::wstring value_;  // the text written last

 private:
  void ColumnText(int32_t row, std::wstring* out);
  // The text of a control other than a column.
  std::wstring OtherText(int32_t row);
  std::wstring ComputeText(int32_t row);
  // The blob of the row as upper-case hexadecimal digits, two per byte.
  std::wstring BlobHexText(int32_t row);
  // Exports the nested report's child for the row under parentNode_, into the document in progress.
  void RenderNestedReport(int32_t row);
};

class GVXMLGVAttributeItem final : public GVXMLGVControlItem {
 public:
  GVXMLGVAttributeItem(GVInstance* instance, GVGobRecord* control, const CKX_String& attributeName)
      : GVXMLGVControlItem(nullptr, instance, control), attributeName_(attributeName) {}
  int Kind() const override { return GV_XMLITEM_CONTROL_ATTRIBUTE; }
  HRESULT Emit(GVXML* document, IKcXmlNode* parent, int32_t* row, IKcXmlNode** out) override;
  bool Writable(GVXML* document) const override;
  HRESULT Write(GVXMLRowWriter* writer, int32_t* row, bool* empty) override;

 private:
  CKX_String attributeName_;
};

// A text compiled as an expression; a text that does not compile is literal.
class GVXMLGVExprTextItem : public GVXMLItem {
 public:
  GVXMLGVExprTextItem(GVInstance* instance, const CKX_String& text);
  ~GVXMLGVExprTextItem() override;
  int Kind() const override { return GV_XMLITEM_EXPRESSION; }
  HRESULT Emit(GVXML* document, IKcXmlNode* parent, int32_t* row, IKcXmlNode** out) override;
  bool Writable(GVXML* document) const override;
  HRESULT Write(GVXMLRowWriter* writer, int32_t* row, bool* empty) override;

  // The literal text, or the expression's value for the row (the cursor moves on).
  std::wstring Text(int32_t* row);
  // Text, with *held false when the text holds a character XML cannot hold.
  std::wstring CheckedText(int32_t* row, bool* held);
  bool Compiled() const { return tree_ != nullptr; }

 protected:
  // Write of the checked text for the row: `put` (text, length) when it is held.
  template <class F>
  HRESULT WriteChecked(int32_t* row, bool* empty, F put);

  GVInstance* instance_;
  GVExprNode* tree_ = nullptr;
  CKX_String text_;
  int32_t rowCursor_ = 1;
};

class GVXMLGVExprAttributeItem final : public GVXMLGVExprTextItem {
 public:
  GVXMLGVExprAttributeItem(GVInstance* instance, const CKX_String& attributeName, const CKX_String& text)
      : GVXMLGVExprTextItem(instance, text), attributeName_(attributeName) {}
  int Kind() const override { return GV_XMLITEM_EXPRESSION_ATTRIBUTE; }
  HRESULT Emit(GVXML* document, IKcXmlNode* parent, int32_t* row, IKcXmlNode** out) override;
  bool Writable(GVXML* document) const override;
  HRESULT Write(GVXMLRowWriter* writer, int32_t* row, bool* empty) override;

 private:
  CKX_String attributeName_;
};

class GVXMLGVExprCDATASectionItem final : public GVXMLGVExprTextItem {
 public:
  GVXMLGVExprCDATASectionItem(GVInstance* instance, const CKX_String& text) : GVXMLGVExprTextItem(instance, text) {}
  int Kind() const override { return GV_XMLITEM_EXPRESSION_CDATA; }
  HRESULT Emit(GVXML* document, IKcXmlNode* parent, int32_t* row, IKcXmlNode** out) override;
  bool Writable(GVXML* document) const override;
  HRESULT Write(GVXMLRowWriter* writer, int32_t* row, bool* empty) override;
};

// A nested band of a group template: its content once per group of the next level,
// or once per row at the innermost level; it moves the row on.
class GVXMLGroupDetailItem final : public GVXMLItem {
 public:
  GVXMLGroupDetailItem(GVXMLGVGroupTemplateParser* parser, std::unique_ptr<GVXMLElementItem> content, int32_t level)
      : parser_(parser), content_(std::move(content)), level_(level) {}
  int Kind() const override { return GV_XMLITEM_GROUP_DETAIL; }
  HRESULT Emit(GVXML* document, IKcXmlNode* parent, int32_t* row, IKcXmlNode** out) override;

 private:
  GVXMLGVGroupTemplateParser* parser_;
  std::unique_ptr<GVXMLElementItem> content_;
  int32_t level_;
};

// Writes rows of an export as text, as the XML service's writer writes their nodes,
// without making the nodes: text escaped for where it stands, an element without
// children closed in its start tag (or expanded), and with indentation each child of
// an element holding only elements (and blank text) on a line of its own. Every
// character is one the target encoding holds (a Unicode one). The nodes written are
// the children of an element at `depth` whose children break lines (`breaks`), after
// the first of them, which the document writes.
class GVXMLRowWriter {
 public:
  GVXMLRowWriter(GVXML* document, bool indent, bool expandEmptyTags, int depth, bool breaks);
  GVXML* Document() const { return document_; }
  std::wstring& Text() { return out_; }
  // The first character that cannot be written, described; empty when none.
  const std::wstring& Failure() const { return failure_; }

  void TextNode(const wchar_t* text, size_t length);
  void CdataNode(const wchar_t* text, size_t length);
  void CommentNode(const wchar_t* text, size_t length);
  void ProcessingInstruction(const wchar_t* target, const wchar_t* data);
  // An element: Open, its children, its attributes (a name set again replaces the
  // value where it stands), then Close. An element opened with its name has no
  // attributes: its start tag is written at once; opened with its name as `provisional`,
  // its start tag is written at once too and written again at Close if attributes came.
  void Open(const wchar_t* name = nullptr, bool provisional = false);
  void Attribute(const wchar_t* name, const wchar_t* value, size_t length);
  // The attribute xsi:nil="true" of the open element, which a null value leaves empty.
  void Nil();
  // Whether an element was written with xsi:nil.
  bool WroteNil() const { return wroteNil_; }
  void Close(const wchar_t* name);

 private:
  enum Where { kText, kAttribute, kCdata, kMarkup };
  struct Child {
    size_t start, end;
    int kind;  // the node type
    bool blank;
  };
  struct Frame {
    size_t start;
    size_t firstChild;      // into children_
    size_t firstAttribute;  // into attributes_
    bool tagWritten;
    bool provisional;  // the start tag written may still take attributes
  };
  // Where a node starts: a blank text at the top level of breaking children is left
  // out (false), a later node is put on a line of its own.
  bool BeginNode(int kind, bool blank);
  void EndNode(size_t start, int kind, bool blank);
  void Put(std::wstring& out, const wchar_t* text, size_t length, Where where);
  static const wchar_t* Replacement(long code, Where where);
  void Break(std::wstring& out, int depth);
  static bool Blank(const wchar_t* text, size_t length);

  GVXML* document_;
  bool indent_, expand_, breaks_;
  int depth_;
  bool written_ = false;  // a top-level node was written
  bool wroteNil_ = false;
  std::wstring out_;
  std::wstring failure_;
  std::wstring tag_, content_;
  std::vector<Frame> open_;
  std::vector<Child> children_;
  std::vector<std::pair<std::wstring, std::wstring>> attributes_;
};

// The first locale decimal separator of a number text turned into ".".
void GVXMLPlainDecimal(std::wstring* text);
