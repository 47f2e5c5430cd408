// Probes of the client-script library, run after a written library file or a page's
// script: gvScriptProbes() answers a list of {name, got, want}, one per expectation. It
// runs in node (no document) and in a browser alike, and puts back the regional
// settings it changes.
function gvScriptProbes()
{
    var results = [];
    function probe(name, got, want) { results.push({ name: name, got: got, want: want }); }

    // Client formats with the default regional settings.
    probe("number #,##0.00", GV_FormatNumber("#,##0.00", 1234.5), "1,234.50");
    probe("number negative", GV_FormatNumber("#,##0.00", -1234.5), "-1,234.50");
    probe("number negative section", GV_FormatNumber("#,##0.00;(#,##0.00)", -3.456), "(3.46)");
    probe("number zero and null sections", GV_FormatNumber("0;-0;'zero';'none'", 0) + "|" +
        GV_FormatNumber("0;-0;'zero';'none'", null), "zero|none");
    probe("number percent", GV_FormatNumber("0.0%", 0.1234), "12.3%");
    probe("number exponent", GV_FormatNumber("0.00E+00", 12345), "1.23E+04");
    probe("number optional digits", GV_FormatNumber("#.##", 0.5), ".5");
    probe("number escaped and quoted text", GV_FormatNumber("\\#0 'units'", 7), "#7 units");
    probe("number two points is no format", GV_FormatNumber("0.0.0", 2), "2");
    probe("date dd/mm/yyyy", GV_FormatDate("dd/mm/yyyy", new GV_DateClass(124, 2, 5)), "05/03/2024");
    probe("date names", GV_FormatDate("dddd, mmmm d, yyyy", new GV_DateClass(124, 2, 5)), "Tuesday, March 5, 2024");
    probe("time minutes after hours, am/pm", GV_FormatDate("h:mm AM/PM", new GV_TimeClass(13, 7, 0, 0)), "1:07 PM");
    probe("datetime fraction", GV_FormatDate("yyyy-mm-dd hh:mm:ss.ffffff",
        new GV_DatetimeClass(124, 2, 5, 12, 30, 5, 250)), "2024-03-05 12:30:05.000250");
    probe("date five d is no format", GV_FormatDate("ddddd", new GV_DateClass(124, 2, 5)), "2024-03-05");
    probe("string", GV_FormatString("(@@@) @@@-@@@@", "5551234567"), "(555) 123-4567");
    probe("string case", GV_FormatString("!^^", "aBC"), "Abc");

    // Library functions of translated expressions.
    probe("like", GV_ConvertLike("a%c_.").test("abxcd.") + "," + GV_ConvertLike("a%c_.").test("abxcdx"), "true,false");
    probe("like with an escape", GV_ConvertLike("50!%!_%", "!").test("50%_ off") + "," +
        GV_ConvertLike("50!%!_%", "!").test("500 off") + "," + GV_ConvertLike("a!!b", "!").test("a!b"), "true,false,true");
    probe("datetime of a date and a time", GV_FormatDate("yyyy-mm-dd hh:mm:ss.ffffff",
        new GV_DatetimeClass(new GV_DateClass(124, 2, 5), new GV_TimeClass(12, 30, 5, 250))), "2024-03-05 12:30:05.000250");
    probe("datetime of a date alone", GV_FormatDate("yyyy-mm-dd hh:mm:ss",
        new GV_DatetimeClass(new GV_DateClass(124, 2, 5), null)), "2024-03-05 00:00:00");

    // POS and LASTPOS count as the server does: an empty text or pattern gives 0.
    if (typeof(GV_Pos) == "function") {
        var positions = [GV_Pos("abc", ""), GV_Pos("", "a"), GV_Pos("abcabc", "c"), GV_Pos("abcabc", "c", 4),
            GV_Pos("abc", "", 2), GV_Pos("abc", "a", 9), GV_Pos("abc", "a", -3), GV_Pos(null, "a"),
            GV_LastPos("abc", ""), GV_LastPos("", "a"), GV_LastPos("abcabc", "c"), GV_LastPos("abcabc", "c", 5),
            GV_LastPos("abcabc", "bc", 5), GV_LastPos("abc", "a", 0), GV_LastPos("abc", "a", null)];
        probe("POS and LASTPOS", JSON.stringify(positions), "[0,0,3,6,0,0,1,null,0,0,6,3,2,0,null]");
    }

    // Regional settings as the page sets them.
    var saved = [GV_decimalChar, GV_thousandsChar, GV_shortDateFormat];
    GV_decimalChar = ",";
    GV_thousandsChar = ".";
    GV_shortDateFormat = "dd.mm.yyyy";
    probe("regional number", GV_FormatNumber("#,##0.00", 1234.5), "1.234,50");
    probe("regional parse", GV_FloatParse("1.234,5"), 1234.5);
    probe("regional short date", GV_FormatDate("[SHORTDATE]", new GV_DateClass(124, 2, 5)), "05.03.2024");
    probe("regional date parse", String(GV_DateParse("5.3.2024")), "2024-03-05");
    GV_decimalChar = saved[0];
    GV_thousandsChar = saved[1];
    GV_shortDateFormat = saved[2];

    // The page object: a row edited on the client and posted back.
    if (typeof(HTGV_GridvaleClass) == "function") {
        var page = new HTGV_GridvaleClass("probe");
        page.context = "(probe 0)(1 )";
        page.cols[1] = new HTGV_ColumnClass(1, "name", GV_StringParse, GV_IsString, null, null, null, "name_g");
        page.cols[2] = new HTGV_ColumnClass(2, "qty", GV_FloatParse, GV_IsNumber, null, null, null, "qty_g");
        page.gobs.name_g = new HTGV_ColumnGob("name_g", 1, 0, 0, false, true, false, false, null, null, null, page.cols[1]);
        page.gobs.qty_g = new HTGV_ColumnGob("qty_g", 2, 0, 0, true, true, false, false, null, null, null, page.cols[2]);
        page.rows[0] = new HTGV_RowClass(10, 0, "old", 1);
        page.rows[1] = new HTGV_RowClass(11, 0, "same", 2);
        var edit = { value: "", type: "text", tabIndex: 1, style: {}, focus: function() {}, blur: function() {} };
        function typeInto(row, col, gob, text) {
            page.itemGainFocus(row, col, edit, gob);
            edit.value = text;
            edit.bChanged = true;
            return page.AcceptText();
        }
        probe("accept a text with quotes, line breaks and tildes",
            typeInto(0, 1, page.gobs.name_g, "a\"b'c\r\nd~e<"), 1);
        probe("accept the old value again", typeInto(1, 1, page.gobs.name_g, "same"), 1);
        probe("row status", page.rows[0][0].itemStatus + "," + page.rows[1][0].itemStatus, "1,0");
        var alerts = [];
        var oldAlert = typeof(alert) == "function" ? alert : null;
        if (typeof(globalThis) == "object") globalThis.alert = function(m) { alerts.push(m); };
        probe("a required nil-is-null item left empty", typeInto(1, 2, page.gobs.qty_g, ""), -1);
        probe("its message", page.lastError, "Value required for item 'qty'.");
        if (typeof(globalThis) == "object") globalThis.alert = oldAlert ? oldAlert : undefined;
        page.cols[2].validateFunc = function(exprCtx) { return exprCtx.gv.rows[exprCtx.row][2] >= 0; };
        probe("a value the validation rule refuses", typeInto(1, 2, page.gobs.qty_g, "-5"), -1);
        probe("its message", page.lastError, "Item '-5' does not pass validation test.");
        page.gobs.total = new HTGV_ComputeGob("total", 0, function(exprCtx) {
            var row = exprCtx.gv.rows[exprCtx.row];
            return row[0].state == 4 ? null : row[0].original[2] * 10 + row[2];
        }, null, null);
        probe("accept a number", typeInto(0, 2, page.gobs.qty_g, "4"), 1);
        page.exprCtx.row = 0;
        probe("a computed field reads the row, its state and its retrieved values",
            page.gobs.total.compute(page.exprCtx), 14);
        page.actionRow = -1;
        page.sortString = "name A";
        page.clientDeleted = ["((1 0 'k~'1'))"];
        probe("a row deleted on the client", page.getChanges().indexOf("(DeleteRow ((1 0 'k~'1')))") == 0, true);
        page.clientDeleted = null;
        probe("full context", page.GetFullContext(),
            "(probe 0)(1 )((ModifyRow 0 10 ((1 0 'a~\"b~'c~r~nd~~e~060')(2 0 '4')))(sortString 'name A'))");
    }
    return results;
}

// The failed probes as text lines, empty when all held.
function gvScriptProbeFailures()
{
    var failed = [], all = gvScriptProbes();
    for (var i = 0; i < all.length; i++)
        if (all[i].got !== all[i].want)
            failed.push(all[i].name + ": got " + JSON.stringify(all[i].got) + ", want " + JSON.stringify(all[i].want));
    return failed;
}
