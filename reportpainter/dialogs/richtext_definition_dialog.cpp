// The "RichText Definition" dialog and the rich-text settings calls of the control's sheet.
#include "dialogs/richtext_definition_dialog.h"

#include <cwchar>

#include "dialogs/dialog_property.h"
#include "dialogs/property_page.h"
#include "dialogs/richtext_host.h"
#include "kxcommon/kc_colorcombo.h"
#include "kxcommon/kc_dialogs.h"
#include "kxcommon/kc_pool.h"
#include "kxrichtext/kxrichtext.h"
#include "layout/control_record.h"
#include "layout/report_records.h"

namespace {

// Moves rich-text options between a dialog, the painter's settings and the live band controls. The
// dialog procedure reaches its GvRichTextDefinition through a window property that is set at
// WM_INITDIALOG and removed at WM_DESTROY, and it writes to that record on OK alone. The option
// and colour calls store a value in the settings first and then send it to the band controls that
// exist. Colours are stored unresolved and go through pgvRichTextColour on their way to a control.
// A change of the header-and-footer switch is left to PGV_RTE_UpdateHeaderFooter, which rebuilds
// the controls.
const wchar_t kProperty[] = L"PGVRTE";
constexpr int kInputFieldColours = 2814, kColours = 2815, kHelp = 2000;

// The check boxes of the template and the record's flag each shows. Picture frame (2811),
// input field names visible (2813) and input fields visible (2812) have none: the record's
// values stand.
struct Box {
  int id;
  // A pointer to member, so that one table serves both directions: WM_INITDIALOG reads the flag
  // through it and IDOK writes it back.
  int32_t GvRichTextDefinition::*flag;
};
const Box kBoxes[] = {{2806, &GvRichTextDefinition::wordWrap},      {2816, &GvRichTextDefinition::popMenu},
                      {2810, &GvRichTextDefinition::headerFooter},  {2809, &GvRichTextDefinition::tabsVisible},
                      {2808, &GvRichTextDefinition::spacesVisible}, {2807, &GvRichTextDefinition::returnsVisible},
                      {2821, &GvRichTextDefinition::rulerBar},      {2820, &GvRichTextDefinition::tabBar},
                      {2819, &GvRichTextDefinition::toolBar},       {2822, &GvRichTextDefinition::displayOnly}};

// Returns the 32-bit colour kept as item data of the selected entry. With no entry selected it
// returns the fallback, which lets the OK branch pass the record's own value and so leave it
// unchanged.
uint32_t SelectedColour(HWND dialog, int id, uint32_t fallback) {
  HWND box = GetDlgItem(dialog, id);
  const LRESULT at = SendMessageW(box, CB_GETCURSEL, 0, 0);
  if (at == CB_ERR) return fallback;
  return static_cast<uint32_t>(SendMessageW(box, CB_GETITEMDATA, static_cast<WPARAM>(at), 0));
}

// The list has to be filled before an entry can be selected, hence the order of the two calls.
void Colours(HWND dialog, SyIdeContext* ide, int id, uint32_t colour) {
  HWND box = GetDlgItem(dialog, id);
  KcColorComboInit(ide, box, colour, 1);
  KcColorComboSelect(box, colour);
}

// The settings' option flags (layout/report_records.h order) of the general options.
enum {
  // The enumerators are indexes into GvRichTextSettings::flags, starting at 0, and the option
  // table of richtext_host.cpp uses the same positions as plain numbers. Inserting or reordering
  // one here shifts those after it and makes both files disagree about the stored flags.
  kHeaderFooter,
  kWordWrap,
  kPopMenu,
  kPictureFrame,
  kNamesVisible,
  kFieldsVisible,
  kTabsVisible,
  kReturnsVisible,
  kSpacesVisible,
  kRulerBar,
  kTabBar,
  kToolBar,
  kDisplayOnly
};

// Bands without a live control are skipped, so a report without header and footer gets the message
// in its detail alone. When the report is no rich-text report, pgvRichTextControl returns null for
// all three bands and nothing is sent.
void SendToControls(GvPainterContext* painter, UINT message, WPARAM wparam, LPARAM lparam) {
  for (int band = GV_RTE_DETAIL; band <= GV_RTE_FOOTER; ++band)
    if (HWND control = pgvRichTextControl(painter, band)) SendMessageW(control, message, wparam, lparam);
}

// Sets one option and then sends KXRTC_OPT_APPLY to the same controls. Code that changes several
// options sends the earlier ones with SendToControls and ends with this call, so that one apply
// follows them all.
void SendOption(GvPainterContext* painter, UINT option, LPARAM value) {
  SendToControls(painter, KXRTC_MSG_SET_OPTION, option, value);
  SendToControls(painter, KXRTC_MSG_SET_OPTION, KXRTC_OPT_APPLY, 0);
}

}  // namespace

int pgvRichTextDefinitionDialog(HWND owner, GvRichTextDefinition* definition) {
  if (!definition) return 0;
  // The procedure ends the dialog with 1 on OK; any other result of the run, a failure to open
  // included, is reported as 0.
  return pgvDialogRun(3435, owner, &PGV_RTE_DlgProc, definition) == 1 ? 1 : 0;
}

extern "C" {

INT_PTR CALLBACK PGV_RTE_DlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG: {
      auto* definition = reinterpret_cast<GvRichTextDefinition*>(lparam);
      // Without the property the later messages could not find the record, so the controls are
      // left unfilled; WM_COMMAND then finds no definition and returns FALSE.
      if (!pgvDialogPropertyOpen(dialog, kProperty, definition)) return TRUE;
      for (const Box& box : kBoxes) CheckDlgButton(dialog, box.id, definition->*box.flag ? BST_CHECKED : BST_UNCHECKED);
      // The input-field list starts at the light input-field colour whatever the record holds.
      Colours(dialog, definition->ide, kInputFieldColours, 0x40FFFFFFu);
      Colours(dialog, definition->ide, kColours, definition->backColor);
      KcDlgCenter(dialog);
      return TRUE;
    }
    case WM_MEASUREITEM: {
      auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lparam);
      // An owner-drawn combo box asks for its measures while the dialog is being created, before
      // WM_INITDIALOG. This branch therefore relies on the control id alone and must not need the
      // record.
      if (measure->CtlID != kInputFieldColours && measure->CtlID != kColours) return FALSE;
      measure->itemHeight = 14;
      // A dialog procedure's return value just says that the message was handled; the result the
      // sender sees has to be stored in DWLP_MSGRESULT.
      SetWindowLongPtrW(dialog, DWLP_MSGRESULT, TRUE);
      return TRUE;
    }
    case WM_DRAWITEM: {
      auto* draw = reinterpret_cast<DRAWITEMSTRUCT*>(lparam);
      if (draw->CtlID != kInputFieldColours && draw->CtlID != kColours) return FALSE;
      KcColorComboDrawItem(draw->hwndItem, draw);
      SetWindowLongPtrW(dialog, DWLP_MSGRESULT, TRUE);
      return TRUE;
    }
    case WM_COMMAND: {
      // Commands can arrive before the property is set or after it is removed, so the record is
      // looked up for each one and may be null.
      auto* definition = static_cast<GvRichTextDefinition*>(pgvDialogPropertyGet(dialog, kProperty));
      if (!definition) return FALSE;
      switch (LOWORD(wparam)) {
        case IDOK:
          // The comparison stores exactly 1 or 0. This is the first write to the record, which is
          // why leaving the dialog by any other way keeps its values.
          for (const Box& box : kBoxes) definition->*box.flag = IsDlgButtonChecked(dialog, box.id) == BST_CHECKED;
          definition->inputFieldBackColor = SelectedColour(dialog, kInputFieldColours, definition->inputFieldBackColor);
          definition->backColor = SelectedColour(dialog, kColours, definition->backColor);
          EndDialog(dialog, 1);
          return TRUE;
        default:
          return pgvDialogCancelOrHelp(dialog, LOWORD(wparam), kHelp, definition->ide, 244);
      }
    }
    case WM_DESTROY:
      pgvDialogPropertyRemove(dialog, kProperty);
      return FALSE;
    default:
      return FALSE;
  }
}

int32_t __stdcall PGV_RTE_GeneralInit(GvPainterContext* painter, int32_t* wordWrap, int32_t* popMenu,
                                      int32_t* headerFooter, int32_t* namesVisible, int32_t* fieldsVisible,
                                      int32_t* tabsVisible, int32_t* pictureFrame, int32_t* returnsVisible,
                                      int32_t* spacesVisible, int32_t* toolBar, int32_t* tabBar, int32_t* rulerBar,
                                      int32_t* displayOnly, int16_t* measure, uint32_t* inputFieldBackColor,
                                      uint32_t* backColor) {
  // The outputs stay untouched when this fails, so a caller must test the result before using
  // them.
  GvRichTextSettings* rich = pgvRichTextSettings(painter);
  if (!rich) return 0;
  const int32_t* f = rich->flags;
  const struct {
    int32_t* out;
    int flag;
  } kOut[] = {{wordWrap, kWordWrap},
              {popMenu, kPopMenu},
              {headerFooter, kHeaderFooter},
              {namesVisible, kNamesVisible},
              {fieldsVisible, kFieldsVisible},
              {tabsVisible, kTabsVisible},
              {pictureFrame, kPictureFrame},
              {returnsVisible, kReturnsVisible},
              {spacesVisible, kSpacesVisible},
              {toolBar, kToolBar},
              {tabBar, kTabBar},
              {rulerBar, kRulerBar},
              {displayOnly, kDisplayOnly}};
  // Any output pointer may be null and is then skipped. The flags are handed out as stored,
  // without being reduced to 0 or 1.
  for (const auto& o : kOut)
    if (o.out) *o.out = f[o.flag];
  if (measure) *measure = rich->setting;
  if (inputFieldBackColor) *inputFieldBackColor = rich->inputFieldBackColor;
  if (backColor) *backColor = rich->backColor;
  return 1;
}

int32_t __stdcall PGV_RTE_GeneralUpdate(GvPainterContext* painter, int32_t wordWrap, int32_t popMenu,
                                        int32_t headerFooter, int32_t namesVisible, int32_t fieldsVisible,
                                        int32_t tabsVisible, int32_t pictureFrame, int32_t returnsVisible,
                                        int32_t spacesVisible, int32_t toolBar, int32_t tabBar, int32_t rulerBar,
                                        int32_t displayOnly, int16_t measure, uint32_t inputFieldBackColor,
                                        uint32_t backColor) {
  GvRichTextSettings* rich = pgvRichTextSettings(painter);
  if (!rich) return 0;
  int32_t* f = rich->flags;
  // headerFooter is deliberately absent from this table. PGV_RTE_UpdateHeaderFooter compares its
  // argument with the stored flag and returns early when they agree, so storing the new value here
  // would keep it from rebuilding the controls.
  const struct {
    int32_t value;
    int flag;
  } kIn[] = {{wordWrap, kWordWrap},
             {popMenu, kPopMenu},
             {namesVisible, kNamesVisible},
             {fieldsVisible, kFieldsVisible},
             {tabsVisible, kTabsVisible},
             {pictureFrame, kPictureFrame},
             {returnsVisible, kReturnsVisible},
             {spacesVisible, kSpacesVisible},
             {toolBar, kToolBar},
             {tabBar, kTabBar},
             {rulerBar, kRulerBar},
             {displayOnly, kDisplayOnly}};
  // Any nonzero argument becomes 1. These flags must be stored before the header-and-footer test
  // below, because rebuilt controls are set up from them. Example: with 0 stored and headerFooter
  // 1, the call returns before sending anything, and the rebuild then passes the new flags to the
  // new controls.
  for (const auto& in : kIn) f[in.flag] = in.value ? 1 : 0;
  rich->setting = measure;
  rich->backColor = backColor;
  rich->inputFieldBackColor = inputFieldBackColor;
  // A header-and-footer change is the caller's (PGV_RTE_UpdateHeaderFooter makes the controls
  // with the options stored here); else the controls show them now.
  if ((headerFooter ? 1 : 0) != (f[kHeaderFooter] ? 1 : 0)) return 1;
  const struct {
    UINT option;
    int flag;
  } kSent[] = {{KXRTC_OPT_WORDWRAP, kWordWrap},
               {KXRTC_OPT_PICTUREFRAME, kPictureFrame},
               {KXRTC_OPT_TABSVISIBLE, kTabsVisible},
               {KXRTC_OPT_RETURNSVISIBLE, kReturnsVisible},
               {KXRTC_OPT_SPACESVISIBLE, kSpacesVisible}};
  for (const auto& sent : kSent) SendToControls(painter, KXRTC_MSG_SET_OPTION, sent.option, f[sent.flag]);
  // The settings keep the colour value as chosen, while the controls get a real COLORREF. A value
  // that stands for a system colour is thus resolved again at each send.
  SendToControls(painter, KXRTC_MSG_SET_OPTION, KXRTC_OPT_BACKCOLOR,
                 static_cast<LPARAM>(pgvRichTextColour(rich->backColor)));
  // This goes last and through SendOption, because its closing KXRTC_OPT_APPLY serves the options
  // sent above as well.
  SendOption(painter, KXRTC_OPT_INPUTFIELD_BACKCOLOR,
             static_cast<LPARAM>(pgvRichTextColour(rich->inputFieldBackColor)));
  return 1;
}

// Stores and shows the one colour without touching the other options; controls made later pick it
// up from the settings.
int32_t __stdcall PGV_RTE_BackColorUpdate(GvPainterContext* painter, uint32_t colour) {
  GvRichTextSettings* rich = pgvRichTextSettings(painter);
  if (!rich) return 0;
  rich->backColor = colour;
  SendOption(painter, KXRTC_OPT_BACKCOLOR, static_cast<LPARAM>(pgvRichTextColour(colour)));
  return 1;
}

int32_t __stdcall PGV_RTE_IFBackColorUpdate(GvPainterContext* painter, uint32_t colour) {
  GvRichTextSettings* rich = pgvRichTextSettings(painter);
  if (!rich) return 0;
  rich->inputFieldBackColor = colour;
  SendOption(painter, KXRTC_OPT_INPUTFIELD_BACKCOLOR, static_cast<LPARAM>(pgvRichTextColour(colour)));
  return 1;
}

const wchar_t* __stdcall PGV_RTE_PtrUpdate(GvPainterContext* painter, const wchar_t* pointer) {
  if (!painter || !painter->layout) return nullptr;
  // A null pointer name reaches the controls as an empty string, but is stored below as null. The
  // layout keeps the name for reports of any style; the controls get it in a rich-text report.
  SendToControls(painter, 3094, 0, reinterpret_cast<LPARAM>(pointer ? pointer : L""));
  // The new copy is made before the old string is freed, since the caller may pass the very string
  // that PGV_RTE_PtrGet returned. Freeing first would copy from released memory.
  wchar_t* copy = pointer ? KcPoolStrDup(painter->pool, pointer, painter->subPool) : nullptr;
  if (painter->layout->pointer) KcPoolFree(painter->pool, painter->layout->pointer);
  painter->layout->pointer = copy;
  return copy;
}

// Returns the layout's own string, not a copy: the next PGV_RTE_PtrUpdate frees it.
const wchar_t* __stdcall PGV_RTE_PtrGet(GvPainterContext* painter) {
  return painter && painter->layout ? painter->layout->pointer : nullptr;
}

int32_t __stdcall PGV_RTE_PrintSpecInit(GvPainterContext* painter, wchar_t* documentName, int32_t size, int32_t* left,
                                        int32_t* right, int32_t* top, int32_t* bottom, int16_t* orientation,
                                        int16_t* paperSize, int16_t* paperSource, int16_t* prompt) {
  if (!painter) return 0;
  const GvReportSettings& r = painter->report;
  // size counts characters and includes the terminator, so a size of 32 takes up to 31 characters.
  // wcsncpy writes no terminator when the name fills the count, hence the explicit one.
  if (documentName && size > 0) {
    wcsncpy(documentName, r.documentName, static_cast<size_t>(size - 1));
    documentName[size - 1] = L'\0';
  }
  if (left) *left = r.marginLeft;
  if (right) *right = r.marginRight;
  if (top) *top = r.marginTop;
  if (bottom) *bottom = r.marginBottom;
  if (orientation) *orientation = r.orientation;
  if (paperSize) *paperSize = r.paperSize;
  if (paperSource) *paperSource = r.paperSource;
  // The flag is stored in 32 bits but travels as 16, so just its low half is handed out;
  // PGV_RTE_PrintSpecUpdate widens it again.
  if (prompt) *prompt = static_cast<int16_t>(r.printFlags[0] & 0xFFFF);
  return 1;
}

// Replaces all the print settings it is given at once, so a caller that changes one value must
// pass the others back as PGV_RTE_PrintSpecInit returned them. A null document name clears the
// stored name. No rich-text settings are needed, and no control is told.
int32_t __stdcall PGV_RTE_PrintSpecUpdate(GvPainterContext* painter, const wchar_t* documentName, int32_t left,
                                          int32_t right, int32_t top, int32_t bottom, int16_t orientation,
                                          int16_t paperSize, int16_t paperSource, int16_t prompt) {
  if (!painter) return 0;
  GvReportSettings& r = painter->report;
  // The report keeps 31 characters of the document name.
  wcsncpy(r.documentName, documentName ? documentName : L"", 31);
  r.documentName[31] = L'\0';
  r.marginLeft = left;
  r.marginRight = right;
  r.marginTop = top;
  r.marginBottom = bottom;
  r.orientation = orientation;
  r.paperSize = paperSize;
  r.paperSource = paperSource;
  r.printFlags[0] = static_cast<int32_t>(prompt);
  return 1;
}

}  // extern "C"
