//#s GV_ShowCodeTableDisplayValue
// The display value of a data value in a column's code table, else the value itself.
function GV_ShowCodeTableDisplayValue(format, value, column)
{
    if (value == null) return "";
    if (column)
        for (var i = 0; i < column.dataValue.length; i++)
            if (String(column.dataValue[i]) == String(value)) return column.displayValue[i];
    return String(value);
}
//#es
//#s GV_LeftTrim
function GV_LeftTrim(text) { return text == null ? null : String(text).replace(/^ +/, ""); }
//#es
//#s GV_RightTrim
function GV_RightTrim(text) { return text == null ? null : String(text).replace(/ +$$/, ""); }
//#es
//#s GV_DaysAfter
function GV_DaysAfter(from, to)
{
    if (from == null || to == null) return null;
    return to.dayNumber() - from.dayNumber();
}
//#es
//#s GV_SecondsAfter
function GV_SecondsAfter(from, to)
{
    if (from == null || to == null) return null;
    return Math.round(to.secondsOfDay() - from.secondsOfDay());
}
//#es
//#s GV_Fact
function GV_Fact(n)
{
    if (n == null || n < 0) return null;
    var result = 1;
    for (var i = 2; i <= Math.floor(n); i++) result *= i;
    return result;
}
//#es
//#s GV_LogTen
function GV_LogTen(n) { return n == null || n <= 0 ? null : Math.log(n) / Math.LN10; }
//#es
//#s GV_Sign
function GV_Sign(n) { return n == null ? null : (n > 0 ? 1 : n < 0 ? -1 : 0); }
//#es
//#s GV_Truncate
function GV_Truncate(n, places)
{
    if (n == null || places == null) return null;
    var scale = Math.pow(10, places), v = n * scale;
    return (v < 0 ? Math.ceil(v) : Math.floor(v)) / scale;
}
//#es
//#s GV_Between
function GV_Between(value, low, high)
{
    if (value == null || low == null || high == null) return null;
    if (typeof(value) == "number") return value >= low && value <= high;
    return String(value) >= String(low) && String(value) <= String(high);
}
//#es
//#s GV_BetweenByFunc
function GV_BetweenByFunc(compare, value, low, high)
{
    if (value == null || low == null || high == null) return null;
    return compare(value, low) >= 0 && compare(value, high) <= 0;
}
//#es
//#s GV_In
function GV_In(value)
{
    if (value == null) return null;
    for (var i = 1; i < arguments.length; i++)
        if (arguments[i] != null && String(arguments[i]) == String(value)) return true;
    return false;
}
//#es
//#s GV_InByFunc
function GV_InByFunc(compare, value)
{
    if (value == null) return null;
    for (var i = 2; i < arguments.length; i++)
        if (arguments[i] != null && compare(value, arguments[i]) == 0) return true;
    return false;
}
//#es
//#s GV_ConvertLike
// A LIKE pattern ("%" any run, "_" one character) as an anchored regular expression;
// the character after the escape character, when one is given, stands for itself.
function GV_ConvertLike(pattern, escape)
{
    var s = String(pattern), out = "^";
    var e = escape == null ? "" : String(escape).charAt(0);
    for (var i = 0; i < s.length; i++) {
        var c = s.charAt(i), literal = false;
        if (e != "" && c == e && i + 1 < s.length) {
            c = s.charAt(++i);
            literal = true;
        }
        if (!literal && c == "%") out += "[\\s\\S]*";
        else if (!literal && c == "_") out += "[\\s\\S]";
        else if ("\\^$$.*+?()[]{}|/".indexOf(c) >= 0) out += "\\" + c;
        else out += c;
    }
    return new RegExp(out + "$$");
}
//#es
//#s GV_Fill
function GV_Fill(chars, n)
{
    if (chars == null || n == null) return null;
    var s = String(chars), out = "";
    if (s == "" || n <= 0) return "";
    while (out.length < n) out += s;
    return out.substring(0, n);
}
//#es
//#s GV_Mid
function GV_Mid(text, start, length)
{
    if (text == null || start == null) return null;
    var s = String(text);
    if (start < 1) return "";
    return length == null ? s.substring(start - 1) : length <= 0 ? "" : s.substring(start - 1, start - 1 + length);
}
//#es
//#s GV_Replace
function GV_Replace(text, start, count, by)
{
    if (text == null || start == null || count == null || by == null) return null;
    var s = String(text);
    if (start < 1) return s;
    return s.substring(0, start - 1) + String(by) + s.substring(start - 1 + (count < 0 ? 0 : count));
}
//#es
//#s GV_Right
function GV_Right(text, n)
{
    if (text == null || n == null) return null;
    var s = String(text);
    return n <= 0 ? "" : s.substring(s.length - n < 0 ? 0 : s.length - n);
}
//#es
//#s GV_Space
function GV_Space(n)
{
    if (n == null) return null;
    var out = "";
    for (var i = 0; i < n; i++) out += " ";
    return out;
}
//#es
//#s GV_WordCap
function GV_WordCap(text)
{
    if (text == null) return null;
    return String(text).toLowerCase().replace(/(^|[^A-Za-z0-9])([a-z])/g, function(all, before, c) { return before + c.toUpperCase(); });
}
//#es
//#s GV_DatetimeToDate
function GV_DatetimeToDate(value) { return value == null ? null : new GV_DateClass(value.year, value.month, value.day); }
//#es
//#s GV_DatetimeToTime
function GV_DatetimeToTime(value) { return value == null ? null : new GV_TimeClass(value.hour, value.minute, value.second, value.microsecond); }
//#es
//#s GV_RelativeDate
function GV_RelativeDate(value, days)
{
    if (value == null || days == null) return null;
    var d = new Date(Date.UTC(value.year + 1900, value.month, value.day + days));
    return new GV_DateClass(d.getUTCFullYear() - 1900, d.getUTCMonth(), d.getUTCDate());
}
//#es
//#s GV_RelativeTime
function GV_RelativeTime(value, seconds)
{
    if (value == null || seconds == null) return null;
    var total = value.hour * 3600 + value.minute * 60 + value.second + seconds;
    if (total < 0) total = 0;
    if (total > 86399) total = 86399;
    return new GV_TimeClass(Math.floor(total / 3600), Math.floor(total / 60) % 60, total % 60, value.microsecond);
}
//#es
//#s GV_DatetimeCompare
function GV_DatetimeCompare(a, b)
{
    if (a == null || b == null) return null;
    var d = a.dayNumber() - b.dayNumber();
    if (d == 0) d = a.secondsOfDay() - b.secondsOfDay();
    return d < 0 ? -1 : d > 0 ? 1 : 0;
}
//#es
//#s GV_DateCompare
function GV_DateCompare(a, b)
{
    if (a == null || b == null) return null;
    var d = a.dayNumber() - b.dayNumber();
    return d < 0 ? -1 : d > 0 ? 1 : 0;
}
//#es
//#s GV_TimeCompare
function GV_TimeCompare(a, b)
{
    if (a == null || b == null) return null;
    var d = a.secondsOfDay() - b.secondsOfDay();
    return d < 0 ? -1 : d > 0 ? 1 : 0;
}
//#es
//#s GV_DayNumber
function GV_DayNumber(value) { return value == null ? null : value.weekDay() + 1; }
//#es
//#s GV_DayName
function GV_DayName(value) { return value == null ? null : GV_longDayNames[value.weekDay()]; }
//#es
