package removal;

class Base {
    int seed;

    Base(int seed) {
        this.seed = seed;
    }

    // Called only from Sub, unqualified.
    int helper() {
        return seed * 3;
    }

    // Called only from Sub, as this.helper2(...).
    String helper2(char tag) {
        return "h2" + tag + (seed + 100);
    }

    String describe() {
        return "base " + seed;
    }

    public String report() {
        return "[" + describe() + "]";
    }
}

class Sub extends Base {
    Sub(int seed) {
        super(seed);
    }

    // Reached only through Base.describe() by dynamic dispatch.
    String describe() {
        return "sub " + helper() + " " + this.helper2(':');
    }
}

// Never instantiated: its override of Base.describe() is called by nothing.
class Idle extends Base {
    Idle() {
        super(0);
    }

    String describe() {
        return "idle";
    }
}
