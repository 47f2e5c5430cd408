// The painter's commands on a rich-text report's band controls.
#include "dialogs/richtext_commands.h"

#include <richedit.h>

#include <cwchar>
#include <cwctype>
#include <string>
#include <vector>

#include "dialogs/richtext_host.h"
#include "dialogs/richtext_input_fields.h"
#include "gvdesign/gvdesign.h"
#include "kxcommon/kc_file.h"
#include "kxrichtext/kxrichtext.h"
#include "kxsystem.h"
#include "layout/column_dialog.h"
#include "layout/painter_utils.h"
#include "layout/report_records.h"

namespace {

// The module's editor: the control's own child window.
HWND Editor(HWND control) { return control ? GetWindow(control, GW_CHILD) : nullptr; }

CHARRANGE Selection(HWND editor) {
  CHARRANGE range{0, 0};
  SendMessageW(editor, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&range));
  return range;
}

// Reads the selection back after setting it, since the editor adjusts a range that goes past its
// text. The result is the number of characters really selected; `to` = -1 with `from` = 0 selects
// everything.
LONG Select(HWND editor, LONG from, LONG to) {
  CHARRANGE range{from, to};
  SendMessageW(editor, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
  const CHARRANGE now = Selection(editor);
  return now.cpMax - now.cpMin;
}

// The editor's text in its own character positions.
std::wstring EditorText(HWND editor) {
  // The window text length counts a line end as CR LF, the editor's own positions as one CR. "a",
  // a line end and "b" give a length of 4 but 3 copied characters, so the buffer is large enough
  // and is then cut to what was copied. Indexes into the result match selection positions.
  const int length = GetWindowTextLengthW(editor);
  std::wstring text(static_cast<size_t>(length > 0 ? length : 0) + 2, L'\0');
  TEXTRANGEW range{{0, -1}, text.data()};
  const LRESULT copied = SendMessageW(editor, EM_GETTEXTRANGE, 0, reinterpret_cast<LPARAM>(&range));
  text.resize(copied > 0 ? static_cast<size_t>(copied) : 0);
  return text;
}

// Whether the selection (or the caret) lies inside one input field <<name>>.
bool InputFieldSelected(HWND editor) {
  if (!editor) return false;
  const std::wstring text = EditorText(editor);
  const CHARRANGE range = Selection(editor);
  const size_t start = static_cast<size_t>(range.cpMin < 0 ? 0 : range.cpMin);
  const size_t end = static_cast<size_t>(range.cpMax < range.cpMin ? range.cpMin : range.cpMax);
  if (start > text.size()) return false;
  // Looks back for the last "<<" at or before the selection's start and then on to its ">>". In
  // "ab<<name>>c" open is 2 and close is 8, so a caret from 2 to 10 counts as inside and 11 does
  // not. A paragraph mark between the two means they are not one field.
  const size_t open = text.rfind(L"<<", start);
  if (open == std::wstring::npos) return false;
  const size_t close = text.find(L">>", open + 2);
  return close != std::wstring::npos && end <= close + 2 && text.find(L'\r', open) > close;
}

GvRichTextSettings* Settings(GvPainterContext* painter) { return pgvRichTextSettings(painter); }

// Sets one option in each band control that exists, each time followed by KXRTC_OPT_APPLY. The
// loop relies on the band numbers being consecutive from detail to footer.
void SendToBands(GvPainterContext* painter, UINT option, LPARAM value) {
  for (int band = GV_RTE_DETAIL; band <= GV_RTE_FOOTER; ++band) {
    HWND control = pgvRichTextControl(painter, band);
    if (!control) continue;
    SendMessageW(control, KXRTC_MSG_SET_OPTION, option, value);
    SendMessageW(control, KXRTC_MSG_SET_OPTION, KXRTC_OPT_APPLY, 0);
  }
}

// "The file %s holds no picture this editor can show." (a picture tool's file refused).
constexpr UINT kNotAPicture = 3998;

// The module's alignment codes (0 left, 1 right, 2 centre, 3 justified) and the commands.
constexpr int kAlignCommands[] = {1092, 1094, 1096, 1098};

// A computed field inserted at the active control's caret: the first free name of the base
// ("GVDATE", "GVPAGE"), then with a counter, defined in every band control.
void InsertComputedField(GvPainterContext* painter, HWND control, UINT baseId, size_t room,
                         const std::wstring& expression, int16_t type) {
  std::wstring base = pgvFormatString(baseId);
  // The base is cut to leave space for the counter: with room 49 and a counter of up to 100000, a
  // name has at most 55 characters.
  if (base.size() > room) base.resize(room);
  std::vector<wchar_t> name(base.begin(), base.end());
  name.push_back(L'\0');
  // Tries GVDATE, then GVDATE1, GVDATE2 and so on until the report accepts a name. Each try is
  // built from the base again, so counters do not pile up.
  for (int counter = 1; !PGV_RTE_VerifyComputeName(painter, name.data()); ++counter) {
    if (counter > 100000) return;  // no free name: nothing inserted
    const std::wstring next = base + std::to_wstring(counter);
    name.assign(next.begin(), next.end());
    name.push_back(L'\0');
  }
  // The report must accept the field before its marker goes into the text; otherwise the text
  // would name a field that has no definition.
  if (!PGV_RTE_AddCompute(painter, name.data(), expression.c_str(), 0x20, 0, type)) return;
  const std::wstring field = L"<<" + std::wstring(name.data()) + L">>";
  SendMessageW(Editor(control), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(field.c_str()));
  // Holds pointers to local strings, which is enough because SendMessageW returns only after each
  // control has handled the definition.
  KXRTC_FIELD_DEFINITION definition{name.data(), expression.c_str(), 0, 0, nullptr};
  for (int band = GV_RTE_DETAIL; band <= GV_RTE_FOOTER; ++band)
    if (HWND other = pgvRichTextControl(painter, band))
      SendMessageW(other, KXRTC_MSG_DEFINE_FIELD, sizeof definition, reinterpret_cast<LPARAM>(&definition));
  painter->modified = 1;
}

// The picture tool: a picture file chosen goes to the control at its caret.
void InsertPicture(GvPainterContext* painter, HWND control) {
  wchar_t path[256] = L"";
  std::wstring filter = pgvFormatString(3729);
  while (!filter.empty() && filter.back() == L'\t') filter.pop_back();
  // The resource text separates its filter parts with tabs and the browse dialog gets bars:
  // "Bitmaps", tab, "*.bmp", tab becomes "Bitmaps|*.bmp", as trailing tabs were dropped before.
  for (wchar_t& c : filter)
    if (c == L'\t') c = L'|';
  const std::wstring title = pgvFormatString(3786);
  if (!KcBrowseResourceDialogOf(painter->viewWindow, 3, title.c_str(), filter.c_str(), path, 255, 244) || !path[0])
    return;
  // The control decides whether it can show the file; if it refuses, the user sees the path and
  // the report is not marked modified.
  if (SendMessageW(control, KXRTC_MSG_INSERT_PICTURE, 0, reinterpret_cast<LPARAM>(path)) == KXRTC_OK)
    painter->modified = 1;
  else pgvMessageBox(painter, nullptr, MB_OK | MB_ICONSTOP, kNotAPicture, path);
}

// The computed-field tool: the control's own dialog adds the field; every band control then
// knows the report's computed fields.
void InsertControlField(GvPainterContext* painter, HWND control) {
  if (!SendMessageW(control, KXRTC_MSG_FIELD_DIALOG, 0, 0)) return;
  GvRichTextSettings* rich = Settings(painter);
  // Walks the whole list after the dialog, so fields defined earlier are sent again along with the
  // new one. Entries without a name are skipped, and a missing expression is sent as empty text.
  for (const GvInputField* field = rich ? rich->computedFields : nullptr; field; field = field->next) {
    if (!field->name) continue;
    KXRTC_FIELD_DEFINITION definition{field->name, field->expression ? field->expression : L"", 0, 0, field->format};
    for (int band = GV_RTE_DETAIL; band <= GV_RTE_FOOTER; ++band)
      if (HWND other = pgvRichTextControl(painter, band))
        SendMessageW(other, KXRTC_MSG_DEFINE_FIELD, sizeof definition, reinterpret_cast<LPARAM>(&definition));
  }
  painter->modified = 1;
  if (painter->canvas) InvalidateRect(painter->canvas, nullptr, TRUE);
}

void InsertInputField(GvPainterContext* painter, HWND control) {
  GvSelectColumnRequest request{};
  request.context = painter;
  // Cancelling, or choosing no name, leaves both the text and the report untouched.
  if (pgvSelectColumnDialog(painter, painter->viewWindow, &request) <= 0 || !request.name[0]) return;
  const std::wstring field = L"<<" + std::wstring(request.name) + L">>";
  SendMessageW(Editor(control), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(field.c_str()));
  // The marker in the text is not enough: the name is also registered as an input field of the
  // report.
  pgvSetRichTextInputField(painter, request.name, 0x20, 0);
  painter->modified = 1;
}

}  // namespace

// The three commands map to bands by subtraction, so 3125 is band 1. Returns 1 when the file was
// inserted, -1 when the control refused it, and 0 when nothing was tried (other command, no
// control, no file chosen).
int pgvRichTextInsertFile(GvPainterContext* painter, int command, HWND owner) {
  if (command < 3124 || command > 3126) return 0;
  HWND control = pgvRichTextControl(painter, command - 3124);
  if (!control) return 0;
  wchar_t path[257] = L"";
  if (!pgvAskFileName(owner, path, nullptr, 2) || !path[0]) return 0;
  // The file's own name decides: a folder named with a period changes nothing.
  const wchar_t* slash = wcsrchr(path, L'\\');
  // Searched from the last backslash on: "C:\a.b\notes" has no extension and is read as text,
  // while "REPORT.RTF" is lowered to "rtf" and read as rich text.
  const wchar_t* dot = wcsrchr(slash ? slash + 1 : path, L'.');
  std::wstring extension = dot ? dot + 1 : L"";
  for (wchar_t& c : extension) c = static_cast<wchar_t>(towlower(c));
  const WPARAM format = extension == L"rtf" ? KXRTC_FILE_RTF : KXRTC_FILE_TEXT;
  const LRESULT answer = SendMessageW(control, KXRTC_MSG_INSERT_FILE, format, reinterpret_cast<LPARAM>(path));
  if (answer == KXRTC_OK) painter->modified = 1;
  return answer == KXRTC_OK ? 1 : -1;
}

// The canvas carries the active control in its "RTC" property. The handle is checked before use
// because a property can outlive the window it names. Null here makes the commands below return
// without doing anything.
HWND pgvActiveRichTextControl(GvPainterContext* painter) {
  if (!Settings(painter) || !painter->canvas) return nullptr;
  HWND control = static_cast<HWND>(GetPropW(painter->canvas, L"RTC"));
  return control && IsWindow(control) && Editor(control) ? control : nullptr;
}

int pgvRichTextAlign(GvPainterContext* painter, int command) {
  HWND control = pgvActiveRichTextControl(painter);
  if (!control) return 0;
  // The position in kAlignCommands is the module's code, so 1096 gives 2 (centre). The same table
  // is read the other way in pgvRichTextNotify, so its order must stay.
  int code = -1;
  for (int i = 0; i < 4; ++i)
    if (kAlignCommands[i] == command) code = i;
  if (code >= 0) {
    SendMessageW(control, KXRTC_MSG_SET_OPTION, KXRTC_SEL_ALIGNMENT, code);
    pgvUpdateAlignButtons(painter, command);
  }
  PGV_RTE_RedoView(painter);
  return code >= 0 ? 1 : 0;
}

int pgvRichTextBackColor(GvPainterContext* painter, uint32_t colour) {
  GvRichTextSettings* rich = Settings(painter);
  HWND control = pgvActiveRichTextControl(painter);
  if (!rich || !control) return 0;
  // The selection decides the target: inside an input field the colour becomes that of all input
  // fields, elsewhere that of the report's background. The setting keeps the painter's colour
  // value; the controls get it converted by pgvRichTextColour.
  const bool field = InputFieldSelected(Editor(control));
  (field ? rich->inputFieldBackColor : rich->backColor) = colour;
  SendToBands(painter, field ? KXRTC_OPT_INPUTFIELD_BACKCOLOR : KXRTC_OPT_BACKCOLOR,
              static_cast<LPARAM>(pgvRichTextColour(colour)));
  PGV_RTE_RedoView(painter);
  return 1;
}

int pgvRichTextTextColor(GvPainterContext* painter, uint32_t colour) {
  HWND control = pgvActiveRichTextControl(painter);
  if (!control) return 0;
  // Goes to the active control's selection alone; unlike the background colour it is not kept in
  // the report's settings.
  SendMessageW(control, KXRTC_MSG_SET_OPTION, KXRTC_SEL_COLOR, static_cast<LPARAM>(pgvRichTextColour(colour)));
  PGV_RTE_RedoView(painter);
  return 1;
}

// `apply` is a set of bits: 0x1 face, 0x2 size, and one bit for each style in the table below.
// Bits not set leave that property of the selection as it is.
int pgvRichTextFont(GvPainterContext* painter, const wchar_t* face, int size, uint32_t apply) {
  HWND control = pgvActiveRichTextControl(painter);
  if (!control) return 0;
  static const struct {
    uint32_t flag;
    UINT property;
  } kToggles[] = {
      {0x4, KXRTC_SEL_BOLD}, {0x8, KXRTC_SEL_ITALIC}, {0x20, KXRTC_SEL_UNDERLINE}, {0x10, KXRTC_SEL_STRIKEOUT}};
  for (const auto& toggle : kToggles) {
    // At most one style is toggled per call, the first in table order: 0xC toggles bold and not
    // italic. A style that is not fully on, mixed included, is turned on.
    if (!(apply & toggle.flag)) continue;
    const LRESULT now = SendMessageW(control, KXRTC_MSG_GET_OPTION, toggle.property, 0);
    SendMessageW(control, KXRTC_MSG_SET_OPTION, toggle.property, now == 1 ? 0 : 1);
    break;
  }
  if ((apply & 0x1) && face && *face)
    SendMessageW(control, KXRTC_MSG_SET_OPTION, KXRTC_SEL_FACE, reinterpret_cast<LPARAM>(face));
  // The size may come as a negative font height, so its sign is dropped: -12 sets 12. Zero means
  // no size was given.
  if ((apply & 0x2) && size) SendMessageW(control, KXRTC_MSG_SET_OPTION, KXRTC_SEL_SIZE, size < 0 ? -size : size);
  PGV_RTE_RedoView(painter);
  return 1;
}

// Returns the number of characters selected, 0 without an active editor and -1 for an unknown
// command. Apart from select all, the ranges start from the end of the current selection.
int pgvRichTextSelect(GvPainterContext* painter, int command) {
  HWND editor = Editor(pgvActiveRichTextControl(painter));
  if (!editor) return 0;
  const std::wstring text = EditorText(editor);
  const LONG size = static_cast<LONG>(text.size());
  const CHARRANGE range = Selection(editor);
  // The editor counts a final paragraph mark that the copied text lacks, so the caret can lie one
  // past the text. It is limited to the size to keep the indexing below in range.
  const LONG caret = range.cpMax < 0 || range.cpMax > size ? size : range.cpMax;
  const LONG line = static_cast<LONG>(SendMessageW(editor, EM_LINEINDEX, static_cast<WPARAM>(-1), 0));
  // EM_LINELENGTH takes a character position, not a line number, which is why the line's start is
  // passed.
  const LONG lineEnd = line + static_cast<LONG>(SendMessageW(editor, EM_LINELENGTH, static_cast<WPARAM>(line), 0));
  switch (command) {
    case 1268:
      return Select(editor, 0, -1);
    case 3036: {
      // Selects the next field at or after the caret, markers included: "ab<<x>>" with the caret
      // at 0 selects 2 to 7. The caret then stands at 7, so repeating the command moves on to the
      // following field. Without one, the selection collapses to the caret and 0 is returned.
      const size_t open = text.find(L"<<", static_cast<size_t>(caret));
      const size_t close = open == std::wstring::npos ? open : text.find(L">>", open + 2);
      if (close == std::wstring::npos) return Select(editor, caret, caret);
      return Select(editor, static_cast<LONG>(open), static_cast<LONG>(close + 2));
    }
    case 3037: {
      // Grows from the caret both ways over letters and digits: in "one two" a caret at 5 selects
      // 4 to 7. With neither on either side, the selection is empty.
      LONG from = caret, to = caret;
      while (from > 0 && iswalnum(text[static_cast<size_t>(from - 1)])) --from;
      while (to < size && iswalnum(text[static_cast<size_t>(to)])) ++to;
      return Select(editor, from, to);
    }
    case 3089:
      return Select(editor, line, caret);
    case 3090:
      return Select(editor, caret, lineEnd);
    case 3091:
      return Select(editor, 0, caret);
    case 3092:
      return Select(editor, caret, size);
    default:
      return -1;
  }
}

int pgvRichTextEdit(GvPainterContext* painter, int command) {
  HWND editor = Editor(pgvActiveRichTextControl(painter));
  if (!editor) return 0;
  // 0 marks a command without an edit message; nothing is sent for it and the result is 0.
  const UINT message = command == 1258   ? WM_UNDO
                       : command == 1260 ? WM_CUT
                       : command == 1262 ? WM_COPY
                       : command == 1264 ? WM_PASTE
                       : command == 1266 ? WM_CLEAR
                                         : 0;
  if (message) SendMessageW(editor, message, 0, 0);
  PGV_RTE_RedoView(painter);
  return message ? 1 : 0;
}

// Carries out the picked insert tool at the active control's caret. A click with Ctrl held is left
// alone and keeps the tool.
int pgvRichTextClick(GvPainterContext* painter) {
  if (GetKeyState(VK_CONTROL) < 0) return 0;
  HWND control = pgvActiveRichTextControl(painter);
  if (!control) return 0;
  const int tool = painter->insertTool;
  // The tools below open dialogs, which need the mouse, so the capture is given up first.
  ReleaseCapture();
  switch (tool) {
    case 3:
      InsertInputField(painter, control);
      break;
    case 7:
      InsertPicture(painter, control);
      break;
    case 8:
      InsertControlField(painter, control);
      break;
    case 16:
      InsertComputedField(painter, control, 3890, 49, L"today()", 3);
      break;
    case 17: {
      std::wstring page = pgvFormatString(3954), of = pgvFormatString(3965);
      if (page.size() > 50) page.resize(50);
      if (of.size() > 50) of.resize(50);
      // Builds the expression around the two resource words: "Page" and "of" give 'Page ' + page()
      // + ' of ' + pageCount(). Each word was cut to 50 characters above, which bounds its length.
      InsertComputedField(painter, control, 3889, 59, L"'" + page + L" ' + page() + ' " + of + L" ' + pageCount()", 1);
      break;
    }
    default:
      break;
  }
  if (tool != 0) PGV_RTE_RedoView(painter);
  if (painter->ide) SyRefreshCommandUI(painter->ide, painter->frame);
  // A tool serves one click, whether or not something was inserted; the next click finds tool 1,
  // which inserts nothing.
  painter->insertTool = 1;
  return 0;
}

// Brings the painter's toolbars in line with the active control's selection, after telling the
// other band controls to release.
int pgvRichTextNotify(GvPainterContext* painter) {
  HWND control = pgvActiveRichTextControl(painter);
  GvRichTextSettings* rich = Settings(painter);
  if (!control || !rich) return 0;
  for (int band = GV_RTE_DETAIL; band <= GV_RTE_FOOTER; ++band) {
    HWND other = pgvRichTextControl(painter, band);
    if (other && other != control) SendMessageW(other, KXRTC_MSG_RELEASE, 0, 0);
  }
  const LRESULT colour = SendMessageW(control, KXRTC_MSG_GET_OPTION, KXRTC_SEL_COLOR, 0);
  // A selection of several colours has no single one to show, so the colour display is left as it
  // was.
  if (colour != KXRTC_MIXED) SyPainterNotify(painter, painter->frame, 700, static_cast<intptr_t>(colour));
  SyPainterNotify(painter, painter->frame, 702, static_cast<intptr_t>(pgvRichTextColour(rich->backColor)));
  LOGFONTW font{};
  const auto* face = reinterpret_cast<const wchar_t*>(SendMessageW(control, KXRTC_MSG_GET_OPTION, KXRTC_SEL_FACE, 0));
  // The copy stops one short of the array, and the zeroed LOGFONTW supplies the terminating zero.
  if (face) wcsncpy(font.lfFaceName, face, LF_FACESIZE - 1);
  font.lfHeight = static_cast<LONG>(SendMessageW(control, KXRTC_MSG_GET_OPTION, KXRTC_SEL_SIZE, 0));
  // Only an answer of exactly 1 counts as on, so a mixed selection shows the style as off, here
  // and for the three below.
  font.lfWeight = SendMessageW(control, KXRTC_MSG_GET_OPTION, KXRTC_SEL_BOLD, 0) == 1 ? FW_BOLD : FW_NORMAL;
  font.lfItalic = SendMessageW(control, KXRTC_MSG_GET_OPTION, KXRTC_SEL_ITALIC, 0) == 1 ? 1 : 0;
  font.lfUnderline = SendMessageW(control, KXRTC_MSG_GET_OPTION, KXRTC_SEL_UNDERLINE, 0) == 1 ? 1 : 0;
  font.lfStrikeOut = SendMessageW(control, KXRTC_MSG_GET_OPTION, KXRTC_SEL_STRIKEOUT, 0) == 1 ? 1 : 0;
  if (painter->ide) SySetFontTools(painter->ide, painter->frame, &font);
  const LRESULT alignment = SendMessageW(control, KXRTC_MSG_GET_OPTION, KXRTC_SEL_ALIGNMENT, 0);
  // An answer outside 0 to 3 would index past the table; it is passed on as 0, which matches no
  // alignment command.
  pgvUpdateAlignButtons(painter, alignment >= 0 && alignment < 4 ? kAlignCommands[alignment] : 0);
  return 0;
}

// Draws nothing itself: it marks the report modified and publishes 35017 to the frame if there is
// one. The commands above end with it, so they need not set the flag themselves.
extern "C" int32_t __stdcall PGV_RTE_RedoView(GvPainterContext* painter) {
  if (!painter) return 0;
  painter->modified = 1;
  if (painter->frame) PGV_PainterPublish(painter->frame, 35017, nullptr);
  return 1;
}
