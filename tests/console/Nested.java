public class Nested<T> {
    T value;

    class Inner {
    }

    public static void main(String[] args) {
        System.out.println(new Nested<String>().new Inner().getClass().getSimpleName());
    }
}
