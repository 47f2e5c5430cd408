/*
 * Builds the HTML text of a page by appending tags, attributes and escaped text to growing
 * buffers, with branches for the MSIE and Netscape browser families. Element methods write
 * straight to the body, while text, comment and template methods write to the current target: the
 * open script block when scripts are being collected, the body otherwise. Collected scripts wait
 * in a head list and a tail list, and further text waits in buffers of its own for before and
 * after the body. Finish joins them in page order: head scripts, text before, body, text after,
 * tail scripts. The script mode belongs before BeginScript, and each BeginScript needs its
 * EndScript, since the pair decides where text goes meanwhile.
 */
#include "html/element_writer.h"

#include <windows.h>

#include <cwchar>
#include <cwctype>
#include <new>
#include <string>
#include <string_view>

#include "html/client_rows.h"
#include "html/text_style.h"

namespace {

// What a script element adds around its blocks' texts ("\r\n<!--\r\n", the line end,
// "-->\r\n</SCRIPT>\r\n"), at most.
constexpr int64_t kScriptElementExtra = 32;
// Room in front of a reserved body beyond what goes ahead of it so far: for the pool's
// bookkeeping when the page is handed to a pool, and for a little more script.
constexpr int64_t kFrontSpare = 512;

// Null adds nothing, so callers can pass optional text without a test. The -1 stands for a
// zero-terminated text whose length has not been counted.
void Append(GVTextBuffer* out, const wchar_t* text) {
  if (text) KcTextBufAppend(out, text, -1);
}

bool IsEmpty(const wchar_t* text) { return !text || !text[0]; }

// The reference that stands for a character of HTML data, or null for the character itself.
const wchar_t* EscapeOf(wchar_t c) {
  switch (c) {
    case L'&':
      return L"&amp;";
    case L'<':
      return L"&lt;";
    case L'>':
      return L"&gt;";
    case L'"':
      return L"&quot;";
    case L'\'':
      return L"&#39;";
    default:
      // Control characters have no valid form in HTML, neither raw nor as references
      // (tab, line feed, form feed and carriage return are white space): the
      // replacement character stands for each.
      if ((c < 0x20 && c != L'\t' && c != L'\n' && c != L'\f' && c != L'\r') || (c >= 0x7F && c <= 0x9F))
        return L"\xFFFD";
      return nullptr;
  }
}

// The reference that stands for a character of an attribute value: as EscapeOf, and
// CR and LF as character references. Null for the character itself.
inline const wchar_t* AttributeReferenceOf(wchar_t c) {
  // Printable ASCII but the escaped five, and everything from U+00A0, stands for itself.
  if ((c > L'\'' && c < 0x7F && c != L'<' && c != L'>') || c >= 0xA0 || c == L' ' || c == L'!' || c == L'#' ||
      c == L'$' || c == L'%')
    return nullptr;
  // CR and LF become references because an HTML parser normalises raw line ends, which would turn
  // a CR LF in a value into a single LF. A tab falls through to EscapeOf, which leaves it as it
  // is.
  return c == L'\n' ? L"&#10;" : c == L'\r' ? L"&#13;" : EscapeOf(c);
}

// Buffers are sized by this bound, so it must not be less than the longest text
// AttributeReferenceOf returns, at present the six characters of the reference for a double quote.
// Check it when adding a longer reference.
constexpr int64_t kLongestReference = kHtmlLongestReference;

// For text content, where line ends have already been handled by gvHtmlAppendText, so EscapeOf is
// enough.
void AppendEscapedChar(GVTextBuffer* out, wchar_t c) {
  if (const wchar_t* reference = EscapeOf(c)) Append(out, reference);
  else KcTextBufAppendChar(out, c);
}

// A URL scheme must start with a letter, but that is not checked here: a text such as "1http"
// passes and then fails the comparison with the accepted names.
bool IsSchemeChar(wchar_t c) {
  return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') || c == L'+' || c == L'-' ||
         c == L'.';
}

// The system colours the buttons and fields of the page compare against.
int32_t SystemColor(int index) { return static_cast<int32_t>(GetSysColor(index)); }

// The lowered-border rule: a 3-D lowered field on the window colour gets the
// browser's own field look.
void ApplyLoweredBorder(GVTextStyle* style, int msie) {
  // The change is made in the caller's style and lasts beyond the call. A second call does
  // nothing, since -1 cannot equal a system colour.
  if (style->borderStyle == 5 && style->backColor == SystemColor(COLOR_WINDOW) && !style->transparent) {
    style->backColor = -1;
    if (msie) {
      style->borderWidthKind = 3;
      style->borderWidth = -1;
    }
  }
}

// Goes on a disabled check box or radio button that has no events of its own for that state.
// Returning false from onClick cancels the click.
constexpr const wchar_t* kClickGuard = L" onClick=\"{if (HTGV_GridvaleClass.isNav4 == false) return false;}\"";

// Each block owns its two texts. The next pointer is read before the block is deleted, and the
// list is left empty, so freeing it again finds nothing.
void FreeBlocks(GVHTMLScriptList* list) {
  for (GVHTMLScriptBlock* block = list->first; block;) {
    GVHTMLScriptBlock* next = block->next;
    KcTextBufFree(&block->startTag);
    KcTextBufFree(&block->scriptText);
    delete block;
    block = next;
  }
  *list = GVHTMLScriptList{};
}

bool SameText(const GVTextBuffer& a, const GVTextBuffer& b, bool ignoreCase) {
  // Texts of different lengths cannot match even without regard to case, as the ordinal comparison
  // maps characters one for one. The test for zero length comes next because an empty buffer may
  // have no storage to compare.
  if (a.length != b.length) return false;
  if (a.length == 0) return true;
  return ignoreCase ? CompareStringOrdinal(a.text, a.length, b.text, b.length, TRUE) == CSTR_EQUAL
                    : std::wmemcmp(a.text, b.text, a.length) == 0;
}

// In front of or after what the buffer holds.
void AppendPlaced(GVTextBuffer* buffer, const wchar_t* text, int inFront) {
  if (!text) return;
  // There is no insert: the old content is set aside, the buffer cleared and both parts appended,
  // so "B" with "A" in front becomes "AB". The text must not lie inside the buffer itself, as that
  // is cleared before the text is read.
  if (inFront && buffer->length > 0) {
    GVTextBuffer old{};
    KcTextBufAppendBuf(&old, buffer);
    KcTextBufClear(buffer);
    Append(buffer, text);
    KcTextBufAppendBuf(buffer, &old);
    KcTextBufFree(&old);
  } else {
    Append(buffer, text);
  }
}

}  // namespace

void gvHtmlAppendText(GVTextBuffer* out, const wchar_t* text, int keepLineEnds, int spaceRuns) {
  if (!out || !text) return;
  for (const wchar_t* p = text; *p; ++p) {
    const wchar_t c = *p;
    // A CR beside an LF, in either order, is dropped so that the pair counts as one line end:
    // "a\r\nb" gives one break, and so does a lone CR. The test against the start keeps p[-1]
    // inside the text.
    if (c == L'\r' && (p[1] == L'\n' || (p > text && p[-1] == L'\n'))) continue;
    if (c == L'\n' || c == L'\r') {
      if (keepLineEnds) KcTextBufAppendChar(out, c);
      else Append(out, L"<BR>");
    } else if (c == L' ' && spaceRuns && p > text && p[-1] == L' ' && p[1] == L' ') {
      // Only a blank with blanks on both sides is replaced. Three blanks become blank, reference,
      // blank, which keeps their width and still lets the browser break the line at either end;
      // two blanks stay as they are.
      Append(out, L"&nbsp;");
    } else {
      AppendEscapedChar(out, c);
    }
  }
}

void gvHtmlAppendAttribute(GVTextBuffer* out, const wchar_t* value) {
  if (!out || !value) return;
  // Every cell's value passes here: the room for its longest escaped form is made once
  // and the characters written straight into it, with no call a character or a run.
  size_t length = 0;
  while (value[length]) ++length;
  // Worst case: every character becomes the longest reference, plus one for the closing zero. The
  // sum is made in 64 bits so that a long value cannot wrap it.
  const int64_t needed = static_cast<int64_t>(out->length) + static_cast<int64_t>(length) * kLongestReference + 1;
  if (needed >= INT32_MAX) {
    // Past the buffer's limit only a value without references could still fit.
    for (const wchar_t* p = value; *p; ++p) {
      const wchar_t* reference = AttributeReferenceOf(*p);
      if (reference) Append(out, reference);
      else KcTextBufAppendChar(out, *p);
    }
    return;
  }
  if (needed > out->capacity || !out->text) {
    // Doubling keeps the cost of many small appends low. With capacity 100, length 90, a value of
    // 5 characters and references of up to 6, needed is 90 + 30 + 1 = 121 and the capacity asked
    // for is 200. The reserve call gets one less, because needed already counts the closing zero.
    const int64_t doubled = static_cast<int64_t>(out->capacity) * 2;
    const int64_t wanted = doubled > needed && doubled < INT32_MAX ? doubled : needed;
    // Without the room the whole value is left out, never a part of it.
    if (KcTextBufReserve(out, static_cast<int32_t>(wanted - 1)) != KC_TEXTBUF_OK) return;
  }
  // The text pointer is read only now, since reserving may have moved the storage. The callee
  // writes no closing zero, so the next step adds it, and the new length is the distance from the
  // start.
  wchar_t* to = gvHtmlEscapeAttributeTo(out->text + out->length, value, static_cast<int32_t>(length));
  *to = 0;
  out->length = static_cast<int32_t>(to - out->text);
}

// The caller provides room for length times the longest reference; nothing is checked here and no
// closing zero is written. Returns the position after the last character written, from which the
// caller can carry on.
wchar_t* gvHtmlEscapeAttributeTo(wchar_t* to, const wchar_t* value, int32_t length) {
  if (!to || !value) return to;
  // Stops at a zero in the value even when length says there is more.
  for (int32_t i = 0; i < length && value[i]; ++i) {
    const wchar_t c = value[i];
    const wchar_t* reference = AttributeReferenceOf(c);
    if (!reference) {
      *to++ = c;
      continue;
    }
    while (*reference) *to++ = *reference++;
  }
  return to;
}

// The text is finished markup such as NAME="x" and goes out without escaping; values belong in
// gvHtmlAppendAttribute.
void gvHtmlAppendAttributes(GVTextBuffer* out, const wchar_t* text) {
  if (!out || !text || !text[0]) return;
  const bool blankBefore = out->length > 0 && out->text && std::iswspace(out->text[out->length - 1]);
  // A blank is put in only when neither side has one: "<A" and "ID=x" give "<A ID=x", while "
  // ID=x" is joined directly. An empty output gets no leading blank.
  if (out->length > 0 && !blankBefore && !std::iswspace(text[0])) KcTextBufAppendChar(out, L' ');
  Append(out, text);
}

// Digits come out lowest first, so they are collected in reverse and copied back: -120 is gathered
// as 0, 2, 1 and written as "-120". The longest result, for the most negative value, is 20
// characters and a closing zero, and out must have room for that. Returns the length without the
// zero.
int gvHtmlDecimalText(wchar_t* out, long long value) {
  // The magnitude as unsigned, so that the most negative value has one too.
  unsigned long long magnitude =
      value < 0 ? 0ull - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
  wchar_t reversed[kDecimalTextSize];
  int count = 0;
  // 64-bit division is a library call on this target: only the high digits take it.
  while (magnitude > 0xFFFFFFFFull) {
    reversed[count++] = static_cast<wchar_t>(L'0' + magnitude % 10);
    magnitude /= 10;
  }
  // The loop above has brought the magnitude within 32 bits, so the cast loses nothing.
  uint32_t low = static_cast<uint32_t>(magnitude);
  // The body runs at least once, so that zero gives "0" and not an empty text.
  do {
    reversed[count++] = static_cast<wchar_t>(L'0' + low % 10);
    low /= 10;
  } while (low);
  int length = 0;
  if (value < 0) out[length++] = L'-';
  while (count) out[length++] = reversed[--count];
  out[length] = 0;
  return length;
}

// Returns 1 for a relative URL or one whose scheme is http, https or mailto, and 0 for another
// scheme, an empty scheme or null. The text is only examined: the skipped characters stay in what
// the caller writes.
int gvHtmlIsSafeUrl(const wchar_t* url) {
  if (!url) return 0;
  // Browsers skip leading blanks and controls and drop tabs and line ends anywhere,
  // so the scheme is read the way they read it.
  while (*url && *url <= L' ') ++url;
  // Holds seven characters and a zero. Longer schemes are still counted in length but not stored,
  // which is enough, as the longest accepted name has six.
  wchar_t scheme[8];
  int length = 0;
  for (const wchar_t* p = url; *p; ++p) {
    // A scheme split by a tab or line end is read as one word, so "java\tscript:" counts as
    // "javascript" and is refused.
    if (*p == L'\t' || *p == L'\r' || *p == L'\n') continue;
    if (*p == L':') {
      if (length == 0) return 0;
      // The zero is placed before the length test, so the index is capped to stay inside the array
      // for a long scheme.
      scheme[length < 7 ? length : 7] = 0;
      if (length > 6) return 0;
      return _wcsicmp(scheme, L"http") == 0 || _wcsicmp(scheme, L"https") == 0 || _wcsicmp(scheme, L"mailto") == 0 ? 1
                                                                                                                   : 0;
    }
    // A colon after one of these belongs to the path, query or fragment and cannot end a scheme:
    // "/a:b" is relative.
    if (*p == L'/' || *p == L'?' || *p == L'#') return 1;
    if (!IsSchemeChar(*p)) {
      // Not a scheme: a ":" further on stays in a relative path only when a
      // "/", "?" or "#" comes first; otherwise the text is refused.
      for (const wchar_t* q = p; *q; ++q) {
        // So "a b/c:d" is accepted and "a b:c" is refused.
        if (*q == L'/' || *q == L'?' || *q == L'#') return 1;
        if (*q == L':') return 0;
      }
      return 1;
    }
    if (length < 7) scheme[length] = *p;
    ++length;
  }
  // The text ended without a colon, as in "page.htm" or an empty URL, so it names no scheme.
  return 1;
}

// Creating the expander may fail and leave it null. The object still works for plain output, and
// the Expand methods report the lack of memory when they are called.
GVHTML32::GVHTML32(int msie_, int netscape_, int gridStyle_)
    : msie(msie_), netscape(netscape_), gridStyle(gridStyle_), expander(KcTemplateExpanderCreate(this)) {}

GVHTML32::~GVHTML32() {
  // Frees the texts of the blocks too. A body handed over by Finish has been replaced by an empty
  // buffer, so freeing body below does not touch the finished page.
  FreeBlocks(&headScripts);
  FreeBlocks(&tailScripts);
  KcTextBufFree(&beforeBody);
  KcTextBufFree(&afterBody);
  KcTemplateExpanderDestroy(expander);
  KcTextBufFree(&body);
  KcTextBufFree(&expanded_);
}

GVTextBuffer* GVHTML32::CurrentTarget() {
  // Between scripts currentBlock is null, so text goes to the body even while scripts are being
  // collected. In inline mode the script itself stands in the body.
  if (scriptMode != GV_SCRIPT_MODE_INLINE && currentBlock) return &currentBlock->scriptText;
  return &body;
}

// Writes to the body whatever the script mode, unlike Write.
void GVHTML32::AppendBody(const wchar_t* text) { Append(&body, text); }

void GVHTML32::ReserveBody(int32_t length) {
  // Room in front of the body for what goes ahead of it on the page (the head scripts
  // and the text before the body, as they stand now, with some to spare) and for the
  // bookkeeping of a pool the page may be handed to: the page is then assembled and
  // handed over where the body lies.
  int64_t front = beforeBody.length;
  // Each block is counted as if it had a SCRIPT element to itself, although neighbours may share
  // one when written, so the estimate is on the high side.
  for (const GVHTMLScriptBlock* block = headScripts.first; block; block = block->next)
    front += static_cast<int64_t>(block->startTag.length) + block->scriptText.length + kScriptElementExtra;
  // An eighth on top allows for scripts that are added later. With 800 characters before the body
  // and one block of 100 + 2000, front is 2932, and 2932 + 366 + 512 = 3810 is reserved.
  front += front / 8 + kFrontSpare;
  // A larger front is not reserved at all. Nothing is lost by that: Finish still puts the text in
  // front, only with more moving or copying.
  if (front < INT32_MAX / 4) KcTextBufReserveFront(&body, static_cast<int32_t>(front));
  KcTextBufReserve(&body, length);
}

// Puts its blank in whatever stands on either side, and an empty text still gets one. Null adds
// nothing.
void GVHTML32::AppendSpaced(const wchar_t* text) {
  if (!text) return;
  Append(&body, L" ");
  Append(&body, text);
}

// Prefix and suffix are markup and go out as they are; only the value is escaped. A null value
// gives an empty attribute, not a missing one, so callers for whom the attribute is optional test
// for null first.
void GVHTML32::WriteAttr(const wchar_t* prefix, const wchar_t* value, const wchar_t* suffix) {
  Append(&body, prefix);
  gvHtmlAppendAttribute(&body, value);
  Append(&body, suffix);
}

void GVHTML32::WriteUrlAttr(const wchar_t* prefix, const wchar_t* url) {
  // A refused URL drops the whole attribute, while the element around it is still written. Null is
  // let through and gives an empty value.
  if (url && !gvHtmlIsSafeUrl(url)) return;
  WriteAttr(prefix, url, L"\"");
}

void GVHTML32::WriteNumber(const wchar_t* prefix, long value) {
  wchar_t digits[kDecimalTextSize];
  const int count = gvHtmlDecimalText(digits, value);
  Append(&body, prefix);
  KcTextBufAppend(&body, digits, count);
}

// --- elements ---

void GVHTML32::BeginAnchor(const wchar_t* name, const wchar_t* href, const wchar_t* target, const wchar_t* attrs,
                           const wchar_t* events) {
  Append(&body, L"<A");
  // As in WriteUrlAttr, null writes an empty HREF and a refused URL writes none.
  if (!href || gvHtmlIsSafeUrl(href)) WriteAttr(L" HREF=\"", href, L"\"");
  // The suffix ends in a blank because TARGET is written without one in front.
  WriteAttr(L" NAME=\"", name, L"\" ");
  if (target) WriteAttr(L"TARGET= \"", target, L"\"");
  AppendAttributes(attrs);
  AppendSpaced(events);
  Append(&body, L">");
}

void GVHTML32::EndAnchor() { Append(&body, L"</A>"); }
void GVHTML32::LineBreak() { Append(&body, L"<BR>"); }

// The tag comes without its closing bracket, as in "<DIV", so that attributes can follow it.
void GVHTML32::WriteBlockStart(const wchar_t* tag, const wchar_t* attrs, GVTextStyle* style, const wchar_t* id) {
  Append(&body, tag);
  IdAttribute(id);
  if (style) StyleAttributes(style, 0, 0);
  AppendAttributes(attrs);
  Append(&body, L">\r\n");
}

void GVHTML32::BeginDiv(const wchar_t* attrs, GVTextStyle* style, const wchar_t* id) {
  WriteBlockStart(L"<DIV", attrs, style, id);
}

void GVHTML32::EndDiv() { Append(&body, L"</DIV>\r\n"); }

void GVHTML32::BeginForm(const wchar_t* name, const wchar_t* method, const wchar_t* action, const wchar_t* attrs) {
  WriteAttr(L"<FORM  NAME=\"", name, L"\"");
  WriteAttr(L" METHOD=\"", method, L"\"");
  WriteAttr(L" ACTION=\"", action, L"\"");
  AppendAttributes(attrs);
  Append(&body, L">\r\n");
}

void GVHTML32::EndForm() { Append(&body, L"</FORM>\r\n"); }

void GVHTML32::HorizontalRule(GVTextStyle* style) {
  Append(&body, L"<hr");
  if (style) StyleAttributes(style, 1, 0);
  Append(&body, L">\r\n");
}

// Accepted without output, so a caller need not know whether this writer supports the element.
void GVHTML32::CalendarFrame(GVTextBuffer*, const wchar_t*) {}

// ILAYER is an element of Netscape 4; browsers that do not know it ignore the tag and show what it
// holds.
void GVHTML32::BeginLayer(const wchar_t* colorText) {
  Append(&body, L"<ILAYER");
  if (!IsEmpty(colorText)) WriteAttr(L" BGCOLOR=\"", colorText, L"\"");
  Append(&body, L">\r\n");
}

void GVHTML32::Image(const wchar_t* src, const wchar_t* alt, int32_t height, int32_t width, const wchar_t* attrs,
                     GVTextStyle* style, int noClass) {
  Append(&body, L"<IMG");
  WriteUrlAttr(L" SRC=\"", src);
  if (style && style->borderStyle == 0) Append(&body, L" border=\"0\"");
  // Null means no ALT at all, while an empty text is written as ALT="", which tells browsers that
  // the picture is decorative.
  if (alt) WriteAttr(L" ALT=\"", alt, L"\"");
  if (height != -1) WriteNumber(L" HEIGHT=", height);
  if (width != -1) {
    WriteNumber(L" WIDTH=", width);
    // Set before StyleAttributes is called, to record that the width is already on the tag. The
    // flag stays set in the caller's style.
    if (style) style->widthGiven = 1;
  }
  if (style) StyleAttributes(style, 1, noClass);
  AppendAttributes(attrs);
  Append(&body, L">");
}

void GVHTML32::Button(const wchar_t* name, const wchar_t* value, const wchar_t* events, GVTextStyle* style,
                      const wchar_t* attrs) {
  WriteAttr(L"<INPUT TYPE=\"button\" NAME=\"", name, L"\" ");
  AppendAttributes(attrs);
  WriteAttr(L" VALUE=\"", value, L"\"");
  if (style && !OldNetscape()) {
    // A background equal to the system's button colour is taken as no colour of its own. This
    // changes the caller's style.
    if (!style->transparent && style->backColor == SystemColor(COLOR_BTNFACE)) style->backColor = -1;
    StyleAttributes(style, 1, 0);
  }
  if (style && !style->enabled) {
    // Browsers that know DISABLED get it; the others get no events at all.
    if (!WriteDisabled()) events = nullptr;
  }
  AppendAttributes(events);
  Append(&body, L">");
}

// The result tells whether the attribute was written, so the caller can find another way when it
// was not.
bool GVHTML32::WriteDisabled() {
  if ((msie && browserVersion >= 4) || (netscape && browserVersion >= 6)) {
    Append(&body, L" DISABLED");
    return true;
  }
  return false;
}

// Shared by check boxes and radio buttons, which differ in where the style goes: radio buttons
// have it before the events, check boxes after them, each with its own second argument to
// StyleAttributes.
void GVHTML32::WriteCheckable(const wchar_t* type, const wchar_t* name, const wchar_t* value, int checked,
                              const wchar_t* events, int tabIndex, int disabled, const wchar_t* trailing,
                              const wchar_t* attrs, const wchar_t* disabledEvents, GVTextStyle* style,
                              bool styleFirst) {
  Append(&body, L"<INPUT TYPE=\"");
  Append(&body, type);
  WriteAttr(L"\" NAME=\"", name, L"\" ");
  AppendAttributes(attrs);
  if (checked) Append(&body, L" CHECKED");
  WriteAttr(L" VALUE=\"", value, L"\"");
  if (tabIndex != -1) WriteNumber(L" TABINDEX=", tabIndex);
  if (styleFirst && style) StyleAttributes(style, 0, 0);
  if (disabled) {
    // Written for every browser, unlike in Button. Those that ignore it are covered by the events
    // for the disabled state or the click guard, which replace the normal events.
    Append(&body, L" DISABLED");
    AppendAttributes(disabledEvents ? disabledEvents : kClickGuard);
  } else {
    AppendAttributes(events);
  }
  if (!styleFirst && style) StyleAttributes(style, 1, 0);
  AppendSpaced(trailing);
  Append(&body, L">");
}

void GVHTML32::CheckBox(const wchar_t* name, const wchar_t* value, int checked, const wchar_t* events, int tabIndex,
                        int disabled, const wchar_t* trailing, const wchar_t* attrs, const wchar_t* disabledEvents,
                        GVTextStyle* style) {
  WriteCheckable(L"checkbox", name, value, checked, events, tabIndex, disabled, trailing, attrs, disabledEvents, style,
                 false);
}

void GVHTML32::RadioButton(const wchar_t* name, const wchar_t* value, int checked, const wchar_t* events, int tabIndex,
                           int disabled, const wchar_t* trailing, const wchar_t* attrs, GVTextStyle* style,
                           const wchar_t* disabledEvents) {
  WriteCheckable(L"radio", name, value, checked, events, tabIndex, disabled, trailing, attrs, disabledEvents, style,
                 true);
}

void GVHTML32::HiddenField(const wchar_t* name, const wchar_t* value, const wchar_t* trailing, GVTextStyle* style,
                           int htmlEscape, const wchar_t* attrs) {
  WriteAttr(L"<INPUT TYPE=\"hidden\" NAME=\"", name, L"\" ");
  AppendAttributes(attrs);
  if (htmlEscape) {
    WriteAttr(L" VALUE=\"", value, L"\"");
  } else {
    // Script-escaped for the client, and still escaped for the attribute it sits in.
    GVTextBuffer escaped{};
    // The browser undoes the attribute's references first and script then sees the script-escaped
    // form, so this escaping has to be applied first.
    AppendScriptEscaped(&escaped, value);
    WriteAttr(L" VALUE=\"", escaped.text ? escaped.text : L"", L"\"");
    KcTextBufFree(&escaped);
  }
  if (style) StyleAttributes(style, 0, 0);
  AppendAttributes(trailing);
  Append(&body, L">");
}

void GVHTML32::ImageButton(const wchar_t* name, const wchar_t* src, const wchar_t* alt, const wchar_t* events,
                           GVTextStyle* style, const wchar_t* attrs) {
  GVTextStyle none;
  // With a reset style in place the fields below can be read without null tests. Comparing the
  // pointer with the local one still tells whether the caller gave a style.
  if (!style) {
    none.Reset();
    style = &none;
  }
  // Here the button is a picture in a raised box, and a link around it carries the events. A
  // disabled button gets no link and so no events, and the closing part must match that choice.
  if (netscape) {
    Append(&body, L"<DIV STYLE=\"DISPLAY:block;VISIBILITY:visible;BORDER-WIDTH:3px;BORDER-STYLE:outset;\">");
    if (style->enabled) {
      Append(&body, L"<A HREF=\"#\" ");
      AppendAttributes(events);
      Append(&body, L">");
    }
    WriteAttr(L"<IMG NAME=\"", name, L"\" ");
    AppendAttributes(attrs);
    WriteUrlAttr(L" SRC=\"", src);
    if (alt) WriteAttr(L" ALT=\"", alt, L"\"");
    WriteNumber(L" WIDTH=", style->width);
    WriteNumber(L" HEIGHT=", style->height);
    Append(&body, style->enabled ? L"> </A>" : L"> ");
    Append(&body, L"</DIV>");
    return;
  }
  WriteAttr(L"<INPUT TYPE=\"image\" NAME=\"", name, L"\" ");
  AppendAttributes(attrs);
  WriteUrlAttr(L" SRC=\"", src);
  if (alt) WriteAttr(L" ALT=\"", alt, L"\"");
  const bool grey = !style->enabled && msie && browserVersion >= 4;
  const bool inlineGrey = grey && style != &none && WritesInlineStyle();
  if (style != &none) {
    if (style->borderStyle == -1) style->borderStyle = 7;
    // Browsers keep only the first STYLE attribute of an element, so the filter has to join the
    // one StyleAttributes writes. The member is lent for that single call and cleared at once, or
    // the next element would get the filter too.
    if (inlineGrey) extraInlineStyle_ = L"; filter:gray";
    StyleAttributes(style, 1, 0);
    extraInlineStyle_ = nullptr;
  }
  // A separate style attribute is used only when no inline style was written to carry the filter.
  if (grey) Append(&body, inlineGrey ? L" DISABLED" : L" DISABLED style=\"filter:gray\"");
  else if (!style->enabled) events = nullptr;
  AppendAttributes(events);
  Append(&body, L">");
}

// A size or maximum length of zero or less means not given. A null value leaves VALUE out, while
// an empty one is written.
void GVHTML32::WriteSizes(int size, int maxLength, const wchar_t* value) {
  if (size > 0) WriteNumber(L" SIZE=", size);
  if (maxLength > 0) WriteNumber(L" MAXLENGTH=", maxLength);
  if (value) WriteAttr(L" VALUE=\"", value, L"\"");
}

void GVHTML32::WriteEnd(const wchar_t* events, const wchar_t* trailing) {
  AppendAttributes(events);
  AppendSpaced(trailing);
  Append(&body, L">");
}

void GVHTML32::PasswordField(const wchar_t* name, int size, int maxLength, const wchar_t* value, const wchar_t* events,
                             GVTextStyle* style, const wchar_t* trailing, const wchar_t* attrs) {
  WriteAttr(L"<INPUT TYPE=\"password\" NAME=\"", name, L"\" ");
  AppendAttributes(attrs);
  WriteSizes(size, maxLength, value);
  if (style && !OldNetscape()) {
    // Has to come before StyleAttributes, which is passed the changed style.
    ApplyLoweredBorder(style, msie);
    StyleAttributes(style, 1, 0);
  }
  WriteEnd(events, trailing);
}

// Serves reset and submit buttons. Neither takes events or looks at the style's enabled flag,
// unlike Button.
void GVHTML32::WriteFormButton(const wchar_t* type, const wchar_t* name, const wchar_t* value, GVTextStyle* style,
                               const wchar_t* attrs) {
  Append(&body, L"<INPUT TYPE=\"");
  Append(&body, type);
  WriteAttr(L"\" NAME=\"", name, L"\" ");
  AppendAttributes(attrs);
  WriteAttr(L" VALUE=\"", value, L"\"");
  if (style && !OldNetscape()) StyleAttributes(style, 1, 0);
  Append(&body, L">");
}

void GVHTML32::ResetButton(const wchar_t* name, const wchar_t* value, GVTextStyle* style, const wchar_t* attrs) {
  WriteFormButton(L"reset", name, value, style, attrs);
}

void GVHTML32::SubmitButton(const wchar_t* name, const wchar_t* value, GVTextStyle* style, const wchar_t* attrs) {
  WriteFormButton(L"submit", name, value, style, attrs);
}

void GVHTML32::TextField(const wchar_t* name, int size, int maxLength, const wchar_t* value, const wchar_t* events,
                         GVTextStyle* style, int readOnly, const wchar_t* trailing, const wchar_t* attrs) {
  WriteAttr(L"<INPUT TYPE=\"text\" NAME=\"", name, L"\" ");
  AppendAttributes(attrs);
  WriteSizes(size, maxLength, value);
  if (readOnly) Append(&body, L" READONLY ");
  if (style && !style->enabled) Append(&body, L" DISABLED");
  if (style && !OldNetscape()) {
    // Optional here, while password fields and text areas adjust the border whenever they write a
    // style.
    if (controlsAsKxStyle) ApplyLoweredBorder(style, msie);
    // The READONLY just written is not repeated by the style attributes.
    readOnlyWritten_ = readOnly != 0;
    StyleAttributes(style, 1, 0);
    readOnlyWritten_ = false;
  }
  WriteEnd(events, trailing);
}

// Writes only the opening tag; the caller adds the label after it.
void GVHTML32::Option(const wchar_t* value, int selected) {
  WriteAttr(L"<OPTION VALUE=\"", value, L"\"");
  if (selected) Append(&body, L" SELECTED");
  Append(&body, L">");
}

void GVHTML32::BeginSelect(const wchar_t* name, const wchar_t* events, GVTextStyle* style, const wchar_t* trailing,
                           const wchar_t* attrs) {
  WriteAttr(L"<SELECT NAME=\"", name, L"\" ");
  AppendAttributes(attrs);
  Append(&body, L" ");
  if (style && !OldNetscape()) StyleAttributes(style, 1, 0);
  AppendAttributes(events);
  AppendSpaced(trailing);
  if (style && !style->enabled) Append(&body, L" DISABLED");
  Append(&body, L">");
}

// Draws the arrow in two layers: first a box with a centred picture, then a second image at the
// same place and size that carries the name and the events.
void GVHTML32::DropDownButton(const wchar_t* name, const wchar_t* events, const GVTextStyle* owner, int look,
                              int kind) {
  GVTextStyle arrow;
  arrow.Reset();
  arrow.width = kind == 1 ? 20 : 180;
  if (owner) {
    // Lines up the right edges: an owner at x 100 with width 200 and an arrow 20 wide give x =
    // 280. Without an owner the reset position and height remain.
    arrow.x = owner->x + owner->width - arrow.width;
    arrow.y = owner->y;
    arrow.height = owner->height;
  }
  const wchar_t* box = look == 1 ? L"display: table;border:0px;overflow: hidden;background-color:#D1E0FD;"
                                 : L"display: table;border:0px;overflow: hidden;background-color:#D4D0C8;";
  if (WritesInlineStyle()) {
    // One STYLE for the box: its look joins the position and size.
    GVTextBuffer look{};
    Append(&look, L"; ");
    Append(&look, box);
    // Only the pointer is lent, so the buffer has to live until BeginDiv returns, and the member
    // is cleared before the buffer is freed. Inside this block look names the buffer and hides the
    // parameter.
    extraInlineStyle_ = look.text;
    BeginDiv(nullptr, &arrow, nullptr);
    extraInlineStyle_ = nullptr;
    KcTextBufFree(&look);
  } else {
    // No inline style will be written for the box, so its look can have a STYLE attribute to
    // itself.
    GVTextBuffer attrs{};
    Append(&attrs, L" style=\"");
    Append(&attrs, box);
    Append(&attrs, L"\" ");
    BeginDiv(attrs.text, &arrow, nullptr);
    KcTextBufFree(&attrs);
  }
  BeginDiv(
      L" style=\" #position: absolute; top: 50%; border:1px grey;left:50%;display: table-cell; vertical-align: "
      L"middle;\" ",
      nullptr, nullptr);
  Image(look == 1 ? L"images/scr_down_xp.png" : L"images/scr_down.png", nullptr, -1, -1,
        L" style=\"#position: relative; #top: -50%; #left:-50%;size:original;overflow: hidden;\" ", nullptr, 0);
  EndDiv();
  EndDiv();
  // Set only now because the box above is written from the same style.
  arrow.absolute = 1;
  GVTextBuffer attrs{};
  Append(&attrs, L" NAME=\"");
  // The name is escaped and the ending added inside the same quotes: "City" gives
  // NAME="City_dArrow".
  gvHtmlAppendAttribute(&attrs, name);
  Append(&attrs, L"_dArrow\"");
  gvHtmlAppendAttributes(&attrs, events);
  Image(L"images/ddgv1.gif", nullptr, -1, -1, attrs.text, &arrow, 0);
  KcTextBufFree(&attrs);
}

void GVHTML32::EndSelect() { Append(&body, L"</SELECT>"); }

void GVHTML32::BeginSpan(const wchar_t* attrs, GVTextStyle* style, const wchar_t* events, const wchar_t* id) {
  Append(&body, L"<SPAN");
  IdAttribute(id);
  if (style) StyleAttributes(style, 0, 0);
  AppendAttributes(attrs);
  AppendSpaced(events);
  Append(&body, L">");
}

void GVHTML32::EndSpan() { Append(&body, L"</SPAN>"); }

void GVHTML32::BeginTable(int borderFlag, GVTextStyle* style, int32_t border, int32_t cellSpacing, int32_t cellPadding,
                          int32_t width, int rules, const wchar_t* id) {
  // The order is the meaning of the rules argument: 0 is ALL and 4 is ROWS. Values outside that
  // range write no attribute.
  static constexpr const wchar_t* kRules[] = {L" RULES=ALL", L" RULES=COLS", L" RULES=GROUPS", L" RULES=NONE",
                                              L" RULES=ROWS"};
  Append(&body, L"<TABLE");
  IdAttribute(id);
  if (style) {
    if (width != -1) style->widthGiven = 1;
    StyleAttributes(style, 0, 0);
  }
  if (cellSpacing != -1) WriteNumber(L" CELLSPACING=", cellSpacing);
  if (cellPadding != -1) WriteNumber(L" CELLPADDING=", cellPadding);
  // An explicit border wins over the flag, so 0 writes BORDER=0 even with the flag set. The
  // attribute without a number is used only when border is -1.
  if (border != -1) WriteNumber(L" BORDER=", border);
  else if (borderFlag) Append(&body, L" BORDER");
  if (rules >= 0 && rules <= 4) Append(&body, kRules[rules]);
  if (width != -1) WriteNumber(L" WIDTH=", width);
  Append(&body, L">\r\n");
}

void GVHTML32::EndTable() { Append(&body, L"</TABLE>\r\n"); }

// Shared by data and header cells, which differ in the tag and in the alignment they have by
// default.
void GVHTML32::WriteCell(const wchar_t* tag, bool header, const wchar_t* attrs, GVTextStyle* style, int columnSpan,
                         int rowSpan, int32_t width, int noWrap) {
  Append(&body, tag);
  if (noWrap) Append(&body, L" NOWRAP");
  if (style) {
    if (width > 0) style->widthGiven = 1;
    const bool inlineHidden = style->hidden && WritesInlineStyle();
    // Joins the cell's one STYLE attribute when inline styles are written; otherwise a Style
    // attribute of its own follows further down. Lent for one call, as in ImageButton.
    if (inlineHidden) extraInlineStyle_ = L"; visibility:hidden";
    StyleAttributes(style, 0, 0);
    extraInlineStyle_ = nullptr;
    // Browsers centre header cells by default, so left is written out and centre is not. Data
    // cells are left-aligned by default, so for them it is the other way round.
    if (header) Append(&body, style->alignment == 1 ? L" ALIGN=right" : style->alignment == 2 ? L"" : L" ALIGN=left");
    else if (style->alignment == 1 || style->alignment == 2)
      Append(&body, style->alignment == 1 ? L" ALIGN=right" : L" ALIGN=center");
    if (style->verticalAlign == 0) Append(&body, L" VALIGN=BASELINE");
    if (style->verticalAlign == 1) Append(&body, L" VALIGN=BOTTOM");
    if (style->verticalAlign == 3) Append(&body, L" VALIGN=TOP");
    if (style->hidden && !inlineHidden) Append(&body, L" Style='visibility:hidden;'");
  }
  if (columnSpan > 1) WriteNumber(L" COLSPAN=", columnSpan);
  if (rowSpan > 1) WriteNumber(L" ROWSPAN=", rowSpan);
  if (width > 0) WriteNumber(L" WIDTH=", width);
  AppendAttributes(attrs);
  Append(&body, L">");
}

void GVHTML32::BeginCell(const wchar_t* attrs, GVTextStyle* style, int columnSpan, int rowSpan, int32_t width,
                         int noWrap) {
  WriteCell(L"<TD", false, attrs, style, columnSpan, rowSpan, width, noWrap);
}

void GVHTML32::EndCell() { Append(&body, L"</TD>"); }

void GVHTML32::BeginTextArea(const wchar_t* name, int rows, int columns, int wrap, const wchar_t* events,
                             GVTextStyle* style, const wchar_t* trailing, const wchar_t* attrs) {
  // Changes the caller's style before StyleAttributes is given it.
  if (style && style->overflow == 6) style->overflow = 3;
  WriteAttr(L"    <TEXTAREA NAME=\"", name, L"\" ");
  AppendAttributes(attrs);
  if (rows > 0) WriteNumber(L" ROWS=", rows);
  if (columns > 0) WriteNumber(L" COLS=", columns);
  Append(&body, wrap ? L" WRAP" : L" WRAP=\"off\"");
  if (style) {
    ApplyLoweredBorder(style, msie);
    StyleAttributes(style, 1, 0);
  }
  WriteEnd(events, trailing);
}

void GVHTML32::EndTextArea() { Append(&body, L"</TEXTAREA>"); }

void GVHTML32::BeginHeaderCell(const wchar_t* attrs, GVTextStyle* style, int columnSpan, int rowSpan, int32_t width) {
  WriteCell(L"<TH", true, attrs, style, columnSpan, rowSpan, width, 0);
}

void GVHTML32::EndHeaderCell() { Append(&body, L"</TH>"); }

void GVHTML32::BeginRow(const wchar_t* attrs, GVTextStyle* style, const wchar_t* id) {
  Append(&body, L"<TR");
  IdAttribute(id);
  if (style) {
    const int32_t height = style->height;
    // The height is hidden from StyleAttributes for the row and put back afterwards, so the
    // caller's style is the same after the call.
    style->height = -1;
    StyleAttributes(style, 0, 0);
    style->height = height;
  }
  AppendAttributes(attrs);
  Append(&body, L">");
}

void GVHTML32::EndRow() { Append(&body, L"</TR>"); }

// The third argument is ignored: the result is a plain Button with the text as its value.
void GVHTML32::PushButton(const wchar_t* name, const wchar_t* text, const wchar_t*, const wchar_t* events,
                          GVTextStyle* style, const wchar_t* attrs) {
  Button(name, text, events, style, attrs);
}

// Field sets, legends, labels and the resolution switches write nothing in this class. What a
// caller writes between a begin and its end still reaches the page, without an element around it.
void GVHTML32::BeginFieldSet(const wchar_t*, GVTextStyle*, const wchar_t*) {}
void GVHTML32::EndFieldSet() {}
void GVHTML32::BeginLegend(const wchar_t*, GVTextStyle*, const wchar_t*) {}
void GVHTML32::EndLegend() {}
void GVHTML32::BeginLabel(const wchar_t*, const wchar_t*, GVTextStyle*, const wchar_t*, const wchar_t*) {}
void GVHTML32::EndLabel() {}
void GVHTML32::UseMilliInchResolution() {}
void GVHTML32::RestoreResolution() {}

// --- text ---

void GVHTML32::Comment(const wchar_t* text) {
  GVTextBuffer* out = CurrentTarget();
  Append(out, L"<!-- ");
  // A "--" inside would end the comment early; the pair is kept apart.
  for (const wchar_t* p = text; p && *p; ++p) {
    KcTextBufAppendChar(out, *p);
    // "a--b" becomes "a- -b" and "---" becomes "- - -". A hyphen at the very end is parted from
    // the closing mark by the blank that starts it.
    if (*p == L'-' && p[1] == L'-') KcTextBufAppendChar(out, L' ');
  }
  Append(out, L" -->");
}

// Escapes its text; Write and WriteString take finished markup or script and add it unchanged.
void GVHTML32::WriteText(const wchar_t* text, int keepLineEnds, int spaceRuns) {
  gvHtmlAppendText(CurrentTarget(), text, keepLineEnds, spaceRuns);
}

void GVHTML32::Write(const wchar_t* text) { Append(CurrentTarget(), text); }
void GVHTML32::WriteString(const wchar_t* text) { Append(CurrentTarget(), text); }

// A null out means the current target, so a template used between BeginScript and EndScript lands
// in that script.
int GVHTML32::ExpandSection(const wchar_t* templateText, const wchar_t* section, KcTemplateArgs* args,
                            GVTextBuffer* out) {
  if (!expander) return KC_TEMPLATE_ENOMEM;
  return expander->ExpandSection(templateText, section, out ? out : CurrentTarget(), args);
}

int GVHTML32::ExpandAttributes(const wchar_t* templateText, const wchar_t* section, KcTemplateArgs* args,
                               GVTextBuffer* out) {
  if (!expander) return KC_TEMPLATE_ENOMEM;
  // Every control of a page expands its events here: the scratch text keeps its storage.
  expanded_.length = 0;
  // Expanded into scratch text first, because only the finished result shows whether there is
  // anything to add and whether it needs a blank in front.
  const int status = expander->ExpandSection(templateText, section, &expanded_, args);
  // What was expanded is added whatever the status says; the caller learns of a failure from the
  // return value.
  if (expanded_.length > 0) gvHtmlAppendAttributes(out ? out : CurrentTarget(), expanded_.text);
  return status;
}

int GVHTML32::ExpandText(const wchar_t* templateText, KcTemplateArgs* args, GVTextBuffer* out) {
  if (!expander) return KC_TEMPLATE_ENOMEM;
  return expander->ExpandText(templateText, out ? out : CurrentTarget(), args);
}

void GVHTML32::NewLine() { Append(CurrentTarget(), L"\r\n"); }

void GVHTML32::AppendUrlEncoded(GVTextBuffer* out, const wchar_t* text) {
  if (!out || !text) return;
  // UTF-8 first, then everything outside the unreserved set of RFC 3986 as %XX.
  const int length = static_cast<int>(std::wcslen(text));
  // WideCharToMultiByte treats a length of zero as an error, so an empty text ends here.
  if (length == 0) return;
  // The first call only measures and the second fills. With an explicit length no closing zero is
  // counted, so bytes is exactly what has to be encoded.
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
  if (bytes <= 0) return;
  char* utf8 = new (std::nothrow) char[bytes];
  if (!utf8) return;
  WideCharToMultiByte(CP_UTF8, 0, text, length, utf8, bytes, nullptr, nullptr);
  static constexpr wchar_t kHex[] = L"0123456789ABCDEF";
  for (int i = 0; i < bytes; ++i) {
    // Bytes from 0x80 up may be negative as char and would give a wrong index into the hex digits.
    // U+00E9 is the bytes C3 A9 and becomes "%C3%A9"; a blank becomes "%20".
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
        c == '_' || c == '~') {
      KcTextBufAppendChar(out, static_cast<wchar_t>(c));
    } else {
      const wchar_t code[] = {L'%', kHex[c >> 4], kHex[c & 15], 0};
      KcTextBufAppend(out, code, 3);
    }
  }
  delete[] utf8;
}

void GVHTML32::AppendScriptEscaped(GVTextBuffer* out, const wchar_t* text) { gvAppendScriptEscaped(out, text); }

void GVHTML32::ColorText(int32_t, wchar_t* out) {
  // An empty text rather than an untouched buffer: BeginLayer, for one, leaves the colour out when
  // it gets this.
  if (out) out[0] = 0;
}

// Both texts stay apart from the body until Finish. With inFront set, a later text goes ahead of
// the earlier ones.
void GVHTML32::AppendBefore(const wchar_t* text, int inFront) { AppendPlaced(&beforeBody, text, inFront); }
void GVHTML32::AppendAfter(const wchar_t* text, int inFront) { AppendPlaced(&afterBody, text, inFront); }

// Writes nothing in this class, and neither does IdAttribute. The element methods still call both
// at fixed points and prepare the style and the extra inline text first, so keep that order when
// changing them.
void GVHTML32::StyleAttributes(GVTextStyle*, int, int) {}
void GVHTML32::IdAttribute(const wchar_t*) {}

void GVHTML32::ReplaceInBody(const wchar_t* pattern, const wchar_t* replacement) {
  if (IsEmpty(pattern) || body.length == 0) return;
  const size_t patternLength = std::wcslen(pattern);
  // Without a match the body keeps its storage, including the room reserved in front of it.
  if (!std::wcsstr(body.text, pattern)) return;
  GVTextBuffer result{};
  const wchar_t* p = body.text;
  while (const wchar_t* found = std::wcsstr(p, pattern)) {
    KcTextBufAppend(&result, p, static_cast<int>(found - p));
    Append(&result, replacement);
    // The search goes on after the match in the old text, so a replacement that contains the
    // pattern is not replaced again. Pattern "aa" in "aaa" is replaced once and the last "a"
    // stays. A null replacement removes the matches.
    p = found + patternLength;
  }
  Append(&result, p);
  // Freed only now because p points into the old text up to the last append.
  KcTextBufFree(&body);
  body = result;
}

bool GVHTML32::ReplaceInBodyRange(int32_t from, int32_t to, const wchar_t* pattern, const wchar_t* replacement) {
  // The range takes in from and leaves out to, and the whole match must lie inside it. Only the
  // first match is replaced; false means the body is unchanged.
  if (IsEmpty(pattern) || !body.text || from < 0 || to > body.length || from >= to) return false;
  const std::wstring_view range(body.text + from, static_cast<size_t>(to - from));
  const size_t found = range.find(pattern);
  if (found == std::wstring_view::npos) return false;
  const int32_t at = from + static_cast<int32_t>(found);
  // The tail is copied first, since the replacement is written over the place where it stands.
  // Offsets a caller keeps beyond the match shift by the difference between the two lengths.
  const std::wstring rest(body.text + at + std::wcslen(pattern), body.text + body.length);
  body.length = at;
  body.text[at] = L'\0';
  Append(&body, replacement);
  KcTextBufAppend(&body, rest.c_str(), static_cast<int>(rest.size()));
  return true;
}

// --- script blocks ---

void GVHTML32::BeginScript(const wchar_t* language, const wchar_t* src) {
  // A script where it stands (one for every row of some pages) goes straight into the body.
  const bool inline_ = scriptMode == GV_SCRIPT_MODE_INLINE;
  GVTextBuffer tag{};
  GVTextBuffer* to = inline_ ? &body : &tag;
  // The quote of LANGUAGE is left open here; both endings below begin by closing it. A missing or
  // refused source gives a tag without SRC.
  WriteAttrTo(to, L"<SCRIPT LANGUAGE=\"", language, L"");
  if (!IsEmpty(src) && gvHtmlIsSafeUrl(src)) WriteAttrTo(to, L"\" SRC=\"", src, L"\">");
  else Append(to, L"\">");
  if (inline_) {
    Append(&body, L"\r\n");
    return;
  }
  // Scripts that follow each other with the same start tag continue one block, so their texts end
  // up in one element. The new tag is then not needed.
  if (lastBlock && SameText(lastBlock->startTag, tag, false)) {
    currentBlock = lastBlock;
    KcTextBufFree(&tag);
    return;
  }
  lastBlock = nullptr;
  auto* block = new (std::nothrow) GVHTMLScriptBlock{};
  if (!block) {
    KcTextBufFree(&tag);
    return;
  }
  // The block takes over the tag's storage, so the tag is not freed on this path.
  block->startTag = tag;
  // Collecting modes other than tail go to the head list. Blocks are added at the end, so scripts
  // keep the order in which they were begun.
  GVHTMLScriptList* list = scriptMode == GV_SCRIPT_MODE_TAIL ? &tailScripts : &headScripts;
  block->previous = list->last;
  if (list->last) list->last->next = block;
  else list->first = block;
  list->last = block;
  currentBlock = block;
}

void GVHTML32::EndScript() {
  if (scriptMode == GV_SCRIPT_MODE_INLINE) {
    // Inline scripts are opened without the comment mark that WriteScriptBlocks writes, so there
    // is none to close.
    Append(&body, L"</SCRIPT>\r\n");
    return;
  }
  // Remembered so that the next BeginScript can continue this block, while text written in between
  // goes to the body.
  lastBlock = currentBlock;
  currentBlock = nullptr;
}

int GVHTML32::SetScriptMode(int mode) {
  const int previous = scriptMode;
  scriptMode = mode;
  // Forgetting both blocks keeps a script of the new mode from being added to a block in the other
  // list. The mode should therefore change only between scripts. The old mode is returned so that
  // a caller can restore it.
  if (mode != previous) currentBlock = lastBlock = nullptr;
  return previous;
}

void GVHTML32::WriteAttrTo(GVTextBuffer* out, const wchar_t* prefix, const wchar_t* value, const wchar_t* suffix) {
  Append(out, prefix);
  gvHtmlAppendAttribute(out, value);
  Append(out, suffix);
}

namespace {

// "-->" is a script comment only at the start of a line: a block whose text does not end
// its last line would otherwise end in a syntax error.
void CloseScriptElement(GVTextBuffer* out) {
  // An empty buffer counts as ending its line.
  const wchar_t last = out->length ? out->text[out->length - 1] : L'\n';
  if (last != L'\n' && last != L'\r') KcTextBufAppend(out, L"\r\n", -1);
  KcTextBufAppend(out, L"-->\r\n</SCRIPT>\r\n", -1);
}

}  // namespace

void GVHTML32::WriteScriptBlocks(GVTextBuffer* out, GVHTMLScriptList* list) {
  GVTextBuffer sources{};
  GVTextBuffer bodies{};
  const GVHTMLScriptBlock* previous = nullptr;
  for (const GVHTMLScriptBlock* block = list->first; block; block = block->next) {
    // Only neighbours are joined, so the order of the scripts is kept: tags A, A, B give two
    // elements. Case is ignored here but not in BeginScript, so tags that differ only in case are
    // separate blocks and still share an element.
    if (!previous || !SameText(previous->startTag, block->startTag, true)) {
      if (previous) CloseScriptElement(out);
      KcTextBufAppendBuf(out, &block->startTag);
      Append(out, L"\r\n<!--\r\n");
      if (scriptSink && block->startTag.text) {
        if (const wchar_t* src = std::wcsstr(block->startTag.text, L"SRC=\"")) {
          // Skips the five characters of SRC=". Quotes inside the value were written as
          // references, so the next quote ends it. The sink gets the source in that escaped form,
          // one to a line.
          src += 5;
          const wchar_t* end = std::wcschr(src, L'"');
          KcTextBufAppend(&sources, src, end ? static_cast<int>(end - src) : -1);
          Append(&sources, L"\n");
        }
      }
    }
    KcTextBufAppendBuf(out, &block->scriptText);
    if (scriptSink) KcTextBufAppendBuf(&bodies, &block->scriptText);
    previous = block;
  }
  if (previous) CloseScriptElement(out);
  if (scriptSink) {
    // The sink is called twice for each list, sources first and then script texts, with null where
    // there are none, even for an empty list. Both buffers are freed right after, so a sink must
    // copy what it wants to keep.
    scriptSink(nullptr, GV_SCRIPT_SINK_SOURCES, sources.length ? sources.text : nullptr);
    scriptSink(nullptr, GV_SCRIPT_SINK_BODIES, bodies.length ? bodies.text : nullptr);
  }
  KcTextBufFree(&sources);
  KcTextBufFree(&bodies);
}

void GVHTML32::Finish(GVTextBuffer* out) {
  if (!out) return;
  GVTextBuffer front{};
  // Head scripts are written even when the page turns out empty, and the sink hears of them before
  // the tail scripts.
  WriteScriptBlocks(&front, &headScripts);
  if (beforeBody.length) KcTextBufAppendBuf(&front, &beforeBody);
  // Taking over the storage needs an empty output and a body to take. Otherwise, or when the front
  // text cannot be put ahead of the body, the branch below copies the parts in the same order.
  if (out->length == 0 && body.length > 0 &&
      (front.length == 0 || KcTextBufPrepend(&body, front.text, front.length) == KC_TEXTBUF_OK)) {
    // The body's storage becomes the output's, without a copy of the page's largest
    // text: what goes in front of it takes the room the rows kept ahead of the body,
    // or moves the body along inside its own storage.
    GVTextBuffer rest{};
    if (afterBody.length) KcTextBufAppendBuf(&rest, &afterBody);
    WriteScriptBlocks(&rest, &tailScripts);
    // The output may own storage although its length is zero, and the assignment would lose it.
    KcTextBufFree(out);
    *out = body;
    // The storage now belongs to the output; without this the destructor would free it as well.
    // The script lists and the texts around the body are kept, so a second call would write them
    // again.
    body = GVTextBuffer{};
    KcTextBufAppendBuf(out, &rest);
    KcTextBufFree(&rest);
  } else {
    KcTextBufAppendBuf(out, &front);
    KcTextBufAppendBuf(out, &body);
    if (afterBody.length) KcTextBufAppendBuf(out, &afterBody);
    WriteScriptBlocks(out, &tailScripts);
  }
  KcTextBufFree(&front);
}
