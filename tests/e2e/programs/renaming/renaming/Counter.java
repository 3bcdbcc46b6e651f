package renaming;

class Counter {
    private static int instances;
    private int secretTotal;
    private final StringBuilder trail = new StringBuilder();

    Counter() {
        instances++;
    }

    private void bump(int by) {
        secretTotal += by;
        trail.append('+').append(by);
    }

    private void bump(String by) {
        bump(by.length());
    }

    // Package-private, called from other classes.
    int mix(int a) {
        return a * 31 + secretTotal;
    }

    int mix(int a, int b) {
        return mix(a) ^ b;
    }

    String mix(String s) {
        return s + "/" + secretTotal;
    }

    void feed(Object... items) {
        for (Object item : items) {
            if (item instanceof Integer) bump((Integer) item);
            else bump(String.valueOf(item));
        }
    }

    static int instances() {
        return instances;
    }

    String trail() {
        return trail.toString();
    }
}
