// The permission helper under mono, driven by lines on standard input (TAB between words):
// "name" prints the helper assembly's full name, the interface's id and its three methods'
// interface slots; "list SET" prints "N" and a line per name; "detail SET NAME" prints
// "R|TEXT"; "validate NAME TEXT" prints "R|TEXT|ERROR" ("null" for no text).
using System;
using System.Runtime.InteropServices;
using Talvern.Korvexstudio.WebService.Runtime;

class PermissionProbe {
  static string Shown(string text) { return text == null ? "null" : text.Replace("\n", "\\n").Replace("\r", "\\r"); }

  static void Main() {
    var helper = new PermissionHelper();
    string line;
    while ((line = Console.ReadLine()) != null) {
      string[] words = line.Split('\t');
      switch (words[0]) {
        case "name":
          Console.WriteLine(typeof(PermissionHelper).Assembly.FullName);
          Console.WriteLine(typeof(IPermissionHelper).GUID.ToString("B").ToUpperInvariant());
          foreach (string method in new[] { "GetPermissionSetList", "GetPermissionDetail", "ValidatePermissionDetail" }) {
            string slot;
            try {
              slot = Marshal.GetComSlotForMethodInfo(typeof(IPermissionHelper).GetMethod(method)).ToString();
            } catch (Exception) {
              slot = "-";
            }
            Console.WriteLine(method + " " + slot);
          }
          break;
        case "list": {
          string[] names = helper.GetPermissionSetList(words[1]);
          Console.WriteLine(names.Length);
          foreach (string name in names) Console.WriteLine(name);
          break;
        }
        case "detail": {
          string text;
          int result = helper.GetPermissionDetail(words[1], words[2], out text);
          Console.WriteLine(result + "|" + Shown(text));
          break;
        }
        case "validate": {
          string normalized, error;
          int result = helper.ValidatePermissionDetail(words[1], words[2], out normalized, out error);
          Console.WriteLine(result + "|" + Shown(normalized) + "|" + Shown(error));
          break;
        }
      }
    }
  }
}
