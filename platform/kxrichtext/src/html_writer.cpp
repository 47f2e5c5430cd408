// The HTML form of a document (RTC_SaveToMemory format 7): one p element per
// paragraph with zero margins, spans for runs of one character format, and every
// character of the document's text escaped.
#include <richedit.h>
#include <stdio.h>

#include <string>

#include "rich_control_internal.h"

namespace kxrtc {

namespace {

// Turns the editor's content into an HTML page by walking its text one position at a time.
// WriteHtml splits the text at each CR, selects a character, asks the editor for its format and
// lets runStyle turn that into CSS. Neighbours with equal CSS are gathered and written as one span
// through appendEscaped. Formats can only be read through the selection, so WriteHtml moves it all
// the time and puts the user's own back at the end.
void appendEscaped(std::wstring& html, const std::wstring& text) {
  for (const wchar_t c : text) {
    switch (c) {
      case L'&':
        html += L"&amp;";
        break;
      case L'<':
        html += L"&lt;";
        break;
      case L'>':
        html += L"&gt;";
        break;
      case L'"':
        html += L"&quot;";
        break;
      case L'\'':
        html += L"&#39;";
        break;
      // A vertical tab is a line break inside a paragraph, so it must not close the p element.
      case L'\v':
        html += L"<br>";
        break;
      case L'\t':
        html += c;
        break;
      case 0xFFFC:
        break;  // an embedded object has no HTML form here
      default:
        // Other control characters are dropped.
        if (c >= 0x20) html += c;
        break;
    }
  }
}

std::wstring colour(COLORREF value) {
  // Room for #, six hex digits and the null; RGB(255, 0, 16) gives #ff0010.
  wchar_t text[8];
  swprintf(text, 8, L"#%02x%02x%02x", GetRValue(value), GetGValue(value), GetBValue(value));
  return text;
}

// The CSS of a run's character format. A font name keeps only characters that cannot
// end the quoted name or the attribute.
std::wstring runStyle(const CHARFORMAT2W& format) {
  std::wstring style;
  std::wstring face;
  for (const wchar_t* p = format.szFaceName; *p && p < format.szFaceName + LF_FACESIZE; ++p)
    if (*p != L'\'' && *p != L'"' && *p != L';' && *p != L'<' && *p != L'>' && *p != L'&' && *p != L'\\') face += *p;
  if (!face.empty()) style += L"font-family:'" + face + L"';";
  // yHeight is in twips, 20 to a point: 240 gives 12pt.
  if (format.yHeight > 0) style += L"font-size:" + std::to_wstring(format.yHeight / 20) + L"pt;";
  // An automatic colour is left out, so the page's default text colour applies.
  if (!(format.dwEffects & CFE_AUTOCOLOR)) style += L"color:" + colour(format.crTextColor) + L";";
  if (format.dwEffects & CFE_BOLD) style += L"font-weight:bold;";
  if (format.dwEffects & CFE_ITALIC) style += L"font-style:italic;";
  if (format.dwEffects & (CFE_UNDERLINE | CFE_STRIKEOUT)) {
    // Both lines go into one property, since a second text-decoration would replace the first.
    style += L"text-decoration:";
    if (format.dwEffects & CFE_UNDERLINE) style += L" underline";
    if (format.dwEffects & CFE_STRIKEOUT) style += L" line-through";
    style += L";";
  }
  return style;
}

// Reads the paragraph that holds the selection, so the caller must place the caret there first.
// Left alignment adds nothing.
std::wstring paragraphStyle(HWND editor) {
  PARAFORMAT2 format = {};
  format.cbSize = sizeof(format);
  SendMessageW(editor, EM_GETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&format));
  std::wstring style = L"margin:0pt";
  switch (format.wAlignment) {
    case PFA_CENTER:
      style += L";text-align:center";
      break;
    case PFA_RIGHT:
      style += L";text-align:right";
      break;
    case PFA_JUSTIFY:
      style += L";text-align:justify";
      break;
    default:
      break;
  }
  return style;
}

void select(HWND editor, LONG from, LONG to) {
  CHARRANGE range = {from, to};
  SendMessageW(editor, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
}

}  // namespace

std::wstring WriteHtml(HWND editor, const RichControl& control) {
  const std::wstring text = EditorPositionText(editor);
  CHARRANGE saved = {};
  SendMessageW(editor, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&saved));

  std::wstring html = L"<!DOCTYPE html>\r\n<html><head><title></title></head>\r\n<body";
  if (control.Option(KXRTC_OPT_BACKCOLOR) != static_cast<LPARAM>(GetSysColor(COLOR_WINDOW)))
    html += L" style=\"background-color:" + colour(static_cast<COLORREF>(control.Option(KXRTC_OPT_BACKCOLOR))) + L"\"";
  html += L">\r\n";

  // Paragraphs end at a CR; the CR that ends the text is the document's last mark.
  size_t start = 0;
  // The test for 0 lets an empty document through once, giving one empty paragraph. With "ab\rc\r"
  // the paragraphs start at 0 and 3; start then becomes 5, the text's size, and no extra paragraph
  // follows the last CR.
  while (start < text.size() || start == 0) {
    size_t end = text.find(L'\r', start);
    if (end == std::wstring::npos) end = text.size();
    select(editor, static_cast<LONG>(start), static_cast<LONG>(start));
    html += L"<p style=\"" + paragraphStyle(editor) + L"\">";
    // A p element without content would collapse to no height.
    if (end == start) html += L"<br>";
    std::wstring runText, runCss;
    for (size_t i = start; i < end; ++i) {
      select(editor, static_cast<LONG>(i), static_cast<LONG>(i + 1));
      CHARFORMAT2W format = {};
      format.cbSize = sizeof(format);
      SendMessageW(editor, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
      std::wstring css = runStyle(format);
      // The first character has no run before it to close. For a bold "ab" and a plain "c", the
      // bold span is written when "c" is reached.
      if (i > start && css != runCss) {
        html += L"<span style=\"" + runCss + L"\">";
        appendEscaped(html, runText);
        html += L"</span>";
        runText.clear();
      }
      runCss = std::move(css);
      runText += text[i];
    }
    // The loop writes a run only when the next one begins, so the paragraph's last run is written
    // here.
    if (!runText.empty()) {
      html += L"<span style=\"" + runCss + L"\">";
      appendEscaped(html, runText);
      html += L"</span>";
    }
    html += L"</p>\r\n";
    if (end >= text.size()) break;
    start = end + 1;
  }

  html += L"</body></html>\r\n";
  SendMessageW(editor, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&saved));
  return html;
}

}  // namespace kxrtc
