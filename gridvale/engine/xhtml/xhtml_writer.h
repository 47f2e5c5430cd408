// The XHTML 1.0 element writer: builds a report page as an XML document through kxcommon's
// XML service, with a cursor that "begin" operations descend into and "end" operations
// climb out of, and collects the page's style rules in a second document (root
// "Stylesheet", "rule" elements of "selector" texts and one "declarations" element whose
// children are named after CSS properties) that the CSS writer turns into text. Equal
// styles share one class rule; each positioned element gets a rule of its own.
//
// Element operations answer a status (negative: failure) and stop at their first failed
// step; an element made before the failure is not appended. Data texts go into the
// document as they are: the serializer escapes them once.
#pragma once

#include <stdint.h>
#include <wchar.h>

#include <array>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "kxcommon/kc_string.h"
#include "kxcommon/kc_textbuf.h"
#include "kxcommon/kc_xml.h"

class GVXHTMLTemplateParser;
struct GVInstance;
struct GVTextStyle;

// An attribute text (as ParseAttributeText reads it) parsed once, whose values have holes
// where other texts go: each use sets the attributes the text would give with those texts
// in place, without reading the text again.
class GVXHTMLAttributeLayout {
 public:
  // The layout of `text` with holes at `holes` (the start and length in the text of each,
  // in order, not overlapping); false, with no layout, when a hole is not inside a quoted
  // value or the text ends inside an attribute (more text after it would join that).
  bool Parse(std::wstring_view text, const std::pair<size_t, size_t>* holes, size_t count);
  bool Valid() const { return valid_; }
  size_t HoleCount() const { return holeQuotes_.size(); }
  // Whether `text` in hole `hole` reads as the layout: it holds no quote of its value.
  bool Fits(size_t hole, std::wstring_view text) const {
    return text.find(holeQuotes_[hole]) == std::wstring_view::npos;
  }
  // The quote of the value hole `hole` stands in.
  wchar_t Quote(size_t hole) const { return holeQuotes_[hole]; }

 private:
  friend class GVXHTML10;
  struct MarkupFree {
    void operator()(KcXmlAttributeMarkup* markup) const { KcXmlAttributeMarkupFree(markup); }
  };
  using Markup = std::unique_ptr<KcXmlAttributeMarkup, MarkupFree>;
  // The markup of the layout's attributes after `count` attributes named `leading`, each
  // a value of one hole (holes 0 to count - 1, the layout's own after them); null when the
  // service refuses it.
  Markup MakeMarkup(const wchar_t* const* leading, size_t count) const;
  // The same for the leading names of `names` whose bits `mask` has, made once for each mask.
  const KcXmlAttributeMarkup* Leading(uint32_t mask, const wchar_t* const* names, size_t count) const;
  struct Piece {
    size_t at = 0, length = 0;  // of the text, for a piece of it
    size_t hole = SIZE_MAX;     // or the hole's number
  };
  struct Attribute {
    std::wstring name;            // lower-cased
    size_t first = 0, count = 0;  // its value's pieces
    bool nameIsValue = false;     // an attribute without a value
  };
  bool valid_ = false;
  std::wstring text_;
  std::vector<Attribute> attributes_;
  std::vector<Piece> pieces_;
  std::vector<wchar_t> holeQuotes_;
  // The attributes made ready for markup (null when the service refused them).
  Markup markup_;
  mutable std::vector<std::pair<uint32_t, Markup>> leading_;
};

// The host's script sink: (reserved null, kind, text).
typedef void (*GVScriptSinkHook)(void* reserved, int kind, const wchar_t* text);

// Message numbers of the writer's failures (the string table's).
enum : int32_t {
  GV_XHTML_MSG_CAPTION = 133,
  GV_XHTML_MSG_SERVICE = 134,
  GV_XHTML_MSG_PUBLISH_LOCATION = 135,
  GV_XHTML_MSG_ELEMENT = 136,
  GV_XHTML_MSG_CDATA = 137,
  GV_XHTML_MSG_STYLE_RULE = 138,
  GV_XHTML_MSG_CSS_OPEN = 139,
  GV_XHTML_MSG_CSS_FORMAT = 140,
  GV_XHTML_MSG_SCRIPT_FILE = 141,
  GV_XHTML_MSG_ASCEND = 142,
};

// What the XML service answers for the current node when no exception happened.
#define GV_XHTML_NO_EXCEPTION L"NO EXCEPTION OCCURRED."

// A reference to an XML service object, released with it.
template <class T>
class GVXmlRef {
 public:
  GVXmlRef() = default;
  explicit GVXmlRef(T* object) : p_(object) {}
  GVXmlRef(const GVXmlRef& other) : p_(other.p_) {
    if (p_) p_->AddRef();
  }
  GVXmlRef& operator=(const GVXmlRef& other) {
    if (other.p_) other.p_->AddRef();
    Reset(other.p_);
    return *this;
  }
  ~GVXmlRef() { Reset(); }
  void Reset(T* object = nullptr) {
    if (p_) p_->Release();
    p_ = object;
  }
  T* get() const { return p_; }
  T* operator->() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }
  // The out parameter of a service call; what was held is released first.
  T** out() {
    Reset();
    return &p_;
  }
  // The node interface of any node kind.
  IKcXmlNode* node() const { return reinterpret_cast<IKcXmlNode*>(p_); }

 private:
  T* p_ = nullptr;
};

// A string object of a text, released with it (null for a null text).
class GVXmlText {
 public:
  explicit GVXmlText(const wchar_t* text);
  explicit GVXmlText(const std::wstring& text) : GVXmlText(text.c_str()) {}
  ~GVXmlText();
  GVXmlText(const GVXmlText&) = delete;
  GVXmlText& operator=(const GVXmlText&) = delete;
  IKcString* get() const { return object_; }

 private:
  IKcString* object_ = nullptr;
};

// A string object over the caller's text, for the calls that copy what they are given
// (attribute names and values, text nodes): a page passes hundreds of thousands of texts, and a
// string object of its own for each cost a heap block and a copy. It lives on the stack
// and is never kept; what is not a read of the text goes through a string object.
class GVXmlBorrowedText final : public IKcString {
 public:
  explicit GVXmlBorrowedText(const wchar_t* text)
      : text_(text ? text : L""), length_(static_cast<int>(wcslen(text_)) + 1) {}
  GVXmlBorrowedText(const GVXmlBorrowedText&) = delete;
  GVXmlBorrowedText& operator=(const GVXmlBorrowedText&) = delete;
  IKcString* get() { return this; }

  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    *object = IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IKcString) ? this : nullptr;
    return *object ? S_OK : E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return 2; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }
  STDMETHODIMP Compare(IKcString* other, int* result) override {
    return Through([&](IKcString* real) { return real->Compare(other, result); });
  }
  STDMETHODIMP GetLength(int* length) override {
    if (!length) return E_POINTER;
    *length = length_;
    return S_OK;
  }
  STDMETHODIMP GetText(const wchar_t** text) override {
    if (!text) return E_POINTER;
    *text = text_;
    return S_OK;
  }
  STDMETHODIMP CompareNoCase(IKcString* other, int* result) override {
    return Through([&](IKcString* real) { return real->CompareNoCase(other, result); });
  }
  STDMETHODIMP Mid(int start, int count, IKcString** out) override {
    return Through([&](IKcString* real) { return real->Mid(start, count, out); });
  }
  STDMETHODIMP Find(const wchar_t* what, int start, int* position) override {
    return Through([&](IKcString* real) { return real->Find(what, start, position); });
  }
  STDMETHODIMP Concat(IKcString* other, IKcString** out) override {
    return Through([&](IKcString* real) { return real->Concat(other, out); });
  }
  STDMETHODIMP GetAt(int position, wchar_t* unit) override {
    return Through([&](IKcString* real) { return real->GetAt(position, unit); });
  }
  STDMETHODIMP Trim(wchar_t unit, IKcString** out) override {
    return Through([&](IKcString* real) { return real->Trim(unit, out); });
  }
  STDMETHODIMP ToLower(IKcString** out) override {
    return Through([&](IKcString* real) { return real->ToLower(out); });
  }

 private:
  template <class F>
  HRESULT Through(F call) {
    IKcString* real = nullptr;
    const HRESULT made = KcStringCreate(text_, &real);
    if (made < 0 || !real) return made < 0 ? made : E_OUTOFMEMORY;
    const HRESULT status = call(real);
    real->Release();
    return status;
  }

  const wchar_t* text_;
  int length_;
};

// The decimal digits of an integer, with "-" when negative (std::to_wstring's text
// without its printf: a page writes numbers for every cell).
std::wstring gvXHTMLDecimalOf(long long value);
template <class T>
requires std::is_integral_v<T> &&(sizeof(T) < sizeof(long long) || std::is_signed_v<T>)std::wstring
    gvXHTMLDecimal(T value) {
  return gvXHTMLDecimalOf(static_cast<long long>(value));
}

// The text of a string object ("" for null); the object is released.
std::wstring gvXmlTakeText(IKcString* object);

// The style keys of a page and of the nested pages that share its style document: each
// key's number (the style id of the first style that made it) and its class rule.
struct GVXHTMLClassEntry {
  int32_t number;
  GVXmlRef<IKcXmlElement> rule;
  // The rule's first two selectors (the ones a page's own elements are compared with).
  std::wstring firstSelectors[2];
  int selectorCount = 0;
  void NoteSelector(const std::wstring& selector) {
    if (selectorCount < 2) firstSelectors[selectorCount] = selector;
    ++selectorCount;
  }
};
struct GVXHTMLClassTable {
  std::unordered_map<std::wstring, GVXHTMLClassEntry> keys;
};

class GVXHTML10 {
 public:
  // `cssDocument` and `classTable` are a parent page's to share (both null: the writer
  // makes its own). `xmlService` is borrowed.
  GVXHTML10(GVInstance* instance, IKcXmlService* xmlService, const wchar_t* objectName, int stylesSuppressed,
            const wchar_t* clientName, int isExplorer, int isNetscape, int gridLike, IKcXmlDocument* cssDocument,
            GVXHTMLClassTable* classTable);
  virtual ~GVXHTML10();
  GVXHTML10(const GVXHTML10&) = delete;
  GVXHTML10& operator=(const GVXHTML10&) = delete;

  // --- documents ---
  // The page document: a "div" root without a form name or when `asDiv`, else a "form"
  // with the name, "action" = "" and "onsubmit" = "{return false;}" (no method: XHTML
  // allows get and post only).
  int32_t CreatePageDocument(const wchar_t* formName, int asDiv);
  // The style document (a shared one is used as it is); grid-like pages get the grid-line
  // rule first.
  int32_t BeginStyleSheet();
  IKcXmlDocument* PageDocument() const { return page_.get(); }
  // The style document with every rule made so far.
  IKcXmlDocument* CssDocument();
  // The style document without the position rules still waiting as text, and those rules
  // (records of the number of declarations, then the selector, names and values, each
  // text ended by a zero), which follow the document's rules.
  IKcXmlDocument* StyleDocument() const { return css_.get(); }
  const std::wstring& PendingRules() {
    MoveMadeRules();
    return pendingRules_;
  }
  // The selectors of the page's own class rules kept as text (the CSS writer reads them
  // after each rule's selector elements); CssDocument makes them nodes.
  const std::unordered_map<const void*, std::wstring>& WaitingSelectors() const { return waitingSelectors_; }
  GVXHTMLClassTable* ClassTable() const { return classes_; }
  IKcXmlNode* CurrentNode() const { return current_.get(); }
  // The page document's root element, or null.
  GVXmlRef<IKcXmlElement> RootElement() const;
  // The serialized page (its root element and what it holds) appended to `out`, then the
  // raw text.
  int32_t Finish(GVTextBuffer* out);
  // The collected raw text alone (an XSLT page: links, the transform and the foreground).
  int32_t FinishRaw(GVTextBuffer* out);

  // --- elements ---
  int32_t BeginDiv(const wchar_t* name, const wchar_t* attributes1, GVTextStyle* style, const wchar_t* attributes2,
                   const wchar_t* id);
  int32_t EndDiv() { return End(); }
  // A band region: its element name from the client name, the band name ("band" when
  // none) and the row, with "__kxband" naming the band.
  int32_t BeginBandDiv(uint32_t row, const wchar_t* attributes, GVTextStyle* style, const wchar_t* bandName,
                       const wchar_t* id, uint32_t group);
  // Ends the band region; with rows written in place, the region becomes its markup.
  int32_t EndBandDiv();
  int32_t BeginSpan(const wchar_t* attributes1, GVTextStyle* style, const wchar_t* attributes2, const wchar_t* id);
  int32_t EndSpan() { return End(); }
  int32_t BeginForm(const wchar_t* name, const wchar_t* method, const wchar_t* action, const wchar_t* attributes);
  int32_t EndForm() { return End(); }
  int32_t BeginAnchor(const wchar_t* name, const wchar_t* href, const wchar_t* target, const wchar_t* attributes1,
                      const wchar_t* attributes2);
  int32_t EndAnchor() { return End(); }
  int32_t LineBreak();
  // A text input; "id" and "name" both carry the name.
  int32_t TextField(const wchar_t* name, int32_t size, int32_t maxLength, const wchar_t* value, GVTextStyle* style,
                    const wchar_t* events, const wchar_t* attributes);
  int32_t PasswordField(const wchar_t* name, int32_t size, int32_t maxLength, const wchar_t* value, GVTextStyle* style,
                        const wchar_t* events, const wchar_t* attributes);
  // The same with the events given as a layout and the texts of its holes, followed by
  // the attribute text `more` (null none): as the layout's text with those texts in place
  // followed by `more`. Valid layouts only, with a text for each hole.
  int32_t TextField(const wchar_t* name, int32_t size, int32_t maxLength, const wchar_t* value, GVTextStyle* style,
                    const GVXHTMLAttributeLayout& events, const std::wstring_view* holes, const wchar_t* more);
  int32_t PasswordField(const wchar_t* name, int32_t size, int32_t maxLength, const wchar_t* value, GVTextStyle* style,
                        const GVXHTMLAttributeLayout& events, const std::wstring_view* holes, const wchar_t* more);
  int32_t HiddenField(const wchar_t* name, const wchar_t* value, const wchar_t* attributes, GVTextStyle* style);
  int32_t CheckBox(const wchar_t* name, const wchar_t* value, int checked, const wchar_t* events, int32_t tabIndex,
                   int readOnly, const wchar_t* attributes, GVTextStyle* style, const wchar_t* className);
  int32_t RadioButton(const wchar_t* name, const wchar_t* value, int checked, const wchar_t* events, int32_t tabIndex,
                      int readOnly, const wchar_t* attributes, GVTextStyle* style, const wchar_t* className,
                      const wchar_t* readOnlyGroup);
  int32_t Button(const wchar_t* name, const wchar_t* value, const wchar_t* attributes, GVTextStyle* style);
  // Form buttons that reset or submit their form ("id" and "name" both carry the name).
  int32_t ResetButton(const wchar_t* name, const wchar_t* value, const wchar_t* attributes, GVTextStyle* style);
  int32_t SubmitButton(const wchar_t* name, const wchar_t* value, const wchar_t* attributes, GVTextStyle* style);
  // A table: "border" is the border value when it is not -1 and (not 0, or the flag is off),
  // "border" itself when the flag is on and the value 0 or -1; spacing, padding and width
  // when not -1.
  int32_t BeginTable(int borderFlag, GVTextStyle* style, int32_t border, int32_t cellSpacing, int32_t cellPadding,
                     int32_t width, const wchar_t* id);
  int32_t EndTable() { return End(); }
  int32_t BeginRow(const wchar_t* id, GVTextStyle* style, const wchar_t* attributes);
  int32_t EndRow() { return End(); }
  // Cells: spans above 1 and a width in percent above 0 are written.
  int32_t BeginCell(const wchar_t* attributes, GVTextStyle* style, int32_t columnSpan, int32_t rowSpan, int noWrap,
                    int32_t widthPercent);
  int32_t EndCell() { return End(); }
  int32_t BeginHeaderCell(const wchar_t* attributes, GVTextStyle* style, int32_t columnSpan, int32_t rowSpan,
                          int32_t widthPercent);
  int32_t EndHeaderCell() { return End(); }
  int32_t Image(const wchar_t* name, const wchar_t* src, const wchar_t* alt, int32_t height, int32_t width,
                const wchar_t* attributes, GVTextStyle* style);
  int32_t HorizontalRule(GVTextStyle* style, uint32_t group);
  int32_t BeginSelect(const wchar_t* name, const wchar_t* events, GVTextStyle* style, const wchar_t* attributes);
  int32_t EndSelect() { return End(); }
  int32_t Option(const wchar_t* value, int selected, int notInList);
  int32_t EndOption() { return End(); }
  int32_t BeginTextArea(const wchar_t* name, int32_t rows, int32_t columns, int softWrap, const wchar_t* events,
                        GVTextStyle* style, const wchar_t* attributes);
  int32_t EndTextArea() { return End(); }
  int32_t BeginFieldSet(const wchar_t* name, const wchar_t* attributes, GVTextStyle* style, const wchar_t* id);
  int32_t EndFieldSet() { return End(); }
  int32_t BeginLegend(const wchar_t* name, const wchar_t* attributes, GVTextStyle* style, const wchar_t* id);
  int32_t EndLegend() { return End(); }
  // A "link" to a style sheet before the first child of the current node (none when it
  // has no child); the same link is appended to the raw text.
  int32_t StyleSheetLink(const wchar_t* href, const wchar_t* id);
  // The CSS text in "style" elements of at most 150000 characters each (cut after a line
  // feed), as elements before the current node's first child or, `asText`, as raw text.
  int32_t StyleElement(const wchar_t* css, const wchar_t* id, int asText);
  // The same elements made as the CSS text comes: BeginStyleText takes the place (before
  // the current node's first child) and the id; StyleText makes the elements of the
  // pieces `text` holds whole (all of it once `end`) and takes them off its front. It
  // suits GVCSSWriter::WriteInParts.
  void BeginStyleText(const wchar_t* id);
  int32_t StyleText(std::wstring* text, bool end);
  int32_t BeginScript(const wchar_t* type, const wchar_t* src, const wchar_t* id);
  // Ends the script element; a body goes in as a CDATA section inside a script comment.
  int32_t EndScript(const wchar_t* body);
  int32_t AppendText(const wchar_t* text);
  int32_t AppendComment(const wchar_t* text);
  // A text of markup (value-is-HTML) parsed as one XML element and appended with its
  // subtree; a text that does not parse as one element (or declares a document type) is
  // appended as text. With `mark` the current element gets "valueishtml" = "1". A null
  // text is E_FAIL.
  int32_t AppendMarkup(const wchar_t* text, int mark);
  // Appends CR LF and the text to the raw text.
  void WriteRawLine(const wchar_t* text);
  // The root of another page document (a nested report's) imported with its subtree at
  // the position of `style`; `detail` marks it as a tree's detail content.
  int32_t ImportPositionedElement(IKcXmlDocument* document, const GVTextStyle* style, int detail);
  // The hidden iframe `id` the client draws its drop-down calendar into.
  int32_t CalendarFrame(const std::wstring& id);
  // The element, serialized, moves from the page to the raw text (an XSLT page writes
  // its scripts and submit form as text beside the transform).
  int32_t MoveToRawText(IKcXmlNode* element);
  // Makes the parent of the current node current.
  int32_t End();

  // --- picture and push buttons ---
  // A picture button: for Netscape an outset framed block holding the picture (in an
  // anchor carrying the attribute text while the style is enabled); for other browsers an
  // "image" input with its style (a picture button's border when the style gives none),
  // greyed when disabled.
  int32_t ImageButton(const wchar_t* name, const wchar_t* src, const wchar_t* alt, const wchar_t* attributes,
                      GVTextStyle* style);
  // A "button" element named by `className` whose content is the picture, or without one
  // the text, placed by a copy of the style at the button's corner, five pixels smaller.
  int32_t PushButton(const wchar_t* className, const wchar_t* picture, const wchar_t* text, const wchar_t* attributes,
                     GVTextStyle* style);

  // --- vertical grid lines of a grid-like page ---
  // Grid line `line`: an empty "div" whose class (its id, for an element the user template
  // names) is the line's name, a selector of the grid-line rule, placed by a position rule
  // at the left edge of `style` (null: none) less a pixel, from the top of the region. A
  // tree grid's lines go into the deferred fragment instead of the current node.
  int32_t BeginVerticalRule(uint32_t line, GVTextStyle* style, uint32_t group);
  // The grid lines' height: `bandHeight` less a pixel (0.030in in an inch report). A page
  // sharing its parent's styles gives it to lines 1 to `lineCount` in a rule of their own.
  int32_t VerticalRuleStyle(int32_t bandHeight, uint32_t lineCount, uint32_t group);
  // Moves a tree grid's lines to the current node: E_FAIL for another page, which has no
  // deferred fragment.
  int32_t AppendDeferredFragment();
  // A tree grid's grid lines held aside while its rows are written, or null.
  IKcXmlNode* DeferredFragment() const { return deferred_.get(); }
  // The number of the last grid line begun while no height was given (0 none).
  uint32_t RulesWithoutHeight() const { return rulesHeightGiven_ ? 0 : rulesBegun_; }

  // --- styles ---
  // The class, direction, tab index and read-only attributes of an element, with its class
  // and position rules. `name` names the class (the style's own class name when empty).
  int32_t StyleAttributes(IKcXmlElement* element, GVTextStyle* style, const wchar_t* name, int withTabIndex) {
    return StyleAttributes(element, style, name, withTabIndex, nullptr);
  }
  // The values of a style's attributes (StyleAttributes with `texts`): what it would set.
  struct StyleTexts {
    bool rtl = false, readOnly = false;
    const wchar_t* className = nullptr;  // null: no class
    size_t classNameLength = 0;
    size_t tabIndexLength = 0;  // 0: no tab index
    wchar_t tabIndex[24] = {};
  };
  // With `texts` the rules are made and the attributes' values told instead of set; an
  // element the template names keeps the way of each (false from UsesTemplateIdentity).
  int32_t StyleAttributes(IKcXmlElement* element, GVTextStyle* style, const wchar_t* name, int withTabIndex,
                          StyleTexts* texts);
  // A cursor declaration at the current CSS node for a pointer code (1-24; others none).
  int32_t CursorStyle(int32_t code);
  // "%ldpx" in pixel reports, else thousandths of an inch as "0.000in".
  std::wstring FormatLength(int32_t value) const;
  // The same appended to `out`.
  void AppendLength(std::wstring* out, int32_t value) const;
  // The same written at `out` (room for kLengthTextSize characters, no zero after it); its
  // length.
  static constexpr size_t kLengthTextSize = 32;
  size_t LengthText(wchar_t* out, int32_t value) const;
  // The CSS colour of a report colour word: "#rrggbb", or a system colour keyword for
  // Internet Explorer.
  std::wstring ColorText(int32_t colour) const;
  // The signature of a style: equal styles share one class.
  std::wstring MakeStyleKey(const GVTextStyle* style) const;
  // The same appended to `out`.
  void AppendStyleKey(std::wstring* out, const GVTextStyle* style) const;
  // The class prefix and the key number "%s%lX", every "_" made "-".
  std::wstring MakeClassName(int32_t keyNumber) const;
  static uint32_t ResolveColour(uint32_t colourWord);

  // --- texts ---
  // "&" not already starting one of "&amp;", "&lt;", "&gt;", "&quot;" and "&nbsp;" made
  // "&amp;", "<" "&lt;", ">" "&gt;", '"' "&quot;"; carriage returns are dropped.
  static void EscapeMarkup(GVTextBuffer* out, const wchar_t* text);
  // Percent-encodes every character outside letters, digits and "-_.!~*'()" below 128;
  // others are copied.
  static void AppendUrlEncoded(GVTextBuffer* out, const wchar_t* text);
  // A script string body: "\\", quotes, line ends, "<" as \x3C, and characters outside
  // ASCII as \uXXXX.
  static void AppendScriptEscaped(GVTextBuffer* out, const wchar_t* text);
  // name=value items (quoted with " or ', or up to white space; a bare name is its own
  // value) set on the element.
  int32_t ParseAttributeText(IKcXmlElement* element, const wchar_t* text);
  // The attributes of `layout` with the texts `holes`, set on the element as
  // ParseAttributeText sets those of its text.
  int32_t LayoutAttributes(IKcXmlElement* element, const GVXHTMLAttributeLayout& layout,
                           const std::wstring_view* holes);

  // The message number of the last failure (0 none) and the text told for it.
  int32_t LastMessage() const { return lastMessage_; }
  const std::wstring& LastErrorText() const { return lastErrorText_; }
  // Records a failure and answers its status. The first failure of a page is shown under
  // the caption message 133 when the host takes error display (a quiet run-time, or an
  // instance that may not prompt, is shown nothing): the XML service's failure text for
  // the page when it has one, else message `message`.
  int32_t ReportError(int32_t message, int32_t status);
  // The same for a message that names what failed in its "%s".
  int32_t ReportError(int32_t message, int32_t status, const std::wstring& argument);

  // Each band region, once ended, is written into the page as markup and its elements
  // freed: for a page that is only written, whose regions nothing reads again.
  void SetRowsWrittenInPlace(bool on) { rowsInPlace_ = on; }
  // The XSLT generator walks the page: a grid line stays an element without children,
  // which it copies as the band's own content (a written page gives it an end tag).
  void SetPageWalked(bool on) { pageWalked_ = on; }

  // The user template that shapes the page (not owned; null none).
  void SetTemplateParser(GVXHTMLTemplateParser* parser) { template_ = parser; }
  GVXHTMLTemplateParser* TemplateParser() const { return template_; }
  // The element appended last, or null.
  IKcXmlNode* LastElement() const { return last_.get(); }

  const std::wstring& RawText() const { return raw_; }
  const std::wstring& ClientName() const { return clientName_; }
  int32_t browserVersion = 0;

  // --- the host's script sink ---
  // Called as (null, kind, text) when set: kind 0 an inline script body (EndScript), 1 a
  // style sheet's whole text (StyleElement, StyleText), 2 the source of a script written
  // as text (MoveToRawText).
  GVScriptSinkHook scriptSink = nullptr;
  // The transform statements gathered for the sink; the facade hands them over once and
  // clears them.
  std::wstring sinkText;
  // The expansion of a transform section ("TransformMozilla", "TransformInlineMozilla",
  // "TransformMSXML25", "TransformMSXML40", "TransformInlineMSXML40", any letter case) as
  // one statement in sinkText that runs it 200 ms later between the client's KX_ShowMask
  // and KX_HideMask: its first div and its script tags taken out, carriage returns and
  // line feeds dropped, double quotes made single. Other sections add nothing.
  void SinkTransform(const wchar_t* section, const wchar_t* expanded);

 private:
  int32_t FormButton(const wchar_t* type, const wchar_t* name, const wchar_t* value, const wchar_t* attributes,
                     GVTextStyle* style);
  int32_t TableCell(const wchar_t* tag, const wchar_t* attributes, GVTextStyle* style, int32_t columnSpan,
                    int32_t rowSpan, int noWrap, int32_t widthPercent);
  // A new element of the page document, or failure.
  int32_t Create(const wchar_t* name, GVXmlRef<IKcXmlElement>* element);
  int32_t Set(IKcXmlElement* element, const wchar_t* name, const wchar_t* value);
  // Appends to the current node; `begin` makes it current.
  int32_t Append(IKcXmlElement* element, bool begin);
  // Append after a successful make (`status`), else the made element is left out.
  int32_t Appended(IKcXmlElement* element, int32_t status, bool begin);
  // A node made of the page document appended where the cursor stands.
  int32_t AppendNode(IKcXmlNode* node);
  // An element without children of a band region written in place is kept as its
  // attributes only, set through Set with a null element, and appended as its markup.
  int32_t BeginTextElement();
  int32_t AppendTextElement(const wchar_t* name);
  // With `layout`, its attributes (with `holes`) go before `events`.
  int32_t InputElement(const wchar_t* type, const wchar_t* name, int32_t size, int32_t maxLength, const wchar_t* value,
                       GVTextStyle* style, const wchar_t* events, const wchar_t* attributes,
                       const GVXHTMLAttributeLayout* layout = nullptr, const std::wstring_view* holes = nullptr);
  bool UsesTemplateIdentity() const;
  // An input of a region written as markup whose events have markup made: every attribute
  // in one call of the service.
  int32_t InputMarkup(const wchar_t* type, const wchar_t* name, int32_t size, int32_t maxLength, const wchar_t* value,
                      GVTextStyle* style, const GVXHTMLAttributeLayout& layout, const std::wstring_view* holes);
  int32_t ChoiceElement(const wchar_t* type, const wchar_t* name, const wchar_t* value, int checked,
                        const wchar_t* events, int32_t tabIndex, int readOnly, const wchar_t* attributes,
                        GVTextStyle* style, const wchar_t* className, const wchar_t* readOnlyGroup);
  // Inserts before the child that was first in the current node (nowhere when none).
  int32_t InsertFirst(IKcXmlNode* node);
  // Appends to `parent` a CDATA section of the parts (at most four) joined, made as its
  // written markup (as a node when the text holds a character XML cannot hold): 0, or a
  // negative status.
  int32_t AppendCDATA(IKcXmlNode* parent, std::initializer_list<std::wstring_view> parts);
  // The length of the next "style" element's piece of the CSS text `rest`.
  static size_t StylePieceLength(std::wstring_view rest);
  // A "style" element of the piece before `first` (with `id` when given).
  int32_t StylePiece(std::wstring_view piece, const wchar_t* id, IKcXmlNode* first);
  // --- the style document ---
  int32_t AddCssDeclaration(const wchar_t* name, const wchar_t* value);
  int32_t AddClassRule(IKcXmlElement* element, GVTextStyle* style, const wchar_t* className, int* existing);
  // The element's position rule, after its class rule: a page's own waits as text.
  int32_t AddPositionRule(const GVTextStyle* style, const wchar_t* name);
  // A position rule's nodes from its record; the waiting rules as nodes.
  int32_t AddRuleNodes(std::wstring_view record);
  int32_t FlushPendingRules();
  // The position rules made since the last move, from the writer's room into the waiting
  // ones.
  void MoveMadeRules();
  // The waiting selectors as selector elements before each rule's declarations.
  int32_t FlushWaitingSelectors();
  int32_t AddGridLineRule();
  // A "selector" element of `selector`'s text inserted into `rule` before `before` (null:
  // last); the service's status.
  int32_t InsertSelector(IKcXmlNode* rule, IKcXmlNode* before, const std::wstring& selector);
  // The empty element of a grid line appended to the deferred fragment.
  int32_t AppendDeferredRule(const std::wstring& name, bool byId);
  GVXmlRef<IKcXmlElement> FindRuleByKey(const std::wstring& key);
  int32_t ClassDeclarations(IKcXmlElement* element, const GVTextStyle* style);

  GVInstance* instance_;
  IKcXmlService* service_;
  std::wstring objectName_;
  int stylesSuppressed_;
  std::wstring clientName_;
  int isExplorer_, isNetscape_, gridLike_;
  bool sharedStyles_;
  GVXmlRef<IKcXmlDocument> page_;
  GVXmlRef<IKcXmlDocument> css_;
  GVXmlRef<IKcXmlNode> current_;
  GVXmlRef<IKcXmlNode> cssCurrent_;
  GVXmlRef<IKcXmlNode> deferred_;  // a tree grid's grid lines
  GVXmlRef<IKcXmlNode> gridRule_;  // the grid-line rule, the style document's first
  uint32_t rulesBegun_ = 0;        // the highest grid line begun
  bool rulesHeightGiven_ = false;
  std::wstring verticalRuleName_;  // BeginVerticalRule's
  GVXHTMLClassTable* classes_;
  bool ownsClasses_;
  std::wstring raw_;
  GVXmlRef<IKcXmlNode> styleFirst_;  // BeginStyleText's place
  std::wstring styleId_;
  int32_t stylePieces_ = 0;
  bool styleEnded_ = false;
  std::wstring pendingRules_;
  std::unordered_map<const void*, std::wstring> waitingSelectors_;
  std::vector<GVXmlRef<IKcXmlNode>> waitingRules_;  // the rules of waitingSelectors_, in order
  std::wstring parsedName_, parsedValue_;           // ParseAttributeText's
  std::vector<KcXmlSpan> holeSpans_;                // LayoutAttributes' texts of the holes
  std::wstring styleKey_, selector_;                // AddClassRule's
  // AddClassRule's last rules found: the style key, its entry of the class table and the
  // rule's waiting selectors (valid while `generation` is waitingGeneration_).
  // The fields of a style its key is made of (AppendStyleKey), with the writer's grid
  // flag: equal fields make an equal key.
  struct StyleKeyFields {
    wchar_t font[65];  // GVTextStyle::kFontCapacity
    int32_t values[17];
    void Take(const GVTextStyle* style, int gridLike);
    bool Same(const GVTextStyle* style, int gridLike) const;
  };
  // `fields` are those of the last style whose key was `key` (valid when `fieldsKept`).
  struct ClassLookup {
    std::wstring key;
    GVXHTMLClassEntry* entry = nullptr;
    std::wstring* waiting = nullptr;
    uint32_t generation = 0;
    bool fieldsKept = false;
    StyleKeyFields fields;
  };
  std::array<ClassLookup, 16> lookups_;
  size_t nextLookup_ = 0;
  size_t lastLookup_ = 0;  // the one found or made last
  uint32_t waitingGeneration_ = 1;
  std::wstring className_;  // StyleAttributes'
  // AddPositionRule's room: a page's own rules are made there one after another (the
  // first `madeRules_` characters), then moved into the waiting ones together.
  std::wstring positionRecord_;
  size_t madeRules_ = 0;
  std::wstring bandDivName_, bandMarker_;  // BeginBandDiv's
  GVXHTMLTemplateParser* template_ = nullptr;
  GVXmlRef<IKcXmlNode> last_;
  wchar_t selectorMark_ = L'.';  // "#" while an element the template names is styled
  int32_t ruleCounter_ = 0;
  int32_t lastMessage_ = 0;
  bool rowsInPlace_ = false;
  bool pageWalked_ = false;
  int32_t bandsInPlace_ = 0;  // band regions open that are written in place when ended
  // The outermost region in place written as markup: its writer, the elements open in it
  // and whether the last one made still takes attributes. The cursor stays at the
  // region's parent meanwhile.
  KcXmlMarkup* markup_ = nullptr;
  KcXmlMarkup* markupSpare_ = nullptr;  // the writer between regions
  int32_t markupOpen_ = 0;
  bool markupPending_ = false;
  std::wstring_view markupName_;  // the tag of the element made last there (a literal)
  // The element kept as text: whether one is open, and its attributes (the first
  // textAttributeCount_ of the pairs; the strings are kept for the next element).
  bool textElement_ = false;
  size_t textAttributeCount_ = 0;
  std::vector<std::pair<std::wstring, std::wstring>> textAttributes_;
  std::vector<const wchar_t*> textPointers_;  // AppendTextElement's
  // The string objects of the tag and attribute names the writer has used: a page names
  // the same few for every element.
  std::map<std::wstring, GVXmlRef<IKcString>, std::less<>> names_;
  // The last names asked for by their address (mostly the literals of the writer and
  // renderer), each with the name it had then: a hit still compares the texts.
  struct RecentName {
    const wchar_t* asked = nullptr;
    const wchar_t* name = nullptr;  // the key in names_
    IKcString* text = nullptr;      // names_'s object
  };
  RecentName recentNames_[64];
  IKcString* NameText(const wchar_t* name);

  // The host's script sink and the failures told.
  void SinkBody(const wchar_t* body);  // an inline script body, kind 0
  std::wstring sinkStyleText_;         // StyleText's CSS text so far, for the sink
  std::wstring lastErrorText_;
  bool errorShown_ = false;
};
