//#s StringManagement
// Strings: parsing and the type check every text passes.
function GV_StringParse(text) { return text == null ? null : String(text); }
function GV_IsString(text) { return true; }

// POS and LASTPOS as the server counts them: 1-based, 0 when not found, and 0 for an
// empty text or pattern (the script's own search finds an empty pattern everywhere).
function GV_Pos(text, pattern, start)
{
    if (text == null || pattern == null || (arguments.length > 2 && start == null)) return null;
    var s = String(text), p = String(pattern), from = 0;
    if (arguments.length > 2) from = start > 32767 ? 32766 : start <= 1 ? 0 : Math.floor(start) - 1;
    if (s.length == 0 || p.length == 0 || from >= s.length) return 0;
    return s.indexOf(p, from) + 1;
}
// With a count only a match lying wholly within the first COUNT characters counts.
function GV_LastPos(text, pattern, count)
{
    if (text == null || pattern == null || (arguments.length > 2 && count == null)) return null;
    var s = String(text), p = String(pattern);
    if (arguments.length > 2) s = s.substring(0, count > 32767 ? 32767 : count <= 0 ? 0 : Math.floor(count));
    if (s.length == 0 || p.length == 0) return 0;
    return s.lastIndexOf(p) + 1;
}
//#es // StringManagement
//#s GV_FormatString
// Display formats of strings: "@", "X", "x" any character, "A", "a" a string character,
// "!" upper and "^" lower case, "#", "0" a digit; sections value;null.
var GV_stringFormats = {};

function GV_EncodeStringFormat(format)
{
    if (format == null) return null;
    if (GV_stringFormats.hasOwnProperty(format)) return GV_stringFormats[format];
    var texts = String(format).split(";"), sections = [];
    for (var s = 0; s < texts.length && sections; s++) {
        var text = texts[s], items = [], i = 0;
        while (i < text.length) {
            var c = text.charAt(i);
            if (c == "[") {
                var end = text.indexOf("]", i);
                if (end < 0) { sections = null; break; }
                if (text.substring(i + 1, end).toUpperCase() == "GENERAL") items[items.length] = { general: true };
                i = end + 1;
            } else if (c == "\\") {
                if (i + 1 < text.length) items[items.length] = { text: text.charAt(i + 1) };
                i += 2;
            } else if (c == "'") {
                var close = text.indexOf("'", i + 1);
                if (close < 0) { sections = null; break; }
                items[items.length] = { text: text.substring(i + 1, close) };
                i = close + 1;
            } else if ("@XxAa!^#0".indexOf(c) >= 0) {
                items[items.length] = { slot: c };
                i++;
            } else {
                items[items.length] = { text: c };
                i++;
            }
        }
        if (sections) sections[s] = items;
    }
    GV_stringFormats[format] = sections;
    return sections;
}

function GV_FormatString(format, value)
{
    var sections = GV_EncodeStringFormat(format);
    if (!sections) return value == null ? "" : String(value);
    var items = value == null ? sections[1] : sections[0];
    if (!items) return "";
    var s = value == null ? "" : String(value), at = 0, out = "";
    for (var i = 0; i < items.length; i++) {
        var item = items[i];
        if (item.text != null) { out += item.text; continue; }
        if (item.general) { out += s.substring(at); at = s.length; continue; }
        if (at >= s.length) continue;
        var c = s.charAt(at++);
        if (item.slot == "!") c = c.toUpperCase();
        else if (item.slot == "^") c = c.toLowerCase();
        out += c;
    }
    return out;
}
//#es // GV_FormatString
