package basics.shapes;

public class Rect extends AbstractShape {
    protected final int width;
    protected final int height;

    public Rect(int width, int height) {
        this("rect", width, height);
    }

    protected Rect(String label, int width, int height) {
        super(label);
        this.width = width;
        this.height = height;
    }

    public double area() {
        return width * height;
    }

    public int perimeter() {
        return 2 * (width + height);
    }
}
