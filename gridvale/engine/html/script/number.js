//#s NumberManagement
// Numbers: regional separators, parsing and type checks.
var GV_decimalChar = ".";
var GV_thousandsChar = ",";
var GV_posCurrencyFormat = "$$#,##0.00";
var GV_negCurrencyFormat = "($$#,##0.00)";

// A number text in the regional notation to a number; NaN when it is none.
function GV_FloatParse(text)
{
    var s = String(text == null ? "" : text).replace(/^\s+|\s+$$/g, "");
    if (GV_thousandsChar) s = s.split(GV_thousandsChar).join("");
    if (GV_decimalChar && GV_decimalChar != ".") s = s.split(GV_decimalChar).join(".");
    if (!/^[-+]?(\d+\.?\d*|\.\d+)([eE][-+]?\d+)?$$/.test(s)) return NaN;
    return parseFloat(s);
}
function GV_IntParse(text)
{
    var value = GV_FloatParse(text);
    return isNaN(value) ? NaN : (value < 0 ? Math.ceil(value) : Math.floor(value));
}
function GV_IsNumber(text) { return !isNaN(GV_FloatParse(text)); }
function GV_IsNonNegativeNumber(text) { var v = GV_FloatParse(text); return !isNaN(v) && v >= 0; }
//#es // NumberManagement
//#s GV_FormatNumber
// Display formats of numbers: up to four sections (positive;negative;zero;null) of digit
// placeholders, grouping, decimals, exponent, percent and text.
var GV_numberFormats = {};

function GV_EncodeNumberSection(text, negative)
{
    var items = [], i = 0, part = null, color = null, sawNumber = false;
    function literal(s) { items[items.length] = { text: s }; }
    while (i < text.length) {
        var c = text.charAt(i);
        if (c == "[") {
            var end = text.indexOf("]", i);
            if (end < 0) return null;
            var word = text.substring(i + 1, end), upper = word.toUpperCase();
            if (upper == "GENERAL") items[items.length] = { general: true };
            else if (upper == "CURRENCY") items[items.length] = { currency: true };
            else color = word.toLowerCase();
            i = end + 1;
        } else if (c == "\\") {
            if (i + 1 < text.length) literal(text.charAt(i + 1));
            i += 2;
        } else if (c == "'") {
            var close = text.indexOf("'", i + 1);
            if (close < 0) return null;
            literal(text.substring(i + 1, close));
            i = close + 1;
        } else if (!sawNumber && (c == "#" || c == "0" || (c == "." && /[#0]/.test(text.charAt(i + 1))))) {
            part = { intPattern: "", fracPattern: "", grouping: false, point: false, exponent: null, percent: false };
            while (i < text.length) {
                c = text.charAt(i);
                if (c == "#" || c == "0") {
                    if (part.point) part.fracPattern += c; else part.intPattern += c;
                } else if (c == "," && !part.point && /[#0]/.test(text.charAt(i + 1)) && part.intPattern != "") {
                    part.grouping = true;
                } else if (c == ".") {
                    if (part.point) return null;
                    part.point = true;
                } else if ((c == "e" || c == "E") && /[-+]/.test(text.charAt(i + 1)) && /[#0]/.test(text.charAt(i + 2))) {
                    var digits = "", j = i + 2;
                    while (j < text.length && /[#0]/.test(text.charAt(j))) digits += text.charAt(j++);
                    part.exponent = { letter: c, sign: text.charAt(i + 1), digits: digits };
                    i = j;
                    break;
                } else {
                    break;
                }
                i++;
            }
            items[items.length] = { number: part };
            sawNumber = true;
        } else if (c == "%") {
            if (part && part.exponent) return null;
            if (part) part.percent = true; else items.percent = true;
            literal("%");
            i++;
        } else {
            literal(c);
            i++;
        }
    }
    if (items.percent && part) part.percent = true;
    return { items: items, color: color, negative: negative };
}

function GV_EncodeNumberFormat(format)
{
    if (format == null) return null;
    if (GV_numberFormats.hasOwnProperty(format)) return GV_numberFormats[format];
    var texts = String(format).split(";"), sections = [];
    if (texts.length > 4) texts.length = 4;
    for (var s = 0; s < texts.length; s++) {
        var section = GV_EncodeNumberSection(texts[s], s == 1);
        if (!section) { sections = null; break; }
        for (var k = 0; k < section.items.length; k++) {
            var item = section.items[k];
            if (item.currency) {
                if (s == 2) { sections = null; break; }
                item.format = s == 1 ? GV_negCurrencyFormat : GV_posCurrencyFormat;
            }
        }
        if (!sections) break;
        sections[s] = section;
    }
    GV_numberFormats[format] = sections;
    return sections;
}

function GV_GroupDigits(digits)
{
    var out = "";
    for (var i = 0; i < digits.length; i++) {
        if (i > 0 && (digits.length - i) % 3 == 0) out += GV_thousandsChar;
        out += digits.charAt(i);
    }
    return out;
}

function GV_FixedDigits(value, places)
{
    var text = value.toFixed(places);
    if (text.indexOf("e") >= 0) text = String(value);
    return text;
}

function GV_FormatNumberPart(value, part)
{
    if (part.percent) value = value * 100;
    var exponentText = "";
    if (part.exponent) {
        var exponent = 0, lead = part.intPattern.length || 1;
        if (value != 0) {
            exponent = Math.floor(Math.log(value) / Math.LN10) - (lead - 1);
            value = value / Math.pow(10, exponent);
            if (Number(GV_FixedDigits(value, part.fracPattern.length)) >= Math.pow(10, lead)) { value /= 10; exponent++; }
        }
        var e = String(Math.abs(exponent));
        while (e.length < part.exponent.digits.replace(/#/g, "").length) e = "0" + e;
        var sign = exponent < 0 ? "-" : (part.exponent.sign == "+" ? "+" : "");
        exponentText = part.exponent.letter + sign + e;
    }
    var fixed = GV_FixedDigits(value, part.fracPattern.length);
    var dot = fixed.indexOf("."), whole = dot < 0 ? fixed : fixed.substring(0, dot), frac = dot < 0 ? "" : fixed.substring(dot + 1);
    var required = part.fracPattern.replace(/#/g, "").length;
    while (frac.length > required && frac.charAt(frac.length - 1) == "0") frac = frac.substring(0, frac.length - 1);
    var minWhole = part.intPattern.replace(/#/g, "").length;
    if (whole == "0" && minWhole == 0) whole = "";
    while (whole.length < minWhole) whole = "0" + whole;
    if (part.grouping) whole = GV_GroupDigits(whole);
    return whole + (frac != "" ? GV_decimalChar + frac : "") + exponentText;
}

function GV_ApplyNumberSection(section, value)
{
    var out = "";
    for (var i = 0; i < section.items.length; i++) {
        var item = section.items[i];
        if (item.text != null) out += item.text;
        else if (item.general) out += String(value).replace(".", GV_decimalChar);
        else if (item.currency) out += GV_FormatNumber(item.format, value);
        else if (item.number) out += GV_FormatNumberPart(value, item.number);
    }
    return out;
}

// The value through the display format; null when the format is invalid.
function GV_FormatNumber(format, value)
{
    var sections = GV_EncodeNumberFormat(format);
    if (!sections) return value == null ? "" : String(value);
    if (value == null) return sections.length > 3 ? GV_ApplyNumberSection(sections[3], 0) : "";
    value = Number(value);
    if (isNaN(value)) return "";
    if (value == 0 && sections.length > 2) return GV_ApplyNumberSection(sections[2], 0);
    if (value < 0 && sections.length > 1) return GV_ApplyNumberSection(sections[1], -value);
    var text = GV_ApplyNumberSection(sections[0], Math.abs(value));
    if (value < 0 && /[1-9]/.test(text)) text = "-" + text;
    return text;
}
//#es // GV_FormatNumber
