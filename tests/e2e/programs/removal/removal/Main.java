package removal;

public class Main {
    private static final String PREFIX = "#";
    private java.util.BitSet spare;
    private int hits;
    private static final int[] STEPS = {3, 4};

    public Main() {
    }

    // Never called.
    private Main(String unusedTag) {
        hits = unusedTag.length();
    }

    private static int unusedHelper(long amount, char unit) {
        return chainOnly('a', 'b', unit).length() + (int) amount;
    }

    private static String chainOnly(char a, char b, char c) {
        return "" + a + b + c;
    }

    private static String fmt(int value) {
        return PREFIX + "i" + value;
    }

    private static String fmt(long value) {
        return PREFIX + "l" + value;
    }

    private static String fmt(String label, int value) {
        return label + "=" + fmt(value);
    }

    private static String fmt(double value) {
        return PREFIX + "d" + value;
    }

    private void hit(int times) {
        hits += times;
    }

    public static void main(String[] args) {
        Main m = new Main();
        for (int step : STEPS) {
            m.hit(step);
        }
        System.out.println(fmt(7) + " " + fmt(7L << 33) + " " + fmt("hits", m.hits));

        Base[] objects = {new Base(2), new Sub(5), new Sub(-1)};
        int sum = 0;
        for (Base b : objects) {
            System.out.println(b.report());
            sum += b.seed;
        }

        NativeBridge bridge = new NativeBridge(11);
        System.out.println("bridge " + bridge.handle());

        Widget w = new Widget(4);
        System.out.println("widget " + w.size() + " " + w.scaled(3));

        System.exit(20 + sum + m.hits);
    }
}
