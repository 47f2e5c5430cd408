// Transforms of XML pages: a DIV for the output and the script that fills it through
// XMLGV_Transform of the object model.
//#s TransformMSXML40
<div id="$N">Gridvale output goes here</div>
<script type="text/javascript">
XMLGV_Transform($N, "$N", "$D", $0, false, false, "$B", false, "$A", #if TREEVIEW true#eif#if NOTTREEVIEW false#eif);
</script>
//#es // TransformMSXML40
//#s TransformInlineMSXML40
<div id="$N">Gridvale output goes here</div>
<script type="text/javascript">
XMLGV_Transform($N, "$N", "$D", $0, false, false, "$B", true, "$A", #if TREEVIEW true#eif#if NOTTREEVIEW false#eif);
</script>
//#es // TransformInlineMSXML40
//#s TransformMSXML25
<div id="$N">Gridvale output goes here</div>
<script type="text/javascript">
XMLGV_Transform($N, "$N", "$D", $0, true, false, "$B", false, "$A", #if TREEVIEW true#eif#if NOTTREEVIEW false#eif);
</script>
//#es // TransformMSXML25
//#s TransformMozilla
<div id="$N">Gridvale output goes here</div>
<script type="text/javascript">
XMLGV_Transform($N, "$N", "$D", $0, false, true, "$B", false, "$A", #if TREEVIEW true#eif#if NOTTREEVIEW false#eif);
</script>
//#es // TransformMozilla
//#s TransformInlineMozilla
<div id="$N">Gridvale output goes here</div>
<script type="text/javascript">
XMLGV_Transform($N, "$N", "$D", $0, false, true, "$B", true, "$A", #if TREEVIEW true#eif#if NOTTREEVIEW false#eif);
</script>
//#es // TransformInlineMozilla
