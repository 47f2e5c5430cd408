//#s DropDownGVFrame
// The frame page of a drop-down report: selection colours, the row picked into the
// owner page's current cell, keys forwarded to the owner.
var $N_selectedRow = -1;
var $N_selectedColor = "highlight";
function $N_owner()
{
    var w = typeof(window) == "object" ? window : null;
    return w && w.parent && w.parent != w ? w.parent : null;
}
function $N_itemClicked(row)
{
    if (typeof(document) != "object") return;
    var old = document.getElementById("$N_detail_" + $N_selectedRow);
    if (old) old.style.backgroundColor = "";
    var element = document.getElementById("$N_detail_" + row);
    if (element) element.style.backgroundColor = $N_selectedColor;
    $N_selectedRow = row;
    var owner = $N_owner();
    if (owner && owner.GV_DDGVOwner && owner.GV_DDGVOwner.setDDGVItem) {
        var value = element && element.getAttribute ? element.getAttribute("datavalue") : null;
        owner.GV_DDGVOwner.setDDGVItem(value);
    }
}
function $N_keyDown(event)
{
    var owner = $N_owner();
    var code = event ? (event.which || event.keyCode) : 0;
    if (code == 38 && $N_selectedRow > 0) $N_itemClicked($N_selectedRow - 1);
    else if (code == 40) $N_itemClicked($N_selectedRow + 1);
    else if (owner && owner.GV_DDGVOwner && owner.GV_DDGVOwner.restoreFocus) owner.GV_DDGVOwner.restoreFocus();
}
//#ifdef DYNAMICEVENTHOOK
if (typeof(document) == "object" && document.addEventListener)
    document.addEventListener("keydown", $N_keyDown, false);
//#endif
//#es // DropDownGVFrame
