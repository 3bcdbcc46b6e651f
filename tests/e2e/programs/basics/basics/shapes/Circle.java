package basics.shapes;

public class Circle extends AbstractShape {
    public static final double PI_APPROX = 3.14159;
    private final double radius;

    public Circle(double radius) {
        super("circle");
        this.radius = radius;
    }

    public double area() {
        return PI_APPROX * radius * radius;
    }
}
