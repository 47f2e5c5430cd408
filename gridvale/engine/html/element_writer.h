// The HTML element writer: the one object through which a page renderer writes
// every piece of markup of an HTML 3.2 page (the style-sheet and HTML 4.0 writers
// derive from it, style_sheet_writers.h). The renderer decides what to write; the
// writer knows each element's exact text and attribute order, escapes every value,
// and assembles the page at the end: head scripts, text before the body, the body,
// text after it, tail scripts.
//
// Escaping. Every attribute value and every text argument the writer is given is
// HTML-escaped (names, values, titles, targets, alt texts); an HREF or SRC that is
// not http:, https:, mailto: or relative is left out with its attribute. Two kinds of
// argument are markup, not data, and are written as they stand: `attrs` and
// `trailing` (attribute text such as " onClick=\"...\"" that the renderer built,
// each value through gvHtmlAppendAttribute) and `events`; so are Write and
// WriteString, and a control's value-is-HTML text or the host's appended HTML that
// a renderer passes to them. Those are trusted: only the report's designer and
// the host supply them, never the rows.
#pragma once

#include <stdint.h>

#include "kxcommon/kc_template.h"
#include "kxcommon/kc_textbuf.h"

struct GVTextStyle;

// The host's script sink: (reserved, always null; kind; text or null). Kinds: 0 the
// inline script bodies, 1 the style-sheet rules, 2 the script source list.
typedef void (*GVScriptSinkHook)(void* reserved, int kind, const wchar_t* text);

enum : int {
  GV_SCRIPT_SINK_BODIES = 0,
  GV_SCRIPT_SINK_STYLES = 1,
  GV_SCRIPT_SINK_SOURCES = 2,
};

// Where script blocks go (GVHTML32::SetScriptMode).
enum : int {
  GV_SCRIPT_MODE_HEAD = 0,    // collected for the head of the page
  GV_SCRIPT_MODE_INLINE = 1,  // written into the body where they stand
  GV_SCRIPT_MODE_TAIL = 2,    // collected for the end of the page
};

// HTML escaping of data. Line feeds become "<BR>" unless `keepLineEnds`; a CR next
// to a LF is dropped; with `spaceRuns` the inner blanks of a run become "&nbsp;".
// Every "&", "<", ">", '"' and "'" is escaped; a control character other than white
// space (C0, DEL and C1) becomes U+FFFD, having no valid form. Null appends nothing.
void gvHtmlAppendText(GVTextBuffer* out, const wchar_t* text, int keepLineEnds, int spaceRuns);
// An attribute value (the text between the quotes): as gvHtmlAppendText, except that
// CR and LF stay in the value as character references.
void gvHtmlAppendAttribute(GVTextBuffer* out, const wchar_t* value);
// The longest reference one character of text or of an attribute value becomes ("&quot;").
constexpr int kHtmlLongestReference = 6;
// The first `length` characters of `value` (fewer when a null ends it first) escaped as
// gvHtmlAppendAttribute escapes them, written at `to`, which has room for
// kHtmlLongestReference characters each; returns where the text ends (no terminator).
wchar_t* gvHtmlEscapeAttributeTo(wchar_t* to, const wchar_t* value, int32_t length);
// Attribute text (markup such as `onClick="..." TABINDEX=2`) after what `out` holds,
// with a blank in front when neither `out` ends nor the text starts with white space,
// so that two attributes never run together. Null or empty appends nothing.
void gvHtmlAppendAttributes(GVTextBuffer* out, const wchar_t* text);
// The decimal digits of `value`, with "-" when negative, into `out` (kDecimalTextSize
// characters); returns the count. Pages write numbers per cell, where printf is costly.
constexpr int kDecimalTextSize = 24;
int gvHtmlDecimalText(wchar_t* out, long long value);
// 1 when a URL may stand in an HREF or SRC: http:, https:, mailto: (any case) or no
// scheme at all (relative); 0 for any other scheme (javascript:, data:, file:, ...)
// and for null.
int gvHtmlIsSafeUrl(const wchar_t* url);

// One collected script block: its complete start tag and the script written into it.
struct GVHTMLScriptBlock {
  GVTextBuffer startTag;
  GVTextBuffer scriptText;
  GVHTMLScriptBlock* previous;
  GVHTMLScriptBlock* next;
};

struct GVHTMLScriptList {
  GVHTMLScriptBlock* first;
  GVHTMLScriptBlock* last;
};

class GVHTML32 {
 public:
  GVHTML32(int msie, int netscape, int gridStyle);
  GVHTML32(const GVHTML32&) = delete;
  GVHTML32& operator=(const GVHTML32&) = delete;
  virtual ~GVHTML32();  // 0

  // Elements; each writes into `body`, its escaped values into the current target.
  virtual void BeginAnchor(const wchar_t* name, const wchar_t* href, const wchar_t* target, const wchar_t* attrs,
                           const wchar_t* events);                                     // 1
  virtual void EndAnchor();                                                            // 2
  virtual void LineBreak();                                                            // 3
  virtual void BeginDiv(const wchar_t* attrs, GVTextStyle* style, const wchar_t* id);  // 4
  virtual void EndDiv();                                                               // 5
  virtual void BeginForm(const wchar_t* name, const wchar_t* method, const wchar_t* action,
                         const wchar_t* attrs);                        // 6
  virtual void EndForm();                                              // 7
  virtual void HorizontalRule(GVTextStyle* style);                     // 8
  virtual void CalendarFrame(GVTextBuffer* out, const wchar_t* name);  // 9
  virtual void BeginLayer(const wchar_t* colorText);                   // 10
  virtual void Image(const wchar_t* src, const wchar_t* alt, int32_t height, int32_t width, const wchar_t* attrs,
                     GVTextStyle* style, int noClass);  // 11
  virtual void Button(const wchar_t* name, const wchar_t* value, const wchar_t* events, GVTextStyle* style,
                      const wchar_t* attrs);  // 12
  virtual void CheckBox(const wchar_t* name, const wchar_t* value, int checked, const wchar_t* events, int tabIndex,
                        int disabled, const wchar_t* trailing, const wchar_t* attrs, const wchar_t* disabledEvents,
                        GVTextStyle* style);  // 13
  // `htmlEscape` 0 writes the value script-escaped (for the client to read back
  // as a script string), still escaped for the attribute.
  virtual void HiddenField(const wchar_t* name, const wchar_t* value, const wchar_t* trailing, GVTextStyle* style,
                           int htmlEscape, const wchar_t* attrs);  // 14
  virtual void ImageButton(const wchar_t* name, const wchar_t* src, const wchar_t* alt, const wchar_t* events,
                           GVTextStyle* style,
                           const wchar_t* attrs);  // 15
  virtual void PasswordField(const wchar_t* name, int size, int maxLength, const wchar_t* value, const wchar_t* events,
                             GVTextStyle* style, const wchar_t* trailing,
                             const wchar_t* attrs);  // 16
  virtual void RadioButton(const wchar_t* name, const wchar_t* value, int checked, const wchar_t* events, int tabIndex,
                           int disabled, const wchar_t* trailing, const wchar_t* attrs, GVTextStyle* style,
                           const wchar_t* disabledEvents);  // 17
  virtual void ResetButton(const wchar_t* name, const wchar_t* value, GVTextStyle* style,
                           const wchar_t* attrs);  // 18
  virtual void SubmitButton(const wchar_t* name, const wchar_t* value, GVTextStyle* style,
                            const wchar_t* attrs);  // 19
  virtual void TextField(const wchar_t* name, int size, int maxLength, const wchar_t* value, const wchar_t* events,
                         GVTextStyle* style, int readOnly, const wchar_t* trailing, const wchar_t* attrs);  // 20
  virtual void Option(const wchar_t* value, int selected);                                                  // 21
  virtual void BeginScript(const wchar_t* language, const wchar_t* src);                                    // 22
  virtual void EndScript();                                                                                 // 23
  virtual void BeginSelect(const wchar_t* name, const wchar_t* events, GVTextStyle* style, const wchar_t* trailing,
                           const wchar_t* attrs);  // 24
  // The arrow beside a drop-down field: `look` 1 the XP look, `kind` 1 a narrow one.
  virtual void DropDownButton(const wchar_t* name, const wchar_t* events, const GVTextStyle* owner, int look,
                              int kind);  // 25
  virtual void EndSelect();               // 26
  virtual void BeginSpan(const wchar_t* attrs, GVTextStyle* style, const wchar_t* events,
                         const wchar_t* id);  // 27
  virtual void EndSpan();                     // 28
  // `rules`: 0 ALL, 1 COLS, 2 GROUPS, 3 NONE, 4 ROWS, other values none.
  virtual void BeginTable(int borderFlag, GVTextStyle* style, int32_t border, int32_t cellSpacing, int32_t cellPadding,
                          int32_t width, int rules, const wchar_t* id);  // 29
  virtual void EndTable();                                               // 30
  virtual void BeginCell(const wchar_t* attrs, GVTextStyle* style, int columnSpan, int rowSpan, int32_t width,
                         int noWrap);  // 31
  virtual void EndCell();              // 32
  virtual void BeginTextArea(const wchar_t* name, int rows, int columns, int wrap, const wchar_t* events,
                             GVTextStyle* style, const wchar_t* trailing,
                             const wchar_t* attrs);  // 33
  virtual void EndTextArea();                        // 34
  virtual void BeginHeaderCell(const wchar_t* attrs, GVTextStyle* style, int columnSpan, int rowSpan,
                               int32_t width);                                         // 35
  virtual void EndHeaderCell();                                                        // 36
  virtual void BeginRow(const wchar_t* attrs, GVTextStyle* style, const wchar_t* id);  // 37
  virtual void EndRow();                                                               // 38
  virtual void PushButton(const wchar_t* name, const wchar_t* text, const wchar_t* picture, const wchar_t* events,
                          GVTextStyle* style, const wchar_t* attrs);                        // 39
  virtual void BeginFieldSet(const wchar_t* attrs, GVTextStyle* style, const wchar_t* id);  // 40
  virtual void EndFieldSet();                                                               // 41
  virtual void BeginLegend(const wchar_t* attrs, GVTextStyle* style, const wchar_t* id);    // 42
  virtual void EndLegend();                                                                 // 43
  virtual void BeginLabel(const wchar_t* forName, const wchar_t* attrs, GVTextStyle* style, const wchar_t* events,
                          const wchar_t* id);  // 44
  virtual void EndLabel();                     // 45
  virtual void UseMilliInchResolution();       // 46
  virtual void RestoreResolution();            // 47

  // Text into the current target.
  virtual void Comment(const wchar_t* text);                                     // 48
  virtual void WriteText(const wchar_t* text, int keepLineEnds, int spaceRuns);  // 49
  virtual void Write(const wchar_t* text);                                       // 50, trusted markup
  virtual void WriteString(const wchar_t* text);                                 // 51, as Write
  // The template's section (or whole text) into `out`, or the current target when
  // null; the expander's status.
  virtual int ExpandSection(const wchar_t* templateText, const wchar_t* section, KcTemplateArgs* args,
                            GVTextBuffer* out);  // 52
  virtual int ExpandText(const wchar_t* templateText, KcTemplateArgs* args,
                         GVTextBuffer* out);  // 53
  // A section that expands to attribute text, appended to `out` (the current target
  // when null) as gvHtmlAppendAttributes does; the expander's status.
  int ExpandAttributes(const wchar_t* templateText, const wchar_t* section, KcTemplateArgs* args, GVTextBuffer* out);
  virtual void NewLine();                                                    // 54
  virtual void AppendUrlEncoded(GVTextBuffer* out, const wchar_t* text);     // 55
  virtual void AppendScriptEscaped(GVTextBuffer* out, const wchar_t* text);  // 56
  // The whole page into `out`; called once, at the end of the document.
  virtual void Finish(GVTextBuffer* out);  // 57
  // The CSS text of a report colour (empty in this class); `out` holds 32 characters.
  virtual void ColorText(int32_t color, wchar_t* out);  // 58
  // Text for before or after the body; `inFront` puts it ahead of what is there.
  virtual void AppendBefore(const wchar_t* text, int inFront);  // 59
  virtual void AppendAfter(const wchar_t* text, int inFront);   // 60
  // GV_SCRIPT_MODE_*; the previous mode.
  virtual int SetScriptMode(int mode);                                              // 61
  virtual void StyleAttributes(GVTextStyle* style, int withTabIndex, int noClass);  // 62
  virtual void IdAttribute(const wchar_t* id);                                      // 63

  // Trusted markup appended to the body.
  void AppendBody(const wchar_t* text);
  // Every occurrence of `pattern` in the body replaced (sizes patched after the fact).
  void ReplaceInBody(const wchar_t* pattern, const wchar_t* replacement);
  // The first `pattern` among body characters [from, to) replaced, the rest of the body
  // moved along: true when it was there. Costs the body behind the range, not the body.
  bool ReplaceInBodyRange(int32_t from, int32_t to, const wchar_t* pattern, const wchar_t* replacement);

  // The page's buffers, read by the renderers and the tests.
  const GVTextBuffer& Body() const { return body; }
  // The body itself, for a renderer that appends a repeated cell to it directly or takes
  // back the text it wrote to look at it (cell_patterns.h).
  GVTextBuffer* MutableBody() { return &body; }
  // Room for `length` characters of body, which its text will not be moved to grow into.
  void ReserveBody(int32_t length);
  GVTextBuffer* CurrentTarget();

  GVScriptSinkHook scriptSink = nullptr;
  int32_t msie;
  int32_t netscape;
  int32_t gridStyle;
  int32_t browserVersion = 0;
  int32_t controlsAsKxStyle = 0;

 protected:
  // Netscape before version 6, which misses most style attributes.
  bool OldNetscape() const { return netscape && browserVersion < 6; }
  // " NAME=\"" escaped value "\""-style pieces into the body.
  void WriteAttr(const wchar_t* prefix, const wchar_t* value, const wchar_t* suffix);
  void WriteUrlAttr(const wchar_t* prefix, const wchar_t* url);
  // The attribute text `prefix` and the decimal digits of `value`.
  void WriteNumber(const wchar_t* prefix, long value);
  // A blank and the text, when there is one.
  void AppendSpaced(const wchar_t* text);
  // Attribute text into the body, apart from the attribute before it.
  void AppendAttributes(const wchar_t* text) { gvHtmlAppendAttributes(&body, text); }
  static void WriteAttrTo(GVTextBuffer* out, const wchar_t* prefix, const wchar_t* value, const wchar_t* suffix);
  // " DISABLED" for the browsers that know it: true when written.
  bool WriteDisabled();
  void WriteCheckable(const wchar_t* type, const wchar_t* name, const wchar_t* value, int checked,
                      const wchar_t* events, int tabIndex, int disabled, const wchar_t* trailing, const wchar_t* attrs,
                      const wchar_t* disabledEvents, GVTextStyle* style, bool styleFirst);
  // "<DIV"-like start: the tag, its id, style and attributes, ">" and a line end.
  void WriteBlockStart(const wchar_t* tag, const wchar_t* attrs, GVTextStyle* style, const wchar_t* id);
  void WriteSizes(int size, int maxLength, const wchar_t* value);
  void WriteEnd(const wchar_t* events, const wchar_t* trailing);
  void WriteFormButton(const wchar_t* type, const wchar_t* name, const wchar_t* value, GVTextStyle* style,
                       const wchar_t* attrs);
  void WriteCell(const wchar_t* tag, bool header, const wchar_t* attrs, GVTextStyle* style, int columnSpan, int rowSpan,
                 int32_t width, int noWrap);
  void WriteScriptBlocks(GVTextBuffer* out, GVHTMLScriptList* list);

  GVTextBuffer body{};
  GVTextBuffer expanded_{};  // ExpandAttributes' section text
  KcTemplateExpander* expander;
  GVTextBuffer beforeBody{};
  GVTextBuffer afterBody{};
  GVHTMLScriptList headScripts{};
  GVHTMLScriptList tailScripts{};
  GVHTMLScriptBlock* currentBlock = nullptr;
  GVHTMLScriptBlock* lastBlock = nullptr;
  int32_t scriptMode = GV_SCRIPT_MODE_HEAD;
  bool readOnlyWritten_ = false;  // the element wrote READONLY already
  // A declaration the element needs in its inline STYLE, for a writer that writes
  // one (HTML 4.0): it goes there instead of into a second style attribute.
  const wchar_t* extraInlineStyle_ = nullptr;
  virtual bool WritesInlineStyle() const { return false; }
};
