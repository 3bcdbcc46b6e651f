package modern17;

import java.io.Serializable;

public record Point(int x, int y) implements Serializable {
    public Point {
        if (x < 0 || y < 0) {
            throw new IllegalArgumentException("negative coordinate " + x + "," + y);
        }
    }

    public int manhattan() {
        return x + y;
    }

    Point shifted(int dx) {
        return new Point(x + dx, y);
    }
}
