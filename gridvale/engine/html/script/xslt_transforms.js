// Transforms of XML pages: a DIV for the output and the script that fills it through
// XMLGV_Transform of the object model.
//#s TransformMSXML40
<DIV ID="$N">Gridvale output goes here</DIV>
<SCRIPT LANGUAGE="JavaScript">
XMLGV_Transform($N, "$N", "$D", $0, false, false, "$B", false, "$A", #if TREEVIEW true#eif#if NOTTREEVIEW false#eif);
</SCRIPT>
//#es // TransformMSXML40
//#s TransformInlineMSXML40
<DIV ID="$N">Gridvale output goes here</DIV>
<SCRIPT LANGUAGE="JavaScript">
XMLGV_Transform($N, "$N", "$D", $0, false, false, "$B", true, "$A", #if TREEVIEW true#eif#if NOTTREEVIEW false#eif);
</SCRIPT>
//#es // TransformInlineMSXML40
//#s TransformMSXML25
<DIV ID="$N">Gridvale output goes here</DIV>
<SCRIPT LANGUAGE="JavaScript">
XMLGV_Transform($N, "$N", "$D", $0, true, false, "$B", false, "$A", #if TREEVIEW true#eif#if NOTTREEVIEW false#eif);
</SCRIPT>
//#es // TransformMSXML25
//#s TransformMozilla
<DIV ID="$N">Gridvale output goes here</DIV>
<SCRIPT LANGUAGE="JavaScript">
XMLGV_Transform($N, "$N", "$D", $0, false, true, "$B", false, "$A", #if TREEVIEW true#eif#if NOTTREEVIEW false#eif);
</SCRIPT>
//#es // TransformMozilla
//#s TransformInlineMozilla
<DIV ID="$N">Gridvale output goes here</DIV>
<SCRIPT LANGUAGE="JavaScript">
XMLGV_Transform($N, "$N", "$D", $0, false, true, "$B", true, "$A", #if TREEVIEW true#eif#if NOTTREEVIEW false#eif);
</SCRIPT>
//#es // TransformInlineMozilla
