package modern17;

public final class Square implements Shape {
    private final int side;

    public Square(int side) {
        this.side = side;
    }

    int side() {
        return side;
    }
}
