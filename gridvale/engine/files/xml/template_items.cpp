// The items of an export template and the texts they make for a row.
#include "files/xml/template_items_internal.h"

#include <new>
#include <stdio.h>
#include <wchar.h>

#include "core/instance.h"
#include "core/iso_dates.h"
#include "expr/attr_eval.h"
#include "expr/eval.h"
#include "expr/expr_parser.h"
#include "files/xml/template_parsers_internal.h"
#include "files/xml/xml_renderers.h"
#include "files/xml/xml_service.h"
#include "gobs/gob_embedded.h"
#include "core/gob_record.h"
#include "kxcommon/kc_datetime.h"
#include "layout/colours.h"
#include "expr/syntax_context.h"
#include "rowdata/blob_values.h"
#include "rowstore/item_access.h"
#include "rowstore/item_values.h"
#include "rowstore/table_data.h"
#include "styles/nested.h"

namespace {

// The rows of the instance's primary buffer.
int32_t RowsOf(GVInstance* instance) {
  // A missing instance or missing row data counts as zero rows.
  return instance && instance->rowData ? instance->rowData->RowCount(GV_EVAL_PRIMARY) : 0;
}

// An evaluation context for a 1-based row, clamped to the rows there are.
GVEvalContext ContextFor(GVInstance* instance, int32_t row) {
  int32_t index = row - 1;
  const int32_t last = RowsOf(instance) - 1;
  // The upper limit is applied first: with no rows last is -1, and the next test brings the index
  // back to 0. With 5 rows, row 7 is evaluated at index 4.
  if (index > last) index = last;
  if (index < 0) index = 0;
  GVEvalContext context;
  gvEvalContextInit(&context, instance, index, GV_EVAL_PRIMARY);
  return context;
}

// Copies the text before giving the value back to the instance, so the result does not depend on
// the released memory. A null value gives an empty text.
std::wstring TakeText(GVInstance* instance, GVTextValue* value) {
  std::wstring text = value ? value->text : L"";
  if (value) gvTextRelease(instance, value);
  return text;
}

// A text node of the text in `out`.
HRESULT TextNode(GVXML* document, const std::wstring& text, IKcXmlNode** out) {
  const CKX_String holder(text.c_str());
  return document->CreateTextNode(holder.GetObject(), out);
}

// An attribute with its value.
HRESULT AttributeNode(GVXML* document, const CKX_String& name, const std::wstring& value, IKcXmlNode** out) {
  *out = nullptr;
  GVXMLNodeRef attribute;
  HRESULT status = document->CreateAttribute(name.GetObject(), attribute.Out());
  // A call that succeeds without delivering a node is turned into E_FAIL, so S_OK from here means
  // there is an attribute in out.
  if (FAILED(status) || !attribute) return FAILED(status) ? status : E_FAIL;
  // The service's attributes hold their value themselves, not as a text child.
  const CKX_String text(value.c_str());
  status = attribute->SetNodeValue(text.GetObject());
  if (FAILED(status)) return status;
  *out = attribute.Detach();
  return status;
}

// The text of a text-valued attribute for the current evaluation row.
std::wstring AttributeText(GVInstance* instance, GVExprNode* attribute) {
  const wchar_t* text = attribute ? gvEvalAttrString(instance, attribute) : nullptr;
  return text ? text : L"";
}

// The head every record with a font shares.
struct FontHead {
  GVGobRecord head;
  GVFontRecord* font;
};

// Gives 0 when the control has no font, no charset attribute or is of a kind not listed; the
// constructor of the control item takes 0 as no code page of its own.
int FontCharset(GVInstance* instance, GVGobRecord* control) {
  if (!control) return 0;
  switch (control->kind) {
    case GV_GOB_COLUMN:
    case GV_GOB_COMPUTE:
    case GV_GOB_TEXT:
    case GV_GOB_BUTTON:
    case GV_GOB_GROUPBOX:
      break;
    default:
      return 0;
  }
  // The cast reads the font pointer that follows the record head, so a kind may be added to the
  // switch only if its record starts like FontHead.
  const GVFontRecord* font = reinterpret_cast<FontHead*>(control)->font;
  if (!font || !font->slot[GV_FONT_CHARSET]) return 0;
  return gvAttrLong(instance, font->slot[GV_FONT_CHARSET]);
}

// The display text of an expression's value by its result type.
std::wstring ValueOfTree(GVInstance* instance, const GVExprNode* tree, int32_t row) {
  // The context carries the clamped 0-based index, so a row past the end is evaluated on the last
  // row.
  const GVEvalContext context = ContextFor(instance, row);
  switch (tree->code) {
    // These are the lower-case words XML Schema uses for its boolean type.
    case GV_EXPR_VALUE_BOOLEAN:
      return gvEvalBoolean(tree, &context) ? L"true" : L"false";
    case GV_EXPR_VALUE_NUMBER:
    case GV_EXPR_VALUE_INTEGER:
    case GV_EXPR_VALUE_DECIMAL: {
      std::wstring text = TakeText(instance, gvEvalAsText(&context, tree));
      // The text may carry the locale's decimal separator, while XML number types take a period.
      GVXMLPlainDecimal(&text);
      return text;
    }
    case GV_EXPR_VALUE_STRING:
    case GV_EXPR_VALUE_STRING_TYPED:
    case GV_EXPR_VALUE_BITMAP:
    case GV_EXPR_VALUE_STRING_CURSOR:
      return TakeText(instance, gvEvalString(tree, &context));
    case GV_EXPR_VALUE_DATE:
    case GV_EXPR_VALUE_DATETIME:
    case GV_EXPR_VALUE_TIME: {
      // The value starts zeroed and is formatted by the declared result type: date alone, time
      // alone, or both together.
      KcDateTime value = {};
      gvEvalDateTime(&value, tree, &context);
      if (tree->code == GV_EXPR_VALUE_DATE) return gvIsoDate(value);
      if (tree->code == GV_EXPR_VALUE_TIME) return gvIsoTime(value);
      return gvIsoDateTime(value, 1);
    }
    // A result type without a text form here gives an empty text, not an error.
    default:
      return std::wstring();
  }
}

// Whether the document makes an attribute of the name (a name XML allows).
bool TakesAttribute(GVXML* document, const CKX_String& name) {
  GVXMLNodeRef test;
  return SUCCEEDED(document->CreateAttribute(name.GetObject(), test.Out())) && test;
}

}  // namespace

// --- texts of values ---------------------------------------------------------------------

void GVXMLPlainDecimal(std::wstring* text) {
  const wchar_t separator = gvLocaleDecimalSeparator();
  if (separator == L'.') return;
  // One replacement is enough for a number's single decimal separator: under a comma locale 12,5
  // becomes 12.5.
  const size_t at = text->find(separator);
  if (at != std::wstring::npos) (*text)[at] = L'.';
}

// --- plain items --------------------------------------------------------------------------

HRESULT GVXMLItem::Write(GVXMLRowWriter*, int32_t*, bool* empty) {
  // Fallback for items that keep the default Writable of false, such as group bands; those have to
  // go through Emit.
  if (empty) *empty = true;
  return E_NOTIMPL;
}

// Asks the whole subtree before anything is written. The document tests the names by making trial
// nodes, and one refusing item, such as a nested report deep below, makes the entire element
// unwritable.
bool GVXMLElementItem::Writable(GVXML* document) const {
  GVXMLNodeRef test;
  if (FAILED(document->CreateElement(name.GetObject(), test.Out())) || !test) return false;
  for (const auto& attribute : attributes)
    if (!attribute->Writable(document)) return false;
  for (const auto& child : children)
    if (!child->Writable(document)) return false;
  return true;
}

// Writes the start tag, then the children, then hands over the attributes, and closes last, when
// the writer knows all it needs for the start tag.
HRESULT GVXMLElementItem::Write(GVXMLRowWriter* writer, int32_t* row, bool* emptyOut) {
  if (emptyOut) *emptyOut = false;
  // Taken before the children run, because they receive the caller's row itself and may move it
  // on, while attributes belong to the row the element started with. 0 stands for no row given.
  const int32_t before = row ? *row : 0;
  // A nillable element takes its xsi:nil only when its value is empty: its start tag is
  // written at once, and again in the rare case it takes the attribute.
  writer->Open(attributes.empty() ? name.GetText() : nullptr, nillable);
  bool empty = false;
  for (auto& child : children) {
    bool childEmpty = false;
    child->Write(writer, row, &childEmpty);
    // Emptiness matters to nillable elements alone.
    if (nillable && children.size() == 1) {
      // An empty CDATA section, comment or child element does not make the element nil; a sole
      // control or expression without text does.
      const int kind = child->Kind();
      empty = (kind == GV_XMLITEM_CONTROL || kind == GV_XMLITEM_EXPRESSION) && childEmpty;
    }
  }
  HRESULT status = S_OK;
  for (auto& attribute : attributes) {
    // Each attribute gets its own copy of the starting row, so none can shift the row of the next.
    // Without a row they get null and follow their own cursors.
    int32_t at = before;
    if (FAILED(attribute->Write(writer, before ? &at : nullptr, nullptr))) status = E_FAIL;
  }
  // Must stand before Close, which ends the element and settles its start tag.
  if (nillable && children.size() == 1 && empty) writer->Nil();
  writer->Close(name.GetText());
  return status;
}

bool GVXMLAttributeItem::Writable(GVXML* document) const { return TakesAttribute(document, name_); }

HRESULT GVXMLAttributeItem::Write(GVXMLRowWriter* writer, int32_t*, bool* empty) {
  const std::wstring value = GVXMLTextOf(value_.GetObject());
  writer->Attribute(name_.GetText(), value.c_str(), value.size());
  if (empty) *empty = value.empty();
  return S_OK;
}

// The trial node tests target and data together, since the document may refuse either.
bool GVXMLProcessingInstructionItem::Writable(GVXML* document) const {
  GVXMLNodeRef test;
  return SUCCEEDED(document->CreateProcessingInstruction(target_.GetObject(), data_.GetObject(), test.Out())) && test;
}

HRESULT GVXMLProcessingInstructionItem::Write(GVXMLRowWriter* writer, int32_t*, bool* empty) {
  writer->ProcessingInstruction(target_.GetText(), data_.GetText());
  // Empty refers to the data alone; the instruction is written with its target even then.
  if (empty) *empty = !data_.HasText();
  return S_OK;
}

bool GVXMLCDATASectionItem::Writable(GVXML*) const { return true; }

HRESULT GVXMLCDATASectionItem::Write(GVXMLRowWriter* writer, int32_t*, bool* empty) {
  const wchar_t* text = GVXMLText(text_.GetObject());
  writer->CdataNode(text, wcslen(text));
  if (empty) *empty = !*text;
  return S_OK;
}

bool GVXMLCommentItem::Writable(GVXML*) const { return true; }

HRESULT GVXMLCommentItem::Write(GVXMLRowWriter* writer, int32_t*, bool* empty) {
  const wchar_t* text = GVXMLText(text_.GetObject());
  writer->CommentNode(text, wcslen(text));
  if (empty) *empty = !*text;
  return S_OK;
}

// Makes the bare element. Unlike Write, it leaves attributes and children to whoever asked for the
// node.
HRESULT GVXMLElementItem::Emit(GVXML* document, IKcXmlNode*, int32_t*, IKcXmlNode** out) {
  return document->CreateElement(name.GetObject(), out);
}

HRESULT GVXMLAttributeItem::Emit(GVXML* document, IKcXmlNode*, int32_t*, IKcXmlNode** out) {
  return AttributeNode(document, name_, GVXMLTextOf(value_.GetObject()), out);
}

HRESULT GVXMLProcessingInstructionItem::Emit(GVXML* document, IKcXmlNode*, int32_t*, IKcXmlNode** out) {
  return document->CreateProcessingInstruction(target_.GetObject(), data_.GetObject(), out);
}

HRESULT GVXMLCDATASectionItem::Emit(GVXML* document, IKcXmlNode*, int32_t*, IKcXmlNode** out) {
  return document->CreateCDATASection(text_.GetObject(), out);
}

HRESULT GVXMLCommentItem::Emit(GVXML* document, IKcXmlNode*, int32_t*, IKcXmlNode** out) {
  return document->CreateComment(text_.GetObject(), out);
}

// --- controls --------------------------------------------------------------------------

GVXMLGVControlItem::GVXMLGVControlItem(GVXMLGVTemplateParser* parser, GVInstance* instance, GVGobRecord* control)
    : control_(control), instance_(instance), parser_(parser) {
  // Charset 0 leaves the code page text empty, and WithLocale then does not touch the locale.
  const int charset = FontCharset(instance, control);
  const UINT codePage = charset ? GVCodePageOfCharset(charset) : 0;
  // The form is a period and the number, so code page 1251 gives ".1251".
  if (codePage) codePage_.AssignText(nullptr, (L"." + std::to_wstring(codePage)).c_str());
}

// A row passed in resets the cursor, and without one the item counts for itself: a column asked
// three times with null gives rows 1, 2 and 3, a static text gives 1 each time. The caller's row
// is read but not changed.
int32_t GVXMLGVControlItem::TakeRow(int32_t* row) {
  if (row) rowCursor_ = *row;
  const int32_t current = rowCursor_;
  // The value 0xFFFF sends a missing control to the default branch.
  switch (control_ ? control_->kind : 0xFFFF) {
    case GV_GOB_COLUMN:
    case GV_GOB_COMPUTE:
    case GV_GOB_TABLEBLOB:
    case GV_GOB_INKPIC:  // its blob is the row's, like a table blob's
    case GV_GOB_REPORT:
      ++rowCursor_;
      break;
    default:
      break;
  }
  return current;
}

// The switch applies to the document's service, so it is undone right after make, also when make
// returns a failure. Code placed between the two calls would run under the control's code page.
template <class F>
HRESULT GVXMLGVControlItem::WithLocale(GVXML* document, F make) {
  if (!codePage_.IsEmpty()) document->SetLocale(0, codePage_.GetObject());
  const HRESULT status = make();
  if (!codePage_.IsEmpty() && GVXMLNames::ansiLocale) document->SetLocale(0, GVXMLNames::ansiLocale);
  return status;
}

HRESULT GVXMLGVControlItem::Emit(GVXML* document, IKcXmlNode* parent, int32_t* row, IKcXmlNode** out) {
  *out = nullptr;
  // Has to be set before ValueText, since a nested report exports its rows under this node while
  // its text is being asked for.
  parentNode_ = parent;
  const int32_t at = TakeRow(row);
  const std::wstring text = ValueText(at);
  // GVXMLCheckValue is asked only about a text that fails the first test, and its answer decides.
  // It gets the row and owner name to report, with row 0 for a control whose value does not vary
  // by row.
  if (!GVXMLHoldsText(text) && !GVXMLCheckValue(text, DataBound() ? at : 0, OwnerName())) return E_FAIL;
  return WithLocale(document, [&] { return TextNode(document, text, out); });
}

HRESULT GVXMLGVAttributeItem::Emit(GVXML* document, IKcXmlNode* parent, int32_t* row, IKcXmlNode** out) {
  *out = nullptr;
  parentNode_ = parent;
  const int32_t at = TakeRow(row);
  const std::wstring text = ValueText(at);
  if (!GVXMLHoldsText(text) && !GVXMLCheckValue(text, DataBound() ? at : 0, OwnerName())) return E_FAIL;
  WithLocale(document, [&] { return AttributeNode(document, attributeName_, text, out); });
  return S_OK;
}

// A nested report is refused because its child export needs a parent node, and Write works without
// one.
bool GVXMLGVControlItem::Writable(GVXML*) const { return control_ && control_->kind != GV_GOB_REPORT; }

HRESULT GVXMLGVControlItem::Write(GVXMLRowWriter* writer, int32_t* row, bool* empty) {
  if (empty) *empty = true;
  // Drops the node of an earlier Emit, which may be gone by now; RenderNestedReport does nothing
  // while this is null.
  parentNode_ = nullptr;
  const int32_t at = TakeRow(row);
  // Reuses the member's buffer, so a column written for many rows need not allocate for each.
  std::wstring& text = value_;
  ValueTextInto(at, &text);
  if (!GVXMLHoldsText(text) && !GVXMLCheckValue(text, DataBound() ? at : 0, OwnerName())) return E_FAIL;
  if (empty) *empty = text.empty();
  return WithLocale(writer->Document(), [&] {
    writer->TextNode(text.c_str(), text.size());
    return S_OK;
  });
}

bool GVXMLGVAttributeItem::Writable(GVXML* document) const {
  // The control must qualify and the document must also accept the attribute's name.
  return GVXMLGVControlItem::Writable(document) && TakesAttribute(document, attributeName_);
}

HRESULT GVXMLGVAttributeItem::Write(GVXMLRowWriter* writer, int32_t* row, bool* empty) {
  if (empty) *empty = true;
  parentNode_ = nullptr;
  const int32_t at = TakeRow(row);
  std::wstring& text = value_;
  ValueTextInto(at, &text);
  if (!GVXMLHoldsText(text) && !GVXMLCheckValue(text, DataBound() ? at : 0, OwnerName())) return S_OK;
  if (empty) *empty = text.empty();
  WithLocale(writer->Document(), [&] {
    // The attribute is handed over even when the text is empty; empty tells the caller so.
    writer->Attribute(attributeName_.GetText(), text.c_str(), text.size());
    return S_OK;
  });
  return S_OK;
}

// Has to list the same kinds as TakeRow: these are the controls whose cursor moves with each row.
bool GVXMLGVControlItem::DataBound() const {
  switch (control_ ? control_->kind : 0xFFFF) {
    case GV_GOB_COLUMN:
    case GV_GOB_COMPUTE:
    case GV_GOB_TABLEBLOB:
    case GV_GOB_INKPIC:
    case GV_GOB_REPORT:
      return true;
    default:
      return false;
  }
}

std::wstring GVXMLGVControlItem::OwnerName() const {
  if (!control_) return L"a control";
  if (control_->kind == GV_GOB_COLUMN && instance_ && instance_->rowData) {
    const int column = reinterpret_cast<GVColumnGobRecord*>(control_)->columnNumber;
    const GVTableData* data = instance_->rowData;
    // Columns are numbered from 1 and the array is indexed by that number directly. A column out
    // of range or without a name is described by its control's name instead.
    if (column >= 1 && column <= data->ColumnCount() && data->columns[column].name)
      return std::wstring(L"column ") + data->columns[column].name;
  }
  return std::wstring(L"control ") + (control_->name ? control_->name : L"");
}

std::wstring GVXMLGVControlItem::ValueText(int32_t row) {
  std::wstring text;
  ValueTextInto(row, &text);
  return text;
}

void GVXMLGVControlItem::ValueTextInto(int32_t row, std::wstring* out) {
  // Columns fill the caller's buffer directly; other kinds build a text of their own, which is
  // then moved in.
  if (control_ && instance_ && control_->kind == GV_GOB_COLUMN) {
    ColumnText(row, out);
    return;
  }
  *out = OtherText(row);
}

std::wstring GVXMLGVControlItem::OtherText(int32_t row) {
  if (!control_ || !instance_) return std::wstring();
  std::wstring text;
  switch (control_->kind) {
    case GV_GOB_BITMAP:
      text = AttributeText(instance_, reinterpret_cast<GVBitmapGobRecord*>(control_)->fileName);
      // Turns a file path into the form used in URIs: img\logo.bmp becomes img/logo.bmp.
      for (wchar_t& c : text)
        if (c == L'\\') c = L'/';
      return text;
    case GV_GOB_COMPUTE:
      return ComputeText(row);
    case GV_GOB_TEXT:
      return AttributeText(instance_, reinterpret_cast<GVTextGobRecord*>(control_)->text);
    case GV_GOB_GROUPBOX:
      return AttributeText(instance_, reinterpret_cast<GVGroupBoxGobRecord*>(control_)->text);
    case GV_GOB_TABLEBLOB:
    case GV_GOB_INKPIC:
      return BlobHexText(row);
    case GV_GOB_REPORT:
      // The child's rows go straight into the document, so the control itself contributes only an
      // empty text.
      RenderNestedReport(row);
      return std::wstring();
    default:
      return std::wstring();
  }
}

void GVXMLGVControlItem::ColumnText(int32_t row, std::wstring* out) {
  // Cleared first, so that each early return below leaves an empty text and not the previous
  // row's.
  out->clear();
  GVTableData* data = instance_->rowData;
  const int column = reinterpret_cast<GVColumnGobRecord*>(control_)->columnNumber;
  // Without row data the type is -1, which falls to the default branch.
  const int type = data ? gvItemColumnType(data, column) : -1;
  switch (type) {
    case GV_COL_DATETIME:
    case GV_COL_DATE:
    case GV_COL_TIME: {
      // In the ISO forms of XML Schema whatever the column's display format, as the
      // schema declares them: a date-time with a "T" between date and time.
      KcDateTime value = {};
      if (gvItemGetDateTime(data, instance_, 0, row, column, &value, 0) != GV_ITEM_OK) return;
      if (type == GV_COL_TIME) *out = gvIsoTime(value);
      else *out = type == GV_COL_DATE ? gvIsoDate(value) : gvIsoDateTime(value, 1);
      return;
    }
    case GV_COL_CHAR:
    case GV_COL_NUMBER:
    case GV_COL_TIMESTAMP:
    case GV_COL_DECIMAL:
    case GV_COL_REAL:
    case GV_COL_LONG:
    case GV_COL_ULONG: {
      const wchar_t* format = nullptr;
      // Most values fit a small buffer; a longer one is read again into a pool block.
      wchar_t small[128];
      wchar_t* text = small;
      int32_t length = 0;
      if (gvItemGetText(data, instance_, 0, row, column, &text, 0, 128, &length, nullptr, 0, format) != GV_ITEM_OK)
        return;
      out->assign(small, static_cast<size_t>(length));
      // The buffer holds 127 characters and a terminator, so a text of 127 may have been cut while
      // one of 126 is complete. A text of exactly 127 is read twice, with the same result.
      if (out->size() >= 127) {
        text = nullptr;
        // A null text with size 0 and the instance's pools makes the call deliver a block of its
        // own, which both paths below free to the same pool.
        if (gvItemGetText(data, instance_, 0, row, column, &text, 0, 0, nullptr, instance_->pool, instance_->subPool,
                          format) != GV_ITEM_OK ||
            !text) {
          if (text) KcPoolFree(instance_->pool, text);
          out->clear();
          return;
        }
        out->assign(text);
        KcPoolFree(instance_->pool, text);
      }
      // Limited to types that can have a fraction. In a character column the same change would
      // damage data, turning "a,b" into "a.b".
      if (type == GV_COL_NUMBER || type == GV_COL_DECIMAL || type == GV_COL_REAL) GVXMLPlainDecimal(out);
      return;
    }
    default:
      return;
  }
}

std::wstring GVXMLGVControlItem::BlobHexText(int32_t row) {
  // A blob control shows the blob column it is bound to: the bytes its cell holds.
  GVTableData* data = instance_->rowData;
  const int column = gvBlobGobColumn(control_);
  // Anything but a valid, 1-based blob column gives an empty text. The type is tested before the
  // cell is read as a blob.
  if (!data || !data->primary || column < 1 || column > data->ColumnCount() || !data->columns[column].IsBlob())
    return std::wstring();
  // Rows count from 0 in the buffer and from 1 here.
  const GVFetchedItem value(data->primary, row - 1, column);
  const auto* blob = value.as<GVBlobValue>();
  if (!blob) return std::wstring();
  static const wchar_t kDigits[] = L"0123456789ABCDEF";
  // Sized once for two digits per byte; the length is widened before doubling so that the product
  // is not formed in 32 bits.
  std::wstring text(static_cast<size_t>(blob->length) * 2, L'0');
  for (uint32_t i = 0; i < blob->length; ++i) {
    // High half first: the byte 0xA7 gives "A7".
    text[2 * i] = kDigits[blob->bytes[i] >> 4];
    text[2 * i + 1] = kDigits[blob->bytes[i] & 0x0F];
  }
  return text;
}

void GVXMLGVControlItem::RenderNestedReport(int32_t row) {
  // Only an export in progress has a document and a node for the child's rows.
  if (!exportOptions_ || !exportOptions_->document || !parentNode_) return;
  // A child never shown yet retrieves its rows for the row now, as a paint would.
  GVNestedReport holder;
  // The holder is declared before the renderer and so outlives it, keeping the attachment for the
  // whole run.
  GVInstance* child = holder.AttachRetrieved(instance_, control_, row - 1);
  if (!child) return;
  auto* options = new (std::nothrow) GVXMLExportOptions(child);
  if (!options) return;
  // These two links tie the child's export to the one in progress and name the node its rows go
  // under.
  options->parentOptions = exportOptions_;
  options->parentNode = parentNode_;
  GVXMLRenderer renderer(options);
  GVRenderScope(&renderer, child).Run();
}

std::wstring GVXMLGVControlItem::ComputeText(int32_t row) {
  const GVExprNode* tree = reinterpret_cast<GVComputeGobRecord*>(control_)->expression;
  if (!tree) return std::wstring();
  // The instance's evaluation row is shared state, so it is put back after the evaluation. It
  // counts from 0: row 3 is evaluated with evalRow 2.
  const int32_t saved = instance_->evalRow;
  instance_->evalRow = row - 1;
  std::wstring text = ValueOfTree(instance_, tree, row);
  instance_->evalRow = saved;
  return text;
}

// --- expressions ----------------------------------------------------------------------

GVXMLGVExprTextItem::GVXMLGVExprTextItem(GVInstance* instance, const CKX_String& text)
    : instance_(instance), text_(text) {
  const wchar_t* source = text.GetText();
  // With no instance or no text there is nothing to compile, and the item stays a literal.
  if (!instance || !source || !*source) return;
  GVExprContext* context = instance->exprContext ? instance->exprContext : gvExprContextInit(instance);
  if (!context) return;
  wchar_t error[GV_EXPR_ERROR_SIZE] = {};
  // The parser's context belongs to the instance and is shared. Its text points to this source for
  // the parse only and is then restored, so it does not refer to this item's string later.
  const wchar_t* saved = context->text;
  context->text = source;
  // A null tree marks the text as literal for the rest of the item's life.
  tree_ = gvExprParse(context, GV_ATTR_ANY, 0, error);
  context->text = saved;
}

GVXMLGVExprTextItem::~GVXMLGVExprTextItem() {
  // The tree goes back to the instance's pool, so the instance must still exist when the item is
  // destroyed.
  if (tree_) gvExprFreeTree(instance_->pool, tree_);
}

std::wstring GVXMLGVExprTextItem::Text(int32_t* row) {
  // A literal returns before the cursor is touched, so it neither depends on the row nor counts
  // rows.
  if (!tree_) return GVXMLTextOf(text_.GetObject());
  if (row) rowCursor_ = *row;
  // The cursor ends up one past the row used: given row 4, the expression is evaluated with
  // evalRow 3 and the next call without a row takes 5.
  const int32_t current = rowCursor_++;
  const int32_t saved = instance_->evalRow;
  instance_->evalRow = current - 1;
  std::wstring text = ValueOfTree(instance_, tree_, current);
  instance_->evalRow = saved;
  return text;
}

std::wstring GVXMLGVExprTextItem::CheckedText(int32_t* row, bool* held) {
  // Read before Text, which moves the cursor on, so that a refused value is reported with its own
  // row. A literal reports row 0.
  const int32_t at = tree_ ? (row ? *row : rowCursor_) : 0;
  std::wstring text = Text(row);
  *held = GVXMLHoldsText(text) || GVXMLCheckValue(text, at, L"expression " + GVXMLTextOf(text_.GetObject()));
  return text;
}

HRESULT GVXMLGVExprTextItem::Emit(GVXML* document, IKcXmlNode*, int32_t* row, IKcXmlNode** out) {
  bool held = true;
  const std::wstring text = CheckedText(row, &held);
  // A refused text ends the call before a node is made.
  if (!held) return E_FAIL;
  return TextNode(document, text, out);
}

HRESULT GVXMLGVExprAttributeItem::Emit(GVXML* document, IKcXmlNode*, int32_t* row, IKcXmlNode** out) {
  bool held = true;
  const std::wstring text = CheckedText(row, &held);
  if (!held) return E_FAIL;
  return AttributeNode(document, attributeName_, text, out);
}

HRESULT GVXMLGVExprCDATASectionItem::Emit(GVXML* document, IKcXmlNode*, int32_t* row, IKcXmlNode** out) {
  bool held = true;
  const CKX_String text(CheckedText(row, &held).c_str());
  if (!held) return E_FAIL;
  return document->CreateCDATASection(text.GetObject(), out);
}

bool GVXMLGVExprTextItem::Writable(GVXML*) const { return true; }

template <class F>
HRESULT GVXMLGVExprTextItem::WriteChecked(int32_t* row, bool* empty, F put) {
  if (empty) *empty = true;
  bool held = true;
  const std::wstring text = CheckedText(row, &held);
  if (!held) return E_FAIL;
  // The document's node holds the text up to a first null character.
  const size_t length = wcslen(text.c_str());
  if (empty) *empty = length == 0;
  put(text.c_str(), length);
  return S_OK;
}

HRESULT GVXMLGVExprTextItem::Write(GVXMLRowWriter* writer, int32_t* row, bool* empty) {
  return WriteChecked(row, empty, [&](const wchar_t* text, size_t length) { writer->TextNode(text, length); });
}

bool GVXMLGVExprAttributeItem::Writable(GVXML* document) const { return TakesAttribute(document, attributeName_); }

HRESULT GVXMLGVExprAttributeItem::Write(GVXMLRowWriter* writer, int32_t* row, bool* empty) {
  return WriteChecked(row, empty, [&](const wchar_t* text, size_t length) {
    writer->Attribute(attributeName_.GetText(), text, length);
  });
}

bool GVXMLGVExprCDATASectionItem::Writable(GVXML*) const { return true; }

HRESULT GVXMLGVExprCDATASectionItem::Write(GVXMLRowWriter* writer, int32_t* row, bool* empty) {
  return WriteChecked(row, empty, [&](const wchar_t* text, size_t length) { writer->CdataNode(text, length); });
}

// --- group bands ----------------------------------------------------------------------

HRESULT GVXMLGroupDetailItem::Emit(GVXML* document, IKcXmlNode* parent, int32_t* row, IKcXmlNode** out) {
  *out = nullptr;
  // Without a row there is no position to start from or move on. The content is rendered directly
  // under parent, so out stays null on success as well.
  if (!row) return S_OK;
  const int32_t rows = parser_->RowCount();
  // From here c counts from 0, while the caller's row and the rows given to the items count from
  // 1.
  int32_t c = *row - 1;
  const int32_t start = c;
  if (c >= rows) return S_OK;
  while (c < rows) {
    // The first row is exempt, as it usually opens a group itself and would end the band at once.
    // A later break at this level or a lower number belongs to an enclosing band.
    if (c > start && parser_->BreakLevel(c) <= level_) {
      *row = c;
      return S_OK;
    }
    for (auto& item : content_->children) {
      // Each item gets a copy of the row, and c is read back from it, because a nested band may
      // have used up several rows.
      int32_t at = c + 1;
      parser_->RenderItem(document, item.get(), parent, &at, nullptr);
      c = at - 1;
    }
    // Works for both cases: after plain items it goes to the next row, after a nested band to the
    // row behind the last one used. If rows 1 to 3 form a group, the nested band stops at c = 3
    // and returns row 3; the outer loop sets c to 2 and steps to 3, which is row 4.
    ++c;
  }
  *row = c + 1;
  // Reached when the rows ran out: with 5 rows the caller gets 6, which also ends an enclosing
  // band's loop.
  return S_OK;
}
