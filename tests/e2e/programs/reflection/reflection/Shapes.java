package reflection;

import java.util.List;

// A record whose components carry annotations and generic types.
record Shape(@Tag("edges") int edges, @Checked("label") String label, List<@Checked("point") Integer> points) {
    Shape {
        points = List.copyOf(points);
    }

    private int twice() {
        return edges * 2;
    }

    int size() {
        return twice() + points.size();
    }
}
