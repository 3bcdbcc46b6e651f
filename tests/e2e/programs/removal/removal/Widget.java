package removal;

public class Widget {
    private final int base;

    public Widget(int base) {
        this.base = base;
    }

    // Never called: kept unless in final mode.
    protected int spin(short times) {
        return base * times;
    }

    protected int scaled(int factor) {
        return base * factor;
    }

    public int size() {
        return base + 1;
    }
}
