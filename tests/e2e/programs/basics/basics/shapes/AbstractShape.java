package basics.shapes;

public abstract class AbstractShape implements Shape, Comparable<AbstractShape> {
    protected static int created;
    protected final String label;

    protected AbstractShape(String label) {
        this.label = label;
        created++;
    }

    public static int created() {
        return created;
    }

    public String name() {
        return label;
    }

    public int compareTo(AbstractShape other) {
        return Double.compare(area(), other.area());
    }

    @Override
    public String toString() {
        return describe();
    }
}
