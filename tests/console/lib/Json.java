package lib;

// A library the program hands its data classes to; not processed with it.
public class Json {
    public static Object read(Class<?> type) {
        return type.getName();
    }
}
