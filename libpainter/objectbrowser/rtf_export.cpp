// The object browser's RTF listing (rtf_export.h).
#include "objectbrowser/rtf_export.h"

#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "kxcommon/kc_datetime.h"
#include "objectbrowser/two_pane_tree.h"

namespace {

// Builds RTF text from the object browser's two tree panes, with the tree images embedded as
// hex-coded Windows metafiles. BR_RtfWriteDocument writes the document head and the headings and
// calls WritePane for each pane that exists; WritePane gets its pictures from BR_RtfPicture and
// sends the labels through EscapeInto. A listing collects in a std::wstring and reaches the
// caller's buffer in one append, while a picture is a pool text that WritePane copies and frees.
// WritePane's output selects font \f1, which the document head defines, so a pane written alone
// relies on its surroundings for that font.
void Put16(std::vector<uint8_t>& out, uint32_t value) {
  out.push_back(static_cast<uint8_t>(value));
  out.push_back(static_cast<uint8_t>(value >> 8));
}
// Low word first, so the bytes come out little-endian as a metafile stores them: 0x00FFFFFF
// becomes FF FF FF 00.
void Put32(std::vector<uint8_t>& out, uint32_t value) {
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16);
}

void GetText(HWND tree, HTREEITEM item, wchar_t* buffer, int length) { BR_GetItemText(tree, item, buffer, length); }

// The RTF characters of a text (as BR_RtfAppendText writes them) behind `out`.
void EscapeInto(std::wstring& out, const wchar_t* text) {
  for (const wchar_t* p = text; *p; ++p) {
    const wchar_t c = *p;
    if (c == L'\\' || c == L'{' || c == L'}') {
      out += L'\\';
      out += c;
    } else if (c < 0x20) {
      // A line break or tab inside a label turns into a blank, so one item stays on one line of
      // the listing.
      out += L' ';
    } else if (c < 0x80) {
      out += c;
    } else {
      wchar_t code[16];
      swprintf(code, 16, L"\\u%d?", static_cast<int>(static_cast<int16_t>(c)));
      out += code;
    }
  }
}

// A stored format whose "%s" takes an outside text, behind `out`: the text goes in as RTF
// characters, so that its braces and backslashes cannot end the format's groups.
void FormatInto(std::wstring& out, UINT formatId, const wchar_t* text) {
  wchar_t format[512];
  BR_LoadText(formatId, format, 512);
  // The format is spliced, not run through a printf function: only the first "%s" is replaced and
  // any other percent sign is copied as it stands. Without a "%s" the text is left out.
  const wchar_t* at = wcsstr(format, L"%s");
  if (!at) {
    out += format;
    return;
  }
  out.append(format, static_cast<size_t>(at - format));
  EscapeInto(out, text);
  out += at + 2;
}

// One pane's listing behind `out`: the picture of each image of its list made once, then
// each visible item indented by its depth.
void WritePane(KCPOOL pool, HWND pane, std::wstring& out) {
  std::vector<std::wstring> pictures;
  HIMAGELIST images = TreeView_GetImageList(pane, TVSIL_NORMAL);
  const int count = images ? ImageList_GetImageCount(images) : 0;
  for (int i = 0; i < count; ++i) {
    wchar_t* picture = BR_RtfPicture(pane, images, pool, i);
    // Stopping here, rather than skipping one image, keeps each position in the vector equal to
    // its image index. Items whose image lies past the stop are listed without a picture.
    if (!picture) break;
    pictures.emplace_back(picture);
    KcPoolFree(pool, picture);
  }
  out += L"\\pard \r\n\\plain \\f1 \\fs16 ";
  wchar_t label[401];
  for (HTREEITEM item = TreeView_GetRoot(pane); item; item = TreeView_GetNextVisible(pane, item)) {
    // One tab for each ancestor: a root item gets none, a grandchild two. With the document's
    // \deftab300 that indents the grandchild by 600 twips.
    for (HTREEITEM up = TreeView_GetParent(pane, item); up; up = TreeView_GetParent(pane, up)) out += L"\\tab ";
    const int image = BR_GetItemImage(pane, item);
    if (image != kBrPlaceholderImage && image >= 0 && static_cast<size_t>(image) < pictures.size())
      out += pictures[static_cast<size_t>(image)];
    GetText(pane, item, label, 401);
    out += L' ';
    EscapeInto(out, label);
    out += L" \r\n\\par \r\n";
  }
}

}  // namespace

int BR_RtfAppendText(KCPOOL pool, BrowserTextBuffer* buffer, const wchar_t* text) {
  if (!text) return 0;
  std::wstring out;
  out.reserve(wcslen(text) + 8);
  EscapeInto(out, text);
  return BR_TextAppendText(pool, buffer, out.c_str(), out.size());
}

wchar_t* BR_RtfPicture(HWND window, HIMAGELIST images, KCPOOL pool, int index) {
  int w = 0, h = 0;
  if (!images || !ImageList_GetIconSize(images, &w, &h) || w <= 0 || h <= 0) return nullptr;
  // Four bits a pixel, each row rounded up to a multiple of 4 bytes: a width of 16 gives 8 bytes,
  // 17 gives 12.
  const uint32_t rowBytes = ((static_cast<uint32_t>(w) * 4 + 31) / 32) * 4;
  const uint32_t s = rowBytes * static_cast<uint32_t>(h);
  // GetDIBits writes the colour table right behind the header, and a 4-bit bitmap has 16 entries;
  // a plain BITMAPINFO has room for one.
  struct {
    BITMAPINFOHEADER header;
    RGBQUAD colors[16];
  } info{};
  info.header.biSize = sizeof(BITMAPINFOHEADER);
  info.header.biWidth = w;
  info.header.biHeight = h;
  info.header.biPlanes = 1;
  info.header.biBitCount = 4;
  info.header.biCompression = BI_RGB;
  info.header.biSizeImage = s;
  std::vector<uint8_t> bits(s, 0xFF);
  HDC windowDc = GetDC(window);
  HDC memory = CreateCompatibleDC(windowDc);
  HBITMAP bitmap = CreateCompatibleBitmap(windowDc, w, h);
  if (memory && bitmap) {
    HGDIOBJ old = SelectObject(memory, bitmap);
    RECT all{0, 0, w, h};
    // ILD_TRANSPARENT leaves the masked pixels untouched, so the background must be painted first
    // or they would keep whatever the new bitmap held.
    FillRect(memory, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    ImageList_Draw(images, index, memory, 0, 0, ILD_TRANSPARENT);
    // GetDIBits requires that the bitmap is not selected into a device context, so the old one
    // goes back first.
    SelectObject(memory, old);
    GetDIBits(memory, bitmap, 0, static_cast<UINT>(h), bits.data(), reinterpret_cast<BITMAPINFO*>(&info),
              DIB_RGB_COLORS);
  }
  if (bitmap) DeleteObject(bitmap);
  if (memory) DeleteDC(memory);
  if (windowDc) ReleaseDC(window, windowDc);
  // The header and the records before the bitmap: 94 bytes.
  std::vector<uint8_t> head;
  Put16(head, 1);
  Put16(head, 9);
  Put16(head, 0x0300);
  // Metafile sizes count 16-bit words. The whole is 94 + 104 + s + 6 bytes, and the largest
  // record, the bitmap's, is 28 + 104 + s. A 16 by 16 image has s = 128, giving 166 and 130 words.
  // Adding or resizing a record means changing these sums.
  Put32(head, (s + 204) / 2);
  Put16(head, 0);
  Put32(head, (s + 132) / 2);
  Put16(head, 0);
  Put32(head, 5), Put16(head, 0x020B), Put16(head, 0), Put16(head, 0);
  // Metafile records store their parameters in reverse order, hence height before width here and
  // in the bitmap record's two rectangles.
  Put32(head, 5), Put16(head, 0x020C), Put16(head, static_cast<uint32_t>(h)), Put16(head, static_cast<uint32_t>(w));
  Put32(head, 5), Put16(head, 0x0209), Put32(head, 0x00000000);
  Put32(head, 5), Put16(head, 0x0201), Put32(head, 0x00FFFFFF);
  Put32(head, 4), Put16(head, 0x0107), Put16(head, 3);
  Put32(head, (s + 132) / 2), Put16(head, 0x0F43), Put32(head, 0x00CC0014), Put16(head, 0);
  for (int v : {h, w, 0, 0, h, w, 0, 0}) Put16(head, static_cast<uint32_t>(v));
  // The bitmap header (the rest of it 0) and the colour table: 104 bytes.
  std::vector<uint8_t> bitmapHead;
  Put32(bitmapHead, 40);
  Put32(bitmapHead, static_cast<uint32_t>(w));
  Put32(bitmapHead, static_cast<uint32_t>(h));
  Put16(bitmapHead, 1);
  Put16(bitmapHead, 4);
  Put32(bitmapHead, 0);
  Put32(bitmapHead, s);
  bitmapHead.resize(40, 0);
  const auto* colors = reinterpret_cast<const uint8_t*>(info.colors);
  bitmapHead.insert(bitmapHead.end(), colors, colors + 64);
  std::vector<uint8_t> end;
  Put32(end, 3);
  Put16(end, 0);

  BrowserTextBuffer text{};
  BR_TextAppendFormat(pool, &text, L"{{\\pict\\wmetafile8");
  // The height is fixed at 250 twips and the width keeps the image's proportions: 16 by 16 gives
  // 250, 32 by 16 gives 500.
  BR_TextAppendFormat(pool, &text, L"\\picwgoal%d\\pichgoal250 \\picbmp\\picbpp%d ", w * 250 / h, 4);
  // The parts must follow in this order to form one metafile; the first append that fails ends the
  // chain and the partial text is freed.
  if (BR_TextAppendHex(pool, &text, head.data(), static_cast<uint32_t>(head.size())) ||
      BR_TextAppendHex(pool, &text, bitmapHead.data(), static_cast<uint32_t>(bitmapHead.size())) ||
      BR_TextAppendHex(pool, &text, bits.data(), s) ||
      BR_TextAppendHex(pool, &text, end.data(), static_cast<uint32_t>(end.size())) ||
      BR_TextAppendFormat(pool, &text, L"}} ")) {
    BR_TextFree(pool, &text);
    return nullptr;
  }
  return text.text;
}

// The listing is written into one text and appended to the buffer once: appended piece by
// piece, the buffer would be copied anew at every 256 characters it grows.
int BR_RtfWritePane(KCPOOL pool, HWND pane, BrowserTextBuffer* buffer) {
  std::wstring out;
  WritePane(pool, pane, out);
  BR_TextAppendText(pool, buffer, out.c_str(), out.size());
  return 1;
}

int BR_RtfWriteDocument(KCPOOL pool, HWND tabControl, HWND twoPane, BrowserTextBuffer* buffer) {
  HWND left = reinterpret_cast<HWND>(SendMessageW(twoPane, MTM_GETPANE, 1, 0));
  HWND right = reinterpret_cast<HWND>(SendMessageW(twoPane, MTM_GETPANE, 2, 0));
  wchar_t tabText[257] = {}, selection[257] = {};
  const int tab = tabControl ? TabCtrl_GetCurSel(tabControl) : -1;
  if (tab >= 0) {
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = tabText;
    // One less than the array, so its zeroed last element still ends the text. Without a selected
    // tab the text stays empty.
    item.cchTextMax = 256;
    TabCtrl_GetItem(tabControl, tab, &item);
  }
  if (left) BR_GetSelectedText(left, selection, 257);
  std::wstring out = L"{\\rtf1\\ansi\r\n";
  KcDateTime now{};
  KcDateTimeNow(&now);
  wchar_t info[512], text[1025];
  // The stored month counts from 0; RTF's \mo from 1. Formatted as BR_TextAppendFormat
  // formats: at most 1024 characters.
  const int written = _snwprintf(text, 1024, BR_LoadText(kBrStrRtfInfo, info, 512), now.year + 1900, now.month + 1,
                                 now.day, now.hour, now.minute);
  // _snwprintf writes no terminator when the text fills or exceeds the 1024 characters, and
  // returns a negative value when it is cut; the extra element of the array takes the zero.
  text[written < 0 ? 1024 : written] = 0;
  out += text;
  out +=
      L"{\\fonttbl{\\f0\\froman\\fcharset0\\fprq2 Times New Roman;}{\\f1\\fswiss Helvetica;}"
      L"{\\f2\\froman\\fcharset2\\fprq2 Symbol;}}\r\n";
  out += L"\\deff0 \r\n\\pard \r\n\\deftab300\\cbn0\\cfn4\\ql \\par \r\n";
  out += BR_LoadText(kBrStrRtfTitle, info, 512);
  // Both texts load into the same array, so the first must be in the output before the second
  // overwrites it.
  out += BR_LoadText(kBrStrRtfSubtitle, info, 512);
  out += L"\\par \r\n\\pard \r\n\\deftab300\\cbn0\\cfn4\\ql ";
  FormatInto(out, kBrStrRtfListHeading, tabText);
  if (left) WritePane(pool, left, out);
  out += L"\\par \r\n";
  FormatInto(out, kBrStrRtfObjectHeading, selection);
  if (right) WritePane(pool, right, out);
  // The last brace closes the {\rtf1 group opened at the start.
  out += L"\\par \r\n\\par }";
  BR_TextAppendText(pool, buffer, out.c_str(), out.size());
  return 1;
}
