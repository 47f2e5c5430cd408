// The table editor: a table's owner, name, comment and fonts in the object details view,
// saved as the table's extended attributes.
#include "editors/table_editor.h"

#include <cstring>
#include <cwchar>
#include <utility>
#include <vector>

#include "base/db_support.h"
#include "editors/editor_rows.h"

namespace kxdb {

namespace {

// Loads a table record into property rows, follows the edits and writes them back as one catalogue
// request. Load clears the list and calls Fill, which describes the table if needed, adds the rows
// and copies their values into edited_, a second record that shares the column list of table_.
// OnPropertyChanged carries each later edit into edited_, and Save sends that record. While Fill
// runs, filling_ keeps the rows' own set-up from being taken for edits. The column choices of the
// key editors are filled here too, and CreateTableEditor makes the editor.
constexpr const wchar_t* kNameRow = L"DataType=String\tGroup=%s\tStyle=EditText\tLabel=%s:\tReadOnly=true";
constexpr const wchar_t* kCommentRow = L"DataType=String\tGroup=%s\tStyle=EditText\tMultiLine=true\tLabel=%s:";
constexpr const wchar_t* kCommentRowReadOnly =
    L"DataType=String\tGroup=%s\tStyle=EditText\tMultiLine=true\tLabel=%s:\tReadOnly=true";
// The position in this array is also the second index of fontRows_ and the case number in both
// switches over font rows: 0 face, 1 size, 2 weight, 3 italic, 4 underline. A change of order must
// be made in all of them.
constexpr const wchar_t* kFontRows[5] = {
    L"Group=%s\tLabel=%s\tStyle=Font\tFontProperty=facename\tFontSet=%s",
    L"Group=%s\tLabel=%s\tStyle=Font\tFontProperty=textsize\tFontSet=%s",
    L"Group=%s\tLabel=%s\tStyle=Font\tFontProperty=weight\tFontSet=%s",
    L"Group=%s\tLabel=%s\tStyle=Font\tFontProperty=italic\tFontSet=%s",
    L"Group=%s\tLabel=%s\tStyle=Font\tFontProperty=underline\tFontSet=%s",
};
// Indexed by FontGroup, so the order has to follow that enum.
constexpr UINT kGroupLabels[3] = {8268, 8270, 8269};  // data, heading, label

std::wstring Trimmed(const std::wstring& text) {
  const size_t first = text.find_first_not_of(L" \t");
  if (first == std::wstring::npos) return {};
  const size_t last = text.find_last_not_of(L" \t");
  return text.substr(first, last - first + 1);
}

// Stops after KC_DB_OBJECT_NAME_CHARS characters, so a name that fills its array without a
// terminator is not read past the end.
std::wstring InlineName(const wchar_t* name) {
  size_t n = 0;
  while (n < KC_DB_OBJECT_NAME_CHARS && name[n] != L'\0') ++n;
  return std::wstring(name, n);
}

}  // namespace

// Offers the table's columns as choices and ticks those whose number is in `numbers`; names play
// no part in the match. With numbers 1 and 3, the columns numbered 1 and 3 are ticked wherever
// they stand in the list. A null `numbers` ticks none, and a table that still has no columns after
// the describe leaves the choices empty.
void CKXDS_KeyEditor::FillColumnChoices(IKX_Property* row, int count, const int32_t* numbers, KcDbTable* table) {
  if (row == nullptr || table == nullptr) return;
  if (table->columns == nullptr) {
    KcDbTransaction* t = Transaction(connection_);
    if (t != nullptr) KcDbDescribeTable(t, table, 0);
  }
  IKX_ListProperty* items = nullptr;
  if (FAILED(row->QueryInterface(IID_IKX_ListProperty, reinterpret_cast<void**>(&items))) || items == nullptr) return;
  // Old choices go first, so that a second call does not list the columns twice.
  items->ClearItems();
  if (table->columns != nullptr) {
    // KcListNext is given only the list, so the position is kept there and not in this loop:
    // another walk of the same list inside the body would disturb this one.
    for (void* item = KcListFirst(table->columns); item != nullptr; item = KcListNext(table->columns)) {
      const auto* column = static_cast<const KcDbTableColumn*>(item);
      bool ticked = false;
      for (int i = 0; i < count && numbers != nullptr; ++i) ticked = ticked || numbers[i] == column->number;
      IKcString* text = NewString(column->name != nullptr ? column->name : L"");
      if (text != nullptr) {
        items->AddItem(text, ticked ? 1 : 0);
        text->Release();
      }
    }
  }
  items->Release();
}

CKXDS_TableEditor::CKXDS_TableEditor(KX_DBPainterContext* context, IKX_DBConnection* connection, IKX_PropertyList* list,
                                     IKX_Publisher* publisher, HWND parent)
    : CKXDS_KeyEditor(context, connection, list, publisher, parent) {
  // A negative height is read as points when Save works out the row height, so this default stands
  // for 10 points.
  defaultFont_.lfHeight = -10;
  defaultFont_.lfWeight = FW_NORMAL;
  defaultFont_.lfCharSet = 0;
  defaultFont_.lfPitchAndFamily = 34;
  wcscpy(defaultFont_.lfFaceName, L"Tahoma");
  for (int i = 0; i < 5; ++i) CopyText(fontLabels_[i], 20, LoadText(8295 + i));
}

CKXDS_TableEditor::~CKXDS_TableEditor() {
  CKXDS_TableEditor::Clear();
  ResetEditedCopy();
}

bool CKXDS_TableEditor::ReadOnlyConnection() {
  KcDbTransaction* t = Transaction(connection_);
  return t != nullptr && t->readOnly != 0;
}

// The strings and the record are reset together because edited_ points into the strings. The
// shared column list is only forgotten here, not freed.
void CKXDS_TableEditor::ResetEditedCopy() {
  editedOwner_.clear();
  editedComment_.clear();
  edited_ = KcDbTable{};
}

// edited_.owner points into the buffer of editedOwner_, so the string must be changed only
// together with the pointer. A null owner stays null, while an empty one stays an empty text.
void CKXDS_TableEditor::SetEditedOwner(const wchar_t* owner) {
  editedOwner_ = owner != nullptr ? owner : L"";
  edited_.owner = owner != nullptr ? editedOwner_.data() : nullptr;
}

// Unlike the owner, an empty comment becomes null, the form that stands for no comment.
void CKXDS_TableEditor::SetEditedComment(const wchar_t* comment) {
  editedComment_ = comment != nullptr ? comment : L"";
  edited_.comment = editedComment_.empty() ? nullptr : editedComment_.data();
}

// Returns a view into edited_, not a copy: what is written through the pointer is what Save sends.
LOGFONTW* CKXDS_TableEditor::EditedFont(FontGroup group) {
  KcDbLogFont* font = group == kDataFont      ? &edited_.dataFont
                      : group == kHeadingFont ? &edited_.headingFont
                                              : &edited_.labelFont;
  static_assert(sizeof(KcDbLogFont) == sizeof(LOGFONTW), "a stored font is a LOGFONTW");
  return reinterpret_cast<LOGFONTW*>(font);
}

LOGFONTW CKXDS_TableEditor::FontOf(const KcDbTable* table, FontGroup group) const {
  const KcDbLogFont* font = group == kDataFont      ? &table->dataFont
                            : group == kHeadingFont ? &table->headingFont
                                                    : &table->labelFont;
  // An empty face name means that no font is stored. The whole default is then used, even if the
  // size or weight fields hold something.
  if (font->faceName[0] == L'\0') return defaultFont_;
  LOGFONTW out;
  std::memcpy(&out, font, sizeof(out));
  // Ends a face name that fills its array, since it is later read as a terminated string.
  out.lfFaceName[LF_FACESIZE - 1] = L'\0';
  return out;
}

// Reads the table's details once, with the described flag as the guard. The table manager comes
// first; the direct call on the transaction is used only when the connection offers no manager,
// not when the manager's describe fails. Fill goes on after a failure and shows what the record
// already holds.
bool CKXDS_TableEditor::DescribeIfNeeded(KcDbTable* table) {
  if (table->described != 0) return true;
  StatusText(context_, 8312, 0);
  IKX_TableManager* manager = nullptr;
  HRESULT hr = E_FAIL;
  if (connection_ != nullptr &&
      SUCCEEDED(connection_->QueryInterface(IID_IKX_TableManager, reinterpret_cast<void**>(&manager))) &&
      manager != nullptr) {
    KcDbTable* described = table;
    hr = manager->DescribeTable(0, &described);
    manager->Release();
  } else if (KcDbTransaction* t = Transaction(connection_)) {
    hr = KcDbDescribeTable(t, table, 0) ? S_OK : E_FAIL;
  }
  if (FAILED(hr)) {
    KcDbTransaction* t = Transaction(connection_);
    // An error box is shown only if the transaction has a message to put in it; otherwise just the
    // status text is set back.
    if (t != nullptr && t->message[0] != L'\0') ReportDbError(context_, connection_, parent_);
    else StatusText(context_, 150, 0);
    return false;
  }
  StatusText(context_, 150, 0);
  return true;
}

STDMETHODIMP CKXDS_TableEditor::GetTitle(IKcString** title) {
  if (title == nullptr) return E_INVALIDARG;
  *title = nullptr;
  // The name row exists only after a load, so there is no title before that.
  if (tableName_ == nullptr) return E_FAIL;
  std::wstring name = RowText(tableName_);
  if (name.empty()) name = LoadText(8991);
  *title = NewString(FormatText(8168, ConnectionName(connection_).c_str(), name.c_str()));
  return *title != nullptr ? S_OK : E_OUTOFMEMORY;
}

STDMETHODIMP CKXDS_TableEditor::Load(const KX_DBNotice* request) {
  if (request == nullptr) return E_INVALIDARG;
  WaitCursor wait;
  Clear();
  if (list_ != nullptr) list_->SetRedraw(0);
  // The result is kept until redrawing is on again, so a failed fill does not leave the list
  // frozen.
  const HRESULT hr = Fill(request->object);
  if (list_ != nullptr) list_->SetRedraw(1);
  return SUCCEEDED(hr) ? S_OK : hr;
}

// Builds all rows again from table_. Edits held only in edited_ are replaced by the loaded values,
// and modified_ returns to 0.
STDMETHODIMP CKXDS_TableEditor::SetReadOnly(int readOnly) {
  CKXDS_ObjectEditor::SetReadOnly(readOnly);
  if (table_ == nullptr) return S_OK;
  KX_DBNotice request{connection_, KX_DBKIND_TABLE, 0, table_, nullptr, 0};
  return CKXDS_TableEditor::Load(&request);
}

// Releases the held rows and empties the list but leaves table_ and edited_ alone; SetReadOnly
// relies on table_ to load again, and Fill resets edited_.
STDMETHODIMP CKXDS_TableEditor::Clear() {
  for (auto& group : fontRows_)
    for (IKX_Property*& row : group) ReleaseRow(row);
  ReleaseRow(tableName_);
  ReleaseRow(comment_);
  if (list_ != nullptr) list_->Clear();
  modified_ = 0;
  return S_OK;
}

void CKXDS_TableEditor::AddFontProperties(FontGroup group, const std::wstring& tableName, const LOGFONTW& font) {
  const std::wstring label = LoadText(kGroupLabels[group]);
  // The five rows of a group share this value, which ties them together as one font; the label in
  // it keeps the groups of a table apart.
  const std::wstring fontSet = L"tbl" + label + tableName;
  const bool readOnly = ReadOnlyConnection();
  for (int i = 0; i < 5; ++i) {
    const std::wstring name = std::to_wstring(i) + label;
    IKX_Property* row = AddRow(list_, name.c_str(), Describe(kFontRows[i], label, fontLabels_[i], fontSet));
    fontRows_[group][i] = row;
    if (row == nullptr) continue;
    if (readOnly) row->SetEnabled(0);
    switch (i) {
      case 0:
        SetRowText(row, Trimmed(font.lfFaceName));
        break;
      case 1:
        row->SetValueAsLong(font.lfHeight);
        break;
      case 2:
        // Only a weight of exactly FW_BOLD shows as bold. A stored 600 shows as not bold and stays
        // 600 in edited_ until the row is changed, which makes it 700 or 400.
        if (font.lfWeight == FW_BOLD) row->SetValueAsBool(1);
        break;
      case 3:
        row->SetValueAsBool(font.lfItalic ? 1 : 0);
        break;
      default:
        row->SetValueAsBool(font.lfUnderline ? 1 : 0);
        break;
    }
  }
}

// Takes the face name from the row rather than from the stored font, trimmed and cut to the
// LOGFONTW field. A weight of 0 would leave the choice to Windows, so it is made normal.
void CKXDS_TableEditor::SetFontFaceProperty(FontGroup group) {
  LOGFONTW* font = EditedFont(group);
  CopyText(font->lfFaceName, LF_FACESIZE, Trimmed(RowText(fontRows_[group][0])));
  if (font->lfWeight == 0) font->lfWeight = FW_NORMAL;
}

void CKXDS_TableEditor::AddFontGroups(const std::wstring& tableName, const KcDbTable* table) {
  if (!UsesCatalog(context_, connection_)) return;
  // The order of the three passes matters: the fonts must be in edited_ before the rows are made
  // from them, and the rows must exist before their face names are read back. Without the
  // catalogue none of this runs, and the fonts in edited_ stay zeroed.
  for (FontGroup g : {kDataFont, kHeadingFont, kLabelFont}) *EditedFont(g) = FontOf(table, g);
  for (FontGroup g : {kDataFont, kHeadingFont, kLabelFont}) AddFontProperties(g, tableName, *EditedFont(g));
  for (FontGroup g : {kDataFont, kHeadingFont, kLabelFont}) SetFontFaceProperty(g);
}

STDMETHODIMP CKXDS_TableEditor::Fill(void* record) {
  auto* table = static_cast<KcDbTable*>(record);
  if (table == nullptr) return E_INVALIDARG;
  const bool readOnly = ReadOnlyConnection();
  modified_ = 0;
  dataSizeChanged_ = 0;
  table_ = table;
  ResetEditedCopy();
  // Setting row values can call OnPropertyChanged, which returns at once while this flag is set.
  filling_ = true;
  DescribeIfNeeded(table);
  // Taken after the describe, which may be what creates the list. It is the same list as in
  // table_, so column sizes changed by Save are changed in the loaded table too.
  edited_.columns = table->columns;

  const std::wstring general = LoadText(8236);
  IKX_Property* owner = AddRow(list_, L"OwnerName", Describe(kNameRow, general, LoadText(8257)));
  SetRowText(owner, table->owner != nullptr ? table->owner : L"");
  // No later step reads the owner row, so its reference is not kept.
  ReleaseRow(owner);
  SetEditedOwner(table->owner);

  const std::wstring name = InlineName(table->name);
  tableName_ = AddRow(list_, L"TableName", Describe(kNameRow, general, LoadText(8237)));
  SetRowText(tableName_, name);
  CopyText(edited_.name, KC_DB_OBJECT_NAME_CHARS, name);

  comment_ =
      AddRow(list_, L"TableComment", Describe(readOnly ? kCommentRowReadOnly : kCommentRow, general, LoadText(8241)));
  if (table->comment != nullptr) SetRowText(comment_, DisplayForm(table->comment));
  // The stored text is taken over, not the row's display form, so an untouched comment is saved
  // just as it was read.
  SetEditedComment(table->comment);

  AddFontGroups(name, table);
  filling_ = false;
  modified_ = 0;
  return S_OK;
}

STDMETHODIMP CKXDS_TableEditor::OnPropertyChanged(IKX_Property* row) {
  if (filling_) return S_OK;
  CKXDS_ObjectEditor::OnPropertyChanged(row);
  if (row == nullptr) return S_OK;
  // Rows are recognised by comparing pointers with the references held since Fill, not by name.
  if (row == tableName_) {
    CopyText(edited_.name, KC_DB_OBJECT_NAME_CHARS, RowText(row));
    return S_OK;
  }
  if (row == comment_) {
    const std::wstring stored = StoredForm(RowText(row));
    SetEditedComment(stored.empty() ? nullptr : stored.c_str());
    return S_OK;
  }
  for (FontGroup g : {kDataFont, kHeadingFont, kLabelFont}) {
    LOGFONTW* font = EditedFont(g);
    for (int i = 0; i < 5; ++i) {
      if (fontRows_[g][i] != row) continue;
      long number = 0;
      int flag = 0;
      switch (i) {
        case 0:
          SetFontFaceProperty(g);
          break;
        case 1:
          if (SUCCEEDED(row->GetValueAsLong(&number))) font->lfHeight = number;
          // Only the data font affects the column sizes, so heading and label sizes do not set the
          // flag.
          if (g == kDataFont) dataSizeChanged_ = 1;
          break;
        case 2:
          if (SUCCEEDED(row->GetValueAsBool(&flag))) font->lfWeight = flag ? FW_BOLD : FW_NORMAL;
          break;
        case 3:
          if (SUCCEEDED(row->GetValueAsBool(&flag))) font->lfItalic = flag ? 1 : 0;
          break;
        default:
          if (SUCCEEDED(row->GetValueAsBool(&flag))) font->lfUnderline = flag ? 1 : 0;
          break;
      }
      // An edit of one font part also settles a weight of 0, so that it is not saved as such.
      if (font->lfWeight == 0) font->lfWeight = FW_NORMAL;
      return S_OK;
    }
  }
  return S_OK;
}

// Queues the request, begins a transaction, executes and commits; `saved` becomes true only at the
// end of that chain, or right after queueing in log-only mode. With nothing modified it returns
// E_FAIL and sends nothing. All paths after the list is created meet at the end, where the list is
// destroyed.
STDMETHODIMP CKXDS_TableEditor::Save(void**) {
  KcDbTransaction* t = Transaction(connection_);
  if (t == nullptr || table_ == nullptr || modified_ == 0) {
    StatusText(context_, 150, 0);
    return E_FAIL;
  }
  StatusText(context_, 8313, 0);
  KCLIST list =
      KcListCreate(context_ != nullptr ? context_->pool : t->pool, context_ != nullptr ? context_->subPool : nullptr);
  if (list == nullptr) {
    StatusText(context_, 150, 0);
    return E_FAIL;
  }

  // A new data font size makes every column at least as high as the font, and gives a
  // column without a stored width its default width; what they held comes back when the
  // save fails.
  std::vector<std::pair<KcDbTableColumn*, std::pair<int32_t, int32_t>>> before;
  if (dataSizeChanged_ && edited_.columns != nullptr) {
    const LOGFONTW& font = *EditedFont(kDataFont);
    HDC dc = GetDC(parent_);
    // A negative height is in points and goes through pixels to the list's height unit: -10 is
    // converted as 10 points. A positive height is used as it is.
    const int32_t least =
        font.lfHeight < 0 ? PDX_ConvPixels2KXHeight(dc, PDX_ConvYPoints2Pixels(dc, -font.lfHeight)) : font.lfHeight;
    if (dc != nullptr) ReleaseDC(parent_, dc);
    for (void* item = KcListFirst(edited_.columns); item != nullptr; item = KcListNext(edited_.columns)) {
      auto* column = static_cast<KcDbTableColumn*>(item);
      // Noted before the change, because these columns belong to the loaded table and not to a
      // copy.
      before.push_back({column, {column->displayHeight, column->displayWidth}});
      // Columns are only raised: with a least height of 70, one of 50 becomes 70 and one of 90
      // stays.
      if (column->displayHeight < least) column->displayHeight = least;
      if (column->displayWidth == 0)
        column->displayWidth = PDX_DefaultColumnWidth(&font, parent_, column->dataType, column->length);
    }
  }

  bool saved = false;
  if (KcListAppend(list, &edited_)) {
    // Clears an earlier error, so that the checks of errorCode below see only this request.
    KcDbResetError(t);
    t->requestArg2 = list;
    t->ownerName = table_->owner;
    t->requestArg3 = t->logOnly ? reinterpret_cast<void*>(3) : reinterpret_cast<void*>(parent_);
    t->requestArg4 = nullptr;
    t->requestCode = KC_DB_REQ_EXTENDED_ATTRIBUTES;
    const int queued = KcDbRequestEx(t);
    // The list is destroyed at the end of Save, so the transaction must not keep a pointer to it
    // once the request is queued.
    t->requestArg2 = nullptr;
    t->ownerName = nullptr;
    if (!queued || t->errorCode < 0) {
      ReportDbError(context_, connection_, parent_);
    } else if (t->logOnly) {
      saved = true;  // the activity log holds the statements; none runs
    } else {
      BeginIfTransactional(t, transactionalDdl_);
      if (t->errorCode < 0) {
        ReportDbError(context_, connection_, parent_);
      } else {
        PDT_ExecuteDBIRequest(publisher_, connection_, context_, parent_);
        if (t->errorCode < 0) {
          // The code is passed by value and so outlives the rollback, which may change the field.
          RollbackAndReport(context_, connection_, parent_, t, transactionalDdl_, t->errorCode);
        } else {
          CommitIfTransactional(t, transactionalDdl_);
          if (t->errorCode < 0) {
            // The rollback also follows a failed commit, so the transaction is not left open; here
            // the fixed KC_DB_ERROR is reported.
            RollbackAndReport(context_, connection_, parent_, t, transactionalDdl_, KC_DB_ERROR);
          } else {
            saved = true;
          }
        }
      }
    }
  } else {
    StatusText(context_, 150, 0);
  }

  HRESULT result = E_FAIL;
  if (saved) {
    // The columns are read again with what was saved.
    IKX_TableManager* manager = nullptr;
    // Skipped in log-only mode: no statement ran, so reading again would bring back the old
    // values.
    if (!t->logOnly && connection_ != nullptr &&
        SUCCEEDED(connection_->QueryInterface(IID_IKX_TableManager, reinterpret_cast<void**>(&manager))) &&
        manager != nullptr) {
      KcDbTable* table = table_;
      manager->DescribeTable(1, &table);
      manager->Release();
      // The describe may have replaced the column list, so the shared pointer is taken afresh.
      edited_.columns = table_->columns;
    }
    modified_ = 0;
    dataSizeChanged_ = 0;
    StatusText(context_, 150, 0);
    result = S_OK;
  } else {
    // A failed save keeps the editor modified and the columns as they were.
    for (auto& [column, sizes] : before) {
      column->displayHeight = sizes.first;
      column->displayWidth = sizes.second;
    }
    modified_ = 1;
  }
  // Comes after the reports, which need the error, and leaves the shared transaction without it
  // for its next user.
  KcDbResetError(t);
  KcListDestroy(list);
  return result;
}

}  // namespace kxdb

KXDBAPI IKX_DBObjectEditor* __stdcall CreateTableEditor(KX_DBPainterContext* context, IKX_DBConnection* connection,
                                                        IKX_PropertyList* list, IKX_Publisher* publisher, HWND parent) {
  // Exceptions must not cross the exported __stdcall boundary, so a failed allocation or
  // constructor gives the caller null.
  try {
    return new kxdb::CKXDS_TableEditor(context, connection, list, publisher, parent);
  } catch (...) {
    return nullptr;
  }
}
