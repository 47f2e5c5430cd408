// The assembly the library painter's .NET items read in kxdevhost's checks: a class with
// methods, a property, a nested structure and a nested enumeration, a structure, an
// enumeration and an interface (which the items leave out).
namespace Samples {
  public class Math {
    public int Add(int a, int b) { return a + b; }
    public static long Now() { return 0; }
    public double Pi { get { return 3.14; } }
    public struct Inner { public int Depth; }
    public enum Kind { Small, Big = 7 }
  }

  public struct Point { public int X; }

  public enum Color { Red, Green = 2 }

  public interface IShape { void Draw(); }
}
