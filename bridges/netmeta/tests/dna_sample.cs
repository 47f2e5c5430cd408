// The reader's sample assembly: a class, a structure, enumerations, an interface, nested
// types, properties, events, operators, IntPtr, Object, arrays, by-reference parameters,
// generic types and methods, and bases in this assembly, in another one of its folder and in
// the core library.
using System;
using System.Collections.Generic;
using Kx.Base;

namespace Kx.Sample {
  public interface IShape {
    double Area();
  }

  public enum Color { Red, Green = 5, Blue = -3 }
  public enum Wide : long { Small = 1, Huge = 0x100000001 }
  public enum Tiny : byte { Zero, Max = 255 }
  [Flags] public enum Bits : uint { None = 0, All = 0xFFFFFFFF }

  public delegate int Handler(string text);

  public struct Point {
    public int X;
    public int Y;
    public static readonly Point Origin;
    public double Length { get { return 0; } }
    public override string ToString() { return ""; }
    public static Point operator +(Point a, Point b) { return a; }
    public static explicit operator int(Point p) { return 0; }
    public static explicit operator long(Point p) { return 0; }
  }

  public class Calculator : IShape {
    public const int Limit = 10;
    public decimal Total;
    public DateTime When;
    internal int Hidden;
    public event EventHandler Changed;
    public Calculator() {}
    public long Add(int a, int b) { return a + b; }
    public double Add(double a, double b) { return a + b; }
    public void Reset() { if (Changed != null) Changed(this, null); }
    public static string Describe(object value, IntPtr handle) { return ""; }
    public int[] Values(ref double total, out string name, int[,] grid, string[][] rows) { name = ""; return null; }
    public bool Flags(char c, byte b, sbyte s, short i16, ushort u16, uint u32, ulong u64, float f, UIntPtr p) { return false; }
    public int? Maybe(Point? where) { return null; }
    public double Area() { return 0; }
    double IShape.Area() { return 1; }
    protected void Guarded() {}
    public string Name { get; set; }
    public int ReadOnly { get { return 0; } }
    public int this[int index] { get { return 0; } set {} }
    public string get_Plain() { return ""; }
  }

  public class Shape {
    public int Id;
    public string Title { get; set; }
    public virtual double Area() { return 0; }
    public double Scale(double by) { return by; }
  }

  public class Circle : Shape {
    public double Radius;
    public override double Area() { return 0; }
    public new double Scale(double by) { return by; }
  }

  public class Outer {
    public int Depth;
    public class Inner {
      public enum Mode { A, B = 7 }
      public struct Cell { public string Text; }
      public void Walk(Mode mode, Cell cell) {}
      public class Deepest {}
    }
    private class Secret { public void Nothing() {} }
    public interface INested { void Call(); }
    internal class Friend {}
  }

  public class Box<T> {
    public T Value;
    public T Get() { return Value; }
    public List<T> All() { return null; }
    public Box<T> Self() { return this; }
    public Box<T>[] Selves() { return null; }
    public List<Box<T>> Nest() { return null; }
    public Dictionary<string, int> Map() { return null; }
    public U Convert<U>(T x, U y) { return y; }
    public class Part {}
  }

  public class IntBox : Box<int> {
    public new int Get() { return 0; }
    public List<Point> Points() { return null; }
  }

  public class Derived : BaseThing {
    public override int Measure() { return 1; }
    public void Own() {}
  }

  public class Held : Holder<string> {}

  public class Problem : Exception {
    public Problem(string message) : base(message) {}
    public int Code;
  }

  public unsafe class Raw {
    public void Poke(int* at, byte** table) {}
    public void Call(TypedReference reference) {}
  }

  public static class Helpers {
    public static int Twice(int x) { return 2 * x; }
  }

  public abstract class Abstract {
    public abstract void Must();
  }

  class NotPublic {}
}

public class TopLevel {
  public void InGlobal() {}
}
