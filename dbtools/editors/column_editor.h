// The column editor of the database painter's object details view: a column's
// definition (read only) and its extended attributes (label, heading, display format,
// justification, display size, case, picture flag, validation rule, initial value, edit
// style), saved to the catalogue through the database interface's request 45.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "base/object_editor.h"
#include "kxdbtools/kxdbtools.h"

namespace kxdb {

// A code table of the column attributes: its texts and codes (string `id`, items
// "TEXT\tCODE/").
struct CodeItem {
  std::wstring text;
  int32_t code;
};
std::vector<CodeItem> CodeTable(UINT id);
std::wstring CodeText(UINT id, int32_t code);
// The code of `text`, 0 when the table has no such text.
int32_t CodeValue(UINT id, const std::wstring& text);

class CKXDS_ColumnEditor : public CKXDS_ObjectEditor {
 public:
  CKXDS_ColumnEditor(KX_DBPainterContext* context, IKX_DBConnection* connection, IKX_PropertyList* list,
                     IKX_Publisher* publisher, HWND parent);

  STDMETHODIMP GetTitle(IKcString** title) override;
  STDMETHODIMP Load(const KX_DBNotice* request) override;
  STDMETHODIMP Save(void** record) override;
  STDMETHODIMP SetReadOnly(int readOnly) override;
  STDMETHODIMP Clear() override;
  STDMETHODIMP OnPropertyChanged(IKX_Property* row) override;

  // Thousandths as the list shows them ("1.250" with the Windows decimal separator) and
  // back (a typed "1,5" or "1.5" alike; 0 for text that is no number).
  static std::wstring Thousandths(int32_t value);
  static int32_t ParseThousandths(const std::wstring& text);

 private:
  ~CKXDS_ColumnEditor() override;
  void FillColumn(KcDbTableColumn* column);

  enum Row {
    kColumnName,
    kTableName,
    kComment,
    kFormat,
    kEditStyle,
    kValidation,
    kHeading,
    kHeadingPos,
    kLabel,
    kLabelPos,
    kInitial,
    kJustify,
    kCase,
    kPicture,
    kHeight,
    kWidth,
    kRowCount
  };
  IKX_Property* rows_[kRowCount]{};
  wchar_t none_[51]{};   // "(None)"
  int32_t measure_ = 1;  // 0 metric, 1 inches
  int32_t pixelsY_ = 96, pixelsX_ = 96;
  int32_t fontHeight_ = 16, charWidth_ = 7;
  KcDbTableColumn* column_ = nullptr;  // not owned
  KcDbTable request_{};                // the save request: the column's table, this column only
  int32_t ownTransactionalDdl_ = 0;
  bool filling_ = false;
};

}  // namespace kxdb
