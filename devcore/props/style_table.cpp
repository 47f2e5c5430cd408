// The styles a new property list registers. Styles the module does not offer are not in
// the table, so rows that name them fall back to edittext, as for an unknown name.
#include "props/grid.h"
#include "props/row_styles.h"

namespace kxdv::props {

const std::vector<StyleEntry>& Styles() {
  static const std::vector<StyleEntry> kStyles = {
      {L"boolean", CKX_PropertyStyleOf<CKX_BooleanProperty>::Make},
      {L"color", CKX_PropertyStyleOf<CKX_ColorProperty>::Make},
      {L"command", CKX_PropertyStyleOf<CKX_CommandProperty>::Make},
      {L"datepicker", CKX_PropertyStyleOf<CKX_DatePickerProperty>::Make},
      {L"datetime", CKX_PropertyStyleOf<CKX_DateTimeProperty>::Make},
      {L"divider", CKX_PropertyStyleOf<CKX_DividerProperty>::Make},
      {L"editdialog", CKX_PropertyStyleOf<CKX_EditDialogProperty>::Make},
      {L"editmenu", CKX_PropertyStyleOf<CKX_EditMenuProperty>::Make},
      {L"edittext", CKX_PropertyStyleOf<CKX_EditTextProperty>::Make},
      {L"enum", CKX_PropertyStyleOf<CKX_EnumProperty>::Make},
      {L"expression", CKX_PropertyStyleOf<CKX_ExprProperty>::Make},
      {L"file", CKX_PropertyStyleOf<CKX_FileProperty>::Make},
      {L"font", CKX_PropertyStyleOf<CKX_FontProperty>::Make},
      {L"grid", CKX_PropertyStyleOf<CKX_GridProperty>::Make},
      {L"kxobject", CKX_PropertyStyleOf<CKX_KXObjectProperty>::Make},
      {L"multichoice", CKX_PropertyStyleOf<CKX_MultiChoiceProperty>::Make},
      {L"number", CKX_PropertyStyleOf<CKX_NumberProperty>::Make},
      {L"picture", CKX_PropertyStyleOf<CKX_PictureProperty>::Make},
      {L"singlechoice", CKX_PropertyStyleOf<CKX_SingleChoiceProperty>::Make},
      {L"statictext", CKX_PropertyStyleOf<CKX_StaticTextProperty>::Make},
  };
  return kStyles;
}

}  // namespace kxdv::props
