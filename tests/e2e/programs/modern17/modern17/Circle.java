package modern17;

public record Circle(Point center, int radius) implements Shape {
}
