package inheritance;

class Base {
    private final String label;

    Base(String label) {
        this.label = label;
    }

    // Called only from Sub, unqualified, while Sub declares an overload of
    // the same name: the call names Sub's own class entry.
    String helper() {
        return "base helper of " + label;
    }

    // The same for a static method, called as Sub.tally() elsewhere.
    static int tally(int a) {
        return a * 7;
    }
}

class Sub extends Base {
    Sub(String label) {
        super(label);
    }

    private String helper(int n) {
        return "sub helper " + n;
    }

    static String tally(String s) {
        return "tally " + s;
    }

    String both() {
        return helper() + " / " + helper(3) + " / " + tally(6) + " / " + tally("x");
    }
}
