// Operations of the output facade: the report as a web page or an XHTML page, save-as,
// the plain-text file with its settings, and a resource locator that answers every name
// unchanged.
#include <windows.h>

#include <stdint.h>

#include <string>

#include "kxsupport/dib.h"
#include "kxsupport/utf8.h"
#include "session.h"

namespace gvtool {
namespace {

// The settings of the next --text, as --text-* left them.
struct TextSettings {
  std::wstring separator = L"\t";
  std::wstring quote;
  std::wstring lineEnd = L"\r\n";
  int keepLineBreaks = 0;
  int encoding = 2;
};
TextSettings g_text;

// A path as a full Windows path; an empty one stays empty.
std::wstring FullPath(const std::wstring& path) {
  if (path.empty()) return path;
  wchar_t full[MAX_PATH * 4];
  const DWORD n = GetFullPathNameW(path.c_str(), static_cast<DWORD>(std::size(full)), full, nullptr);
  return n > 0 && n < std::size(full) ? std::wstring(full, n) : path;
}

// \t, \r, \n and \\ made the characters they stand for.
std::wstring Unescaped(const std::wstring& text) {
  std::wstring out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == L'\\' && i + 1 < text.size()) {
      const wchar_t next = text[i + 1];
      const wchar_t made = next == L't'    ? L'\t'
                           : next == L'r'  ? L'\r'
                           : next == L'n'  ? L'\n'
                           : next == L'\\' ? L'\\'
                                           : 0;
      if (made) {
        out += made;
        ++i;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

int32_t Word(const void* pointer) { return static_cast<int32_t>(reinterpret_cast<intptr_t>(pointer)); }

// Writes a page text to a file as UTF-8: false when the file cannot be written.
bool WriteUtf8(const std::wstring& path, const std::wstring& text) {
  const std::string bytes = kxsupport::ToUtf8(text);
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const bool ok =
      WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) && written == bytes.size();
  CloseHandle(file);
  return ok;
}

// --html PATH: the web page written as UTF-8 after the meta element that declares it;
// prints the file's length in characters.
void Html(Session& session, const std::vector<std::wstring>& args) {
  session.EnsureData();
  auto generate = g_engine->Export<GV_PFN_gvGenerateHTMLPage>("gvGenerateHTMLPage");
  if (!generate) {
    Print(L"!");
    return;
  }
  // Every generation takes fresh serials, so a page can come out longer than the one
  // that was measured: generate again into a larger buffer until it fits.
  int32_t length = generate(session.instance(), nullptr, 0);
  std::wstring page;
  for (int tries = 0; length > 0 && tries < 4; ++tries) {
    page.assign(static_cast<size_t>(length) + 256, L'\0');
    const int32_t wrote = generate(session.instance(), page.data(), static_cast<int32_t>(page.size()));
    if (wrote < static_cast<int32_t>(page.size())) {
      length = wrote;
      break;
    }
    length = wrote;
  }
  page.resize(static_cast<size_t>(length > 0 && static_cast<size_t>(length) < page.size() ? length : 0));
  // The file is written as UTF-8 and says so first, so a browser or parser reads it as such.
  if (!page.empty()) page.insert(0, L"<meta charset=\"utf-8\">\r\n");
  const std::wstring path = FullPath(args[0]);
  if (!WriteUtf8(path, page)) {
    Print(L"! cannot write " + path);
    return;
  }
  Print(Number(static_cast<int32_t>(page.size())));
}

// --xhtml MODE PATH: the XHTML page (mode 0 plain, 1 XSLT mode) written to PATH as UTF-8;
// prints its length in characters.
void Xhtml(Session& session, const std::vector<std::wstring>& args) {
  long mode = 0;
  if (!WholeNumber(args[0], &mode)) {
    Print(L"! bad mode " + args[0]);
    return;
  }
  session.EnsureData();
  auto generate = g_engine->Export<GV_PFN_gvGenerateXHTMLText>("gvGenerateXHTMLText");
  if (!generate) {
    Print(L"!");
    return;
  }
  // Each run numbers its companion files anew: the length is asked for and the page taken
  // in one run, into a buffer that grows until the page fits.
  std::wstring page(1 << 16, L'\0');
  int32_t length = 0;
  for (int tries = 0; tries < 8; ++tries) {
    length = generate(session.instance(), static_cast<int32_t>(mode), page.data(), static_cast<int32_t>(page.size()));
    if (length < static_cast<int32_t>(page.size())) break;
    page.assign(static_cast<size_t>(length) * 2 + 256, L'\0');
  }
  page.resize(length > 0 && static_cast<size_t>(length) < page.size() ? static_cast<size_t>(length) : 0);
  const std::wstring path = FullPath(args[1]);
  if (!WriteUtf8(path, page)) {
    Print(L"! cannot write " + path);
    return;
  }
  Print(Number(length));
}

// --xhtml-documents PAGE CSS: the page and style documents saved as UTF-8; prints the result.
void XhtmlDocuments(Session& session, const std::vector<std::wstring>& args) {
  session.EnsureData();
  auto save = g_engine->Export<GV_PFN_gvGenerateXHTMLDocuments>("gvGenerateXHTMLDocuments");
  if (!save) {
    Print(L"!");
    return;
  }
  const std::wstring page = FullPath(args[0]), css = FullPath(args[1]);
  Print(Number(save(session.instance(), page.c_str(), css.c_str())));
}

// --save-as TYPE PATH: SaveAs's result.
void SaveAs(Session& session, const std::vector<std::wstring>& args) {
  session.EnsureData();
  long type = 0;
  if (!WholeNumber(args[0], &type)) {
    Print(L"! bad type " + args[0]);
    return;
  }
  const std::wstring path = FullPath(args[1]);
  int32_t result = 0;
  auto encoded = g_engine->Export<GV_PFN_gvSaveAsEncoded>("gvSaveAsEncoded");
  if (session.saveFlags == 0 && session.saveEncoding == -1)
    SEM(SaveAs, session.instance(), static_cast<int32_t>(type), path.c_str(), 0, &result);
  else
    result = encoded ? encoded(session.instance(), static_cast<int32_t>(type), path.c_str(), session.saveFlags,
                               session.saveEncoding)
                     : GV_ERR_NOT_BUILT;
  Print(Number(result));
}

// --text PATH: the plain-text file with the current settings; prints 1 or -1.
void Text(Session& session, const std::vector<std::wstring>& args) {
  session.EnsureData();
  const std::wstring path = FullPath(args[0]);
  int32_t result = 0;
  const wchar_t* quote = g_text.quote.empty() ? nullptr : g_text.quote.c_str();
  SEM(GenerateText, session.instance(), Word(path.c_str()), Word(g_text.separator.c_str()), Word(quote),
      Word(g_text.lineEnd.c_str()), g_text.keepLineBreaks, g_text.encoding, &result);
  Print(Number(result));
}

void TextSeparator(Session&, const std::vector<std::wstring>& args) { g_text.separator = Unescaped(args[0]); }
void TextQuote(Session&, const std::vector<std::wstring>& args) { g_text.quote = Unescaped(args[0]); }
void TextLineEnd(Session&, const std::vector<std::wstring>& args) { g_text.lineEnd = Unescaped(args[0]); }
void TextKeepBreaks(Session&, const std::vector<std::wstring>& args) { g_text.keepLineBreaks = args[0] == L"1"; }
void TextEncoding(Session&, const std::vector<std::wstring>& args) {
  long code = 0;
  if (WholeNumber(args[0], &code)) g_text.encoding = static_cast<int>(code);
}

int AnswerUnchanged(const wchar_t* name, wchar_t* buffer, int capacity, int, int) {
  if (!name || !buffer || capacity <= 0) return 0;
  lstrcpynW(buffer, name, capacity);
  return 1;
}

// --locator: a resource locator that answers each name unchanged.
void Locator(Session& session, const std::vector<std::wstring>&) {
  auto set = g_engine->Export<GV_PFN_gvSetResourceLocator>("gvSetResourceLocator");
  if (set) set(session.instance(), AnswerUnchanged);
}

// --html-parts FIRST LAST TARGET PATH: the page of rows FIRST..LAST (1-based, 0 all) in
// a POST form to TARGET (empty: none) into PATH; prints the result, a blank and the
// second part in brackets.
void HtmlParts(Session& session, const std::vector<std::wstring>& args) {
  long first = 0, last = 0;
  if (!WholeNumber(args[0], &first) || !WholeNumber(args[1], &last)) {
    Print(L"! bad row " + args[0] + L" " + args[1]);
    return;
  }
  auto parts = g_engine->Export<GV_PFN_gvWndGenerateHTMLParts>("gvWndGenerateHTMLParts");
  HWND window = session.EnsureWindow();
  if (!parts || !window) {
    Print(L"!");
    return;
  }
  wchar_t* page = nullptr;
  wchar_t* second = nullptr;
  const wchar_t* target = args[2].empty() ? nullptr : args[2].c_str();
  const int32_t result =
      parts(window, &page, &second, const_cast<wchar_t*>(target), reinterpret_cast<void*>(static_cast<intptr_t>(first)),
            reinterpret_cast<void*>(static_cast<intptr_t>(last)), nullptr, nullptr);
  const std::wstring path = FullPath(args[3]);
  if (!WriteUtf8(path, page ? page : L"")) Print(L"! cannot write " + path);
  Print(Number(result) + L" [" + (second ? second : L"") + L"]");
  if (page) EXT(PoolFree, session.instance(), page);
  if (second) EXT(PoolFree, session.instance(), second);
}

// --nested-html NAME PATH: the page of the nested report NAME into PATH; prints its
// length in characters, 0 when none was rendered.
void NestedHtml(Session& session, const std::vector<std::wstring>& args) {
  session.EnsureData();
  wchar_t* text = nullptr;
  EXT(GenerateHTML, session.instance(), args[0].c_str(), &text);
  const std::wstring page = text ? text : L"";
  if (text) EXT(PoolFree, session.instance(), text);
  const std::wstring path = FullPath(args[1]);
  if (!WriteUtf8(path, page)) Print(L"! cannot write " + path);
  Print(Number(static_cast<long>(page.size())));
}

void PrintSunk(void*, int kind, const wchar_t* text) {
  Print(L"sink " + Number(kind) + L" " + (text ? Number(static_cast<long>(wcslen(text))) : std::wstring(L"null")));
}

// --script-sink: a script sink printing each call's kind and text length ("null" for none).
void ScriptSink(Session& session, const std::vector<std::wstring>&) {
  auto set = g_engine->Export<GV_PFN_gvSetScriptSink>("gvSetScriptSink");
  if (set) set(session.instance(), PrintSunk);
}

// The folder --picture-callback writes into.
std::wstring g_pictureFolder;

// Each graph picture of a page written as FOLDER\NAME_ROW.bmp (a 24-bit BMP copied from
// the bitmap handed over), its file name answered as the image's source.
int WritePicture(HBITMAP bitmap, const wchar_t* name, int row, wchar_t* buffer, int capacity) {
  DIBSECTION section = {};
  const int got = GetObjectW(bitmap, sizeof section, &section);
  const bool isSection = got == sizeof section;
  const std::wstring file = std::wstring(name ? name : L"") + L"_" + std::to_wstring(row) + L".bmp";
  Print(L"picture " + std::wstring(name ? name : L"") + L" " + Number(row) + L" " +
        Number(static_cast<long>(section.dsBm.bmWidth)) + L"x" + Number(static_cast<long>(section.dsBm.bmHeight)) +
        L" " + Number(static_cast<long>(section.dsBm.bmBitsPixel)) + (isSection ? L" section" : L" bitmap"));
  if (!got || section.dsBm.bmWidth <= 0 || section.dsBm.bmHeight <= 0) return 0;
  kxsupport::Dib picture(section.dsBm.bmWidth, section.dsBm.bmHeight);
  HDC from = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(from, bitmap);
  BitBlt(picture.dc(), 0, 0, section.dsBm.bmWidth, section.dsBm.bmHeight, from, 0, 0, SRCCOPY);
  SelectObject(from, old);
  DeleteDC(from);
  if (!picture.WriteBmp(g_pictureFolder + L"\\" + file)) return 0;
  lstrcpynW(buffer, file.c_str(), capacity);
  return 1;
}

// --picture-callback FOLDER: a picture callback writing each graph picture into FOLDER
// and printing "picture NAME ROW WIDTHxHEIGHT BITS section|bitmap".
void PictureCallback(Session& session, const std::vector<std::wstring>& args) {
  g_pictureFolder = FullPath(args[0]);
  auto set = g_engine->Export<GV_PFN_gvSetPictureCallback>("gvSetPictureCallback");
  Print(set ? Number(set(session.instance(), WritePicture)) : std::wstring(L"!"));
}

const ToolOperation kOperations[] = {
    {L"--html", 1, 0, Html,
     "--html PATH            the report as a web page written to PATH in UTF-8, its charset declared: its length in "
     "characters"},
    {L"--xhtml", 2, 0, Xhtml,
     "--xhtml MODE PATH      the report as an XHTML page (MODE 0 plain, 1 XSLT) written to PATH in UTF-8, its "
     "companion files where the cssgen, xmlgen, xsltgen and jsgen settings say: its length in characters"},
    {L"--xhtml-documents", 2, 0, XhtmlDocuments,
     "--xhtml-documents PAGE CSS  the page and style documents saved as UTF-8: the result"},
    {L"--save-as", 2, 0, SaveAs,
     "--save-as TYPE PATH    saves the report as save-as TYPE (negative: with headings) with the --save-flags and "
     "--save-encoding set: SaveAs's result"},
    {L"--text", 1, 0, Text,
     "--text PATH            the report as a plain-text file with the --text-* settings: 1 or -1"},
    {L"--text-sep", 1, 0, TextSeparator,
     "--text-sep TEXT        column separator of --text (\\t \\r \\n \\\\; default tab)"},
    {L"--text-quote", 1, 0, TextQuote, "--text-quote TEXT      quote text of --text (default none)"},
    {L"--text-eol", 1, 0, TextLineEnd, "--text-eol TEXT        line end of --text (default \\r\\n)"},
    {L"--text-keep-breaks", 1, 0, TextKeepBreaks, "--text-keep-breaks 0|1 keep line breaks inside values (default 0)"},
    {L"--text-encoding", 1, 0, TextEncoding,
     "--text-encoding N      0 ANSI, 1 UTF-16LE, 2 UTF-8 with BOM (default), 3 UTF-8"},
    {L"--locator", 0, 0, Locator, "--locator              a resource locator answering each name unchanged"},
    {L"--html-parts", 4, 0, HtmlParts,
     "--html-parts FIRST LAST TARGET PATH  rows FIRST..LAST (0 all) in a POST form to TARGET written to PATH: the "
     "result and [the second part]"},
    {L"--nested-html", 2, 0, NestedHtml,
     "--nested-html NAME PATH  the nested report NAME's page written to PATH: its length in characters"},
    {L"--picture-callback", 1, 0, PictureCallback,
     "--picture-callback FOLDER  graphs on pages painted into FOLDER\\NAME_ROW.bmp, that name their source: 1"},
    {L"--script-sink", 0, 0, ScriptSink,
     "--script-sink          a script sink printing \"sink KIND LENGTH\" for each call"},
};
const ToolOperationTable kTable(kOperations, std::size(kOperations));

}  // namespace
}  // namespace gvtool
