//#s DatetimeManagement
// Dates and times: the value classes (years less 1900, months 0-11), parsing in the
// regional date-part order, comparing and the drop-down calendar.
var GV_shortDateFormat = "m/d/yy";
var GV_longDateFormat = "mmmm d, yyyy";
var GV_timeFormat = "hh:mm:ss";
if (typeof(GV_shortDayNames) == "undefined") {
    var GV_shortDayNames = ["Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"];
    var GV_longDayNames = ["Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"];
    var GV_shortMonthNames = ["Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"];
    var GV_longMonthNames = ["January", "February", "March", "April", "May", "June", "July", "August",
        "September", "October", "November", "December"];
    var GV_PARSEDT_monseq = 0;
    var GV_PARSEDT_dayseq = 1;
    var GV_PARSEDT_yearseq = 2;
}

function GV_Pad(n, width)
{
    var s = String(n);
    while (s.length < width) s = "0" + s;
    return s;
}

// Also made from a date and a time object (the time null: midnight).
function GV_DatetimeClass(year, month, day, hour, minute, second, microsecond)
{
    if (year != null && typeof(year) == "object") {
        var date = year, time = month || {};
        year = date.year;
        month = date.month;
        day = date.day;
        hour = time.hour;
        minute = time.minute;
        second = time.second;
        microsecond = time.microsecond;
    }
    this.year = year || 0;
    this.month = month || 0;
    this.day = day == null ? 1 : day;
    this.hour = hour || 0;
    this.minute = minute || 0;
    this.second = second || 0;
    this.microsecond = microsecond || 0;
}
GV_DatetimeClass.prototype.isDate = true;
GV_DatetimeClass.prototype.isTime = true;
GV_DatetimeClass.prototype.dateText = function()
{
    return GV_Pad(this.year + 1900, 4) + "-" + GV_Pad(this.month + 1, 2) + "-" + GV_Pad(this.day, 2);
};
GV_DatetimeClass.prototype.timeText = function()
{
    return GV_Pad(this.hour, 2) + ":" + GV_Pad(this.minute, 2) + ":" + GV_Pad(this.second, 2) + ":" + GV_Pad(this.microsecond, 6);
};
GV_DatetimeClass.prototype.toContextString = function()
{
    return (this.isDate ? this.dateText() : "") + (this.isDate && this.isTime ? " " : "") + (this.isTime ? this.timeText() : "");
};
GV_DatetimeClass.prototype.toString = GV_DatetimeClass.prototype.toContextString;
// Milliseconds since 1 January 1970 of the value's date (local calendar arithmetic).
GV_DatetimeClass.prototype.dayNumber = function()
{
    return Math.round(Date.UTC(this.year + 1900, this.month, this.day) / 86400000);
};
GV_DatetimeClass.prototype.secondsOfDay = function()
{
    return this.hour * 3600 + this.minute * 60 + this.second + this.microsecond / 1000000;
};
GV_DatetimeClass.prototype.weekDay = function() { return new Date(Date.UTC(this.year + 1900, this.month, this.day)).getUTCDay(); };

function GV_DateClass(year, month, day) { GV_DatetimeClass.call(this, year, month, day, 0, 0, 0, 0); }
GV_DateClass.prototype = new GV_DatetimeClass(0, 0, 1);
GV_DateClass.prototype.constructor = GV_DateClass;
GV_DateClass.prototype.isTime = false;

function GV_TimeClass(hour, minute, second, microsecond) { GV_DatetimeClass.call(this, 0, 0, 1, hour, minute, second, microsecond); }
GV_TimeClass.prototype = new GV_DatetimeClass(0, 0, 1);
GV_TimeClass.prototype.constructor = GV_TimeClass;
GV_TimeClass.prototype.isDate = false;

function GV_DaysInMonth(year, month) { return new Date(Date.UTC(year + 1900, month + 1, 0)).getUTCDate(); }

// The order of day, month and year in the regional short date.
function GV_DatePartOrder()
{
    var f = String(GV_shortDateFormat).toLowerCase(), order = [], seen = {};
    for (var i = 0; i < f.length; i++) {
        var c = f.charAt(i), part = c == "m" ? GV_PARSEDT_monseq : c == "d" ? GV_PARSEDT_dayseq : c == "y" ? GV_PARSEDT_yearseq : -1;
        if (part >= 0 && !seen[part]) { seen[part] = true; order[order.length] = part; }
    }
    return order.length == 3 ? order : [GV_PARSEDT_monseq, GV_PARSEDT_dayseq, GV_PARSEDT_yearseq];
}

function GV_MonthFromName(word)
{
    var w = word.toLowerCase();
    for (var m = 0; m < 12; m++)
        if (GV_longMonthNames[m].toLowerCase() == w || GV_shortMonthNames[m].toLowerCase() == w) return m;
    return -1;
}

function GV_DateParse(text)
{
    var s = String(text == null ? "" : text).replace(/^\s+|\s+$$/g, "");
    var iso = /^(\d{4})-(\d{1,2})-(\d{1,2})$$/.exec(s);
    var parts, year, month, day;
    if (iso) {
        year = parseInt(iso[1], 10); month = parseInt(iso[2], 10) - 1; day = parseInt(iso[3], 10);
    } else {
        parts = s.split(/[^0-9A-Za-z]+/);
        if (parts.length != 3) return null;
        var order = GV_DatePartOrder();
        for (var i = 0; i < 3; i++) {
            var p = parts[i], v = /^\d+$$/.test(p) ? parseInt(p, 10) : NaN;
            if (order[i] == GV_PARSEDT_monseq) month = isNaN(v) ? GV_MonthFromName(p) : v - 1;
            else if (order[i] == GV_PARSEDT_dayseq) day = v;
            else { year = v; if (p.length <= 2) year += year < 50 ? 2000 : 1900; }
        }
    }
    if (isNaN(year) || isNaN(day) || month == null || month < 0 || month > 11) return null;
    if (year < 1 || year > 9999 || day < 1 || day > GV_DaysInMonth(year - 1900, month)) return null;
    return new GV_DateClass(year - 1900, month, day);
}

function GV_TimeParse(text)
{
    var s = String(text == null ? "" : text).replace(/^\s+|\s+$$/g, "");
    var m = /^(\d{1,2})(?:[:.](\d{1,2}))?(?:[:.](\d{1,2}))?(?:[:.](\d{1,6}))?\s*([AaPp][Mm]?)?$$/.exec(s);
    if (!m) return null;
    var hour = parseInt(m[1], 10), minute = m[2] ? parseInt(m[2], 10) : 0, second = m[3] ? parseInt(m[3], 10) : 0;
    var micro = m[4] ? parseInt((m[4] + "000000").substring(0, 6), 10) : 0;
    if (m[5]) {
        if (hour < 1 || hour > 12) return null;
        var pm = m[5].charAt(0).toLowerCase() == "p";
        hour = hour % 12 + (pm ? 12 : 0);
    }
    if (hour > 23 || minute > 59 || second > 59) return null;
    return new GV_TimeClass(hour, minute, second, micro);
}

function GV_DatetimeParse(text)
{
    var s = String(text == null ? "" : text).replace(/^\s+|\s+$$/g, "");
    var at = s.search(/\s/);
    var date = GV_DateParse(at < 0 ? s : s.substring(0, at));
    if (!date) return null;
    var time = at < 0 ? new GV_TimeClass(0, 0, 0, 0) : GV_TimeParse(s.substring(at + 1));
    if (!time) return null;
    return new GV_DatetimeClass(date.year, date.month, date.day, time.hour, time.minute, time.second, time.microsecond);
}

function GV_IsDate(text) { return GV_DateParse(text) != null; }
function GV_IsTime(text) { return GV_TimeParse(text) != null; }
function GV_IsDatetime(text) { return GV_DatetimeParse(text) != null; }

// The drop-down calendar of a date input: a month table in the frame named FRAME (an
// inline frame, or any element). A day is chosen by the mouse or, while it is open, by
// the keys of the input: arrows move a day or a week, Page Up and Page Down a month,
// Enter chooses and Escape closes; Alt+Down or F4 opens it again.
var GV_calendar = null;
function GV_ShowCalendar(frameName, input, value, page, format)
{
    if (typeof(document) != "object" || !input) return;
    var frame = document.getElementById(frameName);
    if (!frame) return;
    var date = value && value.isDate ? value : GV_DateParse(input.value);
    if (!date) {
        var today = new Date();
        date = new GV_DateClass(today.getFullYear() - 1900, today.getMonth(), today.getDate());
    }
    input.gvCalendarPage = page || null;
    input.gvCalendarFormat = format;
    GV_calendar = { frameName: frameName, frame: frame, input: input, page: page || null,
        format: format && typeof(format) == "string" ? format : GV_shortDateFormat,
        year: date.year, month: date.month, day: date.day };
    if (!input.gvCalendarKeys && input.addEventListener) {
        input.gvCalendarKeys = true;
        input.addEventListener("keydown", function(event) { return GV_CalendarKey(event, input, frameName); }, false);
    }
    GV_PlaceCalendar(frame, input);
    frame.style.display = "block";
    frame.style.visibility = "visible";
    GV_DrawCalendar();
}
function GV_PlaceCalendar(frame, input)
{
    var box = input.getBoundingClientRect ? input.getBoundingClientRect() : null;
    if (!box) return;
    frame.style.position = "absolute";
    frame.style.left = Math.round(box.left + (window.pageXOffset || 0)) + "px";
    frame.style.top = Math.round(box.bottom + (window.pageYOffset || 0)) + "px";
}
// The document and element the calendar is drawn into.
function GV_CalendarTarget(frame)
{
    // A page parsed as XML names its elements in lower case.
    if (String(frame.tagName).toUpperCase() != "IFRAME") return frame;
    var doc = frame.contentDocument || (frame.contentWindow ? frame.contentWindow.document : null);
    if (!doc) return null;
    if (!doc.body) {
        doc.open();
        doc.write("<html><body style=\"margin:0\"></body></html>");
        doc.close();
    }
    return doc.body;
}
function GV_CalendarText(text)
{
    return String(text).replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;");
}
function GV_DrawCalendar()
{
    var c = GV_calendar;
    if (!c) return;
    var target = GV_CalendarTarget(c.frame);
    if (!target) return;
    var days = GV_DaysInMonth(c.year, c.month);
    if (c.day > days) c.day = days;
    var first = new GV_DateClass(c.year, c.month, 1).weekDay();
    var html = "<table cellspacing=\"0\" style=\"font:9pt sans-serif;cursor:default\"><tr>" +
        "<th data-move=\"-1\">&lt;</th><th colspan=\"5\">" + GV_CalendarText(GV_longMonthNames[c.month] + " " + (c.year + 1900)) +
        "</th><th data-move=\"1\">&gt;</th></tr><tr>";
    for (var i = 0; i < 7; i++) html += "<th>" + GV_CalendarText(GV_shortDayNames[i]) + "</th>";
    html += "</tr><tr>";
    for (var e = 0; e < first; e++) html += "<td></td>";
    for (var d = 1; d <= days; d++) {
        html += "<td data-day=\"" + d + "\"" + (d == c.day ? " style=\"background-color:highlight;color:highlighttext\"" : "") +
            ">" + d + "</td>";
        if ((first + d) % 7 == 0 && d < days) html += "</tr><tr>";
    }
    target.innerHTML = html + "</tr></table>";
    // The mouse works on button press, which also keeps the focus in the input.
    target.onmousedown = function(event) {
        var cell = event && event.target ? event.target : null;
        while (cell && cell.getAttribute && cell.getAttribute("data-day") == null && cell.getAttribute("data-move") == null)
            cell = cell.parentNode;
        if (event && event.preventDefault) event.preventDefault();
        if (!cell || !cell.getAttribute) return false;
        if (cell.getAttribute("data-move") != null) GV_MoveCalendar(0, parseInt(cell.getAttribute("data-move"), 10));
        else { c.day = parseInt(cell.getAttribute("data-day"), 10); GV_ChooseCalendarDay(); }
        return false;
    };
}
// Moves the marked day by DAYS and the month by MONTHS.
function GV_MoveCalendar(days, months)
{
    var c = GV_calendar;
    if (!c) return;
    if (months) {
        var m = c.month + months;
        c.year += Math.floor(m / 12);
        c.month = (m % 12 + 12) % 12;
        c.day = Math.min(c.day, GV_DaysInMonth(c.year, c.month));
    }
    if (days) {
        var at = new Date(Date.UTC(c.year + 1900, c.month, c.day + days));
        c.year = at.getUTCFullYear() - 1900;
        c.month = at.getUTCMonth();
        c.day = at.getUTCDate();
    }
    GV_DrawCalendar();
}
function GV_ChooseCalendarDay()
{
    var c = GV_calendar;
    if (!c) return;
    c.input.value = GV_FormatDate(c.format, new GV_DateClass(c.year, c.month, c.day));
    c.input.bChanged = true;
    GV_CloseCalendar(c.frameName);
    if (c.page && c.page.currentControl == c.input) c.page.AcceptText();
}
function GV_CloseCalendar(frameName)
{
    var frame = typeof(document) == "object" ? document.getElementById(frameName) : null;
    if (frame) { frame.style.display = "none"; frame.style.visibility = "hidden"; }
    if (GV_calendar && GV_calendar.frameName == frameName) GV_calendar = null;
}
function GV_CalendarKey(event, input, frameName)
{
    var code = event.keyCode || event.which, c = GV_calendar;
    var open = c != null && c.input == input;
    if (!open) {
        if ((code == 40 && event.altKey) || code == 115) {
            GV_ShowCalendar(frameName, input, null, input.gvCalendarPage, input.gvCalendarFormat);
        } else return true;
    } else if (code == 37 || code == 39) GV_MoveCalendar(code == 37 ? -1 : 1, 0);
    else if (code == 38 || code == 40) GV_MoveCalendar(code == 38 ? -7 : 7, 0);
    else if (code == 33 || code == 34) GV_MoveCalendar(0, code == 33 ? -1 : 1);
    else if (code == 13) GV_ChooseCalendarDay();
    else if (code == 27) GV_CloseCalendar(frameName);
    else return true;
    if (event.preventDefault) event.preventDefault();
    if (event.stopPropagation) event.stopPropagation();
    return false;
}
//#es // DatetimeManagement
//#s GV_FormatDate
// Display formats of dates and times: day, month, year, hour, minute, second and
// fraction parts, am/pm, bracketed keywords and colours, quoted and escaped text.
var GV_dateFormats = {};

function GV_EncodeDateFormat(format, depth)
{
    if (format == null) return null;
    if (!depth && GV_dateFormats.hasOwnProperty(format)) return GV_dateFormats[format];
    var text = String(format).split(";")[0], items = [], i = 0, afterHour = false, twelve = false, ok = true;
    function run(c) { var n = 0; while (text.charAt(i + n).toLowerCase() == c) n++; return n; }
    function include(f) {
        var inner = (depth || 0) < 3 ? GV_EncodeDateFormat(f, (depth || 0) + 1) : null;
        if (!inner) { ok = false; return; }
        for (var k = 0; k < inner.items.length; k++) items[items.length] = inner.items[k];
        if (inner.twelve) twelve = true;
    }
    while (ok && i < text.length) {
        var c = text.charAt(i), lower = c.toLowerCase(), n;
        if (c == "[") {
            var end = text.indexOf("]", i);
            if (end < 0) { ok = false; break; }
            var word = text.substring(i + 1, end).toUpperCase();
            if (word == "SHORTDATE" || word == "DATE") include(GV_shortDateFormat);
            else if (word == "LONGDATE") include(GV_longDateFormat);
            else if (word == "TIME") include(GV_timeFormat);
            else if (word == "GENERAL" || word == "CURRENT") items[items.length] = { general: true };
            i = end + 1;
        } else if (c == "\\") {
            if (i + 1 < text.length) items[items.length] = { text: text.charAt(i + 1) };
            i += 2;
        } else if (c == "'") {
            var close = text.indexOf("'", i + 1);
            if (close < 0) { ok = false; break; }
            items[items.length] = { text: text.substring(i + 1, close) };
            i = close + 1;
        } else if (lower == "a" && text.substring(i, i + 5).toLowerCase() == "am/pm") {
            items[items.length] = { ampm: 5, upper: c == "A" };
            twelve = true;
            i += 5;
        } else if (lower == "a" && text.substring(i, i + 3).toLowerCase() == "a/p") {
            items[items.length] = { ampm: 3, upper: c == "A" };
            twelve = true;
            i += 3;
        } else if (lower == "d") {
            n = run("d");
            if (n > 4) { ok = false; break; }
            items[items.length] = { part: "d", n: n };
            afterHour = false;
            i += n;
        } else if (lower == "m") {
            n = run("m");
            if (n > 4) { ok = false; break; }
            if (afterHour && n <= 2) items[items.length] = { part: "n", n: n };
            else items[items.length] = { part: "m", n: n };
            afterHour = false;
            i += n;
        } else if (lower == "y") {
            n = run("y");
            if (n != 2 && n != 4) { ok = false; break; }
            items[items.length] = { part: "y", n: n };
            afterHour = false;
            i += n;
        } else if (lower == "h") {
            n = run("h");
            if (n > 2) { ok = false; break; }
            items[items.length] = { part: "h", n: n };
            afterHour = true;
            i += n;
        } else if (lower == "s") {
            n = run("s");
            if (n > 2) { ok = false; break; }
            items[items.length] = { part: "s", n: n };
            afterHour = false;
            i += n;
        } else if (lower == "f") {
            n = run("f");
            if (n > 6) { ok = false; break; }
            items[items.length] = { part: "f", n: n };
            i += n;
        } else {
            items[items.length] = { text: c };
            i++;
        }
    }
    var encoded = ok ? { items: items, twelve: twelve } : null;
    if (!depth) GV_dateFormats[format] = encoded;
    return encoded;
}

function GV_FormatDate(format, value)
{
    if (value == null) return "";
    var encoded = GV_EncodeDateFormat(format, 0);
    if (!encoded) return String(value);
    var out = "";
    for (var i = 0; i < encoded.items.length; i++) {
        var item = encoded.items[i], n = item.n;
        if (item.text != null) { out += item.text; continue; }
        if (item.general) { out += String(value); continue; }
        if (item.ampm) {
            var pm = value.hour >= 12, mark = item.ampm == 5 ? (pm ? "pm" : "am") : (pm ? "p" : "a");
            out += item.upper ? mark.toUpperCase() : mark;
            continue;
        }
        switch (item.part) {
        case "d":
            if (n <= 2) out += GV_Pad(value.day, n);
            else out += (n == 3 ? GV_shortDayNames : GV_longDayNames)[value.weekDay()];
            break;
        case "m":
            if (n <= 2) out += GV_Pad(value.month + 1, n);
            else out += (n == 3 ? GV_shortMonthNames : GV_longMonthNames)[value.month];
            break;
        case "n": out += GV_Pad(value.minute, n); break;
        case "y":
            out += n == 2 ? GV_Pad((value.year + 1900) % 100, 2) : GV_Pad(value.year + 1900, 4);
            break;
        case "h":
            var hour = value.hour;
            if (encoded.twelve) { hour = hour % 12; if (hour == 0) hour = 12; }
            out += GV_Pad(hour, n);
            break;
        case "s": out += GV_Pad(value.second, n); break;
        case "f": out += GV_Pad(value.microsecond, 6).substring(0, n); break;
        }
    }
    return out;
}
//#es // GV_FormatDate
