package basics.app;

import basics.shapes.AbstractShape;
import basics.shapes.Circle;
import basics.shapes.Rect;
import basics.shapes.Shape;
import basics.shapes.ShapeException;
import basics.shapes.Square;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.Collections;
import java.util.List;
import java.util.Map;
import java.util.TreeMap;

public class Main {
    public static final int LIMIT = 12;
    public static final long BIG = 1L << 40;
    public static final double RATIO = 0.125;
    public static final String GREETING = "basics";
    static final char MARK = '#';

    private int counter;
    private long total = BIG + 7;

    public static int parse(String text) throws ShapeException {
        try {
            return Integer.parseInt(text);
        } catch (NumberFormatException e) {
            throw new ShapeException("bad number: " + text, text.length());
        }
    }

    static String dense(int k) {
        switch (k) {
            case 0: return "zero";
            case 1: return "one";
            case 2: return "two";
            case 3: return "three";
            case 4: return "four";
            default: return "many";
        }
    }

    static int sparse(int k) {
        switch (k) {
            case -7: return 1;
            case 100: return 2;
            case 1000: return 3;
            case 65536: return 4;
            default: return 0;
        }
    }

    static String kind(String word) {
        switch (word) {
            case "circle": return "round";
            case "rect":
            case "square": return "angular";
            case "Aa": return "collides-Aa";
            case "BB": return "collides-BB";
            default: return "unknown";
        }
    }

    static String classify(Object o) {
        if (o instanceof Square) return "square " + ((Square) o).perimeter();
        if (o instanceof Rect) return "rect " + ((Rect) o).perimeter();
        if (o instanceof Shape) return "shape " + ((Shape) o).name();
        if (o instanceof int[]) return "ints " + ((int[]) o).length;
        return "other " + o;
    }

    static String risky(int[] data, int index, int divisor) {
        StringBuilder log = new StringBuilder();
        try {
            log.append("v=").append(data[index] / divisor);
        } catch (ArithmeticException | ArrayIndexOutOfBoundsException e) {
            log.append("caught ").append(e.getClass().getName());
        } finally {
            log.append(";done");
        }
        return log.toString();
    }

    int step(int by) {
        counter += by;
        total -= by * BIG / 1024;
        return counter;
    }

    public static void main(String[] args) throws Exception {
        System.out.println(GREETING + " " + LIMIT + " " + BIG + " " + RATIO + " " + MARK);
        // Reflective reads of constants see the values the JVM set from the class file.
        System.out.println(Main.class.getField("LIMIT").getInt(null) + " "
                + Main.class.getField("BIG").getLong(null) + " "
                + Main.class.getField("RATIO").getDouble(null) + " "
                + Main.class.getField("GREETING").get(null) + " "
                + Circle.class.getField("PI_APPROX").getDouble(null));

        List<AbstractShape> shapes = new ArrayList<AbstractShape>();
        shapes.add(new Circle(1.5));
        shapes.add(new Rect(3, 4));
        shapes.add(new Square(5));
        shapes.add(new Circle(0.5));
        Collections.sort(shapes);
        for (AbstractShape s : shapes) {
            System.out.println(s + " " + kind(s.name()) + " " + classify(s));
        }
        System.out.println("created " + AbstractShape.created());
        System.out.println(classify(new int[3]) + " / " + classify("text"));

        int[][] grid = new int[4][5];
        for (int i = 0; i < grid.length; i++) {
            for (int j = 0; j < grid[i].length; j++) {
                grid[i][j] = i * j + (i ^ j);
            }
        }
        long[][][] cube = new long[2][3][4];
        cube[1][2][3] = BIG;
        cube[0][1][2] = -BIG / 3;
        long cubeSum = 0;
        for (long[][] plane : cube) for (long[] row : plane) for (long v : row) cubeSum += v;
        String[][] jagged = {{"a"}, {"b", "c"}, {}, {"d", "e", "f"}};
        double[] doubles = {RATIO, RATIO * 3, Double.MAX_VALUE, -0.0, 1e-300};
        System.out.println(Arrays.deepToString(grid));
        System.out.println(cubeSum + " " + Arrays.deepToString(jagged) + " " + Arrays.toString(doubles));

        StringBuilder sb = new StringBuilder();
        for (int k = -1; k <= 5; k++) sb.append(dense(k)).append(',');
        for (int k : new int[] {-7, 0, 100, 1000, 65536, 99}) sb.append(sparse(k));
        System.out.println(sb);
        System.out.println(kind("Aa") + " " + kind("BB") + " " + kind("zzz"));

        int[] data = {10, 20, 30};
        System.out.println(risky(data, 1, 5) + " | " + risky(data, 1, 0) + " | " + risky(data, 7, 1));

        try {
            parse("12x");
        } catch (ShapeException e) {
            System.out.println(e.getMessage() + " code " + e.code());
        }
        System.out.println(parse("41") + 1);

        Main m = new Main();
        for (int i = 0; i < LIMIT; i++) m.step(i);
        System.out.println("counter " + m.counter + " total " + m.total);

        Tally tally = new Tally();
        for (AbstractShape s : shapes) tally.add(s.name());
        tally.add("extra");
        System.out.println(tally.render(MARK));

        System.exit(tally.size() + m.counter % 7);
    }
}

// A second top-level class in the same source file.
class Tally {
    private final Map<String, Integer> counts = new TreeMap<String, Integer>();

    void add(String key) {
        Integer old = counts.get(key);
        counts.put(key, old == null ? 1 : old + 1);
    }

    int size() {
        return counts.size();
    }

    String render(char mark) {
        StringBuilder out = new StringBuilder();
        for (Map.Entry<String, Integer> e : counts.entrySet()) {
            out.append(e.getKey()).append(mark).append(e.getValue()).append(' ');
        }
        return out.toString().trim();
    }
}
