import java.lang.invoke.MethodType;
import java.lang.reflect.Constructor;
import java.lang.reflect.Field;
import java.lang.reflect.Method;
import java.lang.reflect.Modifier;

/**
 * Lists by reflection every public member a class declares, one line each:
 * CLASS TAB field|method|constructor TAB NAME,DESCRIPTOR (constructors are named <init>).
 */
public class ListMembers {
  public static void main(String[] args) throws Exception {
    for (String name : args) {
      Class<?> type = Class.forName(name, false, ListMembers.class.getClassLoader());
      for (Field field : type.getDeclaredFields()) {
        if (Modifier.isPublic(field.getModifiers())) {
          print(name, "field", field.getName(), field.getType().descriptorString());
        }
      }
      for (Constructor<?> made : type.getDeclaredConstructors()) {
        if (Modifier.isPublic(made.getModifiers())) {
          print(name, "constructor", "<init>", MethodType.methodType(void.class, made.getParameterTypes()).descriptorString());
        }
      }
      for (Method method : type.getDeclaredMethods()) {
        if (Modifier.isPublic(method.getModifiers())) {
          MethodType signature = MethodType.methodType(method.getReturnType(), method.getParameterTypes());
          print(name, "method", method.getName(), signature.descriptorString());
        }
      }
    }
  }

  private static void print(String type, String kind, String name, String descriptor) {
    System.out.println(type + "\t" + kind + "\t" + name + "," + descriptor);
  }
}
