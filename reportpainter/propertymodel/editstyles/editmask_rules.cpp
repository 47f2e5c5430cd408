// The edit mask column's data-type rules, spin range texts and mask trials.
#include "propertymodel/editstyles/editmask_rules.h"

#include <cstring>

#include "kxcommon/kc_maskedit.h"

namespace gvprop {

namespace {

// Maps a column's data type to its edit mask rules and checks masks and spin ranges against them.
// MaskRulesOf picks one of the constant tables below; the test control takes its default mask and
// data kind from that table, and MaskAccepted uses the same data kind for later trials. The digit
// limit is a separate check on the mask text that needs no window. In each menu text the Items and
// Values lists run in parallel, so an entry added to one needs its partner at the same position in
// the other.
const GvMaskTypeRules kNumber = {kMaskTypeNumber,
                                 L"###,###.00",
                                 L"Style=EditMenu\tItems=# - Number|[currency(7)] - International|###,###.00|#####"
                                 L"\tValues=#|[currency(7)]|###,###.00|#####",
                                 KC_MASK_NUMBER,
                                 L"Style=Number\t",
                                 L"Style=Number\t"};

// Shares the number texts and differs in the data kind alone. It reads kNumber's members, so it
// has to stay below that definition.
const GvMaskTypeRules kDecimal = {kMaskTypeNumber, kNumber.mask,      kNumber.menu,
                                  KC_MASK_DECIMAL, kNumber.minPrefix, kNumber.maxPrefix};

const GvMaskTypeRules kDatetime = {
    kMaskTypeDatetime,
    L"mm/dd/yy hh:mm:ss:fff",
    L"Style=EditMenu\tItems=dd - Day of Month|mm - Month Number|yy - Year|jjj - Julian day|mmm - Month "
    L"Abbreviation|yyyy - Century and Year|hh:mm:ss:fff - Hour:Minute:Second:Fraction|[date] [time] - "
    L"International|mm/dd/yy hh:mm:ss|mm/dd/yyyy hh:mm:ss|dd/mm/yyyy hh:mm:ss|jjj/yy hh:mm:ss|jjj/yyyy "
    L"hh:mm:ss|mm/dd/yy hh:mm:ss:ffffff\tValues=dd|mm|yy|jjj|mmm|yyyy|hh:mm:ss:fff|[date] [time]|mm/dd/yy "
    L"hh:mm:ss|mm/dd/yyyy hh:mm:ss|dd/mm/yyyy hh:mm:ss|jjj/yy hh:mm:ss|jjj/yyyy hh:mm:ss|mm/dd/yy hh:mm:ss:ffffff",
    KC_MASK_DATETIME,
    L"Style=DateTime\tUI=DateTime\t",
    L"Style=DateTime\tUI=Datetime\t"};

const GvMaskTypeRules kDate = {
    kMaskTypeDate,
    L"mm/dd/yy",
    L"Style=EditMenu\tItems=dd - Day of Month|mm - Month Number|yy - Year|jjj - Julian Day|mmm - Month "
    L"Abbreviation|yyyy - Century and Year|[date] - "
    L"International|mm/dd/yy|dd/mm/yy|mm/dd/yyyy|dd/mm/yyyy|dd/mmm/yy|jjj/yy|jjj/yyyy"
    L"\tValues=dd|mm|yy|jjj|mmm|yyyy|[date]|mm/dd/yy|dd/mm/yy|mm/dd/yyyy|dd/mm/yyyy|dd/mmm/yy|jjj/yy|jjj/yyyy",
    KC_MASK_DATE,
    L"Style=DateTime\tUI=Date\t",
    L"Style=DateTime\tUI=Date\t"};

const GvMaskTypeRules kTime = {
    kMaskTypeTime,
    L"hh:mm:ss:fff",
    L"Style=EditMenu\tItems=hh:mm:ss:fff - Hour:Minute:Second:Fraction|[time] - "
    L"International|hh:mm:ss|hh:mm:ss:fff|hh:mm:ss:ffffff\tValues=hh:mm:ss:fff|[time]|hh:mm:ss|hh:mm:ss:fff|hh:mm:ss:"
    L"ffffff",
    KC_MASK_TIME,
    L"Style=DateTime\tUI=Time\t",
    L"Style=DateTime\tUI=Time\t"};

const GvMaskTypeRules kCharacter = {
    kMaskTypeString,
    L"XXXXXXXXXXXXXXXXXXXX",
    L"Style=EditMenu\tItems=! - Upper case|^ - Lower case|# - Number|a - Alphanumeric|x - Any "
    L"character|###-##-####|#####|None\tValues=!|^|#|a|x|###-##-####|#####|None",
    KC_MASK_STRING,
    L"",
    L""};

// Same type text, default mask and data kind as kCharacter; the menu differs, offering one sample
// mask for each general sort of value.
const GvMaskTypeRules kOther = {
    kMaskTypeString,
    L"XXXXXXXXXXXXXXXXXXXX",
    L"Style=EditMenu\tItems=XXXXXXXXXXXXXXXXXXXX|###,###.00|mm/dd/yy|hh:mm:ss:fff|mm/dd/yy "
    L"hh:mm:ss:fff\tValues=XXXXXXXXXXXXXXXXXXXX|###,###.00|mm/dd/yy|hh:mm:ss:fff|mm/dd/yy hh:mm:ss:fff",
    KC_MASK_STRING,
    L"",
    L""};

}  // namespace

const GvMaskTypeRules& MaskRulesOf(int dataType) {
  switch (dataType) {
    case 2:
    case 11:
    case 12:
    case 13:
      return kNumber;
    case 10:
      return kDecimal;
    case 3:
      return kDatetime;
    case 4:
      return kDate;
    case 5:
      return kTime;
    case 1:
      return kCharacter;
    // Type 6 lands here, so a timestamp column gets the string rules although CalendarAllowed
    // accepts it.
    default:
      return kOther;
  }
}

bool IsNumericColumnType(int dataType) { return dataType == 2 || (dataType >= 10 && dataType <= 13); }

bool SpinAllowed(int dataType) { return dataType != 1; }

bool CalendarAllowed(int dataType) { return dataType == 3 || dataType == 4 || dataType == 6; }

int MaskDigitPlaces(const wchar_t* mask) {
  int count = 0;
  // Digit places are counted over the whole mask, on both sides of the decimal point: "###,###.00"
  // gives 6 + 2 = 8. A null mask gives 0.
  for (const wchar_t* p = mask; p && *p; ++p)
    if (*p == L'#' || *p == L'0') ++count;
  return count;
}

bool MaskHasTooManyDigits(int dataType, const wchar_t* mask) {
  // The limit itself is allowed: 28 places pass and 29 are refused. For other column types the
  // count does not matter.
  return IsNumericColumnType(dataType) && MaskDigitPlaces(mask) > kMaskMaxDigits;
}

void SplitSpinRange(const wchar_t* range, std::wstring* minimum, std::wstring* maximum) {
  // The outputs are cleared before the range is read, so the range must not point into either of
  // them. Each early return then leaves defined texts.
  minimum->clear();
  maximum->clear();
  if (!range || !*range || std::wcscmp(range, L"0~") == 0) return;
  const std::wstring text(range);
  // The search starts at index 1, so a leading tilde does not count as the separator: "~5" gives
  // two empty texts.
  const size_t tilde = text.find(L'~', 1);
  if (tilde == std::wstring::npos) return;
  *minimum = text.substr(0, tilde);
  std::wstring rest = text.substr(tilde + 1);
  // Extra tildes around the maximum are dropped: "1~~10" gives "1" and "10". With nothing else
  // after the separator, as in "5~", the minimum stays "5" and the maximum is empty.
  const size_t first = rest.find_first_not_of(L'~');
  if (first == std::wstring::npos) return;
  const size_t last = rest.find_last_not_of(L'~');
  *maximum = rest.substr(first, last - first + 1);
}

std::wstring JoinSpinRange(const std::wstring& minimum, const std::wstring& maximum) {
  // Two empty items give "~", which SplitSpinRange turns back into two empty texts.
  return minimum + L"~" + maximum;
}

HWND CreateMaskTestControl(HWND parent, HINSTANCE instance, KCPOOL pool, KCSUBPOOL subPool, const wchar_t* mask,
                           int dataType) {
  if (!KcEditMaskRegisterClass()) return nullptr;
  const GvMaskTypeRules& rules = MaskRulesOf(dataType);
  const wchar_t* shown = mask && *mask ? mask : rules.mask;
  wchar_t* copy = pool ? KcPoolStrDup(pool, shown, subPool) : nullptr;
  KcEditMaskCreateInfo info;
  std::memset(&info, 0, sizeof(info));
  info.pool = pool;
  info.subPool = subPool;
  // Without a pool, or when the copy fails, the control is given the text directly.
  info.mask = copy ? copy : shown;
  info.dataKind = rules.testCode;
  HWND window = CreateWindowExW(0, KC_MASKEDIT_CLASS, L"", 0x46000084, 0, 0, 0, 0, parent, nullptr, instance, &info);
  // The copy must last until CreateWindowExW returns, because the creation data points to it.
  if (copy) KcPoolFree(pool, copy);
  return window;
}

bool MaskAccepted(HWND control, const wchar_t* mask, int dataType) {
  // With no control there is nothing to try the mask on, so a failed creation does not block the
  // user's input.
  if (!control) return true;
  // A null mask is tried as an empty text, not replaced by the type's default as on creation.
  return KcEditMaskSetMask(control, mask ? mask : L"", MaskRulesOf(dataType).testCode) != 0;
}

}  // namespace gvprop
