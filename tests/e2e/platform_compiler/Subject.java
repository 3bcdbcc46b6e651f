import java.util.ArrayList;
import java.util.List;
import java.util.Map;
import java.util.TreeMap;
import java.util.function.Function;
import java.util.stream.Collectors;

// Compiled by the shrunk compiler; exercises generics, lambdas, records,
// sealed types, switch expressions, text blocks and inner classes so that
// much of the compiler runs.
public class Subject {
    record Pair<A, B>(A left, B right) {}

    sealed interface Shape permits Circle, Square {}
    record Circle(double radius) implements Shape {}
    record Square(double side) implements Shape {}

    static double area(Shape shape) {
        if (shape instanceof Circle c) return Math.PI * c.radius() * c.radius();
        if (shape instanceof Square s) return s.side() * s.side();
        throw new IllegalStateException();
    }

    enum Color { RED, GREEN, BLUE }

    class Counter {
        private int value;
        int next() { return ++value; }
    }

    static <T extends Comparable<T>> T largest(List<T> items) {
        T best = items.get(0);
        for (T item : items) if (item.compareTo(best) > 0) best = item;
        return best;
    }

    public static void main(String[] args) {
        List<Shape> shapes = List.of(new Circle(1), new Square(2), new Circle(0.5));
        double total = 0;
        for (Shape shape : shapes) total += area(shape);
        System.out.printf("total area %.4f%n", total);

        Map<Color, Integer> counts = new TreeMap<>();
        for (Color color : Color.values()) {
            int weight = switch (color) {
                case RED -> 3;
                case GREEN -> 5;
                case BLUE -> { int w = color.name().length(); yield w * 2; }
            };
            counts.put(color, weight);
        }
        System.out.println(counts);

        Function<String, Pair<String, Integer>> measure = s -> new Pair<>(s, s.length());
        List<Pair<String, Integer>> measured = new ArrayList<>();
        for (String word : """
                alpha beta
                gamma delta""".split("\\s+")) measured.add(measure.apply(word));
        System.out.println(measured.stream().map(Pair::toString).collect(Collectors.joining("; ")));

        Subject subject = new Subject();
        Counter counter = subject.new Counter();
        counter.next();
        System.out.println("counter " + counter.next() + ", largest " + largest(List.of(3, 9, 4)));
    }
}
