// Moving texts in and out of the rich-edit window. RTF goes through its stream
// interface as bytes; plain text as UTF-16.
#include <richedit.h>
#include <wchar.h>

#include <string>
#include <vector>

#include "rich_control_internal.h"

namespace kxrtc {

namespace {

// The reading position for one EM_STREAMIN. It borrows the bytes, so the string has to outlive the
// SendMessageW that streams them.
struct InStream {
  const std::string* bytes;
  size_t done;
};

// Gives the smaller of what is left and what is wanted. Once done reaches the size it gives 0
// bytes, which tells the rich-edit window that the stream has ended.
DWORD CALLBACK readBytes(DWORD_PTR cookie, LPBYTE buffer, LONG wanted, LONG* given) {
  auto* in = reinterpret_cast<InStream*>(cookie);
  const size_t left = in->bytes->size() - in->done;
  const size_t n = left < static_cast<size_t>(wanted) ? left : static_cast<size_t>(wanted);
  memcpy(buffer, in->bytes->data() + in->done, n);
  in->done += n;
  *given = static_cast<LONG>(n);
  return 0;
}

// Appends each chunk as it comes, since the total size is not known beforehand. Reporting fewer
// bytes than count would end the stream early.
DWORD CALLBACK writeBytes(DWORD_PTR cookie, LPBYTE buffer, LONG count, LONG* taken) {
  reinterpret_cast<std::string*>(cookie)->append(reinterpret_cast<const char*>(buffer), static_cast<size_t>(count));
  *taken = count;
  return 0;
}

// RTF is 7-bit: other characters become \u escapes (signed 16-bit, '?' as the fallback).
std::string rtfBytes(const wchar_t* text) {
  std::string bytes;
  for (const wchar_t* p = text; *p; ++p) {
    if (*p < 0x80) {
      bytes += static_cast<char>(*p);
    } else {
      bytes += "\\u" + std::to_string(static_cast<int16_t>(*p)) + "?";
    }
  }
  return bytes;
}

// Counts one character per paragraph mark, as CHARRANGE positions do, so that streamRtf can add
// and subtract the two.
LONG textLength(HWND editor) {
  GETTEXTLENGTHEX length = {GTL_DEFAULT | GTL_PRECISE | GTL_NUMCHARS, 1200};
  const LRESULT n = SendMessageW(editor, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&length), 0);
  return static_cast<LONG>(n > 0 ? n : 0);
}

// RTF into the editor (the whole document, or the selection with SFF_SELECTION), its picture
// groups kept and shown as objects in their places.
bool streamRtf(HWND editor, const wchar_t* text, WPARAM flags) {
  std::vector<std::wstring> pictures;
  const std::wstring cut = CutPictures(text, &pictures);
  CHARRANGE selection = {0, -1};
  if (flags & SFF_SELECTION) SendMessageW(editor, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&selection));
  const LONG before = textLength(editor);
  const std::string bytes = rtfBytes(cut.c_str());
  InStream in = {&bytes, 0};
  EDITSTREAM stream = {reinterpret_cast<DWORD_PTR>(&in), 0, readBytes};
  SendMessageW(editor, EM_STREAMIN, flags, reinterpret_cast<LPARAM>(&stream));
  if (stream.dwError != 0) return false;
  if (flags & SFF_SELECTION) {
    // kept is what stays of the old text. With 10 characters, a caret at 6 and 4 characters
    // streamed in, the length is 14 and kept is 10, so the marks are looked for from 6 to 10.
    const LONG kept = before - (selection.cpMax - selection.cpMin);
    PlacePictures(editor, pictures, selection.cpMin, selection.cpMin + (textLength(editor) - kept));
  } else {
    // A new document: the pictures of the one before are gone (and cannot come back by undo).
    ForgetPictures(editor);
    PlacePictures(editor, pictures, 0, -1);
  }
  return true;
}

// Asks for the length first and then for the text. Both flag arguments must agree on the line
// ends, or the buffer is measured for another text than the one copied.
std::wstring editorText(HWND editor, DWORD lengthFlags, DWORD textFlags) {
  GETTEXTLENGTHEX length = {lengthFlags | GTL_PRECISE | GTL_NUMCHARS, 1200};
  const LRESULT n = SendMessageW(editor, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&length), 0);
  if (n <= 0) return {};
  // One character more than the length leaves room for the terminator; the size passed on is in
  // bytes, not characters.
  std::wstring text(static_cast<size_t>(n) + 1, L'\0');
  GETTEXTEX get = {static_cast<DWORD>(text.size() * sizeof(wchar_t)), textFlags, 1200, nullptr, nullptr};
  const LRESULT got =
      SendMessageW(editor, EM_GETTEXTEX, reinterpret_cast<WPARAM>(&get), reinterpret_cast<LPARAM>(text.data()));
  text.resize(got > 0 ? wcsnlen(text.c_str(), static_cast<size_t>(got)) : 0);
  return text;
}

}  // namespace

bool IsRtf(const wchar_t* text) { return text && wcsncmp(text, L"{\\rtf", 5) == 0; }

// Walks the text once, counting open groups, and stops at the brace that closes the outermost one.
// Only white space may follow it.
bool RtfIsWellFormed(const wchar_t* text) {
  if (!IsRtf(text)) return false;
  long depth = 0;
  const wchar_t* p = text;
  for (; *p; ++p) {
    if (*p == L'\\') {
      if (p[1] == L'{' || p[1] == L'}' || p[1] == L'\\') {
        ++p;
      } else if (wcsncmp(p + 1, L"bin", 3) == 0 && iswdigit(p[4])) {
        // \binN: N bytes of data follow the delimiter; braces among them do not count.
        wchar_t* end = nullptr;
        const unsigned long count = wcstoul(p + 4, &end, 10);
        if (*end == L' ') ++end;
        if (wcsnlen(end, count) < count) return false;
        // The loop's own ++p then lands on the first character after the data: for \bin4 it moves
        // 3 on here and 1 there. A count beyond the end of the text was refused above, so p stays
        // inside.
        p = end + count - 1;
      }
    } else if (*p == L'{') {
      ++depth;
    } else if (*p == L'}') {
      if (--depth == 0) break;
    }
  }
  // A text that ran out with open groups leaves here, which also keeps the ++p below from stepping
  // past the terminator.
  if (depth != 0) return false;
  for (++p; *p; ++p)
    if (!iswspace(*p)) return false;
  return true;
}

// The groups are checked before anything is streamed, because streaming replaces the document at
// once. Null counts as an empty text.
bool SetEditorText(HWND editor, const wchar_t* text) {
  if (!text) text = L"";
  if (IsRtf(text)) {
    if (!RtfIsWellFormed(text)) return false;
    if (!streamRtf(editor, text, SF_RTF)) return false;
  } else {
    SETTEXTEX set = {ST_DEFAULT, 1200};
    SendMessageW(editor, EM_SETTEXTEX, reinterpret_cast<WPARAM>(&set), reinterpret_cast<LPARAM>(text));
  }
  SendMessageW(editor, EM_EMPTYUNDOBUFFER, 0, 0);
  SendMessageW(editor, EM_SETMODIFY, FALSE, 0);
  return true;
}

// Moves the caret to the end and replaces that empty selection. Null or empty text succeeds and
// leaves selection, undo and modified flag alone.
bool AppendEditorText(HWND editor, const wchar_t* text) {
  if (!text || !*text) return true;
  GETTEXTLENGTHEX length = {GTL_DEFAULT | GTL_PRECISE | GTL_NUMCHARS, 1200};
  const LRESULT end = SendMessageW(editor, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&length), 0);
  CHARRANGE at = {static_cast<LONG>(end > 0 ? end : 0), static_cast<LONG>(end > 0 ? end : 0)};
  SendMessageW(editor, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&at));
  if (IsRtf(text)) {
    if (!RtfIsWellFormed(text)) return false;
    if (!streamRtf(editor, text, SF_RTF | SFF_SELECTION)) return false;
  } else {
    SETTEXTEX set = {ST_SELECTION, 1200};
    SendMessageW(editor, EM_SETTEXTEX, reinterpret_cast<WPARAM>(&set), reinterpret_cast<LPARAM>(text));
  }
  SendMessageW(editor, EM_EMPTYUNDOBUFFER, 0, 0);
  SendMessageW(editor, EM_SETMODIFY, FALSE, 0);
  return true;
}

// Unlike the append, this leaves the undo buffer and the modified flag to the rich-edit window,
// since it stands for a user's edit.
bool InsertEditorText(HWND editor, const std::wstring& text, bool rtf) {
  if (rtf) {
    if (!RtfIsWellFormed(text.c_str())) return false;
    return streamRtf(editor, text.c_str(), SF_RTF | SFF_SELECTION);
  }
  // The text may hold zero characters: it ends at the first.
  SETTEXTEX set = {ST_SELECTION | ST_KEEPUNDO, 1200};
  SendMessageW(editor, EM_SETTEXTEX, reinterpret_cast<WPARAM>(&set), reinterpret_cast<LPARAM>(text.c_str()));
  return true;
}

std::wstring EditorRtf(HWND editor) {
  std::string bytes;
  EDITSTREAM stream = {reinterpret_cast<DWORD_PTR>(&bytes), 0, writeBytes};
  SendMessageW(editor, EM_STREAMOUT, SF_RTF, reinterpret_cast<LPARAM>(&stream));
  // The writer's output is 7-bit; each byte is one character.
  std::wstring text;
  text.reserve(bytes.size());
  // Going through unsigned char keeps a byte above 0x7F from being sign-extended into a character
  // such as 0xFFE9.
  for (const char c : bytes) text += static_cast<wchar_t>(static_cast<unsigned char>(c));
  return RestorePictures(editor, text);
}

std::wstring EditorPlainText(HWND editor) { return editorText(editor, GTL_USECRLF, GT_USECRLF); }

std::wstring EditorPositionText(HWND editor) { return editorText(editor, GTL_DEFAULT, GT_DEFAULT); }

}  // namespace kxrtc
