//#s DropDownGVFrame
// The frame of a drop-down report: its rows marked in the selection colour, a row clicked
// or chosen by key going into the owner page's current cell. The owner is the page object
// that opened the drop-down, in this window or the one around it.
var $N_selectedRow = -1;
var $N_selectedColor = "highlight";
function $N_owner()
{
    var w = typeof(window) == "object" ? window : null;
    if (!w) return null;
    if (w.GV_DDGVOwner) return w.GV_DDGVOwner;
    return w.parent && w.parent != w && w.parent.GV_DDGVOwner ? w.parent.GV_DDGVOwner : null;
}
function $N_row(row)
{
    return typeof(document) == "object" ? document.getElementById("$N_detail_" + row) : null;
}
function $N_select(row)
{
    var old = $N_row($N_selectedRow), element = $N_row(row);
    if (!element) return false;
    if (old) old.style.backgroundColor = "";
    element.style.backgroundColor = $N_selectedColor;
    $N_selectedRow = row;
    return true;
}
function $N_itemClicked(row)
{
    if (!$N_select(row)) return;
    var owner = $N_owner();
    if (owner && owner.setDDGVItem) owner.setDDGVItem(row);
}
// The drop-down's own page object raises "Clicked" with the row counted from 1.
function $N_Clicked(row, name)
{
    if (row > 0) $N_itemClicked(row - 1);
    return 1;
}
function $N_keyDown(event)
{
    var owner = $N_owner();
    var code = event ? (event.keyCode || event.which) : 0;
    if (code == 38) $N_select($N_selectedRow - 1);
    else if (code == 40) $N_select($N_selectedRow + 1);
    else if (code == 13 && $N_selectedRow >= 0) $N_itemClicked($N_selectedRow);
    else if (code == 27) { if (owner && owner.hide) owner.hide(); }
    else { if (owner && owner.focusCurrentCell) owner.focusCurrentCell(); return true; }
    if (event && event.preventDefault) event.preventDefault();
    return false;
}
//#ifdef DYNAMICEVENTHOOK
// A click on a row of the frame picks it; keys pressed in the frame go to the keyDown.
function $N_hook()
{
    if (typeof(document) != "object" || !document.addEventListener) return;
    document.addEventListener("keydown", function(event) {
        var framed = window.parent && window.parent != window;
        for (var e = event.target; !framed && e && e.id != null; e = e.parentNode)
            framed = e.id.slice(-5) == "_ddgv";
        return framed ? $N_keyDown(event) : true;
    }, false);
    document.addEventListener("click", function(event) {
        for (var e = event.target; e && e.id != null; e = e.parentNode) {
            var m = /^$N_detail_(\d+)/.exec(e.id);
            if (m) { $N_itemClicked(parseInt(m[1], 10)); return; }
        }
    }, false);
}
$N_hook();
//#endif
//#es // DropDownGVFrame
