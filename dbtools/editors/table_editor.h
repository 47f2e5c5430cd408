// The table editor of the database painter's object details view and the key-editor
// base it derives from. The table editor shows a table's owner, name and comment and,
// while the extended-attribute catalogue is in use, its data, heading and label fonts;
// Save writes the comment and fonts (and, after a change of the data font's size, the
// columns' display sizes) through the database interface's request 45. The view and
// synonym editors derive from it.
#pragma once

#include <windows.h>

#include <string>

#include "base/object_editor.h"
#include "kxdbtools/kxdbtools.h"

namespace kxdb {

// The base of the editors of a table's parts: the editor base with the column choices.
class CKXDS_KeyEditor : public CKXDS_ObjectEditor {
 public:
  using CKXDS_ObjectEditor::CKXDS_ObjectEditor;

  STDMETHODIMP GetTitle(IKcString**) override { return E_NOTIMPL; }
  STDMETHODIMP LoadNew(const KX_DBNotice*) override { return E_NOTIMPL; }
  STDMETHODIMP Load(const KX_DBNotice*) override { return E_NOTIMPL; }
  STDMETHODIMP Save(void**) override { return E_NOTIMPL; }

 protected:
  // Fills a choice row with the table's columns in column order (describing the table
  // when it has none), ticking those whose number is among `numbers`.
  void FillColumnChoices(IKX_Property* row, int count, const int32_t* numbers, KcDbTable* table);
};

class CKXDS_TableEditor : public CKXDS_KeyEditor {
 public:
  CKXDS_TableEditor(KX_DBPainterContext* context, IKX_DBConnection* connection, IKX_PropertyList* list,
                    IKX_Publisher* publisher, HWND parent);

  STDMETHODIMP GetTitle(IKcString** title) override;
  STDMETHODIMP Load(const KX_DBNotice* request) override;
  STDMETHODIMP Save(void** record) override;
  STDMETHODIMP SetReadOnly(int readOnly) override;
  STDMETHODIMP Clear() override;
  STDMETHODIMP Fill(void* record) override;
  STDMETHODIMP OnPropertyChanged(IKX_Property* row) override;

 protected:
  ~CKXDS_TableEditor() override;

  // The font groups.
  enum FontGroup { kDataFont = 0, kHeadingFont = 1, kLabelFont = 2 };
  // Adds the five rows of a font group, from `font`, into `rows`.
  void AddFontProperties(FontGroup group, const std::wstring& tableName, const LOGFONTW& font);
  // The group's face row read back into its font of the edited copy.
  void SetFontFaceProperty(FontGroup group);
  // The edited copy's font of a group.
  LOGFONTW* EditedFont(FontGroup group);
  // The table's font of a group, or the default font when its face is empty.
  LOGFONTW FontOf(const KcDbTable* table, FontGroup group) const;
  // Forgets the edited copy's owner and comment and zeroes it.
  void ResetEditedCopy();
  void SetEditedOwner(const wchar_t* owner);
  void SetEditedComment(const wchar_t* comment);
  // Describes the record when its details were not read yet (the status texts, or the
  // error shown); true when it was described before or now.
  bool DescribeIfNeeded(KcDbTable* table);
  // Adds the three font groups when the catalogue is in use.
  void AddFontGroups(const std::wstring& tableName, const KcDbTable* table);
  bool ReadOnlyConnection();

  LOGFONTW defaultFont_{};
  wchar_t fontLabels_[5][20]{};
  IKX_Property* tableName_ = nullptr;
  IKX_Property* comment_ = nullptr;
  IKX_Property* fontRows_[3][5]{};  // data, heading, label; face, size, bold, italic, underline
  KcDbTable* table_ = nullptr;      // not owned
  KcDbTable edited_{};
  int32_t dataSizeChanged_ = 0;
  bool filling_ = false;  // the list's callbacks while the rows are made are not edits
  std::wstring editedOwner_;
  std::wstring editedComment_;
};

}  // namespace kxdb
