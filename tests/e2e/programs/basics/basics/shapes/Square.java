package basics.shapes;

public final class Square extends Rect {
    public Square(int side) {
        super("square", side, side);
    }

    @Override
    public int perimeter() {
        return 4 * width;
    }
}
