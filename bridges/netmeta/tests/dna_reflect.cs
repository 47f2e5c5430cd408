// The reader's expected picture of an assembly, made through the runtime's reflection as the
// assembly entry describes it: ARGS assembly-file library-text [missing-assembly], where the
// types of the missing assembly (its simple name) count as bases that are not found. Prints "0x00000000 N" (N the
// top-level types), then each public top-level class, structure and enumeration in metadata
// order as `type QUALIFIED<TAB>NAME<TAB>LIBRARY[<TAB>Enum|Struct]`, and two blanks deeper its
// routines (`method SIGNATURE`), fields then properties (`var TYPE  NAME`), enumeration
// elements (`enum NAME=VALUE`) and nested types (library "Nested"). Routines, fields and
// properties: the type's own public ones (static ones too), then each base's public instance
// ones, nearest base first, leaving out those a nearer level has by name and signature (a
// routine's: its name, generic arity and parameter types);
// no constructors and no property accessors.
using System;
using System.Collections.Generic;
using System.Linq;
using System.Reflection;
using System.Text;

class DnaReflect {
  static readonly Dictionary<string, string> Korlang = new Dictionary<string, string> {
    {"System.Boolean", "boolean"}, {"System.Int16", "int"}, {"System.Int32", "long"},
    {"System.Int64", "longlong"}, {"System.UInt16", "uint"}, {"System.UInt32", "ulong"},
    {"System.UInt64", "ulonglong"}, {"System.Single", "real"}, {"System.Double", "double"},
    {"System.Char", "char"}, {"System.Byte", "byte"}, {"System.SByte", "sbyte"},
    {"System.IntPtr", "long"}, {"System.Decimal", "decimal"}, {"System.String", "string"},
    {"System.DateTime", "datetime"}, {"System.Void", "void"},
  };

  // The runtime's full name as the .NET Framework gives it: none for a type that involves a
  // generic parameter (mono names an array of one, T[], where the Framework has none).
  static string Text(Type type) {
    string full = type.IsGenericTypeDefinition || !type.ContainsGenericParameters ? type.FullName : null;
    if (full == null) return "";
    string korlang;
    return Korlang.TryGetValue(full, out korlang) ? korlang : full;
  }

  static string Key(Type type) {
    if (type.IsGenericParameter) return (type.DeclaringMethod != null ? "!!" : "!") + type.GenericParameterPosition;
    if (type.IsByRef) return Key(type.GetElementType()) + "&";
    if (type.IsPointer) return Key(type.GetElementType()) + "*";
    if (type.IsArray) return Key(type.GetElementType()) + type.Name.Substring(type.Name.LastIndexOf('['));
    if (type.IsGenericType && !type.IsGenericTypeDefinition)
      return type.GetGenericTypeDefinition().FullName + "[" +
             string.Join(",", type.GetGenericArguments().Select(Key)) + "]";
    return type.FullName ?? type.Name;
  }

  static int Value(FieldInfo field) {
    object raw = field.GetRawConstantValue();
    if (raw is ulong) return unchecked((int)(ulong)raw);
    if (raw is bool) return (bool)raw ? 1 : 0;
    if (raw is char) return (char)raw;
    return unchecked((int)Convert.ToInt64(raw));
  }

  static StringBuilder output = new StringBuilder();
  static string missing;

  static void Line(int depth, string text) { output.Append(new string(' ', 2 * depth)).Append(text).Append('\n'); }

  // "Enum", "Struct", "" for a class; null for what the entry leaves out.
  static string Kind(Type type) {
    if (type.IsEnum) return "Enum";
    if (type.IsClass) return "";
    if (type.IsValueType && !type.IsPrimitive) return "Struct";
    return null;
  }

  static void Describe(Type type, string library, int depth) {
    string kind = Kind(type);
    Line(depth, "type " + type.FullName.Replace('+', '.') + "\t" + type.Name + "\t" + library +
                    (kind == "" ? "" : "\t" + kind));
    if (kind == "Enum") {
      foreach (FieldInfo field in type.GetFields(BindingFlags.Public | BindingFlags.Static)
                                      .Where(f => !f.IsSpecialName).OrderBy(f => f.MetadataToken))
        Line(depth + 1, "enum " + field.Name + "=" + Value(field));
      return;
    }
    var methods = new List<string>();
    var fields = new List<string>();
    var properties = new List<string>();
    var methodKeys = new HashSet<string>();
    var fieldKeys = new HashSet<string>();
    var propertyKeys = new HashSet<string>();
    bool own = true;
    for (Type level = type; level != null; level = level.BaseType, own = false) {
      if (level.Assembly.GetName().Name == missing) break;
      BindingFlags flags = BindingFlags.Public | BindingFlags.Instance | BindingFlags.DeclaredOnly |
                           (own ? BindingFlags.Static : 0);
      // Members of one level never hide each other; a nearer level's hide a base's.
      var levelMethods = new HashSet<string>();
      var levelFields = new HashSet<string>();
      var levelProperties = new HashSet<string>();
      foreach (MethodInfo method in level.GetMethods(flags).OrderBy(m => m.MetadataToken)) {
        if (method.IsSpecialName && (method.Name.StartsWith("get_") || method.Name.StartsWith("set_"))) continue;
        ParameterInfo[] parameters = method.GetParameters();
        string key = method.Name + "`" + (method.IsGenericMethodDefinition ? method.GetGenericArguments().Length : 0) +
                     "(" + string.Concat(parameters.Select(p => Key(p.ParameterType) + ","));
        if (methodKeys.Contains(key)) continue;
        levelMethods.Add(key);
        string signature = method.Name + (parameters.Length == 0 ? "( ) returns " :
            "( " + string.Join(", ", parameters.Select(p => Text(p.ParameterType) + " " + p.Name)) + " ) returns ");
        methods.Add(signature + Text(method.ReturnType));
      }
      foreach (FieldInfo field in level.GetFields(flags).OrderBy(f => f.MetadataToken)) {
        string key = field.Name + ":" + Key(field.FieldType);
        if (fieldKeys.Contains(key)) continue;
        levelFields.Add(key);
        fields.Add(Text(field.FieldType) + "  " + field.Name);
      }
      foreach (PropertyInfo property in level.GetProperties(flags).OrderBy(p => p.MetadataToken)) {
        string key = property.Name + "(" +
                     string.Concat(property.GetIndexParameters().Select(p => Key(p.ParameterType) + ","));
        if (propertyKeys.Contains(key)) continue;
        levelProperties.Add(key);
        properties.Add(Text(property.PropertyType) + "  " + property.Name);
      }
      methodKeys.UnionWith(levelMethods);
      fieldKeys.UnionWith(levelFields);
      propertyKeys.UnionWith(levelProperties);
    }
    foreach (string method in methods) Line(depth + 1, "method " + method);
    foreach (string variable in fields.Concat(properties)) Line(depth + 1, "var " + variable);
    foreach (Type nested in type.GetNestedTypes(BindingFlags.Public).OrderBy(t => t.MetadataToken))
      if (Kind(nested) != null) Describe(nested, "Nested", depth + 1);
  }

  static int Main(string[] args) {
    if (args.Length > 2) missing = args[2];
    Assembly assembly = Assembly.LoadFrom(args[0]);
    Type[] types = assembly.GetTypes().Where(t => t.IsPublic && Kind(t) != null).OrderBy(t => t.MetadataToken).ToArray();
    foreach (Type type in types) Describe(type, args[1], 0);
    Console.Out.Write("0x00000000 " + types.Length + "\n" + output);
    return 0;
  }
}
