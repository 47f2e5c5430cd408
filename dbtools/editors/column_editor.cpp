// The column editor: one column's definition and extended attributes in the object
// details view, saved as the column's row of the catalogue.
#include "editors/column_editor.h"

#include <cwchar>
#include <vector>

#include "base/db_support.h"
#include "editors/editor_rows.h"
#include "kxcommon/kc_hash.h"
#include "profiles/measures.h"

namespace kxdb {

namespace {

// Shows one column as rows of a property list and writes the edited rows back through the
// connection's transaction. Load clears the old rows and has FillColumn build new ones from the
// column record, which stays shared through column_ rather than copied; the rows needed later are
// kept in rows_. Save works the other way: it parses the rows into that same record, queues an
// extended attributes request and executes it between begin and commit. Choice rows translate
// between shown text and stored code through tables held in string resources. filling_ keeps the
// editor's own writes from counting as user edits, and modified_ decides whether Save has any
// work.
constexpr const wchar_t* kReadOnlyText = L"DataType=String\tGroup=%s\tStyle=EditText\tLabel=%s:\tReadOnly=true";
constexpr const wchar_t* kReadOnlyLong = L"DataType=Long\tGroup=%s\tStyle=EditText\tReadOnly=true\tLabel=%s:";
constexpr const wchar_t* kDivider = L"Group=%s\tStyle=Divider\tLabel=%s";
constexpr const wchar_t* kSingleChoice = L"DataType=String\tGroup=%s\tStyle=SingleChoice\tLabel=%s:";
constexpr const wchar_t* kSortedChoice = L"DataType=String\tGroup=%s\tStyle=SingleChoice\tSort=true\tLabel=%s:";

// A text of the record's pool replacing `*field` (none for an empty text).
void ReplaceText(KcDbTransaction* t, wchar_t** field, const std::wstring& text) {
  // The old text goes back to t->pool, so a field passed here must be null or hold a text from
  // that pool. An empty text becomes null, which FillColumn reads as "no value".
  if (*field != nullptr) KcPoolFree(t->pool, *field);
  *field = text.empty() ? nullptr : KcPoolStrDup(t->pool, text.c_str(), t->subPool);
}

// The type digit an edit mask's type text starts with for a column of `dataType`.
wchar_t TypeDigit(int32_t dataType) {
  // FillColumn compares this digit with the first character of an edit mask's type text, so a
  // column of type 7 gets only the masks whose type text starts with 2. Types not listed share the
  // digit 5.
  switch (dataType) {
    case 1:
    case 2:
      return L'0';
    case 3:
    case 4:
    case 5:
    case 6:
    case 11:
    case 17:
      return L'1';
    case 7:
      return L'2';
    case 8:
      return L'3';
    case 9:
      return L'4';
    default:
      return L'5';
  }
}

bool IsTextType(int32_t dataType) { return dataType == 1 || dataType == 2 || dataType == 14; }

wchar_t DecimalSeparator() {
  wchar_t text[8] = L".";
  GetProfileStringW(L"intl", L"sDecimal", L".", text, 8);
  // Only the first character of the setting counts, and an empty setting falls back to a point, so
  // callers always get a usable character.
  return text[0] != L'\0' ? text[0] : L'.';
}

}  // namespace

// Parses a resource of the form text, tab, code, slash, repeated. "A\t1/B\t2/" gives A with 1 and
// B with 2. The closing slash is required on the last entry too, since an entry without one is
// dropped.
std::vector<CodeItem> CodeTable(UINT id) {
  std::vector<CodeItem> items;
  const std::wstring text = LoadText(id);
  size_t at = 0;
  while (at < text.size()) {
    const size_t tab = text.find(L'\t', at);
    const size_t end = text.find(L'/', at);
    // A tab beyond the next slash means the current entry has no code of its own. Parsing stops
    // there and keeps the entries already read, instead of pairing the text with a later entry's
    // code.
    if (tab == std::wstring::npos || end == std::wstring::npos || tab > end) break;
    // wcstol stops by itself at the slash, so the number need not be cut out first.
    items.push_back({text.substr(at, tab - at), static_cast<int32_t>(wcstol(text.c_str() + tab + 1, nullptr, 10))});
    at = end + 1;
  }
  return items;
}

// The first entry with the code wins; an unknown code gives an empty text.
std::wstring CodeText(UINT id, int32_t code) {
  for (const CodeItem& item : CodeTable(id))
    if (item.code == code) return item.text;
  return {};
}

// The reverse of CodeText, by exact, case-sensitive comparison. A text the table lacks gives 0,
// and Save relies on this: the "none" choice of the justification and case rows is not a table
// entry and so is stored as 0.
int32_t CodeValue(UINT id, const std::wstring& text) {
  for (const CodeItem& item : CodeTable(id))
    if (item.text == text) return item.code;
  return 0;
}

std::wstring CKXDS_ColumnEditor::Thousandths(int32_t value) {
  const bool negative = value < 0;
  // Negating in unsigned arithmetic also works for the smallest int32_t, whose positive
  // counterpart does not fit in the signed type.
  const uint32_t magnitude = negative ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
  wchar_t text[32];
  // The sign is printed separately because a value such as -5 has a whole part of 0, which would
  // lose it: -5 becomes -0.005, and 1250 becomes 1.250 where the separator is a point.
  _snwprintf(text, 31, L"%s%u%c%03u", negative ? L"-" : L"", magnitude / 1000, DecimalSeparator(), magnitude % 1000);
  text[31] = L'\0';
  return text;
}

// Reads a decimal text into thousandths, the reverse of Thousandths. "1.25" gives whole 1 and
// fraction 25 after two digits; padding makes the fraction 250 and the result 1250. An empty text
// gives 0.
int32_t CKXDS_ColumnEditor::ParseThousandths(const std::wstring& text) {
  const wchar_t separator = DecimalSeparator();
  size_t at = 0;
  while (at < text.size() && text[at] == L' ') ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == L'-' || text[at] == L'+')) negative = text[at++] == L'-';
  int64_t whole = 0;
  int64_t fraction = 0;
  int digits = 0;
  bool seenSeparator = false;
  for (; at < text.size(); ++at) {
    const wchar_t c = text[at];
    if (c >= L'0' && c <= L'9') {
      if (!seenSeparator) {
        if (whole < 1000000) whole = whole * 10 + (c - L'0');
      } else if (digits < 3) {
        // Only three decimals count. Further digits are skipped without rounding, so "1.2349"
        // gives 1234.
        fraction = fraction * 10 + (c - L'0');
        ++digits;
      }
    } else if (!seenSeparator && (c == separator || c == L'.' || c == L',')) {
      seenSeparator = true;
    } else {
      // Anything else ends the number and what was read so far stands, so "2.5 cm" gives 2500.
      break;
    }
  }
  // Scales a short fraction up to thousandths; without it "1.5" would become 1005 instead of 1500.
  while (digits < 3) {
    fraction *= 10;
    ++digits;
  }
  const int64_t value = whole * 1000 + fraction;
  return static_cast<int32_t>(negative ? -value : value);
}

CKXDS_ColumnEditor::CKXDS_ColumnEditor(KX_DBPainterContext* context, IKX_DBConnection* connection,
                                       IKX_PropertyList* list, IKX_Publisher* publisher, HWND parent)
    : CKXDS_ObjectEditor(context, connection, list, publisher, parent) {
  // This text is both what the rows show for "no value" and what Save compares against to
  // recognise it, so it must stay the same between filling and saving.
  CopyText(none_, 51, LoadText(8308));
  // The Windows measurement setting, 0 for metric and 1 for U.S. units. It picks the unit label of
  // the size rows and goes into every size conversion, both on filling and on saving.
  measure_ = static_cast<int32_t>(GetProfileIntW(L"intl", L"iMeasure", 1));
  HDC dc = GetDC(parent_);
  if (dc != nullptr) {
    // Heights are converted with the vertical resolution and font height, widths with the
    // horizontal resolution and average character width. Load and Save must use the same values
    // for a size to survive the round trip.
    pixelsY_ = GetDeviceCaps(dc, LOGPIXELSY);
    pixelsX_ = GetDeviceCaps(dc, LOGPIXELSX);
    TEXTMETRICW metrics{};
    if (GetTextMetricsW(dc, &metrics)) {
      fontHeight_ = metrics.tmHeight;
      charWidth_ = metrics.tmAveCharWidth;
    }
    ReleaseDC(parent_, dc);
  }
  ownTransactionalDdl_ = DriverItem(connection_, 132);
}

// Clear also calls into list_, so the property list must still be usable when the editor is
// destroyed.
CKXDS_ColumnEditor::~CKXDS_ColumnEditor() { CKXDS_ColumnEditor::Clear(); }

// The title is built from the rows rather than the record, so it is available only while a column
// is loaded; after Clear or before the first Load it fails and the output stays null.
STDMETHODIMP CKXDS_ColumnEditor::GetTitle(IKcString** title) {
  if (title == nullptr) return E_INVALIDARG;
  *title = nullptr;
  if (rows_[kColumnName] == nullptr) return E_FAIL;
  // The text serves as the format string, so its conversions must match the three wide strings
  // passed next: connection, table and column name, in that order.
  std::wstring format = LoadText(8171).substr(0, 49);
  wchar_t text[400];
  _snwprintf(text, 399, format.c_str(), ConnectionName(connection_).c_str(), RowText(rows_[kTableName]).c_str(),
             RowText(rows_[kColumnName]).c_str());
  // _snwprintf writes no terminator when the result fills the buffer, so the last element is set
  // by hand.
  text[399] = L'\0';
  *title = NewString(text);
  return *title != nullptr ? S_OK : E_OUTOFMEMORY;
}

// The record in the request is borrowed, not copied: it must stay valid while it is being edited,
// since Save and SetReadOnly use it again. A null object leaves an empty editor and still returns
// S_OK.
STDMETHODIMP CKXDS_ColumnEditor::Load(const KX_DBNotice* request) {
  if (request == nullptr) return E_INVALIDARG;
  WaitCursor wait;
  Clear();
  // Redrawing is held back while the rows are added one after another and switched on again once
  // all are there.
  if (list_ != nullptr) list_->SetRedraw(0);
  FillColumn(static_cast<KcDbTableColumn*>(request->object));
  if (list_ != nullptr) list_->SetRedraw(1);
  return S_OK;
}

STDMETHODIMP CKXDS_ColumnEditor::SetReadOnly(int readOnly) {
  CKXDS_ObjectEditor::SetReadOnly(readOnly);
  if (column_ == nullptr) return S_OK;
  // Whether a row is editable is settled when it is built, so a change of mode rebuilds the rows
  // from the record. Values typed but not yet saved are replaced by the record's.
  KX_DBNotice request{connection_, KX_DBKIND_COLUMN, 0, column_, nullptr, 0};
  return Load(&request);
}

// Drops the rows and the modified mark but leaves column_ set, so a later SetReadOnly can load the
// same column again. A Save straight after it finds nothing to do.
STDMETHODIMP CKXDS_ColumnEditor::Clear() {
  for (IKX_Property*& row : rows_) ReleaseRow(row);
  if (list_ != nullptr) list_->Clear();
  modified_ = 0;
  return S_OK;
}

STDMETHODIMP CKXDS_ColumnEditor::OnPropertyChanged(IKX_Property* row) {
  if (row == nullptr) return E_INVALIDARG;
  // During FillColumn a change comes from the record and not from the user, so it does not reach
  // the base class.
  if (filling_) return S_OK;
  return CKXDS_ObjectEditor::OnPropertyChanged(row);
}

// Builds the rows in the order they are added. Rows that Save or GetTitle read go into rows_;
// purely informative ones are released at once. Some rows exist only for certain column types, so
// their entries can be null afterwards.
void CKXDS_ColumnEditor::FillColumn(KcDbTableColumn* c) {
  modified_ = 0;
  column_ = c;
  if (c == nullptr) return;
  KcDbTransaction* t = Transaction(connection_);
  const bool readOnly = (t != nullptr && t->readOnly != 0) || (c->table != nullptr && c->table->webService != 0);
  filling_ = true;
  const std::wstring general = LoadText(8236), headers = LoadText(8379), display = LoadText(8380),
                     validation = LoadText(8381), style = LoadText(8250);
  // `editable` marks rows to be disabled in read-only mode. Free text rows pass false even when
  // they can be edited, because their description carries ReadOnly=true instead.
  auto add = [&](const wchar_t* name, const std::wstring& description, bool editable) {
    IKX_Property* row = AddRow(list_, name, description);
    if (row != nullptr && editable && readOnly) row->SetEnabled(0);
    return row;
  };
  auto addOnce = [&](const wchar_t* name, const std::wstring& description, const std::wstring& value) {
    IKX_Property* row = add(name, description, false);
    if (!value.empty()) SetRowText(row, value);
    ReleaseRow(row);
  };

  const std::wstring tableName = c->table != nullptr ? std::wstring(c->table->name) : std::wstring();
  rows_[kTableName] = add(L"TableName", Describe(kReadOnlyText, general, LoadText(8237)), false);
  SetRowText(rows_[kTableName], tableName);
  rows_[kColumnName] = add(L"ColumnName", Describe(kReadOnlyText, general, LoadText(8238)), false);
  SetRowText(rows_[kColumnName], c->name != nullptr ? c->name : L"");
  addOnce(L"ColInfo", Describe(kDivider, general, LoadText(8239)), {});
  {
    IKX_Property* row = add(
        L"ColumnNumber",
        Describe(L"DataType=Long\tGroup=%s\tStyle=EditText\tLabel=%s:\tReadOnly=true", general, LoadText(8240)), false);
    if (row != nullptr) row->SetValueAsLong(c->number);
    ReleaseRow(row);
  }
  std::wstring typeName = c->typeName != nullptr ? c->typeName : L"";
  void* types = nullptr;
  if (connection_ != nullptr && SUCCEEDED(connection_->GetObjectList(252, &types)) && types != nullptr) {
    const auto* list = static_cast<const KcDbTypeList*>(types);
    // The connection's type list takes precedence over the name in the record, which stays as the
    // fallback when the list is missing or has no entry with this type number.
    for (int32_t i = 0; i < list->count; ++i)
      if (list->entries[i].typeId == c->typeNumber) {
        typeName = list->entries[i].name;
        break;
      }
  }
  addOnce(L"DataType",
          Describe(L"DataType=String\tGroup=%s\tStyle=EditText\tLabel=%s:\tSort=true\tReadOnly=true", general,
                   LoadText(8242)),
          typeName);
  auto addNumber = [&](const wchar_t* name, UINT label, int32_t value) {
    IKX_Property* row = add(name, Describe(kReadOnlyLong, general, LoadText(label)), false);
    if (row != nullptr) row->SetValueAsLong(value);
    ReleaseRow(row);
  };
  // The length kind decides which size is shown. For type numbers -2 and -3 a nonzero declared
  // size replaces the length: with length 20 and declared size 10 the row shows 10.
  if (c->lengthKind == 1)
    addNumber(L"DataTypeWidth", 8243,
              (c->typeNumber == -2 || c->typeNumber == -3) && c->declaredSize != 0 ? c->declaredSize : c->length);
  else if (c->lengthKind == 2 && (c->dataType == 8 || c->dataType == 9))
    addNumber(L"FractionalPrecision", 9064, c->scale);
  if (c->dataType == 4) addNumber(L"Decimal", 8244, c->scale);
  addOnce(L"Null", Describe(kReadOnlyText, general, LoadText(8245)),
          LoadText(c->nullCode == 20 || c->nullCode == 1 ? 8306 : 8307));
  addOnce(L"Default",
          Describe(L"DataType=String\tGroup=%s\tStyle=EditText\tSort=true\tLabel=%s:\tReadOnly=true", general,
                   LoadText(8246)),
          c->defaultText != nullptr && *c->defaultText != L'\0' ? std::wstring(c->defaultText) : std::wstring(none_));
  rows_[kComment] =
      add(L"Comment",
          Describe(readOnly ? L"DataType=String\tGroup=%s\tStyle=EditText\tLabel=%s:\tMultiLine=true\tReadOnly=true"
                            : L"DataType=String\tGroup=%s\tStyle=EditText\tLabel=%s:\tMultiLine=true",
                   general, LoadText(8241)),
          false);
  // Shown through DisplayForm and saved through StoredForm; the heading is handled the same way,
  // and the two conversions have to stay a pair.
  SetRowText(rows_[kComment], DisplayForm(c->comment));

  addOnce(L"LabelSection", Describe(kDivider, headers, LoadText(8252)), {});
  rows_[kLabel] = add(L"Label",
                      Describe(readOnly ? L"DataType=String\tGroup=%s\tStyle=EditText\tLabel=%s:\tReadOnly=true"
                                        : L"DataType=String\tGroup=%s\tStyle=EditText\tLabel=%s:",
                               headers, LoadText(8252)),
                      false);
  // A column without a label shows its name. Save stores whatever the row holds, so the name then
  // becomes the stored label; the heading behaves alike.
  SetRowText(rows_[kLabel], c->label != nullptr ? c->label : (c->name != nullptr ? c->name : L""));
  rows_[kLabelPos] = add(L"LabelPos", Describe(kSingleChoice, headers, LoadText(8314)), true);
  // A position of 0 is shown as 23, and Save writes back the code of the text shown. The heading
  // position does the same with 25.
  const int32_t labelPos = c->labelPosition != 0 ? c->labelPosition : 23;
  for (const CodeItem& item : CodeTable(6109)) AddChoice(rows_[kLabelPos], item.text, item.code == labelPos);
  SetRowText(rows_[kLabelPos], CodeText(6109, labelPos));

  addOnce(L"HeadingSection", Describe(kDivider, headers, LoadText(8251)), {});
  rows_[kHeading] =
      add(L"Header",
          Describe(readOnly ? L"DataType=String\tGroup=%s\tStyle=EditText\tLabel=%s:\tMultiLine=true\tReadOnly=true"
                            : L"DataType=String\tGroup=%s\tStyle=EditText\tLabel=%s:\tMultiLine=true",
                   headers, LoadText(8251)),
          false);
  SetRowText(rows_[kHeading], c->heading != nullptr ? DisplayForm(c->heading) : (c->name != nullptr ? c->name : L""));
  rows_[kHeadingPos] = add(L"HeadingPos", Describe(kSingleChoice, headers, LoadText(8314)), true);
  const int32_t headingPos = c->headingPosition != 0 ? c->headingPosition : 25;
  for (const CodeItem& item : CodeTable(6116)) AddChoice(rows_[kHeadingPos], item.text, item.code == headingPos);
  SetRowText(rows_[kHeadingPos], CodeText(6116, headingPos));

  // Display formats and validation rules of the column's type class (all of them for a
  // column without a data type).
  const int32_t formatType = FormatTypeOf(c->dataType);
  // Adds the "none" choice first, then the entries fitting the column's type class. Names are
  // compared without regard to case when marking the current one. A missing table leaves just
  // "none".
  auto fillNamed = [&](IKX_Property* row, void* hash, const wchar_t* chosen) {
    AddChoice(row, none_, chosen == nullptr);
    if (hash == nullptr) return;
    auto table = static_cast<KCHASH>(hash);
    for (void* e = KcHashFirst(table); e != nullptr; e = KcHashNext(table)) {
      const auto* a = static_cast<const KcDbAttribute*>(e);
      if (a->name == nullptr || (c->dataType != 0 && static_cast<int32_t>(a->type) != formatType)) continue;
      AddChoice(row, a->name, chosen != nullptr && _wcsicmp(chosen, a->name) == 0);
    }
  };
  rows_[kFormat] = add(L"Format", Describe(kSortedChoice, display, LoadText(8248)), true);
  if (t != nullptr) {
    // The formats are loaded on first use and kept on the transaction, so further columns reuse
    // them. The reset afterwards keeps a failed load from passing for an error of a later
    // operation.
    if (t->displayFormats == nullptr) KcDbLoadFormatCache(t);
    KcDbResetError(t);
    fillNamed(rows_[kFormat], t->displayFormats, c->displayFormat);
  }
  // Set after the choices and independently of them, so a name missing from the list still shows
  // and survives a save.
  SetRowText(rows_[kFormat], c->displayFormat != nullptr ? c->displayFormat : none_);

  rows_[kJustify] =
      add(L"Justify", Describe(L"DataType=String\tGroup=%s\tStyle=SingleChoice\tLabel=%s:\t", display, LoadText(8254)),
          true);
  AddChoice(rows_[kJustify], none_, c->justification == 0);
  for (const CodeItem& item : CodeTable(6110)) AddChoice(rows_[kJustify], item.text, item.code == c->justification);
  SetRowText(rows_[kJustify], c->justification != 0 ? CodeText(6110, c->justification) : std::wstring(none_));

  const std::wstring unit = measure_ == 0 ? LoadText(8316) : measure_ == 1 ? LoadText(8315) : std::wstring();
  rows_[kHeight] =
      add(L"Height", Describe(L"DataType=Decimal\tGroup=%s\tLabel=%s (%s):", display, LoadText(8255), unit), true);
  SetRowText(rows_[kHeight], Thousandths(PDX_ConvKXHeight2Measure(c->displayHeight, measure_, pixelsY_, fontHeight_)));
  rows_[kWidth] =
      add(L"Width", Describe(L"DataType=Decimal\tGroup=%s\tLabel=%s (%s):", display, LoadText(8243), unit), true);
  SetRowText(rows_[kWidth], Thousandths(PDX_ConvKXWidth2Measure(c->displayWidth, measure_, pixelsX_, charWidth_)));

  if (IsTextType(c->dataType)) {
    rows_[kCase] = add(L"Case", Describe(kSingleChoice, display, LoadText(8317)), true);
    AddChoice(rows_[kCase], none_, c->caseCode == 0);
    for (const CodeItem& item : CodeTable(6113)) AddChoice(rows_[kCase], item.text, item.code == c->caseCode);
    SetRowText(rows_[kCase], c->caseCode != 0 ? CodeText(6113, c->caseCode) : std::wstring(none_));
  }
  // A column that already has the picture flag gets the row whatever its type, so that the flag
  // can still be turned off.
  if (c->picture != 0 || IsTextType(c->dataType)) {
    rows_[kPicture] = add(
        L"Picture", Describe(L"DataType=Boolean\tGroup=%s\tStyle=Boolean\tLabel=%s", display, LoadText(8318)), true);
    if (rows_[kPicture] != nullptr) rows_[kPicture]->SetValueAsBool(c->picture != 0 ? 1 : 0);
  }

  rows_[kValidation] = add(L"Validation", Describe(kSortedChoice, validation, LoadText(8249)), true);
  if (t != nullptr) {
    if (t->validationRules == nullptr) KcDbLoadValidationRules(t);
    KcDbResetError(t);
    fillNamed(rows_[kValidation], t->validationRules, c->validationRule);
  }
  SetRowText(rows_[kValidation], c->validationRule != nullptr ? c->validationRule : none_);

  rows_[kInitial] =
      add(L"Initial",
          Describe(L"DataType=String\tGroup=%s\tStyle=SingleChoice\tEdit=true\tLabel=%s:", validation, LoadText(8253)),
          true);
  AddChoice(rows_[kInitial], none_, c->initialValue == nullptr);
  std::vector<UINT> initials;
  switch (c->dataType) {
    case 1:
    case 2:
      initials = {8304, 8302, 8303};
      break;
    case 3:
    case 4:
    case 5:
    case 6:
    case 11:
    case 17:
      initials = {8301, 8302};
      break;
    case 7:
    case 8:
    case 9:
      initials = {8305, 8302};
      break;
    default:
      break;
  }
  // These are suggestions by data type; none is marked as current, and the row's text is set from
  // the record afterwards.
  for (UINT id : initials) AddChoice(rows_[kInitial], LoadText(id), 0);
  SetRowText(rows_[kInitial], c->initialValue != nullptr ? c->initialValue : none_);

  rows_[kEditStyle] =
      add(L"Edit",
          Describe(L"DataType=String\tGroup=%s\tStyle=SingleChoice\tVisibleList=true\tSort=true\tLabel=%s:", style,
                   LoadText(8382)),
          true);
  AddChoice(rows_[kEditStyle], none_, c->editStyle == nullptr);
  if (t != nullptr) {
    if (!KcDbEditStylesLoaded(t)) KcDbLoadEditStyles(t);
    KcDbResetError(t);
    const wchar_t digit = TypeDigit(c->dataType);
    std::vector<std::wstring> listed;
    for (int32_t i = 0; i < KcDbStoredEditStyleCount(t); ++i) {
      const KcDbStoredEditStyle* s = KcDbStoredEditStyleAt(t, i);
      if (s == nullptr || s->name == nullptr) continue;
      // Only edit masks are filtered by type. Styles of other kinds are offered for every column.
      if (s->kindCode == KC_DB_STYLE_KIND_EDITMASK && (s->dataType == nullptr || s->dataType[0] != digit)) continue;
      bool seen = false;
      // Names differing only in case are listed once, and the first one met is kept.
      for (const std::wstring& n : listed) seen = seen || _wcsicmp(n.c_str(), s->name) == 0;
      if (seen) continue;
      listed.emplace_back(s->name);
      AddChoice(rows_[kEditStyle], s->name, c->editStyle != nullptr && _wcsicmp(c->editStyle, s->name) == 0);
    }
  }
  SetRowText(rows_[kEditStyle], c->editStyle != nullptr ? c->editStyle : none_);
  // Lowered only after the last row is written, so that none of the writes above is taken for an
  // edit.
  filling_ = false;
  modified_ = 0;
}

// Returns S_OK at once when nothing was changed, even without a transaction. Otherwise the rows go
// into the record first and the database follows; outside log-only mode modified_ is cleared only
// after a successful commit, so a failed save can be tried again.
STDMETHODIMP CKXDS_ColumnEditor::Save(void**) {
  KcDbTransaction* t = Transaction(connection_);
  if (modified_ == 0) return S_OK;
  if (t == nullptr || column_ == nullptr) return E_FAIL;
  StatusText(context_, 8313, 0);
  KCPOOL pool = context_ != nullptr ? context_->pool : t->pool;
  KCSUBPOOL sub = context_ != nullptr ? context_->subPool : nullptr;
  KCLIST requests = KcListCreate(pool, sub);
  KCLIST columns = requests != nullptr ? KcListCreate(pool, sub) : nullptr;
  if (requests == nullptr || columns == nullptr) {
    if (requests != nullptr) KcListDestroy(requests);
    StatusText(context_, 150, 0);
    return E_FAIL;
  }

  KcDbTableColumn* c = column_;
  const KcDbTable* table = c->table;
  // A stand-alone table header that carries just the one edited column, so the request does not
  // cover the table's other columns.
  request_ = KcDbTable{};
  std::wstring owner, comment;
  if (table != nullptr) {
    CopyText(request_.name, KC_DB_OBJECT_NAME_CHARS, table->name);
    owner = table->owner != nullptr ? table->owner : L"";
    comment = table->comment != nullptr ? table->comment : L"";
    // request_ is a member but points into these local strings, which must live until the request
    // has been processed. The pointers are nulled before returning.
    request_.owner = table->owner != nullptr ? owner.data() : nullptr;
    request_.comment = table->comment != nullptr ? comment.data() : nullptr;
  }
  request_.columns = columns;

  // What the rows hold goes back into the column record.
  auto named = [&](Row row) {
    const std::wstring text = RowText(rows_[row]);
    return text == none_ ? std::wstring() : text;
  };
  ReplaceText(t, &c->label, RowText(rows_[kLabel]));
  c->labelPosition = CodeValue(6109, RowText(rows_[kLabelPos]));
  c->headingPosition = CodeValue(6116, RowText(rows_[kHeadingPos]));
  c->justification = CodeValue(6110, RowText(rows_[kJustify]));
  ReplaceText(t, &c->heading, StoredForm(RowText(rows_[kHeading])));
  ReplaceText(t, &c->comment, StoredForm(RowText(rows_[kComment])));
  ReplaceText(t, &c->displayFormat, named(kFormat));
  ReplaceText(t, &c->validationRule, named(kValidation));
  ReplaceText(t, &c->initialValue, named(kInitial));
  ReplaceText(t, &c->editStyle, named(kEditStyle));
  // The case and picture rows are missing for some types; the record then keeps its present value.
  if (rows_[kCase] != nullptr) c->caseCode = CodeValue(6113, RowText(rows_[kCase]));
  c->displayHeight =
      PDX_ConvMeasureHeight2KX(ParseThousandths(RowText(rows_[kHeight])), measure_, pixelsY_, fontHeight_);
  c->displayWidth = PDX_ConvMeasureWidth2KX(ParseThousandths(RowText(rows_[kWidth])), measure_, pixelsX_, charWidth_);
  if (rows_[kPicture] != nullptr) {
    int flag = 0;
    rows_[kPicture]->GetValueAsBool(&flag);
    c->picture = flag ? 1 : 0;
  }

  HRESULT result = E_FAIL;
  if (KcListAppend(columns, c) && KcListAppend(requests, &request_)) {
    KcDbResetError(t);
    t->requestArg2 = requests;
    t->ownerName = request_.owner;
    t->requestArg3 = t->logOnly ? reinterpret_cast<void*>(4) : reinterpret_cast<void*>(parent_);
    t->requestArg4 = nullptr;
    t->requestCode = KC_DB_REQ_EXTENDED_ATTRIBUTES;
    const int queued = KcDbRequestEx(t);
    // The list and the owner text live only as long as this call, so the transaction must not keep
    // pointing at them.
    t->requestArg2 = nullptr;
    t->ownerName = nullptr;
    if (t->logOnly) {
      // Nothing runs: the activity log holds the statements.
      if (!queued || t->errorCode < 0) {
        StatusText(context_, 8504, SY_STATUS_ERROR);
        PainterMessage(context_, parent_, t->message, MB_OK | MB_ICONSTOP);
      } else {
        StatusText(context_, 150, 0);
        result = S_OK;
      }
      modified_ = 0;
    } else if (!queued || t->errorCode < 0) {
      ReportDbError(context_, connection_, parent_);
    } else {
      // The table's row leads the queue; the column editor writes only the column's,
      // unless the painter is hosted.
      if ((context_ == nullptr || (context_->flags & KX_DBPAINTER_HOSTED) == 0) && t->statementList != nullptr &&
          KcListFirst(t->statementList) != nullptr) {
        // KcListFirst in the condition above has made the first statement current, so that is the
        // one taken out here. It is then freed to the transaction's pool.
        void* first = KcListRemoveCurrent(t->statementList);
        if (first != nullptr) KcPoolFree(t->pool, first);
      }
      KcDbBeginTransaction(t);
      if (t->errorCode < 0) {
        ReportDbError(context_, connection_, parent_);
      } else {
        PDT_ExecuteDBIRequest(publisher_, connection_, context_, parent_);
        // Success is judged by the transaction's error code. A failed statement needs a rollback
        // because the transaction is already open, unlike the failures before this point.
        if (t->errorCode < 0) {
          RollbackAndReport(context_, connection_, parent_, t, ownTransactionalDdl_, t->errorCode);
        } else {
          KcDbCommit(t);
          if (t->errorCode < 0) {
            ReportDbError(context_, connection_, parent_);
          } else {
            modified_ = 0;
            StatusText(context_, 150, 0);
            result = S_OK;
          }
        }
      }
    }
    // The reports above read the error from the transaction, so it is cleared only after them.
    KcDbResetError(t);
  } else {
    StatusText(context_, 150, 0);
  }
  KcListDestroy(columns);
  KcListDestroy(requests);
  request_.columns = nullptr;
  request_.owner = nullptr;
  request_.comment = nullptr;
  return result;
}

}  // namespace kxdb

KXDBAPI IKX_DBObjectEditor* __stdcall CreateColumnEditor(KX_DBPainterContext* context, IKX_DBConnection* connection,
                                                         IKX_PropertyList* list, IKX_Publisher* publisher,
                                                         HWND parent) {
  // No C++ exception may cross this exported function, so a failed construction is reported to the
  // caller as null.
  try {
    return new kxdb::CKXDS_ColumnEditor(context, connection, list, publisher, parent);
  } catch (...) {
    return nullptr;
  }
}
