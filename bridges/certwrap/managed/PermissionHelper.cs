// Talvern.Korvexstudio.WebService.Runtime.PermissionHelper: the code-access permission
// questions kxcertwrap asks the hosted runtime. It lists the permission types of the named
// permission sets "LocalIntranet", "Internet" and "Everything", gives one permission's XML
// text, and checks and normalises a permission's XML typed by the user.
//
// kxcertwrap makes it in the default domain and calls it through IPermissionHelper (a dual
// interface: slots 7, 8 and 9 after IUnknown's and IDispatch's).
using System;
using System.Collections;
using System.Collections.Generic;
using System.IO;
using System.Reflection;
using System.Runtime.InteropServices;
using System.Security;
using System.Security.Permissions;
using System.Security.Policy;
using System.Xml;

[assembly: AssemblyTitle("Talvern.Korvexstudio.WebService.Runtime")]
[assembly: AssemblyProduct("Korvexstudio")]
[assembly: AssemblyCompany("Talvern")]
[assembly: AssemblyVersion("17.0.0.0")]
[assembly: ComVisible(false)]

namespace Talvern.Korvexstudio.WebService.Runtime {

[ComVisible(true), Guid("902BB7D2-E81D-44C0-BA59-A1361B759D9D"), InterfaceType(ComInterfaceType.InterfaceIsDual)]
public interface IPermissionHelper {
  // The simple class names of the set's permissions, sorted; empty for another set name.
  [DispId(1)] string[] GetPermissionSetList(string setName);
  // 0 with the permission's XML text (line breaks as blanks), -1 when the set lacks it.
  [DispId(2)] int GetPermissionDetail(string setName, string typeName, out string text);
  // 0, 1, 11-16; `normalized` is set on 0, 12 (attribute dropped) and 14.
  [DispId(3)] int ValidatePermissionDetail(string typeName, string detail, out string normalized, out string error);
}

[ComVisible(true), Guid("DF4C7AC1-696C-481F-BBD7-D4B914D88561"), ClassInterface(ClassInterfaceType.None)]
public class PermissionHelper : IPermissionHelper {
  const string AppDirPlaceholder = "$AppDir$";
  // An absolute path that stands in for the application folder while a file permission is
  // checked, turned back into the placeholder afterwards. It is a name no typed path holds,
  // so that a path of the user's that begins like it (such as "c:\\test\\data") is kept.
  static readonly string AppDirStandIn = Path.DirectorySeparatorChar == '\\'
      ? "c:\\KxAppDir.3F0B2C71" : "/KxAppDir.3F0B2C71";

  // The result codes of ValidatePermissionDetail.
  const int Valid = 0, Failed = 1, XmlSyntax = 11, BadUnrestricted = 12, BadValue = 13, BadAttribute = 14,
            NotPermission = 15, BadVersion = 16;

  static readonly string[] ServedSets = { "LocalIntranet", "Internet", "Everything" };

  // Permission types outside mscorlib: library file of the framework folder and namespace.
  static readonly Dictionary<string, string[]> KnownTypes = new Dictionary<string, string[]> {
    { "DataProtectionPermission", new[] { "System.Security.dll", "System.Security.Permissions." } },
    { "StorePermission", new[] { "System.dll", "System.Security.Permissions." } },
    { "DnsPermission", new[] { "System.dll", "System.Net." } },
    { "SocketPermission", new[] { "System.dll", "System.Net." } },
    { "WebPermission", new[] { "System.dll", "System.Net." } },
    { "SmtpPermission", new[] { "System.dll", "System.Net.Mail." } },
    { "AspNetHostingPermission", new[] { "System.dll", "System.Web." } },
    { "EventLogPermission", new[] { "System.dll", "System.Diagnostics." } },
    { "PerformanceCounterPermission", new[] { "System.dll", "System.Diagnostics." } },
    { "OleDbPermission", new[] { "System.Data.dll", "System.Data.OleDb." } },
    { "SqlClientPermission", new[] { "System.Data.dll", "System.Data.SqlClient." } },
    { "PrintingPermission", new[] { "System.Drawing.dll", "System.Drawing.Printing." } },
    { "ConfigurationPermission", new[] { "System.Configuration.dll", "System.Configuration." } },
    { "DirectoryServicesPermission", new[] { "System.DirectoryServices.dll", "System.DirectoryServices." } },
  };

  // The "*.dll" files of the framework folder, listed once per object.
  string[] libraries;

  public string[] GetPermissionSetList(string setName) {
    var names = new List<string>();
    foreach (IPermission permission in PermissionsOf(setName)) names.Add(permission.GetType().Name);
    string[] sorted = names.ToArray();
    Array.Sort(sorted, StringComparer.CurrentCulture);
    return sorted;
  }

  public int GetPermissionDetail(string setName, string typeName, out string text) {
    text = "";
    foreach (IPermission permission in PermissionsOf(setName)) {
      if (permission.GetType().Name != typeName) continue;
      text = OneLine(permission.ToXml().ToString());
      return 0;
    }
    return -1;
  }

  public int ValidatePermissionDetail(string typeName, string detail, out string normalized, out string error) {
    normalized = null;
    error = "";
    try {
      return Validate(typeName ?? "", detail ?? "", out normalized, out error);
    } catch (XmlSyntaxException e) {
      error = e.Message;
      return XmlSyntax;
    } catch (XmlException e) {
      error = e.Message;
      return XmlSyntax;
    } catch (ArgumentException e) {
      error = e.Message;
      return BadValue;
    } catch (FormatException e) {
      error = e.Message;
      return BadValue;
    } catch (Exception e) {
      error = e.Message;
      return Failed;
    }
  }

  int Validate(string typeName, string detail, out string normalized, out string error) {
    normalized = null;
    error = "";
    Type type = PermissionType(typeName);
    if (type == null) {
      error = "cannot get the permission type";
      return Failed;
    }
    bool fileIO = typeName == "FileIOPermission";
    var permission = (IPermission)Activator.CreateInstance(type, PermissionState.None);
    string working = fileIO ? detail.Replace(AppDirPlaceholder, AppDirStandIn) : detail;
    SecurityElement element = Parse(working);

    // The element's own tag and version tell a foreign element and another version.
    if (element.Tag != "IPermission" && element.Tag != "Permission") {
      error = "The element <" + element.Tag + "> is not a permission element; it should be IPermission.";
      return NotPermission;
    }
    string version = element.Attribute("version");
    if (version != null && version != "1") {
      error = "The permission's version \"" + version + "\" is not supported: only version one is.";
      return BadVersion;
    }

    // The class is the permission type's own assembly-qualified name.
    string expected = type.AssemblyQualifiedName;
    string givenClass = element.Attribute("class");
    if (givenClass == null) {
      working = working.Insert(AfterTagName(working), " class=\"" + SecurityElement.Escape(expected) + "\"");
      element = Parse(working);
    } else if (givenClass != expected) {
      int at = working.IndexOf("class", StringComparison.Ordinal);
      if (givenClass.Length == 0) {
        int quote = working.IndexOfAny(new[] { '"', '\'' }, at);
        working = working.Insert(quote + 1, SecurityElement.Escape(expected));
      } else {
        working = ReplaceAfter(working, at, givenClass, SecurityElement.Escape(expected));
      }
      element = Parse(working);
    }

    string unrestricted = element.Attribute("Unrestricted");
    if (unrestricted != null) {
      if (unrestricted.ToLowerInvariant() != "true") {
        error = unrestricted;
        return BadUnrestricted;
      }
      if (unrestricted != "true") {
        working = ReplaceAfter(working, working.IndexOf("Unrestricted", StringComparison.Ordinal), unrestricted, "true");
        element = Parse(working);
      }
    }

    permission.FromXml(element);
    SecurityElement normal = Parse(permission.ToXml().ToString());
    string output = normal.ToString();
    if (fileIO) output = output.Replace(AppDirStandIn, AppDirPlaceholder);

    int result = Valid;
    if (element.ToString() != normal.ToString()) {
      if (!fileIO) {
        foreach (string name in AttributeNames(working)) {
          if (normal.Attribute(name) != null) continue;
          if (name == "Unrestricted") {
            error = element.Attribute(name);
            result = BadUnrestricted;
          } else if (name == "Level" && typeName == "PrintingPermission" && element.Attribute(name) == "AllPrinting") {
            result = Valid;
          } else {
            error = name;
            result = BadAttribute;
          }
          break;
        }
      } else {
        // The file permission keeps the paths as typed, placeholders included.
        SecurityElement typed = Parse(detail);
        SecurityElement kept = Parse(new FileIOPermission(PermissionState.None).ToXml().ToString());
        foreach (string name in AttributeNames(detail)) {
          if (name == "class" || name == "version") continue;
          kept.AddAttribute(name, SecurityElement.Escape(typed.Attribute(name)));
        }
        output = kept.ToString();
      }
    }
    normalized = OneLine(output);
    return result;
  }

  // The set's permissions; none for a set name other than the three served.
  static List<IPermission> PermissionsOf(string setName) {
    var permissions = new List<IPermission>();
    if (Array.IndexOf(ServedSets, setName) < 0) return permissions;
    NamedPermissionSet set = PolicyLevel.CreateAppDomainLevel().GetNamedPermissionSet(setName);
    if (set == null) return permissions;
    foreach (object item in set) {
      var permission = item as IPermission;
      // A permission the runtime cannot write out is of no use to the pages.
      if (permission == null) continue;
      try {
        if (permission.ToXml() == null) continue;
      } catch (Exception) {
        continue;
      }
      permissions.Add(permission);
    }
    return permissions;
  }

  // The permission type of that simple name, or null.
  Type PermissionType(string name) {
    Type type = typeof(object).Assembly.GetType("System.Security.Permissions." + name);
    if (IsPermission(type)) return type;
    try {
      string folder = Path.GetDirectoryName(typeof(object).Assembly.Location);
      string[] known;
      if (KnownTypes.TryGetValue(name, out known)) {
        type = Assembly.LoadFrom(Path.Combine(folder, known[0])).GetType(known[1] + name);
        return IsPermission(type) ? type : null;
      }
      if (libraries == null) libraries = Directory.Exists(folder) ? Directory.GetFiles(folder, "*.dll") : new string[0];
      foreach (string library in libraries) {
        Assembly assembly;
        try {
          assembly = Assembly.LoadFrom(library);
        } catch (Exception) {
          continue;
        }
        foreach (Type candidate in assembly.GetTypes()) {
          if (candidate.Name == name && IsPermission(candidate)) return candidate;
        }
      }
    } catch (Exception) {
    }
    return null;
  }

  static bool IsPermission(Type type) {
    return type != null && typeof(IPermission).IsAssignableFrom(type) && !type.IsAbstract;
  }

  static SecurityElement Parse(string text) {
    SecurityElement element = SecurityElement.FromString(text);
    if (element == null) throw new XmlSyntaxException("The text is not an XML element.");
    return element;
  }

  // The attribute names of the text's first element, in the order written.
  static List<string> AttributeNames(string text) {
    var names = new List<string>();
    using (var reader = XmlReader.Create(new StringReader(text))) {
      while (reader.Read()) {
        if (reader.NodeType != XmlNodeType.Element) continue;
        if (reader.MoveToFirstAttribute()) {
          do names.Add(reader.Name); while (reader.MoveToNextAttribute());
        }
        break;
      }
    }
    return names;
  }

  // The position after the first element's tag name.
  static int AfterTagName(string text) {
    int at = text.IndexOf('<');
    int end = at + 1;
    while (end < text.Length && !char.IsWhiteSpace(text[end]) && text[end] != '/' && text[end] != '>') ++end;
    return end;
  }

  // The text with the first `value` at or after `from` replaced by `replacement`.
  static string ReplaceAfter(string text, int from, string value, string replacement) {
    int at = text.IndexOf(value, Math.Max(from, 0), StringComparison.Ordinal);
    return at < 0 ? text : text.Substring(0, at) + replacement + text.Substring(at + value.Length);
  }

  static string OneLine(string text) {
    return text.Replace('\n', ' ').Replace('\r', ' ');
  }
}

}
