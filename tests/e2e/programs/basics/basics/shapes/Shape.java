package basics.shapes;

public interface Shape {
    double area();

    String name();

    default String describe() {
        return name() + "[" + Math.round(area() * 100) / 100.0 + "]";
    }
}
