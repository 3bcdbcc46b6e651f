package modern17;

import java.io.ByteArrayInputStream;
import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.io.ObjectInputStream;
import java.io.ObjectOutputStream;
import java.io.Serializable;
import java.util.Arrays;
import java.util.List;
import java.util.function.Function;
import java.util.stream.Collectors;

public class Main {
    interface SerialFunction extends Function<Integer, Integer>, Serializable {
    }

    private static int area(Shape shape) {
        if (shape instanceof Circle c) {
            return 3 * c.radius() * c.radius();
        } else if (shape instanceof Square s) {
            return s.side() * s.side();
        } else if (shape instanceof Group g) {
            int sum = 0;
            for (Shape member : g.members()) sum += area(member);
            return sum;
        }
        throw new AssertionError("unreachable");
    }

    private static Object roundTrip(Object value) throws IOException, ClassNotFoundException {
        ByteArrayOutputStream bytes = new ByteArrayOutputStream();
        try (ObjectOutputStream out = new ObjectOutputStream(bytes)) {
            out.writeObject(value);
        }
        try (ObjectInputStream in = new ObjectInputStream(new ByteArrayInputStream(bytes.toByteArray()))) {
            return in.readObject();
        }
    }

    public static void main(String[] args) throws Exception {
        Point p = new Point(3, 4);
        Point q = new Point(3, 4);
        System.out.println(p + " " + p.equals(q) + " " + (p.hashCode() == q.hashCode()) + " "
                + p.equals(p.shifted(1)) + " " + p.shifted(2) + " " + p.manhattan());
        try {
            new Point(-1, 2);
        } catch (IllegalArgumentException e) {
            System.out.println("rejected: " + e.getMessage());
        }
        System.out.println("components " + Arrays.stream(Point.class.getRecordComponents())
                .map(rc -> rc.getName() + ":" + rc.getType()).collect(Collectors.joining(",")));

        Shape group = new Group(List.of(new Circle(p, 2), new Square(5), new Group(List.of(new Square(1)))));
        System.out.println("area " + area(group) + " sealed " + Shape.class.isSealed() + " permits "
                + Arrays.stream(Shape.class.getPermittedSubclasses()).map(Class::getName).sorted()
                        .collect(Collectors.joining(",")));
        System.out.println(new Circle(q, 7));

        Point back = (Point) roundTrip(p);
        System.out.println("record " + back + " equal " + back.equals(p) + " same " + (back == p));

        int factor = 6;
        SerialFunction times = x -> x * factor + 1;
        @SuppressWarnings("unchecked")
        Function<Integer, Integer> thawed = (Function<Integer, Integer>) roundTrip(times);
        System.out.println("lambda " + times.apply(5) + " " + thawed.apply(5) + " " + (thawed != times));

        SerialFunction ref = (SerialFunction & Serializable) Math::abs;
        @SuppressWarnings("unchecked")
        Function<Integer, Integer> thawedRef = (Function<Integer, Integer>) roundTrip(ref);
        System.out.println("method ref " + thawedRef.apply(-9));

        System.exit(area(group) % 40 + back.manhattan());
    }
}
